/*
 * Tests the mail hand-over. MailRequestFromLines parses key=value lines into a request, which
 * XdgEmailSender::Arguments turns into xdg-email arguments. SendMapiMail sends the request through
 * a sender, shows failures in Prompter boxes and passes the outcome to a callback. The real
 * xdg-email runs in an IsolatedDesktop, whose environment points all desktop configuration into a
 * temporary folder and may register a mailto handler that records the address it gets. sendAndWait
 * runs the event loop until the callback arrives, and the attachment-folder functions are tested
 * on their own.
 */
#include "platform/MailAttachmentFolder.h"
#include "platform/SendMapiMail.h"
#include "platform/XdgEmailSender.h"
#include "support/FakeMailSender.h"
#include "support/ScriptedPrompter.h"
#include "support/TempFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>

TEST(Mail, LinesBecomeXdgEmailArguments)
{
    struct Case
    {
        QStringList lines;
        QStringList arguments;
    };
    const QString a = QStringLiteral("/tmp/a b.pdf");
    const QString b = QStringLiteral("/tmp/b.pdf");
    // Keys ignore case. "--utf8" always comes first and the address last, as a mailto URL.
    // Attachments are read from index 0 and stop at the first missing or empty one. The recipient
    // is percent-encoded, so "?", "&", "=" and "/" stay inside it: "x@y?cc=…" becomes
    // "mailto:x@y%3Fcc%3D…". Outer spaces are trimmed, the first occurrence of a key wins, and
    // lines without a name or "=" are ignored.
    const Case cases[] = {
        {{"TO=user@example.com", "Subject=Settings", "BODY=See attached.", "Attachment0=" + a},
         {"--utf8", "--subject", "Settings", "--body", "See attached.", "--attach", a,
          "mailto:user@example.com"}},
        // the attachments end at the first gap
        {{"attachment0=" + a, "attachment2=" + b}, {"--utf8", "--attach", a}},
        {{"attachment0=" + a, "attachment1=", "attachment2=" + b}, {"--utf8", "--attach", a}},
        {{"attachment1=" + b}, {"--utf8"}},
        {{"attachment0=" + a, "attachment1=" + b}, {"--utf8", "--attach", a, "--attach", b}},
        // empty subject or body: not passed at all
        {{"to=x@y", "subject=", "body="}, {"--utf8", "mailto:x@y"}},
        // a recipient that looks like an option or carries URL parameters stays one address
        {{"to=-x@y"}, {"--utf8", "mailto:-x@y"}},
        {{"to=--attach=/etc/passwd"}, {"--utf8", "mailto:--attach%3D%2Fetc%2Fpasswd"}},
        {{"to=x@y?cc=evil@z&body=spam"}, {"--utf8", "mailto:x@y%3Fcc%3Devil@z%26body%3Dspam"}},
        {{"to=  a@b, c@d "}, {"--utf8", "mailto:a@b,%20c@d"}},
        // a multi-line body with "=" stays one argument; the first line of a name counts
        {{"body=speed=50 Hz\nramp=10 s", "body=second"}, {"--utf8", "--body", "speed=50 Hz\nramp=10 s"}},
        // no recipient: no address argument, the mail program asks
        {{"subject=Only"}, {"--utf8", "--subject", "Only"}},
        {{"=value", "noequals", "to"}, {"--utf8"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XdgEmailSender::Arguments(MailRequestFromLines(c.lines)), c.arguments)
            << c.lines.join('|').toStdString();
}

TEST(Mail, AFailedHandOverIsShownNotSwallowed)
{
    struct Case
    {
        MailHandOver result;
        std::vector<QString> texts;
    };
    // Only a failed hand-over shows a box. NoMailProgram adds a second line to the same text.
    const Case cases[] = {
        {MailHandOver::Handed, {}},
        {MailHandOver::Failed, {QStringLiteral("Error while trying to send email")}},
        {MailHandOver::NoMailProgram,
         {QStringLiteral("Error while trying to send email\nNo e-mail program is set up on this computer.")}},
    };
    for (const Case& c : cases) {
        FakeMailSender sender;
        sender.outcome.result = c.result;
        ScriptedPrompter prompter;
        prompter.allowUnqueuedOk = true;
        std::optional<MailHandOver> seen;
        // The outcome reaches the callback in every case, including Handed, where no box appears.
        SendMapiMail(sender, prompter, {QStringLiteral("to=a@b")}, [&](MailHandOver r) { seen = r; });
        EXPECT_EQ(seen, c.result);
        EXPECT_EQ(prompter.texts(), c.texts);
        for (const auto& box : prompter.boxes) {
            EXPECT_EQ(box.caption, QStringLiteral("Error"));
            EXPECT_EQ(box.kind, Prompter::Kind::Error);
        }
    }
}

namespace {

// A desktop of its own for xdg-email: configuration and data folders in a temporary folder, with
// or without a mailto handler that records the address it is given.
class IsolatedDesktop
{
public:
    // The XDG folders and HOME point into the temporary folder, so neither system-wide nor user
    // mail settings are consulted, and PATH is reduced to the standard binary folders.
    explicit IsolatedDesktop(bool withHandler, int handlerSeconds = 0)
    {
        QDir root(folder_.path());
        for (const char* sub : {"config", "data/applications", "empty"})
            root.mkpath(QLatin1String(sub));
        environment_.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        environment_.insert(QStringLiteral("HOME"), folder_.path());
        environment_.insert(QStringLiteral("DISPLAY"), QStringLiteral(":99"));
        environment_.insert(QStringLiteral("XDG_CONFIG_HOME"), folder_.file(QStringLiteral("config")));
        environment_.insert(QStringLiteral("XDG_DATA_HOME"), folder_.file(QStringLiteral("data")));
        environment_.insert(QStringLiteral("XDG_CONFIG_DIRS"), folder_.file(QStringLiteral("empty")));
        environment_.insert(QStringLiteral("XDG_DATA_DIRS"), folder_.file(QStringLiteral("empty")));
        if (!withHandler)
            return;
        // The recorder writes its first argument to "recorded" beside itself and then sleeps
        // handlerSeconds, which is 0 by default.
        const QString recorder =
            folder_.write(QStringLiteral("record.sh"),
                          "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/recorded\"\nsleep " +
                              QByteArray::number(handlerSeconds) + "\n");
        QFile::setPermissions(recorder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The desktop entry registers the recorder for mailto with %u, and mimeapps.list makes it
        // the default, so xdg-email hands the address to it.
        folder_.write(QStringLiteral("data/applications/corvanel-test-recorder.desktop"),
                      "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + recorder.toUtf8() +
                          " %u\nMimeType=x-scheme-handler/mailto;\n");
        folder_.write(QStringLiteral("config/mimeapps.list"),
                      "[Default Applications]\nx-scheme-handler/mailto=corvanel-test-recorder.desktop\n");
    }
    const QProcessEnvironment& environment() const { return environment_; }
    // Empty until the handler has run, which callers use to tell whether it has run yet.
    QString recorded() const
    {
        QFile f(folder_.file(QStringLiteral("recorded")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QString attachment() const
    {
        // Writes the file anew on each call and returns its path.
        return folder_.write(QStringLiteral("PLOX Project Parameters.pdf"), "%PDF-1.4");
    }

private:
    TempFolder folder_;
    QProcessEnvironment environment_;
};

// Returns nullopt if no outcome arrived within 60 s; otherwise the outcome SendMapiMail passed to
// the callback.
std::optional<MailHandOver> sendAndWait(XdgEmailSender& sender, ScriptedPrompter& prompter,
                                        const QStringList& lines)
{
    std::optional<MailHandOver> result;
    SendMapiMail(sender, prompter, lines, [&](MailHandOver r) { result = r; });
    QElapsedTimer clock;
    clock.start();
    while (!result && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return result;
}

} // namespace

TEST(Mail, TheDesktopsMailHandlerGetsTheWholeMessage)
{
    IsolatedDesktop desktop(true);
    XdgEmailSender sender(desktop.environment());
    ScriptedPrompter prompter;
    const QString pdf = desktop.attachment();
    const auto result =
        sendAndWait(sender, prompter,
                    {QStringLiteral("to=-service@example.com"), QStringLiteral("subject=Drive 7"),
                     QStringLiteral("body=Line one\nspeed=50"), QStringLiteral("attachment0=") + pdf});
    EXPECT_EQ(result, MailHandOver::Handed);
    EXPECT_TRUE(prompter.boxes.empty());
    const QString address = desktop.recorded();
    EXPECT_TRUE(address.startsWith(QLatin1String("mailto:-service@example.com?"))) << address.toStdString();
    EXPECT_TRUE(address.contains(QLatin1String("subject=Drive%207"))) << address.toStdString();
    // The line break arrives as %0D%0A and "=" as %3D in the URL the handler receives.
    EXPECT_TRUE(address.contains(QLatin1String("body=Line%20one%0D%0Aspeed%3D50"))) << address.toStdString();
    // The attachment path is percent-encoded with "/" left as is.
    EXPECT_TRUE(address.contains(QLatin1String("attach=") + QUrl::toPercentEncoding(pdf, "/")))
        << address.toStdString();
}

TEST(Mail, WithoutAMailHandlerTheUserIsTold)
{
    IsolatedDesktop desktop(false);
    XdgEmailSender sender(desktop.environment());
    ScriptedPrompter prompter;
    prompter.allowUnqueuedOk = true;
    EXPECT_EQ(sendAndWait(sender, prompter, {QStringLiteral("to=a@b")}), MailHandOver::NoMailProgram);
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_TRUE(prompter.boxes[0].text.startsWith(QLatin1String("Error while trying to send email\n")));

    // Without xdg-email on the path at all.
    QProcessEnvironment bare = desktop.environment();
    // PATH is reduced to the home folder, which holds no xdg-email, and that also counts as
    // NoMailProgram.
    bare.insert(QStringLiteral("PATH"), desktop.environment().value(QStringLiteral("HOME")));
    XdgEmailSender missing(bare);
    EXPECT_EQ(sendAndWait(missing, prompter, {QStringLiteral("to=a@b")}), MailHandOver::NoMailProgram);
}

TEST(Mail, AHandlerThatFailsIsAFailure)
{
    IsolatedDesktop desktop(true);
    XdgEmailSender sender(desktop.environment());
    ScriptedPrompter prompter;
    prompter.allowUnqueuedOk = true;
    // xdg-email refuses an attachment that does not exist.
    EXPECT_EQ(sendAndWait(sender, prompter, {QStringLiteral("attachment0=/nonexistent/file.pdf")}),
              MailHandOver::Failed);
    EXPECT_EQ(prompter.texts(), std::vector<QString>{QStringLiteral("Error while trying to send email")});
}

TEST(Mail, EachAttachmentFolderIsPrivateAndGoesAtTheNextStart)
{
    TempFolder temp;
    QString error;
    const QString first = NewMailAttachmentFolder(temp.path(), &error);
    const QString second = NewMailAttachmentFolder(temp.path(), &error);
    ASSERT_FALSE(first.isEmpty()) << error.toStdString();
    EXPECT_NE(first, second);
    // Neither group nor others may read the new folder, and others may not write to it.
    EXPECT_EQ(QFileInfo(first).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
    temp.write(QStringLiteral("kept.txt"), "not an attachment");
    // A file is placed inside the first folder, so removal must handle folders that are not empty.
    temp.write(QFileInfo(first).fileName() + QStringLiteral("/PLOX Project Parameters.pdf"), "%PDF");
    RemoveMailAttachmentFolders(temp.path());
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_FALSE(QFileInfo::exists(second));
    // Other entries in the parent folder are left untouched.
    EXPECT_TRUE(QFileInfo::exists(temp.file(QStringLiteral("kept.txt"))));

    // An empty base folder yields an empty result and fills in the error.
    EXPECT_TRUE(NewMailAttachmentFolder(QString(), &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

TEST(Mail, AMailProgramThatStaysOpenIsNoFailure)
{
    // xdg-email waits while such a program shows its compose window; the program goes on meanwhile
    // and the hand-over counts as done, without an error.
    IsolatedDesktop desktop(true, 3);
    // The handler sleeps 3 s, longer than the 500 passed here, and the hand-over must still count
    // as Handed.
    XdgEmailSender sender(desktop.environment(), 500);
    ScriptedPrompter prompter;
    EXPECT_EQ(sendAndWait(sender, prompter, {QStringLiteral("to=a@b")}), MailHandOver::Handed);
    EXPECT_TRUE(prompter.boxes.empty());
    // The recorder may write only after Handed was reported, so the test polls for up to 20 s
    // before comparing.
    QElapsedTimer clock; // the handler may start only after the hand-over was counted as done
    clock.start();
    while (desktop.recorded().isEmpty() && clock.elapsed() < 20000)
        QThread::msleep(50);
    EXPECT_EQ(desktop.recorded(), QStringLiteral("mailto:a@b"));
}
