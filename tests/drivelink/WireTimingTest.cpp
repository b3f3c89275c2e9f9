#include "drivelink/WireTiming.h"

#include <gtest/gtest.h>

namespace {

using namespace WireTiming;

// Character length, frame silence and the floor of one read exchange, worked out by hand for the
// frames a port can be set to and for the rates around the point where the silence becomes fixed.
TEST(WireTiming, CharacterLengthSilenceAndExchangeFloor)
{
    struct Case
    {
        const char* frame;
        bool parity;
        int stopBits;
        int baud;
        int bits;
        long long silenceUs;
        double floorMs; // 15 characters and two silences
    };
    const Case cases[] = {
        {"8N1", false, 1, 9600, 10, 3646, 22.917},  {"8N1", false, 1, 19200, 10, 1823, 11.459},
        {"8N1", false, 1, 19201, 10, 1750, 11.312}, {"8N1", false, 1, 38400, 10, 1750, 7.406},
        {"8N1", false, 1, 115200, 10, 1750, 4.802}, {"8E1", true, 1, 9600, 11, 4011, 25.210},
        {"8E1", true, 1, 19200, 11, 2006, 12.606},  {"8E1", true, 1, 19201, 11, 1750, 12.093},
        {"8E1", true, 1, 38400, 11, 1750, 7.797},   {"8E1", true, 1, 115200, 11, 1750, 4.932},
        {"8O1", true, 1, 9600, 11, 4011, 25.210},   {"8O1", true, 1, 19200, 11, 2006, 12.606},
        {"8O1", true, 1, 38400, 11, 1750, 7.797},   {"8O1", true, 1, 115200, 11, 1750, 4.932},
        {"8N2", false, 2, 9600, 11, 4011, 25.210},  {"8N2", false, 2, 19200, 11, 2006, 12.606},
        {"8N2", false, 2, 38400, 11, 1750, 7.797},  {"8N2", false, 2, 115200, 11, 1750, 4.932},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame << " at " << c.baud);
        const int bits = CharacterBits(c.parity, c.stopBits);
        EXPECT_EQ(bits, c.bits);
        EXPECT_EQ(FrameSilence(c.baud, bits).count(), c.silenceUs);
        EXPECT_NEAR(ExchangeFloorSeconds(c.baud, bits) * 1e3, c.floorMs, 0.001);
    }
}

} // namespace
