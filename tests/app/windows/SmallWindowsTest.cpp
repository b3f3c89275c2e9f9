// The small windows of the program frame: the disclaimer, the start-up task chooser, the drive
// documentation list, the about box, and the exception guard of the event loop.
#include "app/AppException.h"
#include "app/DriveDocuments.h"
#include "app/windows/AboutDialog.h"
#include "app/windows/DisclaimerDialog.h"
#include "app/windows/DocumentationDialog.h"
#include "app/windows/ProgramApplication.h"
#include "app/windows/StartupTaskDialog.h"
#include "datamodel/SettingsSection.h"
#include "platform/SettingsBackend.h"
#include "platform/windows/LinkLabel.h"
#include "support/RecordingDocumentOpener.h"
#include "support/ScriptedPrompter.h"
#include "support/TempFolder.h"
#include "support/WindowLook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Members are built in declaration order, so store exists before settings is made over it; every
// dialog here reads and writes that one in-memory store.
class Disclaimer : public ::testing::Test
{
protected:
    MemorySettingsBackend store;
    SettingsSection settings{store};
    RecordingDocumentOpener opener;

    // Reads the ShowDisclaimer value under the section's PRG key, giving "-" when nothing is
    // stored so an absent value cannot pass for "0" or "1".
    QString stored()
    {
        return store.value(settings.keyFor(QStringLiteral("PRG")), QStringLiteral("ShowDisclaimer"))
            .value_or("-");
    }
};

TEST_F(Disclaimer, TheBoxIsStoredHoweverTheDialogCloses)
{
    EXPECT_TRUE(DisclaimerDialog::ShowAtStartup(settings)) << "on until the user turns it off";
    struct Case
    {
        const char* how;
        bool untick;
        bool accepted;
        const char* stored;
    };
    // Each row gives how the dialog is closed, whether the box is unticked first, the expected
    // Terms_Accepted and the expected stored value. Refusing and escaping store the box as well,
    // so only the box decides the value; for example, refusing with the box unticked stores "0".
    const Case cases[] = {
        {"accept", false, true, "1"},  {"accept", true, true, "0"},   {"refuse", true, false, "0"},
        {"refuse", false, false, "1"}, {"escape", false, false, "1"},
    };
    for (const Case& c : cases) {
        // A fresh dialog over the same store for each row. The box is expected ticked on every
        // showing, even after a row stored "0", and the last row leaves "1" for the check after
        // the loop.
        DisclaimerDialog dialog(settings, opener);
        dialog.show();
        EXPECT_TRUE(dialog.ShowDialog->isChecked());
        if (c.untick)
            dialog.ShowDialog->setChecked(false);
        const QString how = QString::fromLatin1(c.how);
        if (how == QLatin1String("accept"))
            dialog.CloseB->click();
        else if (how == QLatin1String("refuse"))
            dialog.BitBtn1->click();
        else
            QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible()) << c.how;
        EXPECT_EQ(dialog.Terms_Accepted, c.accepted) << c.how;
        EXPECT_EQ(stored(), QString::fromLatin1(c.stored)) << c.how << c.untick;
    }
    EXPECT_TRUE(DisclaimerDialog::ShowAtStartup(settings));
}

TEST_F(Disclaimer, TheFeedbackLinkMailsTheMakerWithTheVersionInTheSubject)
{
    DisclaimerDialog dialog(settings, opener);
    dialog.show();
    // The link goes through the recording opener, so the mail address is captured instead of
    // launched.
    dialog.FeedbackLink1->Click();
    ASSERT_EQ(opener.launched.size(), 1u);
    const QUrl mail = opener.launched[0];
    EXPECT_EQ(mail.scheme(), QStringLiteral("mailto"));
    EXPECT_TRUE(mail.query(QUrl::FullyDecoded)
                    .startsWith(QStringLiteral("Subject=Report: Corvanel Version: 0.1.0.2")));
    EXPECT_TRUE(mail.query(QUrl::FullyDecoded).contains(QStringLiteral("&Body=Enter your comments")));
    dialog.CloseB->click();
}

