#include "platform/DocumentOpener.h"

#include "support/RecordingDocumentOpener.h"
#include "support/TempFolder.h"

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
    EXPECT_TRUE(opener.launched[0].isLocalFile());
    EXPECT_EQ(opener.launched[0].toLocalFile(), pdf);

    opener.starts = false;
    EXPECT_FALSE(opener.open(QStringLiteral("https://example.com")));
    EXPECT_EQ(opener.launched.size(), 2u);
}

#ifdef Q_OS_LINUX
// The desktop opener is started as a program of its own: its argument arrives exactly as the URL,
// with nothing a shell would read into it.
TEST(DesktopDocumentOpener, StartsTheOpenerWithoutAShell)
{
    TempFolder folder;
    const QString log = folder.file(QStringLiteral("args.txt"));
    const QString script =
        folder.write(QStringLiteral("bin/xdg-open"),
                     QStringLiteral("#!/bin/sh\nprintf '%s|' \"$@\" > '%1.tmp'\n/bin/mv '%1.tmp' '%1'\n")
                         .arg(log)
                         .toUtf8());
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(folder.file(QStringLiteral("bin"))));

    DesktopDocumentOpener opener;
    const QString url = QStringLiteral("https://example.com/x;touch$IFS'pwned'&b=$(id)");
    const bool started = opener.open(url);
    for (int i = 0; i < 200 && !QFile::exists(log); ++i)
        QThread::msleep(10);

    qputenv("PATH", folder.file(QStringLiteral("none")).toUtf8());
    const bool startedWithoutOpener = opener.open(url);
    qputenv("PATH", oldPath);

    EXPECT_TRUE(started);
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QUrl(url).toString(QUrl::FullyEncoded) + QLatin1Char('|'));
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("pwned"))));
    EXPECT_FALSE(startedWithoutOpener);
}
#endif
