#include "app/UpdateInstaller.h"

#include "app/UpdateFixture.h"
#include "app/UpdateMessages.h"
#include "app/UpdateStaging.h"
#include "platform/AtomicFile.h"
#include "support/WriteProtection.h"

#include <QLockFile>
#include <QThread>

namespace {

// A program folder with three files, and a staged update that replaces one, adds one in a new
// folder and replaces one in an existing folder.
struct StagedInstall
{
    StagedInstall()
    {
        UpdateWorld::writeFile(program.path(), QStringLiteral("corvanel"), "old program");
        QFile::setPermissions(program.file(QStringLiteral("corvanel")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                  QFile::ExeOther);
        UpdateWorld::writeFile(program.path(), QStringLiteral("PLOX_STD.PLOXDATA"), "old database");
        UpdateWorld::writeFile(program.path(), QStringLiteral("help/Welcome.htm"), "old help");
        stage({{QStringLiteral("corvanel"), "new program"},
               {QStringLiteral("docs/manual/intro.txt"), "new manual"},
               {QStringLiteral("help/Welcome.htm"), "new help"}});
        before = UpdateWorld::snapshot(program.path());
    }

    void stage(const std::vector<std::pair<QString, QByteArray>>& files)
    {
        UpdateWorld::stage(staging(), files);
        staged = files;
    }

    std::map<QString, QByteArray> expectedAfter() const
    {
        auto after = before;
        for (const auto& [name, bytes] : staged)
            after[name] = bytes;
        return after;
    }

    QString staging() const { return data.file(QStringLiteral("update-staging")); }
    QString journal() const { return UpdateInstaller::JournalPath(data.path()); }

    TempFolder program;
    TempFolder data;
    std::vector<std::pair<QString, QByteArray>> staged;
    std::map<QString, QByteArray> before;
};

class InstallFixture : public ::testing::Test, public StagedInstall
{};

struct PowerCut
{};

// An install of the staged update, cut the way a power cut would after the given step: its journal
// waits for the next start.
void installCutShort(StagedInstall& run, int step)
{
    UpdateInstaller::Options cut;
    cut.afterStep = [step](int done) {
        if (done == step)
            throw PowerCut{};
    };
    QString why;
    EXPECT_THROW(UpdateInstaller::Install(run.program.path(), run.staging(), run.journal(), &why, cut),
                 PowerCut);
}

} // namespace

TEST_F(InstallFixture, ReplacesAndAddsFilesKeepingPermissionsAndCleansUp)
{
    QString why;
    ASSERT_TRUE(UpdateInstaller::Install(program.path(), staging(), journal(), &why)) << why.toStdString();
    EXPECT_EQ(UpdateWorld::snapshot(program.path()), expectedAfter())
        << "no backup or temporary file is left";
    EXPECT_TRUE(QFileInfo(program.file(QStringLiteral("corvanel"))).permissions() & QFile::ExeOwner);
    EXPECT_FALSE(QFileInfo::exists(staging()));
    EXPECT_FALSE(QFileInfo::exists(journal()));
    EXPECT_TRUE(UpdateInstaller::RecoverInterruptedInstall(journal(), program.path()));
    EXPECT_EQ(UpdateWorld::snapshot(program.path()), expectedAfter());
}

TEST_F(InstallFixture, AFailureAtAnyFileRestoresEveryFile)
{
    for (size_t k = 0; k < staged.size(); ++k) {
        SCOPED_TRACE(k);
        StagedInstall run;
        auto& program = run.program;
        // The k-th target became a folder after the download: it cannot be replaced.
        const QString target = program.file(run.staged[k].first);
        QFile::remove(target);
        QDir().mkpath(target + QStringLiteral("/inside"));
        const auto blocked = UpdateWorld::snapshot(program.path());
        QString why;
        EXPECT_FALSE(UpdateInstaller::Install(program.path(), run.staging(), run.journal(), &why));
        EXPECT_FALSE(why.isEmpty());
        EXPECT_EQ(UpdateWorld::snapshot(program.path()), blocked);
        EXPECT_TRUE(QFileInfo(target).isDir());
        if (k != 1) {
            EXPECT_FALSE(QFileInfo::exists(program.file(QStringLiteral("docs"))))
                << "made folders are removed";
        }
        // The outcome waits in the journal for the program's next start, and is told once.
        const auto outcome = UpdateInstaller::TakeInstallOutcome(run.journal(), run.program.path());
        ASSERT_TRUE(outcome.has_value());
        EXPECT_TRUE(outcome->reason.contains(run.staged[k].first)) << outcome->reason.toStdString();
        EXPECT_TRUE(outcome->restored);
        EXPECT_FALSE(UpdateInstaller::TakeInstallOutcome(run.journal(), run.program.path()).has_value());
        EXPECT_FALSE(QFileInfo::exists(run.journal()));
    }
}

TEST_F(InstallFixture, AnInstallCutShortAtAnyStepIsSettledAtTheNextStart)
{
    // Counts the steps of a whole install first.
    int steps = 0;
    {
        StagedInstall probe;
        UpdateInstaller::Options count;
        count.afterStep = [&steps](int) { ++steps; };
        QString why;
        ASSERT_TRUE(
            UpdateInstaller::Install(probe.program.path(), probe.staging(), probe.journal(), &why, count));
    }
    ASSERT_GT(steps, 4);
    for (int cut = 0; cut < steps; ++cut) {
        SCOPED_TRACE(cut);
        StagedInstall run;
        UpdateInstaller::Options options;
        const QString programFile = run.program.file(QStringLiteral("corvanel"));
        options.afterStep = [cut, &programFile](int step) {
            // At every step, the cut ones included, there is a program to start: the old or the new.
            const QByteArray program = UpdateWorld::readFile(programFile);
            EXPECT_TRUE(program == "old program" || program == "new program")
                << "step " << step << ": " << program.constData();
            if (step == cut)
                throw PowerCut{};
        };
        QString why;
        EXPECT_THROW(
            UpdateInstaller::Install(run.program.path(), run.staging(), run.journal(), &why, options),
            PowerCut);
        ASSERT_TRUE(QFileInfo::exists(run.journal()));
        EXPECT_TRUE(UpdateInstaller::RecoverInterruptedInstall(run.journal(), run.program.path(), &why))
            << why.toStdString();
        // Cut before everything was in place: as before; cut after: the update stands.
        const bool complete = cut == steps - 1;
        EXPECT_EQ(UpdateWorld::snapshot(run.program.path()), complete ? run.expectedAfter() : run.before);
        EXPECT_FALSE(QFileInfo::exists(run.staging()));
        // A rolled-back install is told once at the next start; a completed one is not.
        const auto outcome = UpdateInstaller::TakeInstallOutcome(run.journal(), run.program.path());
        EXPECT_EQ(outcome.has_value(), !complete);
        if (outcome) {
            EXPECT_EQ(outcome->reason, QStringLiteral("the install was interrupted"));
            EXPECT_TRUE(outcome->restored);
        }
        EXPECT_FALSE(UpdateInstaller::TakeInstallOutcome(run.journal(), run.program.path()).has_value());
        EXPECT_FALSE(QFileInfo::exists(run.journal()));
    }
}

// Names of the installer's kind that this install's journal did not record are never touched: an
// install does not start beside them, and a roll-back does not take them for its backups.
TEST_F(InstallFixture, FilesItDidNotMakeAreLeftAloneAndStopTheInstall)
{
    const QString stale = program.file(QStringLiteral(".update-old.corvanel"));
    UpdateWorld::writeFile(program.path(), QStringLiteral(".update-old.corvanel"), "stale program");
    const auto planted = UpdateWorld::snapshot(program.path());
    QString why;
    EXPECT_FALSE(UpdateInstaller::Install(program.path(), staging(), journal(), &why));
    EXPECT_EQ(UpdateWorld::snapshot(program.path()), planted);
    const auto outcome = UpdateInstaller::TakeInstallOutcome(journal(), program.path());
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->reason,
              QStringLiteral(".update-old.corvanel, left by an earlier update, is in the way"));

