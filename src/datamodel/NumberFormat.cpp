#include "datamodel/NumberFormat.h"

#include <QLocale>

NumberFormat Program_Number_Format;

NumberFormat ChooseNumberFormat(QChar decimal, QChar thousands)
{
    if (decimal == thousands)
        return NumberFormat{};
    return NumberFormat{decimal, thousands};
}

void InitNumberFormat()
{
    const QLocale system = QLocale::system();
    const QString dec = system.decimalPoint();
    const QString group = system.groupSeparator();
    Program_Number_Format = ChooseNumberFormat(dec.isEmpty() ? QLatin1Char('.') : dec.at(0),
                                               group.isEmpty() ? QChar() : group.at(0));
}

QString FormatLocalNumber(double value, int decimals, bool grouped)
{
    // Formatted in the C locale, then the separators are swapped in.
    QLocale c = QLocale::c();
    c.setNumberOptions(grouped ? QLocale::NumberOptions() : QLocale::OmitGroupSeparator);
    QString text = c.toString(value, 'f', qMax(0, decimals));
    for (QChar& ch : text) {
        if (ch == QLatin1Char('.'))
            ch = QChar(0xFFFF);
        else if (ch == QLatin1Char(','))
            ch = Program_Number_Format.Thousands;
    }
    text.replace(QChar(0xFFFF), Program_Number_Format.Decimal);
    return text;
}

double ParseLocalNumber(const QString& text, bool* ok)
{
    QString plain;
    plain.reserve(text.size());
    for (QChar ch : text.trimmed()) {
        if (ch == Program_Number_Format.Decimal)
            plain += QLatin1Char('.');
        else if (ch == Program_Number_Format.Thousands && !Program_Number_Format.Thousands.isNull())
            continue;
        else
            plain += ch;
    }
    return QLocale::c().toDouble(plain, ok);
}
