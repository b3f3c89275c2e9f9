/*
 * Checks and converts numbers typed into the trend window and maps the Rate: items to record
 * dividers.
 */
#include "monitoring/TrendNumbers.h"

#include <QRegularExpression>

std::optional<double> ParseTriggerLevel(const QString& text)
{
    // Accepts "-3", "2." and ".5"; refuses "-", ".", "+1" and exponents.
    static const QRegularExpression wellFormed(QStringLiteral("^-?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!wellFormed.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok); // QString::toDouble always reads "." as the point
    if (!ok)
        return std::nullopt;
    return value;
}

QString TriggerLevelText(double level)
{
    return QString::number(level, 'f', 2).left(10);
}

std::optional<uint16_t> ParseSampleRate(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^\\d{1,4}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    const int value = text.toInt();
    // At most four digits, so the value fits uint16_t; "0" becomes 1.
    return static_cast<uint16_t>(value == 0 ? 1 : value);
}

uint16_t RecordDividerFor(int item, uint16_t customRate)
{
    // Item 2 ("10") and any unknown index share the default.
    switch (item) {
    case 0:
        return 1;
    case 1:
        return 5;
    case 3:
        return 15;
    case 4:
        return 20;
    case CustomRateItem:
        return customRate == 0 ? 1 : customRate;
    default:
        return 10;
    }
}
