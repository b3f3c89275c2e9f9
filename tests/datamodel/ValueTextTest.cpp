/*
 * Checks the number-to-text helpers: fixed notation at a given number of decimals, its
 * independence from the default locale, and uppercase hexadecimal in two and four digits.
 */
#include "datamodel/ValueText.h"

#include <QLocale>
#include <gtest/gtest.h>

TEST(ValueText, FixedNotationRoundsHalvesAwayAndDropsTheSignOfZero)
{
    struct Case
    {
        double value;
        int decimals;
        const char* text;
    };
    // 123 * 0.1 and 65535 * 0.01 are not exact in binary yet must print as the intended decimals;
    // -0.04 at one decimal rounds to zero and prints without a sign.
    const Case cases[] = {
        {12.3, 1, "12.3"},    {123 * 0.1, 1, "12.3"}, {0.125, 2, "0.13"},
        {-0.125, 2, "-0.13"}, {2.5, 0, "3"},          {-2.5, 0, "-3"},
        {-0.04, 1, "0.0"},    {0.05, 3, "0.050"},     {1234567.0, 0, "1234567"},
        {-7.0, 2, "-7.00"},   {0.0, 0, "0"},          {65535 * 0.01, 2, "655.35"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFixed(c.value, c.decimals), QString::fromLatin1(c.text))
            << c.value << " " << c.decimals;
    // Beyond the exact integer range the text is the plain fixed notation.
    EXPECT_EQ(FormatFixed(1e300, 2), QString::number(1e300, 'f', 2));
}

TEST(ValueText, FixedNotationIgnoresTheRegionalSeparators)
{
    const QLocale saved;
    // The German locale uses a comma for decimals; the output must keep the point, and the saved
    // default is restored afterwards.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FormatFixed(1234.5, 2), QStringLiteral("1234.50"));
    QLocale::setDefault(saved);
}

TEST(ValueText, HexadecimalByteAndWord)
{
    EXPECT_EQ(FormatHexWord(0x1234), QStringLiteral("1234"));
    // Only the low byte or word is printed: 0x1FF gives FF, 0x12ABCD gives ABCD and -1 gives FFFF.
    EXPECT_EQ(FormatHexByte(0x1FF), QStringLiteral("FF"));
    EXPECT_EQ(FormatHexByte(10), QStringLiteral("0A"));
    EXPECT_EQ(FormatHexWord(10), QStringLiteral("000A"));
    EXPECT_EQ(FormatHexWord(-1), QStringLiteral("FFFF"));
    EXPECT_EQ(FormatHexWord(0x12ABCD), QStringLiteral("ABCD"));
}