// The disclaimer opens in the middle of the screen, also over a main window that has not taken
// its place yet (a small window at the top left).
TEST_F(Disclaimer, OpensCentredOnTheScreen)
{
    QWidget main;
    main.setGeometry(0, 0, 300, 200);
    main.show();
    // Shown twice over the same small parent, so the second showing must be centred too. A
    // Manhattan distance of at most 2 pixels between the frame centre and the available screen
    // centre leaves room for rounding.
    for (int start = 0; start < 2; ++start) {
        DisclaimerDialog dialog(settings, opener, &main);
        dialog.show();
        const QRect screen = dialog.screen()->availableGeometry();
        const QPoint off = dialog.frameGeometry().center() - screen.center();
        EXPECT_LE(off.manhattanLength(), 2)
            << "start " << start << ": centre off by " << off.x() << "," << off.y();
        dialog.CloseB->click();
    }
}

TEST(StartupTaskChooser, ClosingWithoutAChoiceGivesMinusOne)
{
    StartupTaskDialog dialog;
    dialog.Startup_Task = 5;
    dialog.show();
    EXPECT_EQ(dialog.Startup_Task, StartupTaskDialog::None) << "reset at every showing";
    // Closing through the button named CloseButton leaves None in place.
    dialog.findChild<QPushButton*>(QStringLiteral("CloseButton"))->click();
    EXPECT_EQ(dialog.Startup_Task, StartupTaskDialog::None);
    // Tasks 2 to 7 are reached through links named TaskLink2 to TaskLink7. Each click records its
    // number and hides the dialog, and the loop shows the dialog again before the next one.
    for (int task = 2; task <= 7; ++task) {
        dialog.show();
        dialog.findChild<LinkLabel*>(QStringLiteral("TaskLink%1").arg(task))->Click();
        EXPECT_EQ(dialog.Startup_Task, task);
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST(DriveDocumentation, ListsWhatEachSeriesNamesAndOpensItSafely)
{
    using Kind = DocumentationLine::Kind;
    // The four series cover a PDF plus an online manual, no documents at all, an online manual
    // only, and a relative path with a file address.
    const std::vector<SeriesDocuments> series{
        {QStringLiteral("TVC Compact Series"), QStringLiteral("TVC_QSG.pdf"),
         QStringLiteral("https://example.com/tvc.pdf")},
        {QStringLiteral("No Documents"), QString(), QString()},
        {QStringLiteral("Online Only"), QString(), QStringLiteral("http://example.com/manual")},
        {QStringLiteral("Unsafe"), QStringLiteral("../etc/passwd"), QStringLiteral("file:///etc/passwd")},
    };
    const std::vector<DocumentationLine> lines = DriveDocuments::BuildList(series);
    std::vector<std::pair<Kind, QString>> shown;
    for (const DocumentationLine& l : lines)
        shown.push_back({l.kind, l.kind == Kind::Document ? l.text + QLatin1Char('|') + l.linkText : l.text});
    // A series with documents gives a heading, a blank, one Document line per document and a
    // blank. "No Documents" gives no lines at all. "Unsafe" keeps its heading and blanks but gets
    // no Document line, so neither the parent-folder name nor the file address is offered.
    const std::vector<std::pair<Kind, QString>> expected{
        {Kind::Heading, QStringLiteral("TVC Compact Series")},
        {Kind::Blank, QString()},
        {Kind::Document, QStringLiteral("Quick Start Guide (PDF)|View (PDF Document)")},
        {Kind::Document, QStringLiteral("Technical Manual|View (Online Document/Internet Required)")},
        {Kind::Blank, QString()},
        {Kind::Heading, QStringLiteral("Online Only")},
        {Kind::Blank, QString()},
        {Kind::Document, QStringLiteral("Technical Manual|View (Online Document/Internet Required)")},
        {Kind::Blank, QString()},
        {Kind::Heading, QStringLiteral("Unsafe")},
        {Kind::Blank, QString()},
        {Kind::Blank, QString()},
    };
    EXPECT_EQ(shown, expected);

    // More documents than links: the list stops offering them after the hundredth.
    std::vector<SeriesDocuments> many(
        60, {QStringLiteral("S"), QStringLiteral("a.pdf"), QStringLiteral("b.pdf")});
    // Sixty series with two documents each would give 120 links; the count must stop at MaxLinks.
    int links = 0;
    for (const DocumentationLine& l : DriveDocuments::BuildList(many))
        links += l.kind == Kind::Document;
    EXPECT_EQ(links, DriveDocuments::MaxLinks);

    // Opening: a PDF needs a viewer and the file beside the program; addresses go to the opener.
    TempFolder program;
    program.write(QStringLiteral("TVC_QSG.pdf"), "%PDF-1.4");
    RecordingDocumentOpener opener;
    ScriptedPrompter prompter;
    prompter.allowUnqueuedOk = true;
    bool viewer = false;
    // The viewer check is a lambda over the local flag, so flipping viewer between calls changes
    // the outcome without rebuilding the commands.
    const DocumentCommands open(program.path(), opener, prompter, [&] { return viewer; });
    // lines[2] is the first series' PDF line. With no viewer only the box appears and nothing
    // reaches the opener, as the later count of one shows.
    open.OpenLink(lines[2]);
    EXPECT_EQ(prompter.texts().back(),
              QStringLiteral("This option requires a PDF viewer to be installed on your PC."));
    viewer = true;
    open.OpenLink(lines[2]);
    ASSERT_EQ(opener.launched.size(), 1u);
    EXPECT_EQ(opener.launched[0], QUrl::fromLocalFile(program.file(QStringLiteral("TVC_QSG.pdf"))));
    open.Open_PDF_File(QStringLiteral("missing.pdf"));
    EXPECT_EQ(prompter.texts().back(), QStringLiteral("PDF File not found!"));
    // A name leading out of the program folder gets the same not-found box as a missing file.
    open.Open_PDF_File(QStringLiteral("../TVC_QSG.pdf"));
    EXPECT_EQ(prompter.texts().back(), QStringLiteral("PDF File not found!"));
    // lines[3] is the online manual; its address reaches the opener unchanged.
    open.OpenLink(lines[3]);
    ASSERT_EQ(opener.launched.size(), 2u);
    EXPECT_EQ(opener.launched[1], QUrl(QStringLiteral("https://example.com/tvc.pdf")));

    // The window shows the same list and its links open through the same commands.
    DocumentationDialog window([&] { return series; }, open);
    window.show();
    EXPECT_TRUE(window.PInfo->toPlainText().contains(QStringLiteral("TVC Compact Series")));
    window.PInfoJump(1);
    EXPECT_EQ(opener.launched.size(), 3u);
    window.PInfoJump(99); // no such link
    EXPECT_EQ(opener.launched.size(), 3u);
}

TEST(AboutBox, ShowsTheVersionAndTheDatabases)
{
    RecordingDocumentOpener opener;
    // The revision strings fill the combo box with the first one shown; an empty list from
    // clippedControls means no control's text is cut.
    AboutDialog about({QStringLiteral("Standard Drives: V1.04"), QStringLiteral("Custom: V2.00")}, opener);
    about.show();
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Tervane Corvanel Software"));
    EXPECT_EQ(about.VersionLabel->text(), QStringLiteral("Version 0.1.0.2"));
    EXPECT_EQ(about.RevisionBox->currentText(), QStringLiteral("Standard Drives: V1.04"));
    EXPECT_EQ(about.RevisionButton->toolTip(), QStringLiteral("View Revision History"));
    EXPECT_EQ(look::clippedControls(about), QStringList());
    QTest::keyClick(&about, Qt::Key_Escape);
    EXPECT_FALSE(about.isVisible());
}

TEST(AppException, AnExceptionInTheEventLoopEndsInTheBoxText)
{
    QStringList caught;
    const auto handler = [&](const QString& m) { caught << m; };
    // deliverCatching runs the callable and returns its result. When the callable throws, it
    // passes a message to the handler and returns false: what() for a std::exception, "Unknown
    // exception" for anything else, such as the int 42.
    EXPECT_FALSE(ProgramApplication::deliverCatching([]() -> bool { throw std::runtime_error("disk gone"); },
                                                     handler));
    EXPECT_FALSE(ProgramApplication::deliverCatching([]() -> bool { throw 42; }, handler));
    EXPECT_TRUE(ProgramApplication::deliverCatching([] { return true; }, handler));
    EXPECT_EQ(caught, (QStringList{QStringLiteral("disk gone"), QStringLiteral("Unknown exception")}));
    // With an empty second argument the text is one line; with a path it gains a line saying where
    // the open project was saved.
    EXPECT_EQ(AppExceptionText(QStringLiteral("disk gone"), QString()),
              QStringLiteral("EXCEPTION ERROR : disk gone Program Aborted !"));
    EXPECT_EQ(AppExceptionText(QStringLiteral("x"), QStringLiteral("/home/u/.local/share/recovery.PLOXProj")),
              QStringLiteral("EXCEPTION ERROR : x Program Aborted !\nThe open project was saved to "
                             "/home/u/.local/share/recovery.PLOXProj"));
}

} // namespace
