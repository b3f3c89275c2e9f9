/*
 * Builds the update dialog as nine pages in one stacked widget; their indices must match the Page
 * enum, since showPage and currentPage use them as plain ints. Button clicks and UpdateClient
 * signals drive the state in flow_: Check Now sets Checking, Update Now sets Preparing and runs a
 * fresh check followed by fetchTexts, startDownload sets Downloading, and onDownloaded sets
 * Restarting. The client slots check flow_ and drop most signals that arrive outside the stage
 * they belong to. finishUpdate, called by reject, stepCancel and abortUpdate, returns the flow to
 * Idle and re-enables the buttons. showStatusError reports one failure until the next Check Now or
 * Update Now resets Error_Shown, then closes.
 */
#include "app/windows/UpdateDialog.h"

#include "app/AutoUpdateSettings.h"
#include "app/UpdateInstaller.h"
#include "app/UpdateMessages.h"
#include "app/UpdateRestart.h"
#include "app/UpdateSession.h"
#include "app/UpdateStaging.h"
#include "app/windows/ProxySettingsPage.h"
#include "platform/Prompter.h"
#include "platform/windows/WrapLabel.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Bold heading used at the top of every page; the label's own font is copied so only the weight
// changes.
QLabel* title(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// setAutoDefault(false) keeps a button from becoming the default just by taking focus, so only
// showPage decides what Enter presses.
QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// A page: its contents from the top, its buttons at the bottom. The first button given is the one
// Enter presses while the page is shown (a dialog has one default button, so showPage moves it).
QDialogButtonBox*
buttonRow(QVBoxLayout* layout,
          std::initializer_list<std::pair<QPushButton*, QDialogButtonBox::ButtonRole>> buttons)
{
    auto* box = new QDialogButtonBox;
    for (auto [b, role] : buttons)
        box->addButton(b, role);
    // The default button is kept as a dynamic property on the box for showPage to read back, so no
    // member per page is needed. The list must not be empty, since begin() is dereferenced.
    box->setProperty("pageDefault", QVariant::fromValue<QObject*>(buttons.begin()->first));
    // The stretch pushes the button row to the bottom of the page.
    layout->addStretch();
    layout->addWidget(box);
    return box;
}

} // namespace

UpdateDialog::UpdateDialog(UpdateSession& session, UpdateClient& client, Prompter& prompter,
                           UpdateRestartHost* restart, QWidget* parent)
    : QDialog(parent), session_(session), client_(client), prompter_(prompter), restart_(restart)
{
    setObjectName(QStringLiteral("TUpdateAvailableDialog"));
    setWindowTitle(QStringLiteral("Automatic Update"));
    // build() must run first: it creates every widget that the slots and the checkChanged callback
    // touch.
    build();
    resize(704, 400);

    // Results of check, fetchTexts and download reach the dialog only through these five signals.
    connect(&client_, &UpdateClient::checked, this, &UpdateDialog::onChecked);
    connect(&client_, &UpdateClient::textsReady, this, &UpdateDialog::onTexts);
    connect(&client_, &UpdateClient::fileProgress, this, &UpdateDialog::onProgress);
    connect(&client_, &UpdateClient::downloaded, this, &UpdateDialog::onDownloaded);
    connect(&client_, &UpdateClient::failed, this, &UpdateDialog::onFailed);
    // Whoever changes the start-up check (the preferences, the proxy page), every box follows.
    session_.settings().checkChanged = [this](bool on) {
        r1_->setChecked(on);
        r2_->setChecked(!on);
        checkOnStartup_->setChecked(on);
    };
}

UpdateDialog::~UpdateDialog()
{
    // The callback captures this, so it is cleared before the widgets it sets are destroyed.
    session_.settings().checkChanged = nullptr;
    // A check or download still running is stopped together with the dialog.
    if (flow_ != Flow::Idle)
        client_.cancel();
}

