/*
 * Text helpers for the trend file. They trim spaces, detect section headers and escape value lines
 * so they cannot be read as headers. They also format values and scales as fixed-point text and
 * build one record line per pass from six values and a time of day. Their parsers read numbers and
 * times of day back from the file.
 */
#include "monitoring/TrendText.h"

#include "monitoring/TrendFileFormat.h"

#include <charconv>
#include <cmath>

using namespace TrendFileFormat;

QStringView Trim_Leading_Spaces(QStringView text)
{
    qsizetype i = 0;
    // Only the space character is trimmed, not tabs.
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    return text.mid(i);
}

QStringView Trim_Trailing_Spaces(QStringView text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == QLatin1Char(' '))
        --n;
    return text.first(n);
}

bool IsTrendHeader(QStringView text)
{
    const QStringView t = Trim_Trailing_Spaces(Trim_Leading_Spaces(text));
    if (t.isEmpty() || t.front() != QLatin1Char('['))
        return false;
    for (const QLatin1StringView header : Headers)
        if (t == header)
            return true;
    return false;
}

QString EscapeTrendValueLine(QString line, bool keepEmpty)
{
    // Line breaks become spaces so a value always stays on one line.
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // The escape is added to an empty line that must be kept, to a line that reads as a header,
    // and to a line that already starts with the escape. UnescapeTrendValueLine then drops exactly
    // one escape and gets the line back.
    if ((keepEmpty && line.isEmpty()) || IsTrendHeader(line) ||
        (!line.isEmpty() && line.front() == QChar(ValueEscape)))
        line.prepend(QChar(ValueEscape));
    return line;
}

QStringView UnescapeTrendValueLine(QStringView line)
{
    if (!line.isEmpty() && line.front() == QChar(ValueEscape))
        return line.mid(1);
    return line;
}

namespace {

// Qt writes a value that rounds to zero from below as "-0.00"; the file wants "0.00".
QString fixedText(double value, int decimals)
{
    QString s = QString::number(value, 'f', decimals);
    if (s.startsWith(QLatin1Char('-'))) {
        bool zero = true;
        // Example: "-0.00" loses its sign, but "-0.01" keeps it because of its 1.
        for (qsizetype i = 1; i < s.size() && zero; ++i)
            zero = s.at(i) == QLatin1Char('0') || s.at(i) == QLatin1Char('.');
        if (zero)
            s.remove(0, 1);
    }
    return s;
}

} // namespace

QString FormatTrendValue(double value)
{
    // NaN is written as 0.
    if (std::isnan(value))
        value = 0.0;
    if (std::isfinite(value)) {
        // Decimals are dropped one at a time until the text fits ValueWidth, and the text is then
        // padded on the left to that width.
        for (int decimals = ValueDecimals; decimals >= 0; --decimals) {
            const QString s = fixedText(value, decimals);
            if (s.size() <= ValueWidth)
                return s.rightJustified(ValueWidth, QLatin1Char(' '));
        }
    }
    // Infinities and values too wide even without decimals are written as the positive or negative
    // end value.
    return fixedText(value > 0 ? LargestValue : SmallestValue, 0);
}

QString FormatTrendScale(double value)
{
    // Monitor ranges are far inside these ends; they only keep the text a finite number.
    constexpr double limit = 1e15;
    if (std::isnan(value))
        value = 0.0;
    // The clamp keeps the fixed-point text finite and bounded in length.
    value = std::clamp(value, -limit, limit);
    return fixedText(value, ValueDecimals);
}

QByteArray FormatTrendRecord(const std::array<double, 6>& values, QTime timeOfDay)
{
    QByteArray line;
    line.reserve(RecordLength);
    for (int n = 1; n <= ChannelCount; ++n) {
        if (n > 1)
            line += ';';
        line += 'S';
        // The key digit is built from the channel number.
        line += char('0' + n);
        line += '=';
        line += FormatTrendValue(values[n - 1]).toLatin1();
    }
    line += TimeKey.data();
    // Milliseconds follow a colon, not a dot, which matches what ParseTrendTimeOfDay accepts.
    line += timeOfDay.toString(QStringLiteral("hh:mm:ss:zzz")).toLatin1();
    line += ';';
    return line;
}

bool ParseTrendNumber(QStringView text, double& value)
{
    text = Trim_Trailing_Spaces(Trim_Leading_Spaces(text));
    // Texts over 64 characters are refused so that the copy fits the buffer.
    if (text.isEmpty() || text.size() > 64)
        return false;
    char buffer[64];
    qsizetype n = 0;
    qsizetype i = 0;
    if (text.at(0) == QLatin1Char('+'))
        i = 1; // from_chars takes no plus sign
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // A comma is accepted as the decimal separator.
        if (c == u',')
            buffer[n++] = '.';
        else if (c < 0x80)
            buffer[n++] = char(c);
        else
            return false;
    }
    if (n == 0)
        return false;
    double v = 0.0;
    const auto [end, ec] = std::from_chars(buffer, buffer + n, v, std::chars_format::general);
    // The whole text must be used, so "1.5x" fails; "inf" and "nan" parse but are refused as not
    // finite.
    if (ec != std::errc() || end != buffer + n || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

namespace {

int digits(QStringView text, qsizetype at, int count)
{
    int v = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text.at(at + i).unicode();
        // A non-digit gives -1, which callers treat as out of range.
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

} // namespace

int ParseTrendTimeOfDay(QStringView text)
{
    // Only "hh:mm:ss" or "hh:mm:ss:zzz" are taken.
    if (text.size() != 8 && text.size() != 12)
        return -1;
    if (text.at(2) != QLatin1Char(':') || text.at(5) != QLatin1Char(':'))
        return -1;
    const int h = digits(text, 0, 2);
    const int m = digits(text, 3, 2);
    const int s = digits(text, 6, 2);
    int ms = 0;
    if (text.size() == 12) {
        if (text.at(8) != QLatin1Char(':'))
            return -1;
        ms = digits(text, 9, 3);
    }
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59 || ms < 0)
        return -1;
    // Example: "01:02:03:004" gives ((1*60+2)*60+3)*1000+4 = 3723004 milliseconds.
    return ((h * 60 + m) * 60 + s) * 1000 + ms;
}
