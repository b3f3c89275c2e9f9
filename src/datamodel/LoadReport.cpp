#include "datamodel/LoadReport.h"

#include "platform/Prompter.h"


void LoadReport::OverCapacity(const QString& what, int capacity)
{
    const QString line = QStringLiteral("More than %1 %2; the rest were skipped.").arg(capacity).arg(what);
    if (!capacity_.contains(line))
        capacity_ << line;
}

QString LoadReport::Text() const
{
    QStringList lines{QStringLiteral("Some drive data could not be loaded:")};
    for (auto it = unreadable_.begin(); it != unreadable_.end(); ++it)
        lines << QStringLiteral("%1 unreadable %2 skipped.").arg(it.value()).arg(it.key());
    lines << capacity_;
    return lines.join(QLatin1Char('\n'));
}

void LoadReport::Show(Prompter& prompter) const
{
    if (!IsEmpty())
        prompter.warning(Text());
}
