/*
 * Drives the update dialog through its pages using three helpers: a fake client whose answers the
 * tests emit as signals, a restart host that records the close, installer and quit steps, and a
 * scripted prompter that collects every message box. All pieces share one in-memory settings store
 * and one session, which the fixture sets up with the build's constants. open() shows the dialog
 * the way the program does and runs the test's actions once it is modal. Each step is a button
 * click or an emitted signal, followed by checks of the page, the status text, the client's calls,
 * the stored settings and the boxes. Client calls run in the order configure, check, fetchTexts,
 * download, with cancel on an abort, and a restart asks the host to close before it starts the
 * installer and quits.
 */
#include "app/windows/UpdateDialog.h"

#include "app/AutoUpdateSettings.h"
#include "app/UpdateInstaller.h"
#include "app/UpdateMessages.h"
#include "app/UpdateRestart.h"
#include "app/UpdateSession.h"
#include "app/UpdateStaging.h"
#include "app/windows/ModalDialog.h"
#include "platform/SettingsBackend.h"
#include "support/ScriptedPrompter.h"
#include "support/TempFolder.h"
#include "support/WindowLook.h"
#include "support/WriteProtection.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The settings path under which the dialog writes UpdateNotification and FirstTimeStartID; the
// tests read both values back from the store to see what a click saved.
const QString NotificationKey =
    QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\TERVANE\\PLOX\\SETUP\\AutomaticUpdate\\UpdateNotification");

// A client the test answers for: it records the calls, the test emits the answers.
class FakeUpdateClient : public UpdateClient
{
public:
    // Each request only appends its name to calls. A test checks what the dialog asked for, then
    // emits checked, textsReady, fileProgress, downloaded or failed itself.
    void configure(const UpdateServerSettings&) override { calls << QStringLiteral("configure"); }
    void check() override { calls << QStringLiteral("check"); }
    void fetchTexts() override { calls << QStringLiteral("fetchTexts"); }
    // The names are joined with commas, so one string shows exactly which files the dialog passed
    // on.
    void download(const QStringList& names) override
    {
        calls << QStringLiteral("download ") + names.join(',');
    }
    void cancel() override { calls << QStringLiteral("cancel"); }
    // These answers come from the fields below, which the fixture and the tests set.
    std::vector<UpdateFileEntry> filesToUpdate() const override { return files; }
    QString installBlocker() const override { return blocker; }
    QString stagingFolder() const override { return staging; }

    QStringList calls;
    std::vector<UpdateFileEntry> files;
    QString blocker;
    QString staging;
};

// Appends one word per step to events. The closes and starts fields choose the answers, so a test
// can have the save question aborted or the installer fail to start.
class RecordingRestartHost : public UpdateRestartHost
{
public:
    bool prepareToClose() override
    {
        events << QStringLiteral("close question");
        return closes;
    }
    // Keeps the program and arguments so they can be compared with
    // UpdateInstaller::InstallerArguments.
    bool startInstaller(const QString& program, const QStringList& arguments) override
    {
        events << QStringLiteral("installer");
        startedProgram = program;
        startedArguments = arguments;
        return starts;
    }
    void quit() override { events << QStringLiteral("quit"); }

    bool closes = true;
    bool starts = true;
    QStringList events;
    QString startedProgram;
    QStringList startedArguments;
};

class UpdateDialogTest : public ::testing::Test
{
protected:
    UpdateDialogTest()
    {
        // Sets the session up with the build's registry path, product title, credentials and
        // version, plus a test information-file address; the session built at the start of
        // CheckNowAnswersEachWayWithOneBoxAtMost lacks this and only gets the NotInitialized box.
        session.Initialize_AutoUpdate(UpdateBuild::RegistryPath, UpdateBuild::ProductTitle,
                                      UpdateBuild::User(), UpdateBuild::Password(),
                                      QStringLiteral("https://u.example/update/ZQA/PLOX/PLOX.INF"),
                                      UpdateBuild::VersionID);
        // The restart step uses the installer program, lock file and restart program. The lock
        // file and the staging folder live in the temporary data folder.
        host.installerProgram = QStringLiteral("/opt/corvanel/corvanel-update");
        host.lockFile = data.file(QStringLiteral("lock"));
        host.restartProgram = QStringLiteral("/opt/corvanel/corvanel");
        client.files = {entry("PLOX_STD.PLOXDATA", "new database"), entry("help/Welcome.htm", "new help")};
        client.staging = data.file(QStringLiteral("update-staging"));
        prompter.allowUnqueuedOk = true;
    }

