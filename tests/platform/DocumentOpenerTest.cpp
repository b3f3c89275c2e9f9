/*
 * Tests DocumentOpener's address check and its failure reporting through RecordingDocumentOpener.
 * That class records every launched URL, lets a test decide through starts whether a launch
 * starts, and fails the started launches on failStarted. On Linux, DesktopDocumentOpener is run
 * for real: PATH is narrowed to a temporary bin folder holding a scripted xdg-open. The script
 * either records its arguments or ends in a chosen way, and the test runs the event loop until
 * running() drops to zero.
 */
#include "platform/DocumentOpener.h"

#include "support/RecordingDocumentOpener.h"
#include "support/TempFolder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

TEST(DocumentOpener, AcceptsOnlyWebMailAndExistingFiles)
{
    TempFolder folder;
    const QString pdf = folder.write(QStringLiteral("Manual V1.pdf"), "%PDF");
    struct Case
    {
        QString address;
        bool accepted;
    };
    const Case cases[] = {
        {QStringLiteral("https://www.example.com/update/index.html"), true},
        {QStringLiteral("http://example.com"), true},
        {QStringLiteral("HTTPS://Example.com/a?b=c#d"), true},
        {QStringLiteral("  https://example.com/  "), true},
        {QStringLiteral("mailto:support@example.com?subject=Drive"), true},
        {pdf, true},
        {QUrl::fromLocalFile(pdf).toString(), true},
        {QStringLiteral("mailto:"), false},
        {QStringLiteral("http://"), false},
        {QStringLiteral("https:///path-only"), false},
        {QStringLiteral("https://exa mple.com"), false},
        {QStringLiteral("https://example.com/\nrm -rf"), false},
        {QStringLiteral("ftp://example.com/file"), false},
        {QStringLiteral("javascript:alert(1)"), false},
        {QStringLiteral("smb://server/share/setup.exe"), false},
        {QStringLiteral("file://server/share/manual.pdf"), false},
        {QStringLiteral("-e https://example.com"), false},
        {QStringLiteral("Manual V1.pdf"), false}, // relative: depends on the current folder
        {folder.file(QStringLiteral("missing.pdf")), false},
        {folder.path(), false}, // a folder is not a document
        {QUrl::fromLocalFile(folder.file(QStringLiteral("missing.pdf"))).toString(), false},
        {QStringLiteral("C:\\Program Files\\Manual.pdf"), false},
        {QString(), false},
        {QStringLiteral("   "), false},
    };
    for (const Case& c : cases) {
        // A fresh opener per case keeps the launch count at zero, so each accepted address must
        // launch exactly once and a refused one never.
        RecordingDocumentOpener opener;
        EXPECT_EQ(opener.open(c.address), c.accepted) << c.address.toStdString();
        EXPECT_EQ(opener.launched.size(), c.accepted ? 1u : 0u) << c.address.toStdString();
    }
}

TEST(DocumentOpener, HandsOverFullUrlsAndReportsWhetherTheOpenerStarted)
{
    TempFolder folder;
    const QString pdf = folder.write(QStringLiteral("Manual V1.pdf"), "%PDF");
    RecordingDocumentOpener opener;
    EXPECT_TRUE(opener.open(pdf));
    ASSERT_EQ(opener.launched.size(), 1u);
    // A plain path is handed over as a file URL that converts back to the very same path.
    EXPECT_TRUE(opener.launched[0].isLocalFile());
    EXPECT_EQ(opener.launched[0].toLocalFile(), pdf);

    opener.starts = false;
    // With starts false, open reports failure, yet the launch was still attempted, so the count
    // rises to 2.
    EXPECT_FALSE(opener.open(QStringLiteral("https://example.com")));
    EXPECT_EQ(opener.launched.size(), 2u);
}

// Every failure of an accepted target reaches the caller's own handler, or else the opener's
// report, once; a refused address reaches neither (the caller checks it itself).
TEST(DocumentOpener, EachFailureIsToldOnceToTheCallerOrElseToTheReport)
{
    RecordingDocumentOpener opener;
    std::vector<std::pair<QUrl, QString>> reported;
    // The failure report is the fallback used only when open is called without a handler of its
    // own.
    opener.setFailureReport(
        [&](const QUrl& target, const QString& why) { reported.emplace_back(target, why); });
    QStringList own;
    const auto mine = [&own](const QString& why) { own << why; };

    // Refused before any launch: neither the handler nor the report hears of it, since the caller
    // checks the result itself.
    EXPECT_FALSE(opener.open(QStringLiteral("javascript:alert(1)"), mine));
    EXPECT_TRUE(own.isEmpty());
    EXPECT_TRUE(reported.empty());

    opener.starts = false;
    EXPECT_FALSE(opener.open(QStringLiteral("https://example.com/a")));
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].first, QUrl(QStringLiteral("https://example.com/a")));
    // A handler given to open takes the failure instead of the report, which stays at one entry.
    EXPECT_FALSE(opener.open(QStringLiteral("https://example.com/b"), mine));
    EXPECT_EQ(own.size(), 1);
    EXPECT_EQ(reported.size(), 1u);

    // Started, then failing: told when the opener ends, not before.
    opener.starts = true;
    EXPECT_TRUE(opener.open(QStringLiteral("https://example.com/c")));
    EXPECT_TRUE(opener.open(QStringLiteral("https://example.com/d"), mine));
    EXPECT_EQ(reported.size(), 1u);
    EXPECT_EQ(own.size(), 1);
    // One failStarted call fails every started launch still pending: "c", opened without a
    // handler, goes to the report and "d" goes to its own handler, both with the same reason.
    opener.failStarted(QStringLiteral("no method available"));
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[1].first, QUrl(QStringLiteral("https://example.com/c")));
    EXPECT_EQ(reported[1].second, QStringLiteral("no method available"));
    ASSERT_EQ(own.size(), 2);
    EXPECT_EQ(own[1], QStringLiteral("no method available"));
    // No launch is pending any more, so a second failure tells nobody; each failure is told once.
    opener.failStarted(QStringLiteral("again"));
    EXPECT_EQ(reported.size(), 2u);
    EXPECT_EQ(own.size(), 2);
}

