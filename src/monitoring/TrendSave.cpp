#include "monitoring/TrendSave.h"

#include "datamodel/FileNames.h"
#include "monitoring/TrendFileFormat.h"
#include "platform/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

using namespace TrendFileFormat;

namespace {

// The position of the extension's dot in the path, or -1 when the file name has none.
qsizetype extensionDot(const QString& path)
{
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot > slash ? dot : -1;
}

} // namespace

QString ProposedTrendFileName(const QString& projectFileName, const QString& projectName)
{
    if (!projectFileName.isEmpty()) {
        const qsizetype dot = extensionDot(projectFileName);
        return dot < 0 ? projectFileName : projectFileName.left(dot);
    }
    if (!projectName.isEmpty()) {
        const QString safe = MakeValidFileName(projectName);
        const qsizetype dot = safe.lastIndexOf(QLatin1Char('.'));
        return dot < 0 ? safe : safe.left(dot);
    }
    return DefaultSaveName;
}

QString TrendSaveTarget(const QString& chosen, bool* mismatch)
{
    const qsizetype dot = extensionDot(chosen);
    if (mismatch)
        *mismatch = dot >= 0 && QStringView(chosen).mid(dot) != Extension;
    return (dot < 0 ? chosen : chosen.left(dot)) + Extension;
}

bool SaveTrendRecordingAs(const QString& recording, const QString& target, QString* reason)
{
    QFile source(recording);
    if (!source.open(QIODevice::ReadOnly)) {
        *reason = source.errorString();
        return false;
    }
    // The recording is closed while it is saved, so it can be mapped and written from the mapping
    // without a copy; an empty file cannot be mapped and is read instead.
    const qint64 size = source.size();
    uchar* mapped = size > 0 ? source.map(0, size) : nullptr;
    const QByteArray bytes =
        mapped ? QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), size) : source.readAll();
    if (source.error() != QFileDevice::NoError) {
        *reason = source.errorString();
        return false;
    }
    const QDateTime recorded = QFileInfo(recording).lastModified();
    if (!WriteFileAtomically(target, bytes, reason))
        return false;
    source.close();
    // The file is saved; a date that cannot be set only makes playback show today's.
    QFile saved(target);
    if (recorded.isValid() && saved.open(QIODevice::Append))
        saved.setFileTime(recorded, QFileDevice::FileModificationTime);
    return true;
}