    // Stores the size and SHA-256 of the given bytes, so an entry describes a file with exactly
    // that content; stageDownload writes "new database" to match the first entry.
    static UpdateFileEntry entry(const char* name, const QByteArray& bytes)
    {
        return {QString::fromLatin1(name), bytes.size(),
                QCryptographicHash::hash(bytes, QCryptographicHash::Sha256)};
    }

    // Stages the first file as a finished download would.
    void stageDownload()
    {
        // makeEmpty clears the staging folder first; then one file and a manifest listing only
        // that entry are written. An ASSERT failing here returns only from this helper, not from
        // the test.
        QString why;
        ASSERT_TRUE(UpdateStaging::makeEmpty(client.staging, &why));
        QFile f(UpdateStaging::stagedFile(client.staging, QStringLiteral("PLOX_STD.PLOXDATA")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("new database");
        f.close();
        ASSERT_TRUE(UpdateStaging::writeManifest(client.staging, {client.files[0]}, &why));
    }

    template <typename T> T* child(const char* name)
    {
        // A missing child is reported with its name, and the null pointer is still returned.
        T* c = dialog.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    void click(const char* name) { child<QPushButton>(name)->click(); }
    QString status() { return child<QLabel>("StatusLabel")->text(); }

    // Opens the dialog as the program does and lets act work on it while it is modal.
    void open(const std::function<void()>& act)
    {
        // The callback fires once the dialog runs modally. If act left the dialog open,
        // done(Rejected) ends the modal loop so ShowUpdateDialog returns, and acted fails the test
        // if the callback never ran.
        bool acted = false;
        WhenModal<UpdateDialog> when([&](UpdateDialog*) {
            acted = true;
            act();
            if (dialog.isVisible())
                dialog.done(QDialog::Rejected);
        });
        dialog.ShowUpdateDialog();
        EXPECT_TRUE(acted);
    }

    // Declared in dependency order: settings over store, session over settings and the two
    // folders, dialog over session, client, prompter and host. Each member is built after what it
    // uses and destroyed before it.
    MemorySettingsBackend store;
    AutoUpdateSettings settings{store};
    TempFolder program;
    TempFolder data;
    UpdateSession session{settings, program.path(), data.path()};
    FakeUpdateClient client;
    ScriptedPrompter prompter;
    RecordingRestartHost host;
    UpdateDialog dialog{session, client, prompter, &host};
};

} // namespace

TEST_F(UpdateDialogTest, FirstStartPageUntilClosedWithCloseForThisVersion)
{
    // An empty store starts as a first start with the start-up check off, so the dialog opens on
    // the first-start page.
    ASSERT_TRUE(settings.First_Start);
    ASSERT_FALSE(settings.Check_On_Startup);
    open([&] {
        EXPECT_EQ(dialog.currentPage(), UpdateDialog::FirstStartPage);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Check for Update"));
        EXPECT_TRUE(child<QRadioButton>("R2")->isChecked()) << "an empty store means a manual check";
        // R1 followed by the Close button stores notification "1" and this version's ID, and sets
        // Check_On_Startup.
        child<QRadioButton>("R1")->click();
        click("CloseBtn");
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(store.value(NotificationKey, QStringLiteral("UpdateNotification")), QStringLiteral("1"));
    EXPECT_EQ(store.value(NotificationKey, QStringLiteral("FirstTimeStartID")), UpdateBuild::VersionID);
    EXPECT_TRUE(settings.Check_On_Startup);

    // The next start of the same version: no notification, the check page.
    AutoUpdateSettings nextSettings(store);
    UpdateSession next(nextSettings, program.path(), data.path());
    next.Initialize_AutoUpdate(UpdateBuild::RegistryPath, UpdateBuild::ProductTitle, UpdateBuild::User(),
                               UpdateBuild::Password(), QStringLiteral("https://u.example/x.INF"),
                               UpdateBuild::VersionID);
    EXPECT_FALSE(nextSettings.First_Start);
    UpdateDialog again(next, client, prompter, &host);
    bool acted = false;
    WhenModal<UpdateDialog> when([&](UpdateDialog* d) {
        acted = true;
        EXPECT_EQ(d->currentPage(), UpdateDialog::CheckNowPage);
        EXPECT_TRUE(d->findChild<QCheckBox*>(QStringLiteral("CheckOnStartup"))->isChecked());
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Tervane - Check for Update"));
        d->reject();
    });
    // Given a prefix, the title becomes the prefix, a dash and the plain title.
    again.ShowUpdateDialog(QStringLiteral("Tervane"));
    EXPECT_TRUE(acted);
}

TEST_F(UpdateDialogTest, ClosingTheFirstStartPageByTheFrameStoresNothing)
{
    open([&] {
        child<QRadioButton>("R1")->click();
        // Closing through reject skips the saving done by the Close button, so the store and the
        // first-start flags stay as they were.
        dialog.reject();
    });
    EXPECT_FALSE(store.value(NotificationKey, QStringLiteral("FirstTimeStartID")).has_value());
    EXPECT_TRUE(settings.First_Start);
    EXPECT_FALSE(settings.Check_On_Startup);
}

TEST_F(UpdateDialogTest, CheckNowAnswersEachWayWithOneBoxAtMost)
{
    // Saving the check setting leaves the first-start page behind, so the dialog opens on the
    // check-now page.
    settings.Save_AutoUpdate_Check_Setting(false);
    // Not set up: only the box.
    UpdateSession unset(settings, program.path(), data.path());
    UpdateDialog idle(unset, client, prompter, &host);
    idle.findChild<QPushButton*>(QStringLiteral("CheckforUpdateBtn"))->click();
    EXPECT_EQ(prompter.texts(), std::vector<QString>{UpdateMessages::NotInitialized});
    EXPECT_TRUE(client.calls.isEmpty());
    prompter.boxes.clear();

    open([&] {
        ASSERT_EQ(dialog.currentPage(), UpdateDialog::CheckNowPage);
        EXPECT_EQ(status(), UpdateMessages::MightBeAvailable);
        // The check configures the client before asking it and disables its own button until an
        // answer arrives.
        click("CheckforUpdateBtn");
        EXPECT_EQ(status(), UpdateMessages::Checking);
        EXPECT_EQ(client.calls, (QStringList{QStringLiteral("configure"), QStringLiteral("check")}));
        EXPECT_FALSE(child<QPushButton>("CheckforUpdateBtn")->isEnabled()) << "one check at a time";
        // With no update, the status returns to MightBeAvailable and one NoUpdate box appears.
        // With an update, the dialog switches to the available page and sets Update_Available.
        emit client.checked(false);
        EXPECT_EQ(status(), UpdateMessages::MightBeAvailable);
        EXPECT_EQ(prompter.texts(), std::vector<QString>{UpdateMessages::NoUpdate});
        EXPECT_FALSE(session.Update_Available);

        click("CheckforUpdateBtn");
        emit client.checked(true);
        EXPECT_EQ(status(), UpdateMessages::Available);
        EXPECT_EQ(dialog.currentPage(), UpdateDialog::AvailablePage);
        EXPECT_TRUE(session.Update_Available);
    });

    // A failure: one error box with the code and the cause, and the dialog closes.
    prompter.boxes.clear();
    session.Update_Available = false;
    open([&] {
        click("CheckforUpdateBtn");
        // failed is emitted twice, yet only one Error box is expected, and the dialog has closed
        // after it.
        emit client.failed(UpdateError::Connection, QStringLiteral("connection refused"));
        emit client.failed(UpdateError::Connection, QStringLiteral("connection refused"));
        EXPECT_FALSE(dialog.isVisible());
    });
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].kind, Prompter::Kind::Error);
    EXPECT_EQ(prompter.boxes[0].text,
              QStringLiteral(
                  "Update aborted : Post connection Failure Error #16\n\nPlease check your connection or "
                  "retry at a later time.\n\nconnection refused"));
}

// A user who cannot write the program folder learns of the update and who can install it, before
// anything is downloaded, and is offered no "Update Now".
TEST_F(UpdateDialogTest, AnUpdateTheUserCannotInstallIsToldWithoutUpdateNow)
{
    settings.Save_AutoUpdate_Check_Setting(false);
    // A non-empty installBlocker is what makes the dialog hold back Update Now; its text appears
    // in parentheses in the box.
    client.blocker = QStringLiteral("the program folder /usr/lib/corvanel cannot be written");
    const QString told = QStringLiteral(
        "An update is available, but it cannot be installed from this user account (the program folder "
        "/usr/lib/corvanel cannot be written). The update must be installed by the owner of the program "
        "folder, or through the system's package manager.");
    open([&] {
        click("CheckforUpdateBtn");
        emit client.checked(true);
        // With a blocker, the dialog stays on the check-now page with its button usable and
        // records the blocker in the session.
        EXPECT_EQ(dialog.currentPage(), UpdateDialog::CheckNowPage);
        EXPECT_EQ(status(), UpdateMessages::Available);
        EXPECT_TRUE(child<QPushButton>("CheckforUpdateBtn")->isEnabled());
    });
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].kind, Prompter::Kind::Information);
    EXPECT_EQ(prompter.boxes[0].text, told);
    EXPECT_TRUE(session.Update_Available);
    EXPECT_EQ(session.Install_Blocker, client.blocker);