void UpdateDialog::build()
{
    // Pages must be added in Page enum order: the n-th addWidget gets index n, from FirstStartPage
    // 0 to ProxyPage 8.
    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("Pages"));
    pages_->addWidget(firstStartPage());
    pages_->addWidget(checkNowPage());
    pages_->addWidget(availablePage());
    pages_->addWidget(whatsNewPage());
    pages_->addWidget(licensePage());
    pages_->addWidget(filesPage());
    pages_->addWidget(downloadPage());
    pages_->addWidget(restartPage());
    // The proxy page edits the same settings object as the session. Both its accept and its cancel
    // come back through leaveProxyPage.
    proxy_ = new ProxySettingsPage(session_.settings(), pages_);
    pages_->addWidget(proxy_);
    connect(proxy_, &ProxySettingsPage::accepted, this, &UpdateDialog::leaveProxyPage);
    connect(proxy_, &ProxySettingsPage::cancelled, this, &UpdateDialog::leaveProxyPage);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
}

QWidget* UpdateDialog::firstStartPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(title(QStringLiteral("Automatic Update Notification"), page));
    layout->addWidget(
        new WrapLabel(QStringLiteral("This software has a built-in automatic update function that can "
                                     "automatically notify you when a new update becomes available for "
                                     "download."),
                      page));
    // The two radio buttons share a parent, so Qt keeps them exclusive. FormShow and checkChanged
    // still set both explicitly.
    r1_ = new QRadioButton(
        QStringLiteral("Yes, I would like to enable the automatic update notification (recommended)."), page);
    r1_->setObjectName(QStringLiteral("R1"));
    r2_ = new QRadioButton(QStringLiteral("No, I would like to check for updates manually. (See info below)"),
                           page);
    r2_->setObjectName(QStringLiteral("R2"));
    layout->addWidget(r1_);
    layout->addWidget(r2_);
    layout->addWidget(title(QStringLiteral("How to check for automatic updates manually:"), page));
    layout->addWidget(new WrapLabel(
        QStringLiteral("Select \"Check for updates\" located under the help menu in the main window."),
        page));
    layout->addWidget(title(QStringLiteral("Important Note:"), page));
    layout->addWidget(
        new WrapLabel(QStringLiteral("In order for the automatic update notification to work properly "
                                     "you must grant this software access to the internet when using "
                                     "any type of firewall or internet security software."),
                      page));
    auto* close = button(QStringLiteral("&Close"), "CloseBtn", page);
    auto* proxy = button(QStringLiteral("&Proxy Settings"), "ProxyBtn0", page);
    buttonRow(layout, {{close, QDialogButtonBox::AcceptRole}, {proxy, QDialogButtonBox::ActionRole}});
    // Close stores the radio choice and accepts, bypassing the overridden reject and its cleanup.
    connect(close, &QPushButton::clicked, this, [this] {
        session_.settings().Save_AutoUpdate_Check_Setting(r1_->isChecked());
        QDialog::accept();
    });
    connect(proxy, &QPushButton::clicked, this, &UpdateDialog::openProxyPage);
    return page;
}

QWidget* UpdateDialog::checkNowPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(title(QStringLiteral("Would you like to check for updates now?"), page));
    status_ = new WrapLabel(UpdateMessages::InitialStatus, page);
    status_->setObjectName(QStringLiteral("StatusLabel"));
    layout->addWidget(status_);
    checkOnStartup_ =
        new QCheckBox(QStringLiteral("Check for updates on startup of this program (recommended)."), page);
    checkOnStartup_->setObjectName(QStringLiteral("CheckOnStartup"));
    layout->addWidget(checkOnStartup_);
    // clicked is used rather than toggled, so only a user click writes the setting; setChecked
    // from FormShow or checkChanged does not feed back into Set_AutoUpdate_Check.
    connect(checkOnStartup_, &QCheckBox::clicked, this,
            [this](bool on) { session_.settings().Set_AutoUpdate_Check(on); });
    // Kept as a member because it is disabled during a check and re-enabled by onChecked, onFailed
    // and finishUpdate.
    checkNow_ = button(QStringLiteral("&Check Now"), "CheckforUpdateBtn", page);
    auto* cancel = button(QStringLiteral("&Cancel"), "CancelBtn1", page);
    auto* proxy = button(QStringLiteral("&Proxy Settings"), "ProxyBtn1", page);
    buttonRow(layout, {{checkNow_, QDialogButtonBox::AcceptRole},
                       {cancel, QDialogButtonBox::RejectRole},
                       {proxy, QDialogButtonBox::ActionRole}});
    connect(checkNow_, &QPushButton::clicked, this, &UpdateDialog::CheckforUpdateBtnClick);
    connect(cancel, &QPushButton::clicked, this, &UpdateDialog::reject);
    connect(proxy, &QPushButton::clicked, this, &UpdateDialog::openProxyPage);
    return page;
}

