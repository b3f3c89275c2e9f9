/*
 * Tests the update side of the program: the control-file address ProgramUpdate derives from the
 * database records, the first-start page followed by a silent startup check, how an interrupted or
 * refused install is reported at the next start, and recovery when no journal exists. The lookup
 * and startup tests each build their own memory settings store, scripted prompter and temporary
 * program and data folders. NoRestart answers the restart host's calls. The install cases drive
 * UpdateInstaller directly and cut it short with a thrown PowerCut. They then assemble the program
 * through ProgramFixture twice and compare the error boxes it raises.
 */
#include "app/windows/ProgramUpdate.h"

#include "ProgramFixture.h"
#include "app/UpdateFixture.h"
#include "app/UpdateInstaller.h"
#include "app/UpdateRestart.h"
#include "app/windows/ModalDialog.h"
#include "app/windows/UpdateDialog.h"
#include "datamodel/DatabaseRecord.h"
#include "platform/AtomicFile.h"
#include "platform/SettingsBackend.h"
#include "support/LocalHttpServer.h"
#include "support/ScriptedPrompter.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Always declines to prepare for closing and ignores quit; the installer path it is given is read
// back by the startup test.
class NoRestart : public UpdateRestartHost
{
public:
    bool prepareToClose() override { return false; }
    void quit() override {}
};

// A record with just its file name, control file and validity set; its other fields keep their
// defaults.
Database_Record database(const char* file, const char* controlFile, bool valid)
{
    Database_Record r;
    r.File_Name = QString::fromLatin1(file);
    r.UpdateFileMain = QString::fromLatin1(controlFile);
    r.Valid = valid;
    return r;
}

} // namespace

TEST(ProgramUpdate, TheActiveDatabaseMayNameAPlainControlFile)
{
    // The address expected whenever no usable record names a control file of its own.
    const QString standard = UpdateBuild::ControlFileUrl(UpdateBuild::Host(), QStringLiteral("PLOX.INF"));
    // Read together, the cases require a case-insensitive match on file name, invalid records
    // skipped, the first valid match deciding even when it names nothing, names with folder parts
    // or a scheme ignored, and a space percent-encoded, as STD 2.INF becomes STD%202.INF.
    const struct
    {
        const char* what;
        std::vector<Database_Record> list;
        const char* active;
        QString url;
    } cases[] = {
        {"no database", {}, "PLOX_STD.PLOXDATA", standard},
        {"names none", {database("PLOX_STD.PLOXDATA", "", true)}, "PLOX_STD.PLOXDATA", standard},
        {"names its own, other case",
         {database("plox_std.ploxdata", "STD 2.INF", true)},
         "PLOX_STD.PLOXDATA",
         UpdateBuild::Host() + QStringLiteral("/update/ZQA/PLOX/STD%202.INF")},
        {"an invalid entry is passed over",
         {database("PLOX_STD.PLOXDATA", "BAD.INF", false), database("PLOX_STD.PLOXDATA", "GOOD.INF", true)},
         "PLOX_STD.PLOXDATA",
         UpdateBuild::Host() + QStringLiteral("/update/ZQA/PLOX/GOOD.INF")},
        {"the first match ends the walk",
         {database("PLOX_STD.PLOXDATA", "", true), database("PLOX_STD.PLOXDATA", "LATER.INF", true)},
         "PLOX_STD.PLOXDATA",
         standard},
        {"another database's file",
         {database("OTHER.PLOXDATA", "OTHER.INF", true)},
         "PLOX_STD.PLOXDATA",
         standard},
        {"a name leaving the folder",
         {database("PLOX_STD.PLOXDATA", "../../evil.INF", true)},
         "PLOX_STD.PLOXDATA",
         standard},
        {"an address",
         {database("PLOX_STD.PLOXDATA", "https://elsewhere/x.INF", true)},
         "PLOX_STD.PLOXDATA",
         standard},
    };
    for (const auto& c : cases) {
        MemorySettingsBackend store;
        AutoUpdateSettings settings(store);
        ScriptedPrompter prompter;
        NoRestart restart;
        TempFolder program, data;
        ProgramUpdate update(settings, prompter, restart, nullptr, program.path(), data.path());
        RecordList<Database_Record> list(100);
        // add() hands back a new slot that the record is copied into.
        for (const Database_Record& r : c.list)
            *list.add() = r;
        update.initialize(list, QString::fromLatin1(c.active));
        EXPECT_TRUE(update.session().Update_Initialized) << c.what;
        // FullyEncoded keeps the %20 from the case table as it is instead of showing a space.
        EXPECT_EQ(update.session().Transfer_Settings().controlFile.toString(QUrl::FullyEncoded), c.url)
            << c.what;
    }
}

