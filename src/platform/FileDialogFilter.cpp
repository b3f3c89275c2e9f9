#include "platform/FileDialogFilter.h"

#include <QStringList>

QString FileDialogFilter(const QString& pairs)
{
    const QList<QStringView> parts = QStringView(pairs).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringView description = parts[i].trimmed();
        QStringList patterns;
        for (QStringView p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!p.trimmed().isEmpty())
                patterns << p.trimmed().toString();
        if (patterns.isEmpty())
            continue;
        // Qt takes the patterns from the last parentheses; a description's own would be read as
        // patterns too, so it gives way to the real ones.
        if (description.endsWith(QLatin1Char(')'))) {
            const qsizetype open = description.lastIndexOf(QLatin1Char('('));
            if (open >= 0)
                description = description.left(open).trimmed();
        }
        const QString list = patterns.join(QLatin1Char(' '));
        filters << (description.isEmpty()
                        ? list
                        : description.toString() + QStringLiteral(" (") + list + QLatin1Char(')'));
    }
    return filters.join(QStringLiteral(";;"));
}
