/*
 * Strips the folder's write permission, falling back to the chattr immutable flag when that alone
 * fails; the destructor reverses both.
 */
#include "support/WriteProtection.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

WriteProtection::WriteProtection(const QString& folder) : folder_(folder)
{
    QFile::setPermissions(folder_, QFile::ReadOwner | QFile::ExeOwner);
    // Still writable means permissions alone failed; immutable_ is set only when chattr exits with
    // 0.
    if (QFileInfo(folder_).isWritable())
        immutable_ = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder_}) == 0;
}

WriteProtection::~WriteProtection()
{
    if (immutable_)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder_});
    QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool WriteProtection::active() const
{
    return !QFileInfo(folder_).isWritable();
}
