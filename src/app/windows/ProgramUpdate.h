#pragma once

#include "app/AutoUpdateSettings.h"
#include "app/NetworkUpdateClient.h"
#include "app/UpdateSession.h"
#include "app/UpdateStartupCheck.h"

#include <QObject>
#include <memory>

class Prompter;
class UpdateDialog;
class UpdateRestartHost;
class QWidget;
struct Database_Record;
template <typename T> class RecordList;

// The automatic update as the main window uses it: set up when the window first shows, the
// start-up check (with the first-start page), "Check for Update" and the proxy page. It owns the
// update dialog and two clients, one for the dialog and one for the start-up check, so that the two
// never meet.
class ProgramUpdate : public QObject
{
    Q_OBJECT

public:
    // restart: the program's side of "Restart Now" (close question, installer, orderly end); its
    // installer, lock and restart fields are filled with the program's own when left empty.
    ProgramUpdate(AutoUpdateSettings& settings, Prompter& prompter, UpdateRestartHost& restart,
                  QWidget* dialogParent, QString programFolder, QString dataFolder);
    ~ProgramUpdate() override;

    // Run first when the program starts, before anything reads the program folder: settles an update
    // install that was cut short. False when something could not be restored (initialize() says so).
    static bool RecoverInterruptedInstall(const QString& dataFolder, const QString& programFolder,
                                          QString* error = nullptr);
    // The user's private data folder for the update (staging, journal, "update.log"); empty when it
    // cannot be made private.
    static QString DefaultDataFolder();

    // Sets the update up with the build's server and, when the active drive database names its own
    // control file, that one. An install that failed or was rolled back since the last run is
    // reported here, in one error box.
    void initialize(const RecordList<Database_Record>& databases, const QString& activeDatabase);

    // The start-up check: the first-start page when due, then the silent check; ends with
    // updateAvailable(bool), at most 10 s later.
    void startupCheck();

    // "Check for Update".
    void ShowUpdateDialog();
    void ShowProxySettingDialog();

    bool Check_On_Startup() const { return session_.settings().Check_On_Startup; }
    UpdateSession& session() { return session_; }
    UpdateDialog& dialog() { return *dialog_; }

signals:
    void updateAvailable(bool available);

private:
    Prompter& prompter_;
    UpdateSession session_;
    NetworkUpdateClient dialogClient_;
    NetworkUpdateClient startupClient_;
    std::unique_ptr<UpdateDialog> dialog_;
    UpdateStartupCheck startup_;
};