    // Cut just after the program's entry was journaled, before its backup; then a stale backup
    // appears. The roll-back keeps the program as it is and the stranger too.
    QFile::remove(stale);
    StagedInstall run;
    installCutShort(run, 0);
    UpdateWorld::writeFile(run.program.path(), QStringLiteral(".update-old.corvanel"), "stale program");
    EXPECT_TRUE(UpdateInstaller::RecoverInterruptedInstall(run.journal(), run.program.path(), &why))
        << why.toStdString();
    auto expected = run.before;
    expected[QStringLiteral(".update-old.corvanel")] = "stale program";
    EXPECT_EQ(UpdateWorld::snapshot(run.program.path()), expected);
}

TEST_F(InstallFixture, RefusesAnUnwritableFolderOrATamperedStagedFile)
{
    {
        WriteProtection locked(program.path());
        if (!locked.active())
            GTEST_SKIP() << "this file system cannot protect a folder from this user";
        std::vector<UpdateFileEntry> files;
        QString why;
        ASSERT_TRUE(UpdateStaging::readManifest(staging(), &files, &why));
        EXPECT_FALSE(UpdateInstaller::CheckWritable(program.path(), files, &why));
        EXPECT_TRUE(why.contains(QStringLiteral("cannot be written"))) << why.toStdString();
        EXPECT_FALSE(UpdateInstaller::Install(program.path(), staging(), journal(), &why));
    }
    EXPECT_EQ(UpdateWorld::snapshot(program.path()), before);

    UpdateWorld::writeFile(UpdateStaging::filesFolder(staging()), QStringLiteral("help/Welcome.htm"),
                           "evil help");
    QString why;
    EXPECT_FALSE(UpdateInstaller::Install(program.path(), staging(), journal(), &why));
    EXPECT_EQ(UpdateWorld::snapshot(program.path()), before);
}

