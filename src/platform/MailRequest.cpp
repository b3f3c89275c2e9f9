/*
 * Builds a MailRequest from name=value lines, matching names case-insensitively.
 */
#include "platform/MailRequest.h"

namespace {

QString valueOf(const QStringList& lines, const QString& name)
{
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // A name must come before the first '='. The first matching line wins, and the value keeps
        // any later '='.
        if (eq > 0 && QStringView(line).left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

} // namespace

MailRequest MailRequestFromLines(const QStringList& lines)
{
    MailRequest request;
    request.to = valueOf(lines, QStringLiteral("to"));
    request.subject = valueOf(lines, QStringLiteral("subject"));
    request.body = valueOf(lines, QStringLiteral("body"));
    // Reads attachment0 upward and stops at the first missing or empty one, so attachment0 and
    // attachment2 give only attachment0.
    for (int n = 0;; ++n) {
        const QString path = valueOf(lines, QStringLiteral("attachment") + QString::number(n));
        if (path.isEmpty())
            break;
        request.attachments << path;
    }
    return request;
}
