#pragma once

#include <QString>
#include <QStringList>

// One e-mail to hand to the user's mail program, which shows it for checking before sending.
struct MailRequest
{
    QString to; // empty: the mail program asks for the recipient
    QString subject;
    QString body;
    QStringList attachments; // full paths
};

// The request described by "name=value" lines: "to", "subject", "body" and "attachment0",
// "attachment1", ... (names in any letter case; a value may hold line breaks and "="; the first
// line of a name counts; the attachments end at the first number without a value).
MailRequest MailRequestFromLines(const QStringList& lines);
