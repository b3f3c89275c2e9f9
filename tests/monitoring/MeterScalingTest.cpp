/*
 * Checks how meter scale maximums are limited: typed text through NormalizeScaleText, stored text
 * through ReadStoredScale, and per-slot edits through MeterScaling. Accepted edits write only
 * their own slot to a SettingsSection, and a later load brings the values back without their
 * active state.
 */
#include "monitoring/MeterScaling.h"

#include "datamodel/SettingsSection.h"
#include "platform/SettingsBackend.h"

#include <gtest/gtest.h>

TEST(MeterScaling, LeavingTheFieldKeepsTheValueWithinOneTo2000WithTwoDecimals)
{
    struct Case
    {
        const char* typed;
        const char* shown;
    };
    // In these cases values above 2000 are held at 2000.00. Values that round to 0.00 or below,
    // and text that is not a plain decimal (empty, two points, an exponent), become 1.00. The case
    // 0.01 survives, and a missing integer or fraction part is accepted: ".5" gives "0.50" and
    // "12." gives "12.00".
    const Case cases[] = {
        {"2500", "2000.00"},    {"2000", "2000.00"}, {"2000.004", "2000.00"}, {"2000.01", "2000.00"},
        {"1999.99", "1999.99"}, {"12.5", "12.50"},   {"0", "1.00"},           {"", "1.00"},
        {"0.004", "1.00"},      {"0.01", "0.01"},    {"1", "1.00"},           {".5", "0.50"},
        {"1.2.3", "1.00"},      {"1e3", "1.00"},     {"-5", "1.00"},          {"12.", "12.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalizeScaleText(QString::fromLatin1(c.typed)), QString::fromLatin1(c.shown)) << c.typed;
}

TEST(MeterScaling, AStoredTextIsReadWithinTheLimitsOrGivesTheDefault)
{
    struct Case
    {
        const char* stored;
        double maximum;
    };
    // Stored text is read more loosely: a comma works as the decimal point, blanks are trimmed and
    // an exponent is read, so 1e308 is held at 2000. Unreadable or infinite text gives the default
    // 100, and values of 1 or less give 1.
    const Case cases[] = {
        {"150.00", 150}, {"150,00", 150}, {" 75.5 ", 75.5},  {"abc", 100},
        {"", 100},       {"inf", 100},    {"-5", 1},         {"0", 1},
        {"1", 1},        {"2000", 2000},  {"2000.01", 2000}, {"1e308", 2000},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ReadStoredScale(QString::fromLatin1(c.stored)), c.maximum) << c.stored;
}

TEST(MeterScaling, AcceptStoresTheLimitedTextOfItsSlotAndTheChoiceLastsForTheRunOnly)
{
    MemorySettingsBackend backend;
    SettingsSection reg(backend);
    MeterScaling scaling;
    scaling.load(reg);
    for (int n = 1; n <= MeterScaling::Slots; ++n) {
        EXPECT_EQ(scaling.maximum(n), 100.0);
        EXPECT_FALSE(scaling.active(n));
    }

    // 2500 is held at 2000 and stored as the text "2000.00" under MSCALE2.
    ASSERT_TRUE(scaling.accept(reg, 2, QStringLiteral("2500"), true));
    EXPECT_EQ(scaling.maximum(2), 2000.0);
    EXPECT_TRUE(scaling.active(2));
    EXPECT_EQ(reg.ReadString(QStringLiteral("SCALE"), QStringLiteral("MSCALE2"), {}),
              QStringLiteral("2000.00"));
    // Only the edited slot is written.
    EXPECT_EQ(reg.ReadString(QStringLiteral("SCALE"), QStringLiteral("MSCALE1"), QStringLiteral("none")),
              QStringLiteral("none"));
    EXPECT_EQ(reg.keyFor(QStringLiteral("SCALE")).endsWith(QStringLiteral("MONITOR\\SCALE")), true);

    // Refused: no number, a slot outside 1..6.
    EXPECT_FALSE(scaling.accept(reg, 3, QStringLiteral("abc"), true));
    EXPECT_FALSE(scaling.accept(reg, 0, QStringLiteral("5"), true));
    EXPECT_FALSE(scaling.accept(reg, 7, QStringLiteral("5"), true));
    EXPECT_EQ(scaling.maximum(3), 100.0);
    EXPECT_FALSE(scaling.active(3));
    // 0.004 is accepted and, as with typed text, becomes 1.0.
    EXPECT_TRUE(scaling.accept(reg, 6, QStringLiteral("0.004"), false));
    EXPECT_EQ(scaling.maximum(6), 1.0);

    // After a restart the maximum is back, switched off.
    MeterScaling restarted;
    // A fresh object loading the same section gets the stored maximums back, but its slots start
    // inactive.
    restarted.load(reg);
    EXPECT_EQ(restarted.maximum(2), 2000.0);
    EXPECT_FALSE(restarted.active(2));
    EXPECT_EQ(restarted.maximum(6), 1.0);
}
