/*
 * Checks that BusyGuard keeps one process-wide busy state: a guard made while another holds it is
 * refused, and only the holder's end clears the state.
 */
#include "platform/BusyGuard.h"

#include <gtest/gtest.h>

TEST(BusyGuard, RefusesASecondOperationUntilTheFirstEnds)
{
    EXPECT_FALSE(BusyGuard::isBusy());
    {
        BusyGuard first;
        ASSERT_TRUE(first.acquired());
        EXPECT_TRUE(BusyGuard::isBusy());
        {
            BusyGuard nested;
            EXPECT_FALSE(nested.acquired());
        }
        // The refused guard must not release the first one's hold.
        EXPECT_TRUE(BusyGuard::isBusy());
    }
    EXPECT_FALSE(BusyGuard::isBusy());
    BusyGuard again;
    EXPECT_TRUE(again.acquired());
}
