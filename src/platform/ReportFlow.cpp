/*
 * Derives plain text and an all-bold test from formatted runs, first per paragraph and then per
 * table cell.
 */
#include "platform/ReportFlow.h"

QString ReportParagraph::text() const
{
    QString t;
    for (const ReportRun& r : runs)
        t += r.text;
    return t;
}

// Runs of blank text are ignored; when there is no visible text at all, the answer is false.
bool ReportParagraph::allBold() const
{
    bool any = false;
    for (const ReportRun& r : runs) {
        if (r.text.trimmed().isEmpty())
            continue;
        if (!r.bold)
            return false;
        any = true;
    }
    return any;
}

QString ReportCell::text() const
{
    QStringList lines;
    for (const ReportParagraph& p : paragraphs)
        lines << p.text();
    // Empty paragraphs still add a line, so two paragraphs "a" and "" give "a\n".
    return lines.join(QLatin1Char('\n'));
}

bool ReportCell::allBold() const
{
    bool any = false;
    for (const ReportParagraph& p : paragraphs) {
        if (p.text().trimmed().isEmpty())
            continue;
        if (!p.allBold())
            return false;
        any = true;
    }
    return any;
}