// At the first start of a version the notification page comes first; the silent check that
// follows (here against a server that is not there) ends without a box.
TEST(ProgramUpdate, StartupCheckShowsTheFirstStartPageThenChecksSilently)
{
    MemorySettingsBackend store;
    AutoUpdateSettings settings(store);
    ScriptedPrompter prompter;
    NoRestart restart;
    TempFolder program, data;
    ProgramUpdate update(settings, prompter, restart, nullptr, program.path(), data.path());
    // An empty list, so the active database names no control file.
    update.initialize(RecordList<Database_Record>(100), QStringLiteral("PLOX_STD.PLOXDATA"));
    // The check goes to a loopback port of this test's where nothing listens.
    update.session().Initialize_AutoUpdate(
        UpdateBuild::RegistryPath, UpdateBuild::ProductTitle, UpdateBuild::User(), UpdateBuild::Password(),
        QStringLiteral("https://127.0.0.1:%1/update/ZQA/PLOX/PLOX.INF").arg(ClosedLoopbackPort()),
        UpdateBuild::VersionID);
    // By now the restart host holds the installer's path beside the running executable.
    EXPECT_EQ(restart.installerProgram,
              QCoreApplication::applicationDirPath() + QStringLiteral("/corvanel-update"));

    // Empty until the signal arrives, so a false answer is told apart from no answer.
    std::optional<bool> available;
    QEventLoop loop;
    QObject::connect(&update, &ProgramUpdate::updateAvailable, [&](bool a) {
        available = a;
        loop.quit();
    });
    bool paged = false;
    // Handles the dialog as soon as it is shown modally; clicking R1 and then CloseBtn is what
    // leaves Check_On_Startup true.
    WhenModal<UpdateDialog> firstStart([&](UpdateDialog* d) {
        paged = true;
        EXPECT_EQ(d->currentPage(), UpdateDialog::FirstStartPage);
        d->findChild<QRadioButton*>(QStringLiteral("R1"))->click();
        d->findChild<QPushButton*>(QStringLiteral("CloseBtn"))->click();
    });
    update.startupCheck();
    // The page is shown within startupCheck itself; the check's answer may come later.
    EXPECT_TRUE(paged);
    EXPECT_TRUE(update.Check_On_Startup());
    // The answer may already have come while the dialog was open; otherwise wait, at most 15
    // seconds, for the refused connection to be reported.
    if (!available) {
        QTimer::singleShot(15000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    ASSERT_TRUE(available.has_value());
    // A server that cannot be reached counts as no update and raises no box.
    EXPECT_FALSE(*available);
    EXPECT_TRUE(prompter.boxes.empty());
}

// A failed or rolled-back install is told at the next start of the program as it is assembled,
// once, in one error box.
TEST(ProgramUpdate, AFailedInstallIsToldOnceAtTheNextStart)
{
    // Thrown from the installer's hooks, it leaves Install at that point the way a power cut would
    // stop it.
    struct PowerCut
    {};
    const QString advice = QStringLiteral(
        "Update aborted : File Replace Error #19\n\nPlease check your connection or retry at a "
        "later time.\n\n");
    enum class Ending
    {
        Refused,         // the installer refused to start
        CutShort,        // it was cut short after its journal's first lines
        BeforeFirstLine, // it ended after the program's mark, before its own first line
        JournalOutside,  // the journal names a file outside the program folder
    };
    const struct
    {
        const char* what;
        Ending ending;
        QString box;
        // Only the outside-journal case is told again at the second start.
        bool everyStart; // told at every start, not once
    } cases[] = {
        {"refused", Ending::Refused,
         advice + QStringLiteral("The update could not be installed: corvanel is a folder in the program "
                                 "folder.\nThe previous version was kept."),
         false},
        {"cut short", Ending::CutShort,
         advice + QStringLiteral("corvanel could not be replaced: the install was interrupted.\n"
                                 "The previous version was kept."),
         false},
        {"ended before its first line", Ending::BeforeFirstLine,
         advice + QStringLiteral("The update could not be installed: the install ended before any file "
                                 "was changed.\nThe previous version was kept."),
         false},
        {"journal naming a file outside", Ending::JournalOutside, QString(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh fixture per case, so folders, settings and journal never carry over between
        // cases.
        ProgramFixture f;
        TempFolder outside;
        const QString program = f.programFolder.path();
        // A folder where the program file should be makes the installer refuse before it starts.
        if (c.ending == Ending::Refused)
            QDir().mkpath(f.programFolder.file(QStringLiteral("corvanel")));
        else
            f.programFolder.write(QStringLiteral("corvanel"), "old program");
        const QString staging = f.dataFolder.file(QStringLiteral("update-staging"));
        UpdateWorld::stage(staging, {{QStringLiteral("corvanel"), "new program"}});
        QString why;
        const QString journal = UpdateInstaller::JournalPath(f.dataFolder.path());
        UpdateInstaller::Options cut;
        // Throws once step 2 is done, which the cut-short case takes as after the journal's first
        // lines.
        cut.afterStep = [](int step) {
            if (step == 2)
                throw PowerCut{};
        };
        // Throws only for the before-first-line case, after MarkBegun has written the program's
        // mark.
        cut.beforeFirstLine = [&c] {
            if (c.ending == Ending::BeforeFirstLine)
                throw PowerCut{};
        };
        QString box = c.box;
        switch (c.ending) {
        case Ending::Refused:
            EXPECT_FALSE(UpdateInstaller::Install(program, staging, journal, &why));
            break;
        case Ending::BeforeFirstLine:
            // The mark is written first, then the shared Install call below stops before its own
            // first line.
            ASSERT_TRUE(UpdateInstaller::MarkBegun(program, staging, journal, &why));
            [[fallthrough]];
        case Ending::CutShort:
            EXPECT_THROW(UpdateInstaller::Install(program, staging, journal, &why, cut), PowerCut);
            break;
        case Ending::JournalOutside: {
            const QString victim = outside.file(QStringLiteral("victim"));
            outside.write(QStringLiteral("victim"), "precious");
            // A journal written by hand whose file line names a path in a separate temporary
            // folder.
            ASSERT_TRUE(WriteFileAtomically(journal, "program " + program.toUtf8() + "\nstaging " +
                                                         staging.toUtf8() + "\nfile 0 " + victim.toUtf8() +
                                                         "\n"));
            // Built here since the text holds the journal and victim paths, known only now.
            box =
                advice + QStringLiteral("The update could not be installed: the update journal %1 names %2, "
                                        "which lies outside the program's folders.\nNothing was changed. "
                                        "This is reported at every start until the journal is removed.")
                             .arg(journal, victim);
            break;
        }
        }

        // The next start, and the one after it.
        for (int start = 0; start < 2; ++start) {
            // Each pass is a new start of the program over the same folders and journal.
            f.program.reset();
            f.prompter.boxes.clear();
            f.prompter.allowUnqueuedOk = true;
            ASSERT_TRUE(f.assemble());
            f.program->show(QString());
            // The first start tells the failure in one error box; the second repeats it only where
            // everyStart is set.
            if (start == 0 || c.everyStart) {
                ASSERT_EQ(f.prompter.boxes.size(), 1u);
                EXPECT_EQ(f.prompter.boxes[0].kind, Prompter::Kind::Error);
                EXPECT_EQ(f.prompter.boxes[0].text, box);
            } else {
                EXPECT_TRUE(f.prompter.boxes.empty()) << "told once";
            }
        }
        // Except where the installer refused, the program file holds its old content after the
        // starts.
        if (c.ending != Ending::Refused) {
            QFile kept(f.programFolder.file(QStringLiteral("corvanel")));
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), QByteArray("old program"));
        }
        if (c.ending == Ending::JournalOutside) {
            // The outside file is left untouched.
            EXPECT_EQ(UpdateWorld::readFile(outside.file(QStringLiteral("victim"))), QByteArray("precious"));
        }
    }
}

TEST(ProgramUpdate, RecoveryWithoutAJournalChangesNothing)
{
    TempFolder data;
    QString why;
    // With no journal there is nothing to recover, and even empty folder paths succeed.
    EXPECT_TRUE(ProgramUpdate::RecoverInterruptedInstall(data.path(), QString(), &why));
    EXPECT_TRUE(ProgramUpdate::RecoverInterruptedInstall(QString(), QString(), &why));
    const QString folder = ProgramUpdate::DefaultDataFolder();
    ASSERT_FALSE(folder.isEmpty());
    // The default data folder is readable by neither group nor others.
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
}
