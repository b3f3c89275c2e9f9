// Addresses handed to the document opener come from databases and projects: whatever the text,
// only a web or mail address or an existing local file may come out.
#include "platform/DocumentOpener.h"

#include <QFileInfo>
#include <QString>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString address =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto target = DocumentOpener::acceptedTarget(address);
    if (!target)
        return 0;
    const QString scheme = target->scheme();
    if (scheme == QLatin1String("file")) {
        if (!QFileInfo(target->toLocalFile()).isFile())
            std::abort();
    } else if (scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) != 0 &&
               scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 &&
               scheme.compare(QLatin1String("mailto"), Qt::CaseInsensitive) != 0) {
        std::abort();
    }
    if (target->toString(QUrl::FullyEncoded).startsWith(QLatin1Char('-')))
        std::abort();
    return 0;
}