// The whole road against the local server: a changed file offered, downloaded and checked, then the
// installer program waits for the running program's lock, installs and starts the program again.
TEST(UpdateInstallerProgram, InstallsAfterTheProgramEndsAndStartsItAgain)
{
    UpdateWorld w;
    NetworkUpdateClient client(w.session.Transfer_Settings(),
                               NetworkUpdateClient::Transport::LoopbackHttpForTests);
    ASSERT_EQ(RunUpdateStep(client, [&] { client.check(); }).kind, UpdateOutcome::Available);
    ASSERT_EQ(client.filesToUpdate().size(), 1u);
    EXPECT_EQ(client.filesToUpdate()[0].name, QStringLiteral("PLOX_STD.PLOXDATA"));
    ASSERT_EQ(RunUpdateStep(client, [&] { client.download({QStringLiteral("PLOX_STD.PLOXDATA")}); }).kind,
              UpdateOutcome::Downloaded);

    const QString lockFile = w.data.file(QStringLiteral("running.lock"));
    auto running = std::make_unique<QLockFile>(lockFile);
    ASSERT_TRUE(running->tryLock(0));
    const QString marker = w.data.file(QStringLiteral("started"));
    QProcess installer;
    installer.start(QStringLiteral(CORVANEL_UPDATE_INSTALLER),
                    UpdateInstaller::InstallerArguments(
                        w.program.path(), client.stagingFolder(), UpdateInstaller::JournalPath(w.data.path()),
                        lockFile, QStringLiteral("/bin/sh"),
                        {QStringLiteral("-c"), QStringLiteral("pwd > '%1'").arg(marker)}));
    ASSERT_TRUE(installer.waitForStarted());
    EXPECT_FALSE(installer.waitForFinished(300)) << "it waits while the program runs";
    EXPECT_EQ(UpdateWorld::readFile(w.program.file(QStringLiteral("PLOX_STD.PLOXDATA"))),
              UpdateWorld::OldDatabase);
    running.reset(); // the program ends
    ASSERT_TRUE(installer.waitForFinished(10000));
    EXPECT_EQ(installer.exitCode(), 0);
    EXPECT_EQ(UpdateWorld::readFile(w.program.file(QStringLiteral("PLOX_STD.PLOXDATA"))),
              UpdateWorld::NewDatabase);
    EXPECT_FALSE(QFileInfo::exists(client.stagingFolder()));
    for (int i = 0; i < 100 && !QFileInfo::exists(marker); ++i)
        QThread::msleep(50);
    EXPECT_EQ(UpdateWorld::readFile(marker).trimmed(), w.program.path().toUtf8()) << "started again";
}