    // Found by the start-up check: the dialog opens on "Check Now", not on "Update Now".
    prompter.boxes.clear();
    open([&] { EXPECT_EQ(dialog.currentPage(), UpdateDialog::CheckNowPage); });

    // The folder became read-only after an earlier check: "Update Now" checks again and stops there.
    session.Install_Blocker.clear();
    client.calls.clear();
    open([&] {
        ASSERT_EQ(dialog.currentPage(), UpdateDialog::AvailablePage);
        click("UpdateNowBtn");
        emit client.checked(true);
        EXPECT_EQ(dialog.currentPage(), UpdateDialog::CheckNowPage);
        EXPECT_TRUE(child<QPushButton>("UpdateNowBtn")->isEnabled());
    });
    EXPECT_EQ(client.calls, (QStringList{QStringLiteral("configure"), QStringLiteral("check")}))
        << "no texts, no download";
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].text, told);
}

TEST_F(UpdateDialogTest, StartupBoxesWriteAtOnceAndFollowEachOther)
{
    settings.Save_AutoUpdate_Check_Setting(false);
    open([&] {
        // The box is written to the store on the click itself, while the dialog is still open.
        child<QCheckBox>("CheckOnStartup")->click();
        EXPECT_EQ(store.value(NotificationKey, QStringLiteral("UpdateNotification")), QStringLiteral("1"));
        click("ProxyBtn1");
        EXPECT_EQ(dialog.currentPage(), UpdateDialog::ProxyPage);
        // The proxy page's box mirrors the start-up box, and unticking it clears Check_On_Startup
        // at once. Cancel returns to the check-now page with its box unticked and R2 chosen,
        // leaving "0" stored.
        auto* proxyBox = child<QCheckBox>("ProxyCheckOnStartup");
        EXPECT_TRUE(proxyBox->isChecked());
        proxyBox->click();
        EXPECT_FALSE(settings.Check_On_Startup);
        click("ProxyCancelBtn");
        EXPECT_EQ(dialog.currentPage(), UpdateDialog::CheckNowPage) << "back where it came from";
        EXPECT_FALSE(child<QCheckBox>("CheckOnStartup")->isChecked());
        EXPECT_TRUE(child<QRadioButton>("R2")->isChecked());
    });
    EXPECT_EQ(store.value(NotificationKey, QStringLiteral("UpdateNotification")), QStringLiteral("0"));
}

