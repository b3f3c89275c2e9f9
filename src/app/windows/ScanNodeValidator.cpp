/*
 * Lets only digits into the scan-node edit and marks a number Acceptable inside ProgramSetup's
 * range; fixup rewrites parsable text as a plain number.
 */
#include "app/windows/ScanNodeValidator.h"

#include "app/ProgramSetup.h"

QValidator::State ScanNodeValidator::validate(QString& input, int&) const
{
    for (const QChar c : input)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return Invalid;
    // Empty text is Intermediate, so the field can be cleared while typing.
    if (input.isEmpty())
        return Intermediate;
    const int n = input.toInt();
    return n >= ProgramSetup::MinScanNodes && n <= ProgramSetup::MaxScanNodes ? Acceptable : Intermediate;
}

void ScanNodeValidator::fixup(QString& input) const
{
    if (const auto nodes = ProgramSetup::ScanNodesFromText(input))
        input = QString::number(*nodes);
}