TEST(UpdateInstallerProgram, GivesUpWhileTheProgramKeepsRunningOrAnEarlierInstallIsUnsettled)
{
    StagedInstall run;
    const QString lockFile = run.data.file(QStringLiteral("running.lock"));
    QLockFile running(lockFile);
    ASSERT_TRUE(running.tryLock(0));
    const QString marker = run.data.file(QStringLiteral("started"));
    auto args = UpdateInstaller::InstallerArguments(
        run.program.path(), run.staging(), run.journal(), lockFile, QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("touch '%1'").arg(marker)});
    args.insert(0, QStringLiteral("300"));
    args.insert(0, QStringLiteral("--wait-ms"));
    EXPECT_EQ(QProcess::execute(QStringLiteral(CORVANEL_UPDATE_INSTALLER), args), 3);
    EXPECT_EQ(UpdateWorld::snapshot(run.program.path()), run.before);
    EXPECT_FALSE(QFileInfo::exists(marker)) << "the running program is not started twice";
    running.unlock();
    // The program's next start finds staged files that no install claims, and removes them.
    EXPECT_FALSE(UpdateInstaller::TakeInstallOutcome(run.journal(), run.program.path()).has_value());
    EXPECT_FALSE(QFileInfo::exists(run.staging()));

    // An earlier install of the same files, cut short between the program's backup and its
    // replacement: the installer rolls it back, then installs.
    StagedInstall again;
    installCutShort(again, 2);
    EXPECT_EQ(QProcess::execute(QStringLiteral(CORVANEL_UPDATE_INSTALLER),
                                UpdateInstaller::InstallerArguments(again.program.path(), again.staging(),
                                                                    again.journal(), lockFile,
                                                                    QStringLiteral("/bin/true"))),
              0);
    EXPECT_EQ(UpdateWorld::snapshot(again.program.path()), again.expectedAfter());
    EXPECT_FALSE(QFileInfo::exists(again.journal()));
}

// When the program itself cannot start, the installer alone settles an install that was cut short.
TEST(UpdateInstallerProgram, SettlesACutInstallOnItsOwn)
{
    StagedInstall run;
    installCutShort(run, 2);
    const QString lockFile = run.data.file(QStringLiteral("running.lock"));
    const QStringList recover{QStringLiteral("--recover"),
                              QStringLiteral("--program-folder"),
                              run.program.path(),
                              QStringLiteral("--journal"),
                              run.journal(),
                              QStringLiteral("--lock"),
                              lockFile,
                              QStringLiteral("--wait-ms"),
                              QStringLiteral("300")};
    {
        QLockFile running(lockFile);
        ASSERT_TRUE(running.tryLock(0));
        EXPECT_EQ(QProcess::execute(QStringLiteral(CORVANEL_UPDATE_INSTALLER), recover), 3)
            << "not while the program runs";
    }
    EXPECT_EQ(QProcess::execute(QStringLiteral(CORVANEL_UPDATE_INSTALLER), recover), 0);
    EXPECT_EQ(UpdateWorld::snapshot(run.program.path()), run.before);
    EXPECT_FALSE(QFileInfo::exists(run.staging()));
    const auto outcome = UpdateInstaller::TakeInstallOutcome(run.journal(), run.program.path());
    ASSERT_TRUE(outcome.has_value()) << "the program still tells the user";
    EXPECT_EQ(outcome->file, QStringLiteral("corvanel"));
}