TEST_F(UpdateDialogTest, ProxyPageOnItsOwnClosesTheDialogEitherWay)
{
    // ShowProxySettingDialog opens the proxy page on its own, and both Accept and Cancel close the
    // dialog.
    for (const char* button : {"ProxyAcceptBtn", "ProxyCancelBtn"}) {
        bool acted = false;
        WhenModal<UpdateDialog> when([&](UpdateDialog* d) {
            acted = true;
            EXPECT_EQ(d->currentPage(), UpdateDialog::ProxyPage);
            d->findChild<QLineEdit*>(QStringLiteral("ProxyAddress"))->setText(QStringLiteral("proxy.lan"));
            d->findChild<QPushButton*>(QString::fromLatin1(button))->click();
            EXPECT_FALSE(d->isVisible()) << button;
        });
        dialog.ShowProxySettingDialog();
        EXPECT_TRUE(acted);
    }
    EXPECT_EQ(settings.Load_Proxy_settings().Address, QStringLiteral("proxy.lan"))
        << "stored by Accept only once";
}

// The whole road with the fake client: texts, license, files, download, restart through the
// program's orderly close.
TEST_F(UpdateDialogTest, UpdateRoadFromUpdateNowToRestart)
{
    // A saved check setting plus a set Update_Available make the dialog open on the available
    // page.
    settings.Save_AutoUpdate_Check_Setting(true);
    session.Update_Available = true;
    open([&] {
        ASSERT_EQ(dialog.currentPage(), UpdateDialog::AvailablePage);
        click("UpdateNowBtn");
        EXPECT_FALSE(child<QPushButton>("CancelBtn2")->isEnabled());
        EXPECT_FALSE(child<QPushButton>("UpdateNowBtn")->isEnabled()) << "one update at a time";
        // The fresh check answers yes and the dialog asks for the texts; non-empty texts lead to
        // the what's-new page. The license page then holds NextBtn4 until AcceptLicense is ticked.
        emit client.checked(true);
        EXPECT_EQ(client.calls.last(), QStringLiteral("fetchTexts"));
        emit client.textsReady(QStringLiteral("Faster reads."), QStringLiteral("Be careful."));
        ASSERT_EQ(dialog.currentPage(), UpdateDialog::WhatsNewPage);
        EXPECT_EQ(child<QPlainTextEdit>("WhatsNewText")->toPlainText(), QStringLiteral("Faster reads."));
        click("NextBtn3");

        ASSERT_EQ(dialog.currentPage(), UpdateDialog::LicensePage);
        EXPECT_FALSE(child<QCheckBox>("AcceptLicense")->isChecked());
        EXPECT_FALSE(child<QPushButton>("NextBtn4")->isEnabled());
        child<QCheckBox>("AcceptLicense")->click();
        EXPECT_TRUE(child<QPushButton>("NextBtn4")->isEnabled());
        click("NextBtn4");

        ASSERT_EQ(dialog.currentPage(), UpdateDialog::FilesPage);
        // Both files from filesToUpdate are listed and start ticked; only ticked names go to
        // download.
        auto* list = child<QListWidget>("FileList");
        ASSERT_EQ(list->count(), 2);
        EXPECT_TRUE(child<QPushButton>("NextBtn5")->isEnabled());
        list->item(0)->setCheckState(Qt::Unchecked);
        list->item(1)->setCheckState(Qt::Unchecked);
        EXPECT_FALSE(child<QPushButton>("NextBtn5")->isEnabled()) << "nothing ticked, nothing to do";
        list->item(0)->setCheckState(Qt::Checked);
        EXPECT_TRUE(child<QPushButton>("NextBtn5")->isEnabled());
        click("NextBtn5");

        ASSERT_EQ(dialog.currentPage(), UpdateDialog::DownloadPage);
        EXPECT_EQ(client.calls.last(), QStringLiteral("download PLOX_STD.PLOXDATA"));
        EXPECT_EQ(child<QLabel>("FileCount")->text(), QStringLiteral("1"));
        // The arguments are name, total and amount done. The label drops the folder part of the
        // name, and the bar takes 12 as its maximum and 6 as its value.
        emit client.fileProgress(QStringLiteral("sub/PLOX_STD.PLOXDATA"), 12, 6);
        EXPECT_EQ(child<QLabel>("ActiveFile")->text(), QStringLiteral("Downloading PLOX_STD.PLOXDATA"));
        EXPECT_EQ(child<QProgressBar>("DownloadProgress")->maximum(), 12);
        EXPECT_EQ(child<QProgressBar>("DownloadProgress")->value(), 6);
        // The staged file and manifest are written before downloaded is emitted, as a finished
        // download would leave them.
        stageDownload();
        emit client.downloaded();
        ASSERT_EQ(dialog.currentPage(), UpdateDialog::RestartPage);

        // Abort on the save question: the program and the download stay.
        host.closes = false;
        click("RestartNowBtn");
        EXPECT_EQ(host.events, QStringList{QStringLiteral("close question")});
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(QFileInfo::exists(client.staging));

        host.closes = true;
        click("RestartNowBtn");
        EXPECT_FALSE(dialog.isVisible());
    });
    // The second click runs the close question, the installer and quit, in that order. The
    // installer arguments are built from the program folder, staging folder, journal path, lock
    // file and restart program.
    EXPECT_EQ(host.events, (QStringList{QStringLiteral("close question"), QStringLiteral("close question"),
                                        QStringLiteral("installer"), QStringLiteral("quit")}));
    EXPECT_EQ(host.startedProgram, host.installerProgram);
    EXPECT_EQ(host.startedArguments,
              UpdateInstaller::InstallerArguments(program.path(), client.staging,
                                                  UpdateInstaller::JournalPath(data.path()), host.lockFile,
                                                  host.restartProgram));
    EXPECT_TRUE(prompter.boxes.empty());
    EXPECT_FALSE(client.calls.contains(QStringLiteral("cancel")))
        << "the staged files wait for the installer";
    EXPECT_TRUE(UpdateInstaller::IsOnlyBegun(UpdateInstaller::JournalPath(data.path())))
        << "an installer that ends before its first word is still told of";
}

