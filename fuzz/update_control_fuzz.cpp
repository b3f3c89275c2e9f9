// Any bytes as an update control file and as an update file name: the parser and the name rule
// never crash, and whatever the parser accepts keeps the promises the installer relies on.
#include "app/UpdateControlFile.h"
#include "app/UpdateFileName.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    UpdateControlFile control;
    QString error;
    if (UpdateControlFile::parse(bytes, &control, &error)) {
        if (!IsValidUpdateVersion(control.version))
            std::abort();
        for (const UpdateFileEntry& f : control.files) {
            if (!UpdateFileName::isValid(f.name) || f.sha256.size() != 32 || f.size < 0 ||
                f.size > UpdateControlFile::MaxFileSize)
                std::abort();
            if (f.name.split(QLatin1Char('/')).contains(QStringLiteral("..")))
                std::abort();
        }
    } else if (error.isEmpty()) {
        std::abort(); // a refusal always says why
    }

    const QString name = QString::fromUtf8(bytes);
    if (UpdateFileName::isValid(name)) {
        const QString path = UpdateFileName::resolve(QStringLiteral("/nonexistent-program-folder"), name);
        if (!path.startsWith(QStringLiteral("/nonexistent-program-folder/")) ||
            path.contains(QStringLiteral("/../")) || path.contains(QLatin1Char('\\')))
            std::abort();
    }
    const int half = name.size() / 2;
    CompareUpdateVersions(name.left(half), name.mid(half));
    return 0;
}