namespace {

QByteArray lineOf(const char* kind, const QString& path)
{
    return QByteArray(kind) + ' ' + path.toUtf8() + '\n';
}

// Restores the working folder when it goes.
struct WorkingFolder
{
    explicit WorkingFolder(const QString& folder) { QDir::setCurrent(folder); }
    ~WorkingFolder() { QDir::setCurrent(before); }
    QString before = QDir::currentPath();
};

// A folder beside another whose name begins with the other's whole name ("<folder>-sibling"), with
// a file of its own; removed when it goes.
struct SiblingFolder
{
    explicit SiblingFolder(const QString& of) : path(of + QStringLiteral("-sibling"))
    {
        UpdateWorld::writeFile(path, QStringLiteral("victim.txt"), "precious");
    }
    ~SiblingFolder() { QDir(path).removeRecursively(); }
    QString file(const QString& name) const { return path + QLatin1Char('/') + name; }
    const QString path;
};

} // namespace

// A journal edited by hand or damaged: every kind of line that names a path outside the program's
// folders, absolute and relative (against the working folder, where one would resolve), through
// `..`, through a link and in a folder beside ours whose name begins with ours, with and without
// "committed". The program's start and the installer on its own refuse it whole and touch nothing;
// every start reports it.
TEST_F(InstallFixture, AJournalNamingAPathOutsideItsFoldersIsRefusedAndNothingIsTouched)
{
    TempFolder outside;
    const SiblingFolder programSibling(program.path());
    const SiblingFolder stagingSibling(staging());
    UpdateWorld::writeFile(outside.path(), QStringLiteral("victim.txt"), "precious");
    UpdateWorld::writeFile(outside.path(), QStringLiteral(".update-old.victim.txt"), "planted");
    UpdateWorld::writeFile(outside.path(), QStringLiteral("update-staging/manifest"), "someone's folder");
    QDir().mkpath(outside.file(QStringLiteral("emptydir")));
    const QString victim = outside.file(QStringLiteral("victim.txt"));
    ASSERT_TRUE(QFile::link(outside.path(), program.file(QStringLiteral("link"))));
    const auto programBefore = UpdateWorld::snapshot(program.path());
    const auto outsideBefore = UpdateWorld::snapshot(outside.path());
    const auto stagingBefore = UpdateWorld::snapshot(staging());
    const auto programSiblingBefore = UpdateWorld::snapshot(programSibling.path);
    const auto stagingSiblingBefore = UpdateWorld::snapshot(stagingSibling.path);
    const QString viaDots = program.path() + QLatin1Char('/') + QDir(program.path()).relativeFilePath(victim);
    ASSERT_TRUE(viaDots.contains(QStringLiteral("/../")));

    const struct
    {
        const char* name;
        QByteArray lines;
        bool relative; // resolves only against the working folder
    } cases[] = {
        {"staging, absolute", lineOf("staging", outside.file(QStringLiteral("update-staging"))), false},
        {"staging, relative", "staging update-staging\n", true},
        {"file 0, absolute", lineOf("file 0", victim), false},
        {"file 0, relative", "file 0 victim.txt\n", true},
        {"file 1 with its backup, absolute",
         lineOf("file 1", victim) + lineOf("backup-begin", victim) + lineOf("backup", victim), false},
        {"file 1 with its backup, relative",
         "file 1 victim.txt\nbackup-begin victim.txt\nbackup victim.txt\n", true},
        {"folder, absolute", lineOf("folder", outside.file(QStringLiteral("emptydir"))), false},
        {"folder, relative", "folder emptydir\n", true},
        {"file 0 through ..", lineOf("file 0", viaDots), false},
        {"file 0 through a link", lineOf("file 0", program.file(QStringLiteral("link/victim.txt"))), false},
        {"another program folder", lineOf("program", outside.path()) + lineOf("file 0", victim), false},
        // Its own files are ours: only the program line says where it belongs.
        {"another program folder, named alone", lineOf("program", outside.path()), false},
        // Inside by the name's first characters, outside by the path.
        {"file 0 beside the program folder",
         lineOf("file 0", programSibling.file(QStringLiteral("victim.txt"))), false},
        {"staging beside the staging folder", lineOf("staging", stagingSibling.path), false},
    };
    for (const auto& c : cases) {
        for (const bool committed : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (committed ? ", committed" : ""));
            const QByteArray text = lineOf("program", program.path()) + lineOf("staging", staging()) +
                                    lineOf("file 1", program.file(QStringLiteral("corvanel"))) + c.lines +
                                    (committed ? "committed\n" : "");
            ASSERT_TRUE(WriteFileAtomically(journal(), text));
            auto untouched = [&] {
                EXPECT_EQ(UpdateWorld::snapshot(outside.path()), outsideBefore);
                EXPECT_TRUE(QFileInfo(outside.file(QStringLiteral("emptydir"))).isDir());
                EXPECT_EQ(UpdateWorld::snapshot(program.path()), programBefore);
                EXPECT_EQ(UpdateWorld::snapshot(staging()), stagingBefore);
                EXPECT_EQ(UpdateWorld::snapshot(programSibling.path), programSiblingBefore);
                EXPECT_EQ(UpdateWorld::snapshot(stagingSibling.path), stagingSiblingBefore);
                EXPECT_EQ(UpdateWorld::readFile(journal()), text) << "the journal stays for the report";
            };
            {
                const WorkingFolder here(c.relative ? outside.path() : data.path());
                QString why;
                EXPECT_FALSE(UpdateInstaller::RecoverInterruptedInstall(journal(), program.path(), &why));
                EXPECT_TRUE(why.contains(QStringLiteral("outside the program's folders")))
                    << why.toStdString();
                untouched();
                // Every start tells of it, and that nothing was done.
                for (int start = 0; start < 2; ++start) {
                    const auto outcome = UpdateInstaller::TakeInstallOutcome(journal(), program.path());
                    ASSERT_TRUE(outcome.has_value());
                    EXPECT_TRUE(outcome->journalRefused);
                    EXPECT_TRUE(UpdateMessages::InstallFailedMessage(*outcome).contains(
                        QStringLiteral("Nothing was changed.")));
                    untouched();
                }
            }
            QProcess installer;
            installer.setWorkingDirectory(c.relative ? outside.path() : data.path());
            installer.start(QStringLiteral(CORVANEL_UPDATE_INSTALLER),
                            {QStringLiteral("--recover"), QStringLiteral("--program-folder"), program.path(),
                             QStringLiteral("--journal"), journal(), QStringLiteral("--lock"),
                             data.file(QStringLiteral("running.lock"))});
            ASSERT_TRUE(installer.waitForFinished(30000));
            EXPECT_EQ(installer.exitCode(), 1);
            untouched();
        }
    }
}