QWidget* UpdateDialog::availablePage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(title(QStringLiteral("Updates are available!"), page));
    layout->addWidget(
        new QLabel(QStringLiteral("Click 'Update Now' button to start the update process"), page));
    layout->addWidget(
        new QLabel(QStringLiteral("The update process will display the following steps:"), page));
    // n is pre-incremented inside each arg call, so the steps are numbered 1 to 5.
    int n = 0;
    for (const char* step : {"What's new in this update", "License Agreement", "Files available for update",
                             "Download files", "Finalize Update"})
        layout->addWidget(new QLabel(QStringLiteral("%1. %2").arg(++n).arg(QString::fromLatin1(step)), page));
    // Both are members because Update Now disables them for the whole preparation, and
    // finishUpdate, onFailed and onChecked enable them again.
    updateNow_ = button(QStringLiteral("&Update Now"), "UpdateNowBtn", page);
    availableCancel_ = button(QStringLiteral("&Cancel"), "CancelBtn2", page);
    buttonRow(layout,
              {{updateNow_, QDialogButtonBox::AcceptRole}, {availableCancel_, QDialogButtonBox::RejectRole}});
    connect(updateNow_, &QPushButton::clicked, this, &UpdateDialog::UpdateNowBtnClick);
    connect(availableCancel_, &QPushButton::clicked, this, &UpdateDialog::reject);
    return page;
}

QWidget* UpdateDialog::whatsNewPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(title(QStringLiteral("What's new in this update"), page));
    whatsNew_ = new QPlainTextEdit(page);
    whatsNew_->setObjectName(QStringLiteral("WhatsNewText"));
    whatsNew_->setReadOnly(true);
    // Stretch factor 1 gives the text box all the spare height.
    layout->addWidget(whatsNew_, 1);
    auto* next = button(QStringLiteral("&Next"), "NextBtn3", page);
    auto* cancel = button(QStringLiteral("&Cancel"), "CancelBtn3", page);
    buttonRow(layout, {{next, QDialogButtonBox::AcceptRole}, {cancel, QDialogButtonBox::RejectRole}});
    connect(next, &QPushButton::clicked, this, &UpdateDialog::stepNext);
    connect(cancel, &QPushButton::clicked, this, &UpdateDialog::stepCancel);
    return page;
}

QWidget* UpdateDialog::licensePage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(title(QStringLiteral("License Agreement"), page));
    licenseText_ = new QPlainTextEdit(page);
    licenseText_->setObjectName(QStringLiteral("LicenseText"));
    licenseText_->setReadOnly(true);
    layout->addWidget(licenseText_, 1);
    accept_ = new QCheckBox(QStringLiteral("I accept the terms of the license agreement"), page);
    accept_->setObjectName(QStringLiteral("AcceptLicense"));
    layout->addWidget(accept_);
    licenseNext_ = button(QStringLiteral("&Next"), "NextBtn4", page);
    auto* cancel = button(QStringLiteral("&Cancel"), "CancelBtn4", page);
    buttonRow(layout, {{licenseNext_, QDialogButtonBox::AcceptRole}, {cancel, QDialogButtonBox::RejectRole}});
    // Next follows the checkbox. stepNext unticks the box and disables Next each time the page is
    // entered, so every license must be accepted afresh.
    connect(accept_, &QCheckBox::toggled, licenseNext_, &QPushButton::setEnabled);
    connect(licenseNext_, &QPushButton::clicked, this, &UpdateDialog::stepNext);
    connect(cancel, &QPushButton::clicked, this, &UpdateDialog::stepCancel);
    return page;
}

