#include "platform/DocumentOpener.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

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

#if !defined(Q_OS_WIN)
// Why an opener that ran ended without opening: the desktop's own codes in words where they are
// known, the code itself always.
QString EndedReason(const QString& name, int code)
{
    const QString ended = QStringLiteral("%1 ended with exit code %2.").arg(name).arg(code);
    if (name != QLatin1String("xdg-open"))
        return ended;
    if (code == 3)
        return QStringLiteral("The desktop has no program that opens it (%1)").arg(ended);
    if (code == 4)
        return QStringLiteral("The program the desktop chose could not open it (%1)").arg(ended);
    return ended;
}
#endif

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

bool DocumentOpener::open(const QString& address, Failure failed)
{
    const auto target = acceptedTarget(address);
    if (!target)
        return false;
    const QUrl url = *target;
    Failure report = failed ? std::move(failed) : Failure([this, url](const QString& reason) {
        if (report_)
            report_(url, reason);
    });
    if (launch(url, report))
        return true;
    report(QStringLiteral("The desktop's opener could not be started."));
    return false;
}

DesktopDocumentOpener::DesktopDocumentOpener() = default;

DesktopDocumentOpener::~DesktopDocumentOpener()
{
    // Nobody is left to tell: the openers still waiting (for a browser they started, say) end
    // quietly. What they opened stays open.
    for (QProcess* process : running_.findChildren<QProcess*>(Qt::FindDirectChildrenOnly)) {
        process->disconnect();
        process->kill();
        process->waitForFinished(1000);
    }
}

int DesktopDocumentOpener::running() const
{
    int count = 0;
    for (const QProcess* process : running_.findChildren<QProcess*>(Qt::FindDirectChildrenOnly))
        count += process->state() != QProcess::NotRunning ? 1 : 0;
    return count;
}

bool DesktopDocumentOpener::launch(const QUrl& target, const Failure& failed)
{
#if defined(Q_OS_WIN)
    // The shell's "open" verb, maximized, with no owner window; above 32 means it opened.
    const QString text = target.isLocalFile() ? QDir::toNativeSeparators(target.toLocalFile())
                                              : target.toString(QUrl::FullyEncoded);
    const auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(
        nullptr, L"open", reinterpret_cast<LPCWSTR>(text.utf16()), nullptr, nullptr, SW_SHOWMAXIMIZED));
    (void)failed;
    return result > 32;
#else
#if defined(Q_OS_MACOS)
    const QString name = QStringLiteral("open");
#else
    const QString name = QStringLiteral("xdg-open");
#endif
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty())
        return false;
    auto* process = new QProcess(&running_);
    process->setProgram(program);
    // Always a full URL ("file:///...", "https://..."), so the opener never reads it as an option.
    process->setArguments({target.toString(QUrl::FullyEncoded)});
    // No pipes: a program the opener starts inherits them and must not depend on this one.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    const auto done = [process, failed](const QString& reason) {
        process->disconnect();
        process->deleteLater();
        if (!reason.isEmpty())
            failed(reason);
    };
    QObject::connect(process, &QProcess::errorOccurred, process, [done, name](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            done(QStringLiteral("%1 could not be started.").arg(name));
    });
    QObject::connect(process, &QProcess::finished, process,
                     [done, name](int code, QProcess::ExitStatus status) {
                         if (status == QProcess::CrashExit)
                             done(QStringLiteral("%1 ended abnormally.").arg(name));
                         else if (code != 0)
                             done(EndedReason(name, code));
                         else
                             done(QString());
                     });
    process->start();
    return true;
#endif
}
