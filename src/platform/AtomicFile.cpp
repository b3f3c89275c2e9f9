#include "platform/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <QByteArrayList>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

bool fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

// The system's own words for an error number ("File too large", "No space left on device").
QString systemReason(int error)
{
#ifdef Q_OS_WIN
    return QString::fromLocal8Bit(std::strerror(error));
#else
    return qt_error_string(error);
#endif
}

// Straight to the file, not through QFile's buffer: a write or flush that a full disk or the file
// size limit cuts short then still knows its reason (the buffer's flush reports an unknown one).
bool writeAll(int fd, const QByteArray& bytes, QString* error)
{
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 left = bytes.size() - written;
#ifdef Q_OS_WIN
        const int n =
            _write(fd, bytes.constData() + written, static_cast<unsigned>(std::min<qint64>(left, 1 << 30)));
#else
        const ssize_t n = ::write(fd, bytes.constData() + written, static_cast<size_t>(left));
#endif
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(error, systemReason(n < 0 ? errno : ENOSPC));
        written += n;
    }
    return true;
}

bool syncToDisk(int fd, QString* error)
{
#ifdef Q_OS_WIN
    const int result = _commit(fd);
#else
    const int result = ::fsync(fd);
#endif
    return result == 0 || fail(error, systemReason(errno));
}

#ifndef Q_OS_WIN
// The process's file creation mask. Read where the system shows it, so that no other thread sees
// the mask changed; set and set back only where it does not.
mode_t creationMask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return static_cast<mode_t>(mask & 0777);
            }
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}
#endif

// The temporary file is made for its owner alone; the saved file gets the permissions the target
// had, or those a file created there would get.
bool takeTargetPermissions(QTemporaryFile& temp, const QFileInfo& target)
{
#ifdef Q_OS_WIN
    if (target.exists())
        return temp.setPermissions(QFile(target.absoluteFilePath()).permissions());
    return true;
#else
    struct stat existing
    {};
    const QByteArray path = QFile::encodeName(target.absoluteFilePath());
    const mode_t mode =
        ::stat(path.constData(), &existing) == 0 ? (existing.st_mode & 0777) : (0666 & ~creationMask());
    return ::fchmod(temp.handle(), mode) == 0;
#endif
}

} // namespace

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    const QFileInfo target(path);
    QTemporaryFile temp(target.absolutePath() + QLatin1Char('/') + target.fileName() +
                        QStringLiteral(".XXXXXX.tmp"));
    if (!temp.open())
        return fail(error, temp.errorString());

    if (!writeAll(temp.handle(), bytes, error) || !syncToDisk(temp.handle(), error))
        return false;
    // The size on disk, not what the buffer accepted: a write cut short shows here.
    if (QFileInfo(temp.fileName()).size() != bytes.size())
        return fail(error, QStringLiteral("the file could not be written completely"));
    if (!takeTargetPermissions(temp, target))
        return fail(error, QStringLiteral("the file's permissions could not be set"));
    temp.close();

    std::error_code ec;
    std::filesystem::rename(QDir::toNativeSeparators(temp.fileName()).toStdWString(),
                            QDir::toNativeSeparators(target.absoluteFilePath()).toStdWString(), ec);
    if (ec)
        return fail(error, QString::fromStdString(ec.message()));
    temp.setAutoRemove(false); // it is the target now
    return true;
}