QWidget* UpdateDialog::filesPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(title(QStringLiteral("Files available for update"), page));
    layout->addWidget(
        new QLabel(QStringLiteral("Select files to update then press Next to start update process"), page));
    files_ = new QListWidget(page);
    files_->setObjectName(QStringLiteral("FileList"));
    layout->addWidget(files_, 1);
    filesNext_ = button(QStringLiteral("&Next"), "NextBtn5", page);
    auto* cancel = button(QStringLiteral("&Cancel"), "CancelBtn5", page);
    buttonRow(layout, {{filesNext_, QDialogButtonBox::AcceptRole}, {cancel, QDialogButtonBox::RejectRole}});
    // itemChanged also fires when a tick changes, so Next is disabled whenever no file is ticked.
    connect(files_, &QListWidget::itemChanged, this, &UpdateDialog::updateFilesNext);
    connect(filesNext_, &QPushButton::clicked, this, &UpdateDialog::stepNext);
    connect(cancel, &QPushButton::clicked, this, &UpdateDialog::stepCancel);
    return page;
}

QWidget* UpdateDialog::downloadPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(title(QStringLiteral("Downloading files from update server..."), page));
    auto* form = new QFormLayout;
    activeFile_ = new QLabel(page);
    activeFile_->setObjectName(QStringLiteral("ActiveFile"));
    fileCount_ = new QLabel(page);
    fileCount_->setObjectName(QStringLiteral("FileCount"));
    form->addRow(QStringLiteral("Active file: "), activeFile_);
    form->addRow(QStringLiteral("Number of files: "), fileCount_);
    layout->addLayout(form);
    progress_ = new QProgressBar(page);
    progress_->setObjectName(QStringLiteral("DownloadProgress"));
    layout->addWidget(progress_);
    auto* abort = button(QStringLiteral("&Abort Update"), "AbortUpdateBtn", page);
    // Abort is the page's only button, and showPage keeps it from being what Enter presses.
    buttonRow(layout, {{abort, QDialogButtonBox::RejectRole}});
    connect(abort, &QPushButton::clicked, this, &UpdateDialog::abortUpdate);
    return page;
}

QWidget* UpdateDialog::restartPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(title(QStringLiteral("Download completed."), page));
    layout->addWidget(new WrapLabel(
        QStringLiteral("Click the 'Restart Now' button to install the update and restart your program."),
        page));
    auto* restart = button(QStringLiteral("&Restart Now"), "RestartNowBtn", page);
    auto* cancel = button(QStringLiteral("&Cancel"), "CancelBtn7", page);
    buttonRow(layout, {{restart, QDialogButtonBox::AcceptRole}, {cancel, QDialogButtonBox::RejectRole}});
    // Restart Now goes through stepNext, whose RestartPage case calls restartNow.
    connect(restart, &QPushButton::clicked, this, &UpdateDialog::stepNext);
    connect(cancel, &QPushButton::clicked, this, &UpdateDialog::stepCancel);
    return page;
}

int UpdateDialog::currentPage() const
{
    // The stack index is the Page value, because build adds the pages in enum order.
    return pages_->currentIndex();
}

void UpdateDialog::showPage(int page)
{
    pages_->setCurrentIndex(page);
    QWidget* shown = pages_->currentWidget();
    // The proxy page's ProxyAcceptBtn, if any, is the fallback. A pageDefault found on a button
    // box of the shown page overrides it.
    QPushButton* main = shown->findChild<QPushButton*>(QStringLiteral("ProxyAcceptBtn"));
    for (QDialogButtonBox* box : shown->findChildren<QDialogButtonBox*>())
        if (auto* b = qobject_cast<QPushButton*>(box->property("pageDefault").value<QObject*>()))
            main = b;
    // Enter never aborts a download.
    if (main && main->objectName() != QLatin1String("AbortUpdateBtn"))
        main->setDefault(true);
    else if (main)
        for (QPushButton* b : findChildren<QPushButton*>())
            b->setDefault(false);
}

void UpdateDialog::FormShow()
{
    // Copies the stored start-up check into the checkbox and the radio pair, so both match any
    // change made while the dialog was closed.
    const bool on = session_.settings().Check_On_Startup;
    checkOnStartup_->setChecked(on);
    r1_->setChecked(on);
    r2_->setChecked(!on);
}

