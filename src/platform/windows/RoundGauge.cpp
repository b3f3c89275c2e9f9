/*
 * Draws a round gauge: a 270-degree scale from min_ to max_ with labelled major ticks, a dial
 * caption, the formatted value and a needle. Each setter stores its state and calls update(), and
 * paintEvent draws everything from that state at the widget's current size. The value's digits
 * come from the pattern given to setValueFormat and pass through FormatValue. A stale value is
 * drawn italic and dimmed, with no needle, until the next setValue clears the flag.
 */
#include "platform/windows/RoundGauge.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace {

// The scale sweeps 270 degrees, open at the bottom.
constexpr double StartAngle = 225;
// The scale ends at 225 - 270 = -45 degrees, at the lower right, so the gap is centred on the
// bottom.
constexpr double Sweep = 270;
// Ten divisions give eleven labelled ticks, counting both ends.
constexpr int MajorTicks = 10;

QString scaleLabel(double v)
{
    // Up to six significant digits with trailing zeros dropped: 12.5 stays 12.5, and 1234567
    // becomes 1.23457e+06.
    return QString::number(v, 'g', 6);
}

} // namespace

RoundGauge::RoundGauge(QWidget* parent) : QWidget(parent)
{
    // The gauge only displays; clicks go through to what lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

bool RoundGauge::setRange(double minimum, double maximum)
{
    // A non-finite, empty or inverted range is refused with false, and the previous range stays.
    if (!std::isfinite(minimum) || !std::isfinite(maximum) || !(maximum > minimum))
        return false;
    min_ = minimum;
    max_ = maximum;
    update();
    return true;
}

void RoundGauge::setValue(double value)
{
    // A non-finite value shows as 0; any call makes the value current again.
    value_ = std::isfinite(value) ? value : 0;
    stale_ = false;
    update();
}

void RoundGauge::setStale(bool stale)
{
    stale_ = stale;
    update();
}

void RoundGauge::setValueFormat(const QString& pattern)
{
    // For "000.00", the dot is at 3, giving 3 digits and 2 decimals; "00" gives 2 and 0; ".0"
    // gives at least 1 digit and 1 decimal. Characters other than the dot are only counted.
    const qsizetype dot = pattern.indexOf(QLatin1Char('.'));
    digits_ = std::max<int>(1, static_cast<int>(dot < 0 ? pattern.size() : dot));
    decimals_ = dot < 0 ? 0 : static_cast<int>(pattern.size() - dot - 1);
    update();
}

QString RoundGauge::valueFormat() const
{
    // Rebuilt from the counts, so "##.#" reads back as "00.0".
    QString s(digits_, QLatin1Char('0'));
    if (decimals_ > 0)
        s += QLatin1Char('.') + QString(decimals_, QLatin1Char('0'));
    return s;
}

QString RoundGauge::FormatValue(double value, int integerDigits, int decimals)
{
    // The absolute value is formatted so that the zero padding goes between the sign and the
    // digits; negative decimals count as 0.
    QString digits = QString::number(std::fabs(value), 'f', std::max(0, decimals));
    // A value that rounds to zero shows no minus sign.
    const bool negative = value < 0 && digits.toDouble() != 0;
    const qsizetype dot = digits.indexOf(QLatin1Char('.'));
    const qsizetype whole = dot < 0 ? digits.size() : dot;
    // With 3 integer digits, 7.5 becomes "007.5"; a longer integer part is not cut.
    if (whole < integerDigits)
        digits.prepend(QString(integerDigits - whole, QLatin1Char('0')));
    return negative ? QLatin1Char('-') + digits : digits;
}

QString RoundGauge::valueText() const
{
    return FormatValue(value_, digits_, decimals_);
}

void RoundGauge::setValueFontSize(int size)
{
    // A size of 10 makes the value 1.3 times the widget font; anything outside 4 to 40 is clamped.
    valueFontSize_ = std::clamp(size, 4, 40);
    update();
}

void RoundGauge::setDialText(const QString& text)
{
    dialText_ = text;
    update();
}

QSize RoundGauge::sizeHint() const
{
    // Both hints scale with the font's line height: 12 lines square preferred, 7 as the minimum.
    const int side = fontMetrics().height() * 12;
    return {side, side};
}

QSize RoundGauge::minimumSizeHint() const
{
    const int side = fontMetrics().height() * 7;
    return {side, side};
}

void RoundGauge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The smaller side sets the radius, so the dial stays round, and the 2 px leaves room for the
    // pen.
    const int side = std::min(width(), height());
    const QPointF centre(width() / 2.0, height() / 2.0);
    const double radius = side / 2.0 - 2;
    const QPalette& pal = palette();

    p.setPen(QPen(pal.color(QPalette::Mid), 1.5));
    p.setBrush(pal.color(QPalette::Base));
    p.drawEllipse(centre, radius, radius);

    // Fraction 0 is at 225 degrees (lower left) and 1 at -45 degrees (lower right), running
    // clockwise; the sine is subtracted because y grows downward.
    auto angleOf = [&](double fraction) { return qDegreesToRadians(StartAngle - Sweep * fraction); };
    auto pointAt = [&](double fraction, double r) {
        const double a = angleOf(fraction);
        return QPointF(centre.x() + r * std::cos(a), centre.y() - r * std::sin(a));
    };

    // Scale: ticks and labels at ten divisions.
    QFont labelFont = font();
    labelFont.setPointSizeF(std::max(5.0, font().pointSizeF() * 0.8));
    p.setFont(labelFont);
    const QFontMetricsF lm(labelFont);
    // There are 51 ticks from i = 0 to 50, and every fifth one is major.
    for (int i = 0; i <= MajorTicks * 5; ++i) {
        const double f = static_cast<double>(i) / (MajorTicks * 5);
        const bool major = i % 5 == 0;
        p.setPen(QPen(pal.color(QPalette::Text), major ? 2 : 1));
        // Every tick starts at 0.9 of the radius; major ticks reach in to 0.78, minor ones only to
        // 0.84.
        p.drawLine(pointAt(f, radius * 0.9), pointAt(f, radius * (major ? 0.78 : 0.84)));
        if (major) {
            // With a range of 0 to 100, the tick at i = 5 has f = 0.1 and the label "10".
            const QString label = scaleLabel(min_ + (max_ - min_) * f);
            const QPointF at = pointAt(f, radius * 0.64);
            const QSizeF size(lm.horizontalAdvance(label), lm.height());
            p.drawText(QRectF(at - QPointF(size.width() / 2, size.height() / 2), size), Qt::AlignCenter,
                       label);
        }
    }

    // Dial text above the hub, value below it.
    p.setPen(pal.color(QPalette::Text));
    p.setFont(font());
    p.drawText(QRectF(centre.x() - radius, centre.y() - radius * 0.45, 2 * radius, radius * 0.3),
               Qt::AlignCenter, dialText_);
    QFont valueFont = font();
    valueFont.setBold(true);
    valueFont.setPointSizeF(std::max(5.0, font().pointSizeF() * 1.3 * valueFontSize_ / 10.0));
    valueFont.setItalic(stale_);
    p.setFont(valueFont);
    if (stale_)
        p.setPen(pal.color(QPalette::Disabled, QPalette::Text));
    p.drawText(QRectF(centre.x() - radius, centre.y() + radius * 0.3, 2 * radius, radius * 0.35),
               Qt::AlignCenter, valueText());

    // Needle, held at the ends of the scale; none while the value is not current.
    if (!stale_) {
        // With a range of 0 to 200, a value of 50 gives 0.25 and an angle of 225 - 67.5 = 157.5
        // degrees; values outside the range rest at the ends.
        const double fraction = std::clamp((value_ - min_) / (max_ - min_), 0.0, 1.0);
        p.setPen(QPen(pal.color(QPalette::Highlight), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(centre, pointAt(fraction, radius * 0.8));
    }
    // The hub is drawn last, covering the needle's base.
    p.setPen(Qt::NoPen);
    p.setBrush(pal.color(QPalette::Dark));
    p.drawEllipse(centre, radius * 0.06, radius * 0.06);
}