TEST_F(UpdateDialogTest, WithoutTextsTheFilesComeFirstAndCancelEndsEveryStep)
{
    settings.Save_AutoUpdate_Check_Setting(true);
    session.Update_Available = true;
    // Empty texts skip the what's-new and license pages. Cancelling from the files page or from
    // the restart page both send cancel to the client, leave Step_Result at 2 and CancelBtn2
    // enabled again, and never ask the host to close.
    for (const char* cancel : {"CancelBtn5", "CancelBtn7"}) {
        client.calls.clear();
        open([&] {
            click("UpdateNowBtn");
            emit client.checked(true);
            emit client.textsReady(QString(), QString());
            ASSERT_EQ(dialog.currentPage(), UpdateDialog::FilesPage);
            if (QLatin1String(cancel) == QLatin1String("CancelBtn7")) {
                click("NextBtn5");
                emit client.downloaded();
                ASSERT_EQ(dialog.currentPage(), UpdateDialog::RestartPage);
            }
            click(cancel);
            EXPECT_FALSE(dialog.isVisible());
        });
        EXPECT_EQ(client.calls.last(), QStringLiteral("cancel")) << cancel;
        EXPECT_EQ(dialog.Step_Result, 2);
        EXPECT_TRUE(child<QPushButton>("CancelBtn2")->isEnabled()) << "enabled again for the next time";
    }
    EXPECT_TRUE(host.events.isEmpty());
}

