#pragma once

#include "app/UpdateClient.h"

#include <QDialog>

class Prompter;
class ProxySettingsPage;
class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class UpdateRestartHost;
class UpdateSession;

// The automatic update dialog: the first-start notification, "Check Now", and the steps of an
// update (what's new, license, files, download, restart), plus the proxy page. It drives an
// UpdateClient and moves from page to page on the client's signals; it never waits in a loop.
class UpdateDialog : public QDialog
{
    Q_OBJECT

public:
    enum Page
    {
        FirstStartPage = 0,
        CheckNowPage = 1,
        AvailablePage = 2,
        WhatsNewPage = 3,
        LicensePage = 4,
        FilesPage = 5,
        DownloadPage = 6,
        RestartPage = 7,
        ProxyPage = 8,
    };

    // restart may be null: "Restart Now" then reports that the installer could not be started.
    UpdateDialog(UpdateSession& session, UpdateClient& client, Prompter& prompter, UpdateRestartHost* restart,
                 QWidget* parent = nullptr);
    ~UpdateDialog() override;

    // Opens the dialog modally on the page that fits: the first-start page while it is due, the
    // update page after a check found one that this user can install, else "Check Now".
    void ShowUpdateDialog(const QString& title = {});
    // Only the proxy page, modally; either button closes the dialog.
    void ShowProxySettingDialog();

    int currentPage() const;

    bool Silent_Check = false;
    bool Quiet_Errors = false;
    bool Error_Shown = false;
    int Step_Result = 0; // 0 waiting, 1 Next, 2 Cancel
    int Proxy_Return_Page = 0;

public slots:
    void reject() override; // the frame's close box and Escape: cancel whatever runs, close

private:
    enum class Flow
    {
        Idle,
        Checking,  // "Check Now"
        Preparing, // "Update Now": the check again, then the texts
        Downloading,
        Restarting,
    };

    void build();
    QWidget* firstStartPage();
    QWidget* checkNowPage();
    QWidget* availablePage();
    QWidget* whatsNewPage();
    QWidget* licensePage();
    QWidget* filesPage();
    QWidget* downloadPage();
    QWidget* restartPage();
    void showPage(int page);
    void FormShow();

    void CheckforUpdateBtnClick();
    void UpdateNowBtnClick();
    void openProxyPage();
    void leaveProxyPage();
    void stepNext();
    void stepCancel();
    void abortUpdate();
    void restartNow();
    void updateFilesNext();
    void startDownload();
    void finishUpdate();

    void onChecked(bool available);
    void onTexts(const QString& whatsNew, const QString& license);
    void onProgress(const QString& name, qint64 size, qint64 position);
    void onDownloaded();
    void onFailed(UpdateError code, const QString& cause);
    void showStatusError(UpdateError code, const QString& cause);

    UpdateSession& session_;
    UpdateClient& client_;
    Prompter& prompter_;
    UpdateRestartHost* restart_;
    Flow flow_ = Flow::Idle;
    QString license_;

    QStackedWidget* pages_ = nullptr;
    QRadioButton* r1_ = nullptr;
    QRadioButton* r2_ = nullptr;
    QLabel* status_ = nullptr;
    QCheckBox* checkOnStartup_ = nullptr;
    QPushButton* checkNow_ = nullptr;
    QPushButton* availableCancel_ = nullptr;
    QPushButton* updateNow_ = nullptr;
    QPlainTextEdit* whatsNew_ = nullptr;
    QPlainTextEdit* licenseText_ = nullptr;
    QCheckBox* accept_ = nullptr;
    QPushButton* licenseNext_ = nullptr;
    QListWidget* files_ = nullptr;
    QPushButton* filesNext_ = nullptr;
    QLabel* activeFile_ = nullptr;
    QLabel* fileCount_ = nullptr;
    QProgressBar* progress_ = nullptr;
    ProxySettingsPage* proxy_ = nullptr;
};