void UpdateDialog::ShowUpdateDialog(const QString& titleText)
{
    // First_Start wins over everything else. Otherwise a found update opens the update page only
    // when Install_Blocker is empty; with a blocker the user lands on Check Now.
    if (session_.settings().First_Start)
        showPage(FirstStartPage);
    else if (session_.Update_Available && session_.Install_Blocker.isEmpty())
        showPage(AvailablePage);
    else
        showPage(CheckNowPage);
    // The status text is reset on every opening, dropping whatever an earlier run left there.
    status_->setText(UpdateMessages::MightBeAvailable);
    // A title "Main" gives "Main - Check for Update"; an empty one gives just "Check for Update".
    setWindowTitle(titleText.isEmpty() ? QStringLiteral("Check for Update")
                                       : titleText + QStringLiteral(" - Check for Update"));
    FormShow();
    exec();
}

void UpdateDialog::ShowProxySettingDialog()
{
    // -1 tells leaveProxyPage to close the dialog instead of going back to a page.
    Proxy_Return_Page = -1;
    FormShow();
    proxy_->load();
    showPage(ProxyPage);
    exec();
}

void UpdateDialog::openProxyPage()
{
    // Remembers the current page so that leaving the proxy page returns to it.
    Proxy_Return_Page = currentPage();
    // load() runs on every opening, before the page is shown.
    proxy_->load();
    showPage(ProxyPage);
}

void UpdateDialog::leaveProxyPage()
{
    // The proxy page may have changed the start-up check.
    FormShow();
    // Opened through ShowProxySettingDialog: either proxy button closes the whole dialog.
    if (Proxy_Return_Page < 0)
        QDialog::accept();
    else
        showPage(Proxy_Return_Page);
}

void UpdateDialog::CheckforUpdateBtnClick()
{
    // Nothing has been changed yet, so returning leaves the dialog as it was.
    if (!session_.Update_Initialized) {
        prompter_.error(UpdateMessages::NotInitialized);
        return;
    }
    status_->setText(UpdateMessages::Checking);
    // repaint draws the new text at once instead of at the next pass of the event loop.
    status_->repaint();
    // While Silent_Check is set, onProgress ignores progress reports.
    Silent_Check = true;
    Quiet_Errors = false;
    // Cleared so that a failure of this check can be shown, once.
    Error_Shown = false;
    flow_ = Flow::Checking;
    // Stays disabled until onChecked, onFailed or finishUpdate enables it again.
    checkNow_->setEnabled(false);
    client_.configure(session_.Transfer_Settings());
    client_.check();
}

void UpdateDialog::UpdateNowBtnClick()
{
    if (!session_.Update_Initialized) {
        prompter_.error(UpdateMessages::NotInitialized);
        return;
    }
    availableCancel_->setEnabled(false);
    updateNow_->setEnabled(false); // one update at a time
    Silent_Check = false;
    Quiet_Errors = false;
    Error_Shown = false;
    // 0 means no step has been answered yet in this run.
    Step_Result = 0;
    flow_ = Flow::Preparing;
    // The files on offer are those of a check made now, whatever an earlier check saw.
    client_.configure(session_.Transfer_Settings());
    client_.check();
}

void UpdateDialog::onChecked(bool available)
{
    // A blocker is only recorded when an update exists; no update clears it.
    session_.Install_Blocker = available ? client_.installBlocker() : QString();
    // This applies in any flow that is not Idle: the update stays recorded as available, and the
    // user is sent to Check Now with a message naming the blocker.
    if (available && !session_.Install_Blocker.isEmpty() && flow_ != Flow::Idle) {
        // Told before anything is downloaded; there is no "Update Now" for this user.
        flow_ = Flow::Idle;
        Silent_Check = false;
        session_.Update_Available = true;
        checkNow_->setEnabled(true);
        availableCancel_->setEnabled(true);
        updateNow_->setEnabled(true);
        status_->setText(UpdateMessages::Available);
        showPage(CheckNowPage);
        prompter_.information(UpdateMessages::OwnerMustInstall(session_.Install_Blocker));
        return;
    }
    // A plain check: a found update opens the update page, otherwise the user is told there is
    // none.
    if (flow_ == Flow::Checking) {
        flow_ = Flow::Idle;
        Silent_Check = false;
        checkNow_->setEnabled(true);
        session_.Update_Available = available;
        if (available) {
            status_->setText(UpdateMessages::Available);
            showPage(AvailablePage);
        } else {
            status_->setText(UpdateMessages::MightBeAvailable);
            prompter_.information(UpdateMessages::NoUpdate);
        }
    } else if (flow_ == Flow::Preparing) {
        // Preparing goes on to fetch the texts. flow_ stays Preparing until onTexts.
        session_.Update_Available = available;
        if (available) {
            client_.fetchTexts();
            return;
        }
        // No update is left to install: Update Now is usable again and the user is back on Check
        // Now.
        flow_ = Flow::Idle;
        availableCancel_->setEnabled(true);
        updateNow_->setEnabled(true);
        status_->setText(UpdateMessages::MightBeAvailable);
        prompter_.information(UpdateMessages::NoUpdate);
        showPage(CheckNowPage);
    }
}