TEST_F(UpdateDialogTest, AbortDuringTheDownloadAsksAndSilencesLaterErrors)
{
    settings.Save_AutoUpdate_Check_Setting(true);
    session.Update_Available = true;
    open([&] {
        click("UpdateNowBtn");
        emit client.checked(true);
        emit client.textsReady(QString(), QString());
        click("NextBtn5");
        ASSERT_EQ(dialog.currentPage(), UpdateDialog::DownloadPage);
        // The scripted answer is queued before the click that raises the abort question. Cancel
        // keeps the download going; Yes sends cancel and closes the dialog.
        prompter.answer(Prompter::Cancel);
        click("AbortUpdateBtn");
        EXPECT_TRUE(dialog.isVisible()) << "Cancel goes on downloading";
        EXPECT_NE(client.calls.last(), QStringLiteral("cancel"));
        prompter.answer(Prompter::Yes);
        click("AbortUpdateBtn");
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(client.calls.last(), QStringLiteral("cancel"));
        // A failure arriving after the abort adds no box: the count stays at the two raised by the
        // Abort clicks, and Quiet_Errors stays set.
        emit client.failed(UpdateError::Connection, QStringLiteral("late"));
    });
    ASSERT_EQ(prompter.boxes.size(), 2u);
    EXPECT_EQ(prompter.boxes[0].text, UpdateMessages::AbortQuestion);
    EXPECT_EQ(prompter.boxes[0].buttons, Prompter::Yes | Prompter::Cancel);
    EXPECT_TRUE(dialog.Quiet_Errors);
}