#ifdef Q_OS_LINUX
// The desktop opener is started as a program of its own: its argument arrives exactly as the URL,
// with nothing a shell would read into it.
TEST(DesktopDocumentOpener, StartsTheOpenerWithoutAShell)
{
    TempFolder folder;
    const QString log = folder.file(QStringLiteral("args.txt"));
    // The script writes all its arguments, each followed by "|", into a temporary file and then
    // moves it into place. The log thus appears complete, and polling for its existence never
    // reads half a file.
    const QString script =
        folder.write(QStringLiteral("bin/xdg-open"),
                     QStringLiteral("#!/bin/sh\nprintf '%s|' \"$@\" > '%1.tmp'\n/bin/mv '%1.tmp' '%1'\n")
                         .arg(log)
                         .toUtf8());
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    // Only the fake folder is on PATH, so the opener can only find the scripted xdg-open.
    qputenv("PATH", QFile::encodeName(folder.file(QStringLiteral("bin"))));

    DesktopDocumentOpener opener;
    // The URL holds ";", "$IFS", quotes, "&" and "$(…)", all of which a shell would act on.
    const QString url = QStringLiteral("https://example.com/x;touch$IFS'pwned'&b=$(id)");
    const bool started = opener.open(url);
    // The opener runs asynchronously, so the test waits up to 200 × 10 ms = 2 s for the log.
    for (int i = 0; i < 200 && !QFile::exists(log); ++i)
        QThread::msleep(10);

    // PATH now names a folder that does not exist, so no xdg-open can be found and open must
    // return false.
    qputenv("PATH", folder.file(QStringLiteral("none")).toUtf8());
    const bool startedWithoutOpener = opener.open(url);
    qputenv("PATH", oldPath);

    EXPECT_TRUE(started);
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The expected log is the fully encoded URL followed by one "|", meaning the opener received
    // exactly one argument.
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QUrl(url).toString(QUrl::FullyEncoded) + QLatin1Char('|'));
    // No file named pwned in the current folder means no shell ran the "touch" inside the URL.
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("pwned"))));
    EXPECT_FALSE(startedWithoutOpener);
}

// The desktop's opener is watched without waiting for it: how it ends decides whether the caller
// hears of a failure, which comes from the event loop after open() has returned, once.
TEST(DesktopDocumentOpener, AnOpenerThatFailsAfterStartingIsReportedOnceItEnds)
{
    struct Case
    {
        const char* script; // the opener's body
        const char* reason; // what the caller is told; empty: nothing
    };
    // Exit code 0 tells nothing; codes 3 and 4 get their own explanations; other codes get the
    // generic text; a killed opener "ended abnormally"; one that cannot start gets its own text.
    const Case cases[] = {
        {"exit 0", ""},
        {"echo 'xdg-open: no method available for opening' >&2; exit 3",
         "The desktop has no program that opens it (xdg-open ended with exit code 3.)"},
        {"exit 4", "The program the desktop chose could not open it (xdg-open ended with exit code 4.)"},
        {"exit 1", "xdg-open ended with exit code 1."},
        {"exit 255", "xdg-open ended with exit code 255."},
        {"kill -KILL $$", "xdg-open ended abnormally."},
        {nullptr, "xdg-open could not be started."}, // a file that is no program
    };
    const QByteArray oldPath = qgetenv("PATH");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        TempFolder folder;
        const QString opener = folder.write(QStringLiteral("bin/xdg-open"),
                                            c.script ? QByteArray("#!/bin/sh\n") + c.script + "\n"
                                                     : QByteArray("\x7f"
                                                                  "ELF broken"));
        QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(folder.file(QStringLiteral("bin"))));
        QStringList told;
        {
            DesktopDocumentOpener desktop;
            const bool started = desktop.open(QStringLiteral("https://example.com/manual"),
                                              [&told](const QString& why) { told << why; });
            // PATH is restored as soon as open returns, so the lookup of xdg-open must already
            // have happened inside open.
            qputenv("PATH", oldPath);
            EXPECT_TRUE(started);
            EXPECT_TRUE(told.isEmpty()) << "nothing is told before the event loop runs";
            // The event loop runs until the opener has ended; the deadline only guards a hang.
            const QDeadlineTimer hang(20000);
            // WaitForMoreEvents blocks for at most 50 ms per pass, so the loop idles between
            // process events until running() is zero or 20 s have passed.
            while (desktop.running() > 0 && !hang.hasExpired())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            EXPECT_EQ(desktop.running(), 0);
            // One more pass delivers a report that was queued when the process ended.
            QCoreApplication::processEvents();
        }
        // The check comes after the opener is destroyed, so a report made or dropped by its
        // destructor would show here too.
        if (c.reason[0] == 0) {
            EXPECT_TRUE(told.isEmpty()) << told.join(QLatin1Char('|')).toStdString();
        } else {
            EXPECT_EQ(told, QStringList{QString::fromLatin1(c.reason)});
        }
    }
}
#endif
