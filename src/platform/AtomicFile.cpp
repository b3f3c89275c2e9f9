#include "platform/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

bool fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

bool syncToDisk(QTemporaryFile& file)
{
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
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

    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 n = temp.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0)
            return fail(error, temp.errorString());
        written += n;
    }
    if (!temp.flush() || !syncToDisk(temp))
        return fail(error, temp.errorString());
    // The size on disk, not what the buffer accepted: a write cut short shows here.
    if (QFileInfo(temp.fileName()).size() != bytes.size())
        return fail(error, QStringLiteral("the file could not be written completely"));
    if (target.exists())
        temp.setPermissions(QFile(path).permissions());
    temp.close();

    std::error_code ec;
    std::filesystem::rename(QDir::toNativeSeparators(temp.fileName()).toStdWString(),
                            QDir::toNativeSeparators(target.absoluteFilePath()).toStdWString(), ec);
    if (ec)
        return fail(error, QString::fromStdString(ec.message()));
    temp.setAutoRemove(false); // it is the target now
    return true;
}
