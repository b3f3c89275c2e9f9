#include "app/UpdateInstaller.h"

#include "app/UpdateFixture.h"
#include "app/UpdateStaging.h"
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
    EXPECT_TRUE(UpdateInstaller::RecoverInterruptedInstall(journal()));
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
        const auto outcome = UpdateInstaller::TakeInstallOutcome(run.journal());
        ASSERT_TRUE(outcome.has_value());
        EXPECT_TRUE(outcome->reason.contains(run.staged[k].first)) << outcome->reason.toStdString();
        EXPECT_TRUE(outcome->restored);
        EXPECT_FALSE(UpdateInstaller::TakeInstallOutcome(run.journal()).has_value());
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
        EXPECT_TRUE(UpdateInstaller::RecoverInterruptedInstall(run.journal(), &why)) << why.toStdString();
        // Cut before everything was in place: as before; cut after: the update stands.
        const bool complete = cut == steps - 1;
        EXPECT_EQ(UpdateWorld::snapshot(run.program.path()), complete ? run.expectedAfter() : run.before);
        EXPECT_FALSE(QFileInfo::exists(run.staging()));
        // A rolled-back install is told once at the next start; a completed one is not.
        const auto outcome = UpdateInstaller::TakeInstallOutcome(run.journal());
        EXPECT_EQ(outcome.has_value(), !complete);
        if (outcome) {
            EXPECT_EQ(outcome->reason, QStringLiteral("the install was interrupted"));
            EXPECT_TRUE(outcome->restored);
        }
        EXPECT_FALSE(UpdateInstaller::TakeInstallOutcome(run.journal()).has_value());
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
    const auto outcome = UpdateInstaller::TakeInstallOutcome(journal());
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->reason,
              QStringLiteral(".update-old.corvanel, left by an earlier update, is in the way"));

    // Cut just after the program's entry was journaled, before its backup; then a stale backup
    // appears. The roll-back keeps the program as it is and the stranger too.
    QFile::remove(stale);
    StagedInstall run;
    UpdateInstaller::Options options;
    options.afterStep = [](int step) {
        if (step == 0)
            throw PowerCut{};
    };
    EXPECT_THROW(UpdateInstaller::Install(run.program.path(), run.staging(), run.journal(), &why, options),
                 PowerCut);
    UpdateWorld::writeFile(run.program.path(), QStringLiteral(".update-old.corvanel"), "stale program");
    EXPECT_TRUE(UpdateInstaller::RecoverInterruptedInstall(run.journal(), &why)) << why.toStdString();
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
    EXPECT_FALSE(QFileInfo::exists(run.staging()));
    EXPECT_FALSE(QFileInfo::exists(marker)) << "the running program is not started twice";
    running.unlock();

    // An earlier install of the same files, cut short between the program's backup and its
    // replacement: the installer rolls it back, then installs.
    StagedInstall again;
    UpdateInstaller::Options options;
    options.afterStep = [](int step) {
        if (step == 2)
            throw PowerCut{};
    };
    QString why;
    EXPECT_THROW(
        UpdateInstaller::Install(again.program.path(), again.staging(), again.journal(), &why, options),
        PowerCut);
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
    UpdateInstaller::Options options;
    options.afterStep = [](int step) {
        if (step == 2)
            throw PowerCut{};
    };
    QString why;
    EXPECT_THROW(UpdateInstaller::Install(run.program.path(), run.staging(), run.journal(), &why, options),
                 PowerCut);
    const QString lockFile = run.data.file(QStringLiteral("running.lock"));
    const QStringList recover{QStringLiteral("--recover"),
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
    const auto outcome = UpdateInstaller::TakeInstallOutcome(run.journal());
    ASSERT_TRUE(outcome.has_value()) << "the program still tells the user";
    EXPECT_EQ(outcome->file, QStringLiteral("corvanel"));
}
