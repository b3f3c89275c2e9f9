/*
 * Makes a text usable as a file name by swapping each forbidden character for an underscore,
 * leaving the length unchanged; "A/B:1" becomes "A_B_1".
 */
#include "datamodel/FileNames.h"

QString MakeValidFileName(const QString& text)
{
    static const QString forbidden = QStringLiteral("\"*/:<>?\\|");
    QString result = text;
    for (QChar& c : result)
        if (forbidden.contains(c))
            c = QLatin1Char('_');
    return result;
}
