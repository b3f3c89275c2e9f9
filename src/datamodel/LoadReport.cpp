/*
 * Gathers a load's problems into one message. ask and OverCapacity each add a line unless it is
 * already present, and SkippedRow counts unreadable rows per kind. Text puts the counts first, in
 * the map's key order, then the lines in the order they arrived.
 */
#include "datamodel/LoadReport.h"

Prompter::Button LoadReport::ask(Kind, const QString& text, Buttons buttons, const QString&)
{
    if (!lines_.contains(text))
        lines_ << text;
    // The first offered button of Cancel, No, Abort, Ok is chosen in that order, so a Yes/No
    // question gets No. With none of these offered, the answer is NoButton.
    for (Button b : {Cancel, No, Abort, Ok})
        if (buttons.testFlag(b))
            return b;
    return NoButton;
}

void LoadReport::OverCapacity(const QString& what, int capacity)
{
    // OverCapacity("parameters", 2000) gives "More than 2000 parameters; the rest were skipped."
    const QString line = QStringLiteral("More than %1 %2; the rest were skipped.").arg(capacity).arg(what);
    if (!lines_.contains(line))
        lines_ << line;
}

QString LoadReport::Text() const
{
    QStringList lines{QStringLiteral("Some drive data could not be loaded:")};
    for (auto it = unreadable_.begin(); it != unreadable_.end(); ++it)
        lines << QStringLiteral("%1 unreadable %2 skipped.").arg(it.value()).arg(it.key());
    lines << lines_;
    return lines.join(QLatin1Char('\n'));
}

void LoadReport::Show(Prompter& prompter) const
{
    if (!IsEmpty())
        prompter.warning(Text());
}