void UpdateDialog::onTexts(const QString& whatsNew, const QString& license)
{
    // Texts arriving after a cancel or failure are dropped.
    if (flow_ != Flow::Preparing)
        return;
    // Kept until stepNext leaves the what's-new page, where an empty license skips the license
    // page.
    license_ = license;
    if (!whatsNew.isEmpty()) {
        whatsNew_->setPlainText(whatsNew);
        showPage(WhatsNewPage);
        return;
    }
    // With no what's-new text, the page is made current only so that stepNext takes its
    // WhatsNewPage case and moves straight on to the license or the files.
    showPage(WhatsNewPage);
    stepNext();
}

void UpdateDialog::stepNext()
{
    // Set by every Next, Restart Now included.
    Step_Result = 1;
    switch (currentPage()) {
    case WhatsNewPage:
        // With an empty license the case falls through to building the file list.
        if (!license_.isEmpty()) {
            accept_->setChecked(false);
            licenseNext_->setEnabled(false);
            licenseText_->setPlainText(license_);
            showPage(LicensePage);
            return;
        }
        [[fallthrough]];
    case LicensePage: {
        // The list is rebuilt from the client on each entry, with every file ticked.
        files_->clear();
        for (const UpdateFileEntry& f : client_.filesToUpdate()) {
            auto* item = new QListWidgetItem(f.name, files_);
            item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setCheckState(Qt::Checked);
        }
        // An empty file list leaves Next disabled.
        updateFilesNext();
        showPage(FilesPage);
        return;
    }
    case FilesPage:
        startDownload();
        return;
    case RestartPage:
        restartNow();
        return;
    // Other pages have no Next step.
    default:
        return;
    }
}

void UpdateDialog::updateFilesNext()
{
    // Each checked item adds a bool, which counts as 1.
    int ticked = 0;
    for (int i = 0; i < files_->count(); ++i)
        ticked += files_->item(i)->checkState() == Qt::Checked;
    filesNext_->setEnabled(ticked > 0);
}

void UpdateDialog::startDownload()
{
    QStringList names;
    for (int i = 0; i < files_->count(); ++i)
        if (files_->item(i)->checkState() == Qt::Checked)
            names << files_->item(i)->text();
    // With nothing ticked the files page stays as it is.
    if (names.isEmpty())
        return;
    fileCount_->setText(QString::number(names.size()));
    activeFile_->clear();
    // A 0 to 100 range holds the empty bar until the first progress report sets the real size.
    progress_->setRange(0, 100);
    progress_->setValue(0);
    flow_ = Flow::Downloading;
    showPage(DownloadPage);
    client_.download(names);
}

void UpdateDialog::onProgress(const QString& name, qint64 size, qint64 position)
{
    // Reports outside a download, or during a silent check, never touch the page.
    if (flow_ != Flow::Downloading || Silent_Check)
        return;
    activeFile_->setText(QStringLiteral("Downloading ") + QFileInfo(name).fileName());
    // The bar counts in KiB above 2 GiB so that its int range holds any listed size.
    const int shift = size > std::numeric_limits<int>::max() ? 10 : 0;
    // A 3 GiB file, 3221225472 bytes, gives a range of 3145728. A size of 0 still gives a range of
    // 0 to 1, and the position is clamped to the size before shifting.
    progress_->setRange(0, int(std::max<qint64>(size >> shift, 1)));
    progress_->setValue(int(std::min(position, size) >> shift));
}

