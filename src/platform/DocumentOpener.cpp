#include "platform/DocumentOpener.h"

#include <QFileInfo>
#include <QProcess>

#ifdef Q_OS_WIN
#include <QDir>
#include <qt_windows.h>
#include <shellapi.h>
#endif

namespace {

bool hasControlCharacters(const QString& text)
{
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return true;
    return false;
}

std::optional<QUrl> existingFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isAbsolute() || !info.isFile())
        return std::nullopt;
    return QUrl::fromLocalFile(info.absoluteFilePath());
}

} // namespace

std::optional<QUrl> DocumentOpener::acceptedTarget(const QString& address)
{
    const QString text = address.trimmed();
    if (text.isEmpty() || hasControlCharacters(text))
        return std::nullopt;
    // A local path first: "C:\x.pdf" would otherwise read as a URL of the scheme "c".
    if (QFileInfo(text).isAbsolute() && !text.contains(QStringLiteral("://")))
        return existingFile(text);

    // A file URL may be written with blanks in its path; web and mail addresses must be exact.
    const QUrl loose(text, QUrl::TolerantMode);
    if (loose.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) == 0)
        return loose.isValid() && loose.host().isEmpty() ? existingFile(loose.toLocalFile()) : std::nullopt;

    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        if (url.host().isEmpty())
            return std::nullopt;
        return url;
    }
    if (scheme == QLatin1String("mailto")) {
        if (url.path().isEmpty())
            return std::nullopt;
        return url;
    }
    return std::nullopt;
}

bool DocumentOpener::open(const QString& address)
{
    const auto target = acceptedTarget(address);
    return target && launch(*target);
}

bool DesktopDocumentOpener::launch(const QUrl& target)
{
#if defined(Q_OS_WIN)
    // The shell's "open" verb, maximized, with no owner window; above 32 means it started.
    const QString text = target.isLocalFile() ? QDir::toNativeSeparators(target.toLocalFile())
                                              : target.toString(QUrl::FullyEncoded);
    const auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(
        nullptr, L"open", reinterpret_cast<LPCWSTR>(text.utf16()), nullptr, nullptr, SW_SHOWMAXIMIZED));
    return result > 32;
#elif defined(Q_OS_MACOS)
    return QProcess::startDetached(QStringLiteral("open"), {target.toString(QUrl::FullyEncoded)});
#else
    // Always a full URL ("file:///...", "https://..."), so the opener never reads it as an option.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {target.toString(QUrl::FullyEncoded)});
#endif
}