TEST_F(UpdateDialogTest, RestartRefusedBeforeClosingWhenItCannotInstall)
{
    settings.Save_AutoUpdate_Check_Setting(true);
    session.Update_Available = true;
    // Two ways the restart is refused: a write-protected program folder, refused before the host
    // is asked anything, and an installer that fails to start, after the close question. Neither
    // case reaches quit, and both drop the download.
    const struct
    {
        const char* what;
        bool lockFolder;
        bool starts;
        const char* box;
    } cases[] = {
        {"program folder not writable", true, true, "Update aborted : File Replace Error #19"},
        {"installer does not start", false, false, "Update aborted : Spawning Error #9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompter.boxes.clear();
        host.events.clear();
        host.starts = c.starts;
        // Held outside the lambda so the protection lasts until after the restart click; reset
        // lifts it before the checks. When WriteProtection cannot take effect, act returns early
        // and the case is skipped.
        std::unique_ptr<WriteProtection> locked;
        open([&] {
            click("UpdateNowBtn");
            emit client.checked(true);
            emit client.textsReady(QString(), QString());
            click("NextBtn5");
            stageDownload();
            emit client.downloaded();
            if (c.lockFolder) {
                locked = std::make_unique<WriteProtection>(program.path());
                if (!locked->active())
                    return;
            }
            click("RestartNowBtn");
            EXPECT_FALSE(dialog.isVisible());
        });
        if (locked && !locked->active())
            continue;
        locked.reset();
        ASSERT_EQ(prompter.boxes.size(), 1u);
        EXPECT_TRUE(prompter.boxes[0].text.startsWith(QString::fromLatin1(c.box)))
            << prompter.boxes[0].text.toStdString();
        if (c.lockFolder) {
            EXPECT_TRUE(host.events.isEmpty()) << "refused before the program closes";
        }
        EXPECT_FALSE(host.events.contains(QStringLiteral("quit")));
        EXPECT_EQ(client.calls.last(), QStringLiteral("cancel")) << "the download is dropped";
    }
}

// Every page as a user meets it: nothing cut at the usual font sizes and no size jump between
// pages. The pictures land in the build's window-shots folder.
TEST_F(UpdateDialogTest, EveryPageFitsWithoutJumping)
{
    // Sample texts, list items and labels give every page content before it is measured.
    child<QPlainTextEdit>("WhatsNewText")->setPlainText(QStringLiteral("Faster reads.\nA new drive series."));
    child<QPlainTextEdit>("LicenseText")->setPlainText(QStringLiteral("Use at your own risk."));
    for (const auto& f : client.files) {
        auto* item = new QListWidgetItem(f.name, child<QListWidget>("FileList"));
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(Qt::Checked);
    }
    child<QLabel>("ActiveFile")->setText(QStringLiteral("Downloading PLOX_STD.PLOXDATA"));
    child<QLabel>("FileCount")->setText(QStringLiteral("2"));
    auto* pages = child<QStackedWidget>("Pages");
    for (qreal points : look::PointSizes()) {
        look::AppFont font(points);
        SCOPED_TRACE(points);
        // For each font size, page 0 sets the size every other page must keep. Each page is
        // settled before its size and clipped controls are read.
        pages->setCurrentIndex(0);
        look::settle(dialog);
        const QSize opened = dialog.size();
        for (int i = 0; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            look::settle(dialog);
            EXPECT_EQ(dialog.size(), opened) << "page " << i;
            EXPECT_EQ(look::clippedControls(dialog), QStringList()) << "page " << i;
            look::shoot(dialog, QStringLiteral("update-dialog-%1pt-page%2").arg(points).arg(i));
        }
    }
    dialog.hide();
}

TEST_F(UpdateDialogTest, EnterPressesThePagesMainButtonButNeverAborts)
{
    settings.Save_AutoUpdate_Check_Setting(false);
    open([&] {
        // Return presses each page's main button: Check on the check-now page, Update Now (a
        // second check) on the available page, and Next on the files page. On the download page it
        // does nothing and raises no abort question.
        QTest::keyClick(&dialog, Qt::Key_Return);
        EXPECT_EQ(client.calls, (QStringList{QStringLiteral("configure"), QStringLiteral("check")}));
        emit client.checked(true);
        ASSERT_EQ(dialog.currentPage(), UpdateDialog::AvailablePage);
        QTest::keyClick(&dialog, Qt::Key_Return);
        EXPECT_EQ(client.calls.last(), QStringLiteral("check")) << "Update Now checks again";
        emit client.checked(true);
        emit client.textsReady(QString(), QString());
        ASSERT_EQ(dialog.currentPage(), UpdateDialog::FilesPage);
        QTest::keyClick(&dialog, Qt::Key_Return);
        ASSERT_EQ(dialog.currentPage(), UpdateDialog::DownloadPage);
        QTest::keyClick(&dialog, Qt::Key_Return);
        EXPECT_EQ(dialog.currentPage(), UpdateDialog::DownloadPage);
        EXPECT_TRUE(prompter.boxes.empty());
    });
}