// A backup made by copying (a file system without hard links) and cut short: the journal holds only
// its beginning. The roll-back keeps the intact program and never puts the half copy over it.
TEST_F(InstallFixture, ABackupCutShortIsNeverRestored)
{
    const QString target = program.file(QStringLiteral("corvanel"));
    UpdateWorld::writeFile(program.path(), QStringLiteral(".update-old.corvanel"), "old pro");
    ASSERT_TRUE(WriteFileAtomically(journal(), lineOf("program", program.path()) +
                                                   lineOf("staging", staging()) + lineOf("file 1", target) +
                                                   lineOf("backup-begin", target)));
    QString why;
    EXPECT_TRUE(UpdateInstaller::RecoverInterruptedInstall(journal(), program.path(), &why))
        << why.toStdString();
    EXPECT_EQ(UpdateWorld::snapshot(program.path()), before) << "the half backup is gone, the program whole";
    const auto outcome = UpdateInstaller::TakeInstallOutcome(journal(), program.path());
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->file, QStringLiteral("corvanel"));
    EXPECT_TRUE(outcome->restored);
}

// What the journal gives for a message is cut to a few hundred characters, and a journal too large
// to be one is not read at all.
TEST_F(InstallFixture, AnOutcomeIsToldInAFewHundredCharacters)
{
    const QByteArray head = "outcome\noutcome-file corvanel\noutcome-reason ";
    const QByteArray tail = "\noutcome-restored 1\n";
    const qsizetype journalMax = 4 * 1024 * 1024;
    const struct
    {
        qsizetype reasonBytes;
        qsizetype toldCharacters; // -1: the journal is refused
    } cases[] = {
        {300, 300},
        {301, 301}, // 300 and an ellipsis
        {3 * 1024 * 1024, 301},
        {journalMax - head.size() - tail.size(), 301},
        {journalMax - head.size() - tail.size() + 1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reasonBytes);
        ASSERT_TRUE(WriteFileAtomically(journal(), head + QByteArray(c.reasonBytes, 'r') + tail));
        const auto outcome = UpdateInstaller::TakeInstallOutcome(journal(), program.path());
        ASSERT_TRUE(outcome.has_value());
        if (c.toldCharacters < 0) {
            EXPECT_TRUE(outcome->journalRefused);
            EXPECT_TRUE(outcome->reason.endsWith(QStringLiteral("is too large")))
                << outcome->reason.toStdString();
            QFile::remove(journal());
            continue;
        }
        EXPECT_EQ(outcome->reason.size(), c.toldCharacters);
        EXPECT_EQ(outcome->reason.endsWith(QChar(0x2026)), c.reasonBytes > 300);
        EXPECT_EQ(outcome->file, QStringLiteral("corvanel"));
    }
}

