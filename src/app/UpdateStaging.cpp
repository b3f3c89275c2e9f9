/*
 * Lays out and checks the staging folder. The path helpers derive every location from the staging
 * root; writeManifest records each file's hash, size and name, and readManifest parses that back
 * and re-hashes every staged file against it. isStaged only tests that a manifest exists, so
 * readManifest is what proves the files are intact. makeEmpty and remove create and delete the
 * folder.
 */
#include "app/UpdateStaging.h"

#include "app/UpdateFileName.h"
#include "platform/AtomicFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace UpdateStaging {

namespace {

const QString ManifestName = QStringLiteral("manifest");
// 256 KiB; reading one byte past it shows whether a manifest is too large without loading it
// whole.
constexpr qint64 MaxManifestBytes = 256 * 1024;

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

QString folderIn(const QString& dataFolder)
{
    return dataFolder + QStringLiteral("/update-staging");
}

QString filesFolder(const QString& staging)
{
    return staging + QStringLiteral("/files");
}

QString stagedFile(const QString& staging, const QString& name)
{
    // The name is joined as given, so callers must check it first, as readManifest does before it
    // calls this.
    return filesFolder(staging) + QLatin1Char('/') + name;
}

// Empty on open or read failure; a recorded hash is 32 bytes, so an empty result never matches
// one.
QByteArray fileSha256(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return hash.result();
}

bool writeManifest(const QString& staging, const std::vector<UpdateFileEntry>& files, QString* error)
{
    QByteArray text;
    for (const UpdateFileEntry& f : files)
        text += f.sha256.toHex() + ' ' + QByteArray::number(f.size) + ' ' + f.name.toUtf8() + '\n';
    // Written atomically, so isStaged never sees half a manifest.
    return WriteFileAtomically(staging + QLatin1Char('/') + ManifestName, text, error);
}

bool readManifest(const QString& staging, std::vector<UpdateFileEntry>* files, QString* error)
{
    QFile file(staging + QLatin1Char('/') + ManifestName);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("no staged update"));
    const QByteArray text = file.read(MaxManifestBytes + 1);
    if (text.size() > MaxManifestBytes)
        return fail(error, QStringLiteral("staged update manifest too large"));
    // On a failure below, files keeps the entries read before the bad line.
    files->clear();
    for (const QByteArray& line : text.split('\n')) {
        if (line.isEmpty())
            continue;
        const int first = line.indexOf(' ');
        const int second = first < 0 ? -1 : line.indexOf(' ', first + 1);
        // Fewer than two spaces on a line means there is no size or no name.
        if (second < 0)
            return fail(error, QStringLiteral("staged update manifest damaged"));
        UpdateFileEntry entry;
        entry.sha256 = QByteArray::fromHex(line.left(first));
        bool ok = false;
        entry.size = line.mid(first + 1, second - first - 1).toLongLong(&ok);
        entry.name = QString::fromUtf8(line.mid(second + 1));
        // The size must parse and the hash must be 32 bytes; fromHex of a wrong-length field fails
        // that length test.
        if (!ok || entry.sha256.size() != 32 || !UpdateFileName::isValid(entry.name))
            return fail(error, QStringLiteral("staged update manifest damaged"));
        const QString path = stagedFile(staging, entry.name);
        const QFileInfo info(path);
        // Symbolic links are refused, and the size is compared first so a wrong-sized file is
        // never hashed.
        if (!info.isFile() || info.isSymLink() || info.size() != entry.size ||
            fileSha256(path) != entry.sha256)
            return fail(error, QStringLiteral("staged file %1 does not match").arg(entry.name));
        files->push_back(std::move(entry));
    }
    return true;
}

bool isStaged(const QString& staging)
{
    return QFileInfo::exists(staging + QLatin1Char('/') + ManifestName);
}

bool makeEmpty(const QString& staging, QString* error)
{
    // An old staging folder is removed first, so no earlier file can remain in it.
    remove(staging);
    if (!QDir().mkpath(filesFolder(staging)))
        return fail(error, QStringLiteral("cannot create %1").arg(staging));
    // Read, write and search for the owner only: mode 0700, applied to the staging root.
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                           QFile::WriteUser | QFile::ExeUser;
    if (!QFile::setPermissions(staging, ownerOnly))
        return fail(error, QStringLiteral("cannot protect %1").arg(staging));
    return true;
}

void remove(const QString& staging)
{
    // A link is removed as a link, never followed into its target; an empty path is ignored.
    if (!staging.isEmpty() && !QFileInfo(staging).isSymLink())
        QDir(staging).removeRecursively();
    else if (!staging.isEmpty())
        QFile::remove(staging);
}

} // namespace UpdateStaging
