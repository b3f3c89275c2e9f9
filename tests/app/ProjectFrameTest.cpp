// The main window's bookkeeping that needs no window: the recent-project list, the names "Save As"
// proposes and writes, and where the welcome picture's hot spots stand.
#include "app/ProjectFileNames.h"
#include "app/RecentProjects.h"
#include "app/StatusBarState.h"
#include "app/WelcomeHotSpots.h"
#include "datamodel/SettingsSection.h"
#include "platform/SettingsBackend.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// Fixture whose RecentProjects treats a path as existing only while it is in the set existing.
// Files can then vanish without touching the disk, and settings go to an in-memory backend.
class RecentList : public ::testing::Test
{
protected:
    // The lambda captures this and reads existing, which is declared later. That works because the
    // lambda is only called from the tests, after construction has finished.
    RecentProjects recent{[this](const QString& f) { return existing.contains(f); }};
    QSet<QString> existing;
    MemorySettingsBackend store;
    SettingsSection settings{store};

    void SetUp() override { settings.Path = QStringLiteral("SOFTWARE\\TERVANE\\PLOX\\SETUP"); }
    // Builds the path and also marks it existing, so calling file(n) again yields the same path
    // without side effects.
    QString file(int n)
    {
        const QString name = QStringLiteral("/p/%1.PLOXProj").arg(n);
        existing.insert(name);
        return name;
    }
    QStringList pane() const { return recent.pane(); }
};

TEST_F(RecentList, NewestFirstEachPathOnceAndTwentyAtMost)
{
    for (int n = 1; n <= 5; ++n)
        recent.Add_Recent_File_to_History(file(n));
    EXPECT_EQ(pane(), (QStringList{file(5), file(4), file(3), file(2), file(1)}));
    // documentName is the newest entry's file name without its folder.
    EXPECT_EQ(recent.documentName(), QStringLiteral("5.PLOXProj"));

    // Opening the file at position 4 moves it to the top; it stands once.
    recent.Add_Recent_File_to_History(file(2));
    // File 2 moves from fourth place to first, and the rest keep their order.
    EXPECT_EQ(pane(), (QStringList{file(2), file(5), file(4), file(3), file(1)}));
    // The count stays 5: a repeated path is moved, not added a second time.
    EXPECT_EQ(recent.history().Count, 5);

    // Paths that differ in letter case are two files.
    const QString upper = QStringLiteral("/P/2.PLOXProj");
    existing.insert(upper);
    recent.Add_Recent_File_to_History(upper);
    // "/P/2" and "/p/2" are compared exactly, so the list grows to 6.
    EXPECT_EQ(pane().size(), 6);

    // Twenty more files on a list of 6 would make 26. The cap keeps the newest 20, which are 25
    // down to 6.
    for (int n = 6; n <= 25; ++n)
        recent.Add_Recent_File_to_History(file(n));
    EXPECT_EQ(pane().size(), 20);
    EXPECT_EQ(pane().first(), file(25));
    EXPECT_EQ(pane().last(), file(6)) << "the oldest fell off the full list";
    // File_Name is indexed from 1, so index 20 holds the twentieth and oldest entry.
    EXPECT_EQ(recent.history().File_Name[20], file(6));
}

TEST_F(RecentList, MissingFilesDropOutAndTheListSurvivesARestart)
{
    for (int n = 1; n <= 4; ++n)
        recent.Add_Recent_File_to_History(file(n));
    recent.Add_Recent_File_to_History(QStringLiteral("/p/never-saved.PLOXProj"));
    // The path was never put in existing, so the existence check rejects it.
    EXPECT_EQ(pane().size(), 4) << "a file that does not exist is not added";
    recent.Save_Project_History(settings);
    // Saving writes the newest entry as F1 and leaves unused slots such as F20 empty.
    EXPECT_EQ(store.value(settings.keyFor(QStringLiteral("FILE_HISTORY")), QStringLiteral("F1")), file(4));
    EXPECT_EQ(store.value(settings.keyFor(QStringLiteral("FILE_HISTORY")), QStringLiteral("F20")), QString());

    existing.remove(file(3)); // deleted outside the program
    // A second list reading the same settings plays the program after a restart. It drops the file
    // that no longer exists and closes the gap, so index 3 holds file 1 and index 4 is empty.
    RecentProjects next([this](const QString& f) { return existing.contains(f); });
    next.Load_Project_History(settings);
    EXPECT_EQ(next.pane(), (QStringList{file(4), file(2), file(1)}));
    EXPECT_EQ(next.history().Count, 3);
    EXPECT_EQ(next.history().File_Name[3], file(1));
    EXPECT_TRUE(next.history().File_Name[4].isEmpty());
}