void UpdateDialog::onDownloaded()
{
    if (flow_ != Flow::Downloading)
        return;
    // The dialog now waits on the restart page for Restart Now or Cancel.
    flow_ = Flow::Restarting;
    showPage(RestartPage);
}

void UpdateDialog::stepCancel()
{
    // 2 records Cancel as the answer to the current step.
    Step_Result = 2;
    finishUpdate();
    QDialog::reject();
}

void UpdateDialog::finishUpdate()
{
    if (flow_ != Flow::Idle)
        client_.cancel(); // also drops whatever was downloaded
    // The flow is reset even when nothing ran, so the buttons below are always enabled again.
    flow_ = Flow::Idle;
    Silent_Check = false;
    checkNow_->setEnabled(true);
    availableCancel_->setEnabled(true);
    updateNow_->setEnabled(true);
}

void UpdateDialog::abortUpdate()
{
    // Any answer but Yes leaves the download running.
    if (prompter_.ask(Prompter::Kind::Confirmation, UpdateMessages::AbortQuestion,
                      Prompter::Yes | Prompter::Cancel) != Prompter::Yes)
        return;
    // Quiet_Errors keeps showStatusError from reporting anything that follows the cancel.
    Quiet_Errors = true;
    finishUpdate();
    QDialog::reject();
}

void UpdateDialog::reject()
{
    // The frame's close box and Escape end the run the same way a page's Cancel does.
    Step_Result = 2;
    finishUpdate();
    QDialog::reject();
}

void UpdateDialog::restartNow()
{
    // The staged manifest is read and the program folder checked for writing before anything
    // closes. Either failure fills why and is reported as FileReplace.
    std::vector<UpdateFileEntry> files;
    QString why;
    if (!UpdateStaging::readManifest(client_.stagingFolder(), &files, &why) ||
        !UpdateInstaller::CheckWritable(session_.programFolder(), files, &why)) {
        showStatusError(UpdateError::FileReplace, why);
        return;
    }
    // A null host cannot start an installer, so the failure is reported at once.
    if (!restart_) {
        showStatusError(UpdateError::Spawning, QStringLiteral("no installer"));
        return;
    }
    // Abort on the save question keeps the program running and the download staged.
    if (!restart_->prepareToClose())
        return;
    const QString journal = UpdateInstaller::JournalPath(session_.dataFolder());
    const QStringList args = UpdateInstaller::InstallerArguments(
        session_.programFolder(), client_.stagingFolder(), journal, restart_->lockFile,
        restart_->restartProgram, restart_->restartArguments);
    // Marked before the installer starts: one that ends before its first word is still told of.
    if (!UpdateInstaller::MarkBegun(session_.programFolder(), client_.stagingFolder(), journal, &why)) {
        showStatusError(UpdateError::FileReplace, why);
        return;
    }
    if (!restart_->startInstaller(restart_->installerProgram, args)) {
        QFile::remove(journal);
        // The journal given to MarkBegun is removed again before the failure is reported.
        showStatusError(
            UpdateError::Spawning,
            QStringLiteral("the installer %1 could not be started").arg(restart_->installerProgram));
        return;
    }
    // Idle is set before closing, so neither accept nor the destructor cancels the client and
    // drops the staged files.
    flow_ = Flow::Idle;
    QDialog::accept();
    restart_->quit();
}

void UpdateDialog::onFailed(UpdateError code, const QString& cause)
{
    // Failures that arrive after a cancel or a finished run are ignored.
    if (flow_ == Flow::Idle)
        return;
    flow_ = Flow::Idle;
    Silent_Check = false;
    checkNow_->setEnabled(true);
    availableCancel_->setEnabled(true);
    updateNow_->setEnabled(true);
    showStatusError(code, cause);
}

void UpdateDialog::showStatusError(UpdateError code, const QString& cause)
{
    // Nothing is shown if errors are quiet, one was already shown, or the code has no status text.
    // Otherwise the run ends and the dialog closes after the message.
    if (Quiet_Errors || Error_Shown || UpdateMessages::StatusText(code).isEmpty())
        return;
    Error_Shown = true;
    finishUpdate();
    client_.cancel();
    prompter_.error(UpdateMessages::AbortedMessage(code, cause));
    QDialog::reject();
}
