/*
 * Keeps the custom maximum of each meter slot and stores it. load reads all six stored texts
 * through ReadStoredScale. accept checks a field text with ParseScaleText, normalizes it, and
 * keeps and writes that one text. Slots are 1-based and map to array index slot-1, and a slot out
 * of range gets the defaults.
 */
#include "monitoring/MeterScaling.h"

#include "datamodel/SettingsSection.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

QString MeterScalingText::ValueName(int slot)
{
    return QStringLiteral("MSCALE%1").arg(slot);
}

double MeterScaling::maximum(int slot) const
{
    return validSlot(slot) ? Monitor_Scale_Max[static_cast<size_t>(slot - 1)] : Default;
}

bool MeterScaling::active(int slot) const
{
    return validSlot(slot) && Monitor_Scale_Active[static_cast<size_t>(slot - 1)];
}

void MeterScaling::load(SettingsSection& reg)
{
    reg.Path = MeterScalingText::Key;
    reg.OpenSection();
    for (int n = 1; n <= Slots; ++n) {
        const QString text = reg.ReadString(MeterScalingText::Section, MeterScalingText::ValueName(n),
                                            QStringLiteral("100.0"));
        // Only the first 20 characters of the stored text are read.
        Monitor_Scale_Max[static_cast<size_t>(n - 1)] = ReadStoredScale(text.left(20));
    }
    reg.CloseSection();
}

bool MeterScaling::accept(SettingsSection& reg, int slot, const QString& fieldText, bool activate)
{
    // The checks come first, so a rejected text leaves both the array and the stored value as they
    // were.
    if (!validSlot(slot) || !ParseScaleText(fieldText))
        return false;
    const QString text = NormalizeScaleText(fieldText);
    // The kept value and the stored text come from the same normalized text: "2500" is limited to
    // 2000 and becomes "2000.00", which is kept as 2000.
    Monitor_Scale_Max[static_cast<size_t>(slot - 1)] = text.toDouble();
    Monitor_Scale_Active[static_cast<size_t>(slot - 1)] = activate;
    reg.Path = MeterScalingText::Key;
    reg.OpenSection();
    reg.WriteString(MeterScalingText::Section, MeterScalingText::ValueName(slot), text);
    reg.CloseSection();
    return true;
}

std::optional<double> ParseScaleText(const QString& text)
{
    // The pattern takes "7", "12." and ".5", and rejects signs, exponents, commas and blanks, such
    // as "-3", "1e3" or "1,5".
    static const QRegularExpression number(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

double LimitScale(double value)
{
    if (!std::isfinite(value) || value <= 0)
        return MeterScaling::Lowest;
    return std::min(value, MeterScaling::Highest);
}

QString FormatScale(double value)
{
    return QString::number(value, 'f', 2);
}

QString NormalizeScaleText(const QString& text)
{
    // Rounded first, so that 0.004 (which shows as 0.00) becomes 1.00 and never a zero maximum.
    const std::optional<double> v = ParseScaleText(text);
    const double rounded = v ? std::round(*v * 100) / 100 : 0;
    return FormatScale(LimitScale(rounded));
}

double ReadStoredScale(const QString& text)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return MeterScaling::Default;
    // For example, " 2,5 " reads as 2.5 and "0.2" rises to 1.0.
    return std::clamp(v, MeterScaling::Lowest, MeterScaling::Highest);
}
