#include "platform/Help.h"

#include "support/RecordingDocumentOpener.h"
#include "support/ScriptedPrompter.h"
#include "support/TempFolder.h"

#include <QDir>
#include <gtest/gtest.h>

// Every topic the program asks for has its page beside the built program.
TEST(Help, EveryTopicHasItsPageBesideTheProgram)
{
    RecordingDocumentOpener opener;
    ScriptedPrompter prompter;
    const Help help(QStringLiteral(CORVANEL_PROGRAM_DIR), opener, prompter);
    for (const QString& topic : Help::Topics())
        EXPECT_TRUE(help.GetHelp(topic)) << topic.toStdString();
    ASSERT_EQ(opener.launched.size(), static_cast<size_t>(Help::Topics().size()));
    EXPECT_EQ(
        opener.launched.front(),
        QUrl::fromLocalFile(
            QDir(QStringLiteral(CORVANEL_PROGRAM_DIR)).absoluteFilePath(QStringLiteral("help/Welcome.htm"))));
    EXPECT_TRUE(prompter.boxes.empty());
}

// A missing page, or a topic that tries to leave the help folder, is named in a box and opens
// nothing.
TEST(Help, AMissingPageIsNamedAndNothingOpens)
{
    TempFolder program;
    program.write(QStringLiteral("help/Welcome.htm"), "<html></html>");
    RecordingDocumentOpener opener;
    ScriptedPrompter prompter;
    prompter.allowUnqueuedOk = true;
    const Help help(program.path(), opener, prompter);
    EXPECT_TRUE(help.GetHelp(QStringLiteral("Welcome")));
    for (const char* topic : {"Trend_Recorder", "../help/Welcome", "", "a/b"})
        EXPECT_FALSE(help.GetHelp(QString::fromLatin1(topic))) << topic;
    EXPECT_EQ(opener.launched.size(), 1u);
    ASSERT_EQ(prompter.boxes.size(), 4u);
    EXPECT_EQ(prompter.boxes[0].kind, Prompter::Kind::Information);
    EXPECT_TRUE(prompter.boxes[0].text.contains(QStringLiteral("Trend_Recorder")));
    EXPECT_TRUE(prompter.boxes[0].text.contains(program.path()));

    // An opener that cannot start says so too, and so does one that fails once it has started (a
    // desktop without a program for the page), when it ends.
    opener.starts = false;
    EXPECT_FALSE(help.GetHelp(QStringLiteral("Welcome")));
    EXPECT_EQ(prompter.boxes.size(), 5u);
    RecordingDocumentOpener desktop;
    const Help later(program.path(), desktop, prompter);
    EXPECT_TRUE(later.GetHelp(QStringLiteral("Welcome")));
    EXPECT_EQ(prompter.boxes.size(), 5u);
    desktop.failStarted(QStringLiteral("xdg-open ended with exit code 3."));
    ASSERT_EQ(prompter.boxes.size(), 6u);
    EXPECT_EQ(prompter.boxes[5].text, QStringLiteral("The help page %1 could not be opened.\n\n"
                                                     "xdg-open ended with exit code 3.")
                                          .arg(help.pageOf(QStringLiteral("Welcome"))));
}
