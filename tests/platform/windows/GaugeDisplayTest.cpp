/*
 * Tests the two readout widgets. For RoundGauge it covers value text, range and the stale state;
 * for DigitalDisplay it covers formatted text with precision, units and locale. On the gauge,
 * staleness is checked by rendering it and counting needle-coloured pixels. On both widgets a new
 * value clears the stale mark, while the last value stays readable.
 */
#include "platform/windows/DigitalDisplay.h"
#include "platform/windows/RoundGauge.h"

#include <QImage>
#include <QLocale>
#include <gtest/gtest.h>
#include <limits>

TEST(RoundGauge, ValueTextPadsTheIntegerDigitsAndRoundsToTheDecimals)
{
    struct Case
    {
        double value;
        const char* format;
        const char* text;
    };
    // Zeros before the point set the minimum integer digits and zeros after it the decimals. So
    // 12.345 with "00.00" rounds to "12.35", and 1234.5 with "00" goes past the padding to "1235".
    // -5 with "00" puts the sign before the padding ("-05"), -0.004 rounds to a plain "0.00", and
    // 99.999 with "000.00" carries into "100.00".
    const Case cases[] = {
        {5, "000", "005"},
        {12.345, "00.00", "12.35"},
        {1234.5, "00", "1235"},
        {-5, "00", "-05"},
        {-0.004, "0.00", "0.00"},
        {0, "0", "0"},
        {99.999, "000.00", "100.00"},
        {-1500, "0000", "-1500"},
        {0.5, "0.0", "0.5"},
    };
    RoundGauge gauge;
    for (const Case& c : cases) {
        gauge.setValueFormat(QString::fromLatin1(c.format));
        gauge.setValue(c.value);
        EXPECT_EQ(gauge.valueText(), QString::fromLatin1(c.text)) << c.value << " " << c.format;
        EXPECT_EQ(gauge.valueFormat(), QString::fromLatin1(c.format));
    }
}

TEST(RoundGauge, RefusesAnInvertedOrEmptyRangeAndTakesNoMouseInput)
{
    RoundGauge gauge;
    EXPECT_TRUE(gauge.setRange(-20, 10));
    // A range is taken only when the minimum is below the maximum. Equal bounds, inverted bounds
    // and NaN are refused and leave -20..10 in place.
    EXPECT_FALSE(gauge.setRange(10, 10));
    EXPECT_FALSE(gauge.setRange(10, -20));
    EXPECT_FALSE(gauge.setRange(0, std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(gauge.minimum(), -20);
    EXPECT_EQ(gauge.maximum(), 10);
    // The gauge is display-only: mouse events pass through it and it never takes focus.
    EXPECT_TRUE(gauge.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(gauge.focusPolicy(), Qt::NoFocus);
}

// A stale gauge draws no needle, so that it never shows an old reading as live; a new value ends it.
TEST(RoundGauge, AStaleGaugeHasNoNeedle)
{
    RoundGauge gauge;
    gauge.resize(200, 200);
    gauge.setRange(0, 100);
    gauge.setValue(50); // the needle points straight up
    const QColor needle = gauge.palette().color(QPalette::Highlight);
    // Counts pixels of the palette's Highlight colour in an 11-pixel strip, x 95 to 105 and y 30
    // to 94, of the 200 x 200 image. At value 50 on 0..100 the upright needle crosses this strip.
    const auto needlePixels = [&] {
        const QImage image = gauge.grab().toImage();
        int n = 0;
        for (int y = 30; y < 95; ++y) // along the upright needle, above the hub
            for (int x = 95; x <= 105; ++x)
                n += image.pixelColor(x, y) == needle ? 1 : 0;
        return n;
    };
    EXPECT_GT(needlePixels(), 20);
    EXPECT_FALSE(gauge.isStale());
    gauge.setStale(true);
    EXPECT_TRUE(gauge.isStale());
    EXPECT_EQ(needlePixels(), 0);
    // Going stale hides the needle but keeps the value, and the next setValue clears the stale
    // mark.
    EXPECT_EQ(gauge.value(), 50) << "the last value is kept";
    gauge.setValue(60);
    EXPECT_FALSE(gauge.isStale());
    EXPECT_GT(needlePixels(), 0);
}

TEST(DigitalDisplay, ShowsValueWithItsPrecisionAndUnitsAndGoesStaleOnlyWithAValue)
{
    // In the C locale the decimal point is a full stop and, as "1500 A" shows, there is no group
    // separator. The German default turns the point into a comma. The C locale is restored at the
    // end so later tests are not affected.
    QLocale::setDefault(QLocale::c());
    DigitalDisplay display;
    EXPECT_FALSE(display.hasValue());
    EXPECT_EQ(display.text(), QString());
    // A display with no value can still be marked stale; its text stays empty.
    display.setStale(true);
    EXPECT_TRUE(display.isStale()); // never read: marked, yet no value for a report
    EXPECT_EQ(display.text(), QString());

    display.setPrecision(2);
    display.setUnitsText(QStringLiteral(" A"));
    display.setValue(12.5);
    EXPECT_EQ(display.text(), QStringLiteral("12.50 A"));
    display.setStale(true);
    EXPECT_TRUE(display.isStale());
    EXPECT_EQ(display.value(), 12.5); // the last value stays, marked
    display.setValue(13);
    EXPECT_FALSE(display.isStale());

    display.setPrecision(0);
    display.setValue(1500);
    EXPECT_EQ(display.text(), QStringLiteral("1500 A"));
    // clearValue empties the text and drops hasValue, unlike stale, which keeps the value.
    display.clearValue();
    EXPECT_EQ(display.text(), QString());
    EXPECT_FALSE(display.hasValue());

    QLocale::setDefault(QLocale(QLocale::German));
    display.setPrecision(1);
    display.setValue(1234.5);
    EXPECT_EQ(display.text(), QStringLiteral("1234,5 A"));
    QLocale::setDefault(QLocale::c());
}