// The program marks an install as begun only over no journal: one that still holds an install to
// settle, or an outcome the user has not been told yet, stays as it is and the mark is refused.
TEST_F(InstallFixture, MarkingAnInstallAsBegunNeverOverwritesAJournalWithSomethingLeftToDo)
{
    const QByteArray notRestored = "outcome\noutcome-file corvanel\noutcome-reason cannot restore "
                                   "corvanel: Permission denied\noutcome-restored 0\n";
    const struct
    {
        const char* name;
        std::function<void(StagedInstall&)> leave; // leaves the journal
    } cases[] = {
        {"an install cut short", [](StagedInstall& run) { installCutShort(run, 2); }},
        {"an outcome not told yet, restored 0",
         [&notRestored](StagedInstall& run) {
             ASSERT_TRUE(WriteFileAtomically(run.journal(), notRestored));
         }},
        {"an earlier mark",
         [](StagedInstall& run) {
             QString why;
             ASSERT_TRUE(UpdateInstaller::MarkBegun(run.program.path(), run.staging(), run.journal(), &why));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StagedInstall run;
        c.leave(run);
        const QByteArray left = UpdateWorld::readFile(run.journal());
        ASSERT_FALSE(left.isEmpty());
        const auto programLeft = UpdateWorld::snapshot(run.program.path());
        QString why;
        EXPECT_FALSE(UpdateInstaller::MarkBegun(run.program.path(), run.staging(), run.journal(), &why));
        EXPECT_EQ(why, QStringLiteral("an earlier install is not settled yet"));
        EXPECT_EQ(UpdateWorld::readFile(run.journal()), left) << "the journal stays byte for byte";
        EXPECT_EQ(UpdateWorld::snapshot(run.program.path()), programLeft);
    }
}

namespace {

QProcess* startInstaller(const StagedInstall& run, const QString& lockFile, QObject* parent)
{
    auto* installer = new QProcess(parent);
    installer->start(QStringLiteral(CORVANEL_UPDATE_INSTALLER),
                     UpdateInstaller::InstallerArguments(run.program.path(), run.staging(), run.journal(),
                                                         lockFile, QStringLiteral("/bin/true")));
    return installer;
}

} // namespace

// The program marks the install as begun before it starts the installer; an installer that ends
// before its journal's first line (killed while it waits for the program to end, or cut just after
// it checked the staged files) is told once at the next start, and the staged files are removed.
TEST(UpdateInstallerProgram, AnInstallEndedBeforeItsFirstLineIsToldOnceAndItsFilesRemoved)
{
    for (const bool killedWhileWaiting : {true, false}) {
        SCOPED_TRACE(killedWhileWaiting ? "killed while it waits" : "cut after checking the staged files");
        StagedInstall run;
        QString why;
        ASSERT_TRUE(UpdateInstaller::MarkBegun(run.program.path(), run.staging(), run.journal(), &why))
            << why.toStdString();
        if (killedWhileWaiting) {
            const QString lockFile = run.data.file(QStringLiteral("running.lock"));
            QLockFile running(lockFile);
            ASSERT_TRUE(running.tryLock(0));
            QObject owner;
            QProcess* installer = startInstaller(run, lockFile, &owner);
            ASSERT_TRUE(installer->waitForStarted());
            ASSERT_FALSE(installer->waitForFinished(300)) << "it waits while the program runs";
            // Through QProcess, which signals only a process it still runs: once the installer has
            // ended its id reads 0, and a signal to 0 would end this test's whole process group.
            installer->kill();
            ASSERT_TRUE(installer->waitForFinished(10000));
        } else {
            // The installer's own run: it settles the journal, keeping the staging it is about to
            // install and the program's mark, and is cut once it has checked the staged files.
            UpdateInstaller::Options cut;
            cut.beforeFirstLine = [] { throw PowerCut{}; };
            EXPECT_THROW(UpdateInstaller::SettleAndInstall(run.program.path(), run.staging(), run.journal(),
                                                           &why, cut),
                         PowerCut);
            EXPECT_TRUE(UpdateInstaller::IsOnlyBegun(run.journal())) << "nothing was written after the mark";
        }
        // The next start.
        EXPECT_TRUE(UpdateInstaller::RecoverInterruptedInstall(run.journal(), run.program.path(), &why))
            << why.toStdString();
        const auto outcome = UpdateInstaller::TakeInstallOutcome(run.journal(), run.program.path());
        ASSERT_TRUE(outcome.has_value());
        EXPECT_EQ(
            UpdateMessages::InstallFailedMessage(*outcome),
            UpdateMessages::AbortedMessage(
                UpdateError::FileReplace,
                QStringLiteral("The update could not be installed: the install ended before any file was "
                               "changed.\nThe previous version was kept.")));
        EXPECT_FALSE(QFileInfo::exists(run.staging()));
        EXPECT_EQ(UpdateWorld::snapshot(run.program.path()), run.before);
        EXPECT_FALSE(UpdateInstaller::TakeInstallOutcome(run.journal(), run.program.path()).has_value());
    }
}

// Two installers of the same update, started together: one installs, the other finds nothing left
// to do and says nothing, and the next start reports no failure.
TEST(UpdateInstallerProgram, TwoInstallersOfOneUpdateInstallItOnceAndTellNoFailure)
{
    StagedInstall run;
    QString why;
    ASSERT_TRUE(UpdateInstaller::MarkBegun(run.program.path(), run.staging(), run.journal(), &why))
        << why.toStdString();
    const QString lockFile = run.data.file(QStringLiteral("running.lock"));
    auto running = std::make_unique<QLockFile>(lockFile);
    ASSERT_TRUE(running->tryLock(0));
    QObject owner;
    QProcess* first = startInstaller(run, lockFile, &owner);
    QProcess* second = startInstaller(run, lockFile, &owner);
    ASSERT_TRUE(first->waitForStarted());
    ASSERT_TRUE(second->waitForStarted());
    EXPECT_FALSE(second->waitForFinished(300)) << "both wait while the program runs";
    running.reset(); // the program ends
    ASSERT_TRUE(first->waitForFinished(20000));
    ASSERT_TRUE(second->waitForFinished(20000));
    std::vector<int> codes{first->exitCode(), second->exitCode()};
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<int>{0, 4})) << "one installs, one has nothing left to do";
    EXPECT_EQ(UpdateWorld::snapshot(run.program.path()), run.expectedAfter());
    EXPECT_FALSE(UpdateInstaller::TakeInstallOutcome(run.journal(), run.program.path()).has_value());
    EXPECT_FALSE(QFileInfo::exists(run.staging()));
}
