/*
 * Converts between doubles and text with the user's decimal and thousands separators. Formatting
 * and parsing are done in the C locale, and the separators are translated character by character.
 */
#include "datamodel/NumberFormat.h"

#include <QLocale>

NumberFormat ChooseNumberFormat(QChar decimal, QChar thousands)
{
    // Identical separators would make a number ambiguous, so the defaults "." and "," are used.
    // Example: both ',' gives "." and ",".
    if (decimal == thousands)
        return NumberFormat{};
    return NumberFormat{decimal, thousands};
}

NumberFormat SystemNumberFormat()
{
    const QLocale system = QLocale::system();
    const QString dec = system.decimalPoint();
    const QString group = system.groupSeparator();
    // A locale without a group separator gives a null QChar, which ParseLocalNumber never skips as
    // a separator.
    return ChooseNumberFormat(dec.isEmpty() ? QLatin1Char('.') : dec.at(0),
                              group.isEmpty() ? QChar() : group.at(0));
}

QString FormatLocalNumber(const NumberFormat& format, double value, int decimals, bool grouped)
{
    // Formatted in the C locale, then the separators are swapped in.
    QLocale c = QLocale::c();
    c.setNumberOptions(grouped ? QLocale::NumberOptions() : QLocale::OmitGroupSeparator);
    QString text = c.toString(value, 'f', qMax(0, decimals));
    for (QChar& ch : text) {
        // Example: 1234.5, grouped, is "1,234.5" in the C locale. With Decimal ',' and Thousands
        // '.', it becomes "1.234,5".
        if (ch == QLatin1Char('.'))
            ch = QChar(0xFFFF);
        else if (ch == QLatin1Char(','))
            ch = format.Thousands;
    }
    text.replace(QChar(0xFFFF), format.Decimal);
    return text;
}

double ParseLocalNumber(const NumberFormat& format, const QString& text, bool* ok)
{
    QString plain;
    plain.reserve(text.size());
    // Blanks around the text are trimmed first. Example: "1.234,5" with Decimal ',' and Thousands
    // '.' becomes "1234.5", which the C locale reads.
    for (QChar ch : text.trimmed()) {
        if (ch == format.Decimal)
            plain += QLatin1Char('.');
        else if (ch == format.Thousands && !format.Thousands.isNull())
            continue;
        else
            plain += ch;
    }
    return QLocale::c().toDouble(plain, ok);
}