TEST(ProjectFileNames, SaveAsProposalAndWrittenName)
{
    using namespace ProjectFileNames;
    // With a file name, the proposal is that path without its extension. Without one, it is the
    // project name with "/" turned into "_". With neither, it is a fixed default title.
    EXPECT_EQ(SaveAsProposal(QStringLiteral("/site/Pump.PLOXProj"), QStringLiteral("Other")),
              QStringLiteral("/site/Pump"));
    EXPECT_EQ(SaveAsProposal(QString(), QStringLiteral("Line 3/4")), QStringLiteral("Line 3_4"));
    EXPECT_EQ(SaveAsProposal(QString(), QString()), QStringLiteral("PLOX Project"));

    struct Case
    {
        const char* chosen;
        const char* written;
    };
    // Only the last suffix of the file name is replaced, never a dot in a folder. "/site.d/Pump"
    // gets the extension added, "Pump.tar.gz" keeps ".tar", and all of ".hidden" counts as a
    // suffix.
    const Case cases[] = {
        {"/site/Pump.v2", "/site/Pump.PLOXProj"},       {"/site/Pump", "/site/Pump.PLOXProj"},
        {"/site/Pump.PLOXProj", "/site/Pump.PLOXProj"}, {"/site.d/Pump", "/site.d/Pump.PLOXProj"},
        {"/site/.hidden", "/site/.PLOXProj"},           {"Pump.tar.gz", "Pump.tar.PLOXProj"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithProjectExtension(QString::fromUtf8(c.chosen)), QString::fromUtf8(c.written))
            << c.chosen;
}

// The picture stays centred: the hot spot moves by half the difference between the area's size and
// the picture's 1000x416, and keeps its 112x129 size. At 1200x600 it moves by 100 and 92, from
// (119,133) to (219,225). At 0x0 it moves by -500 and -208, to (-381,-75).
TEST(WelcomeHotSpots, KeepTheirPlaceOnThePictureAtEverySize)
{
    // The test relies on the new-project hot spot coming first; the assertion stops it if the
    // order changes.
    const WelcomeHotSpot& news = WelcomeHotSpots::All()[0];
    ASSERT_STREQ(news.name, "HotSpot_NewProject");
    struct Case
    {
        int width, height, left, top;
    };
    const Case cases[] = {
        {1000, 416, 119, 133},                     // the picture's own size
        {1001, 417, 120, 134},                     // half a pixel rounds away from zero
        {999, 415, 119, 133},                      // 118.5 and 132.5 round away from zero too
        {1200, 600, 219, 225}, {800, 316, 19, 83}, // smaller than the picture: the areas move left and up
        {0, 0, -381, -75},
    };
    for (const Case& c : cases) {
        const QRect at = WelcomeHotSpots::Place(news, c.width, c.height);
        EXPECT_EQ(at, QRect(c.left, c.top, 112, 129)) << c.width << "x" << c.height;
    }
}

} // namespace

namespace {

TEST(StatusBar, FollowsTheProjectAndTheLink)
{
    StatusBarInputs none;
    none.driveOnline = true; // a link without a project is not shown
    StatusBarState closed = ComputeStatusBar(none);
    EXPECT_TRUE(closed.startProject);
    // With no project, only starting one is offered, and no link or drive is shown.
    EXPECT_FALSE(closed.closeProject || closed.modified || closed.online || closed.drive);
    EXPECT_EQ(closed.onlineCaption, QStringLiteral("OFFLINE"));

    StatusBarInputs open;
    open.projectActive = true;
    open.seriesName = QStringLiteral("TVC Compact Series");
    open.modelText = QStringLiteral("400V 2.2kW");
    StatusBarState s = ComputeStatusBar(open);
    EXPECT_TRUE(s.closeProject && s.online && s.drive);
    EXPECT_FALSE(s.startProject || s.modified);
    EXPECT_EQ(s.onlineCaption, QStringLiteral("OFFLINE"));
    // The drive caption joins the series name and the model text with a space.
    EXPECT_EQ(s.driveCaption, QStringLiteral("TVC Compact Series 400V 2.2kW"));

    open.driveOnline = true;
    open.projectModified = true;
    open.usbFound = true;
    open.factoryMode = true;
    s = ComputeStatusBar(open);
    EXPECT_EQ(s.onlineCaption, QStringLiteral("ONLINE"));
    // Each of these inputs shows up as its own flag, and the caption switches to ONLINE.
    EXPECT_TRUE(s.modified && s.usb && s.factoryMode);
}

} // namespace
