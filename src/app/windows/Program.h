#pragma once

#include "app/AutoUpdateSettings.h"
#include "app/Preferences.h"
#include "app/ProgramLinkPreferences.h"
#include "datamodel/DriveDatabase.h"
#include "datamodel/ProgramFolders.h"
#include "datamodel/windows/DatabaseProgressWindow.h"

#include <QString>
#include <memory>

class DocumentOpener;
class MailSender;
class MainWindow;
class PreferencesDialog;
class Project;
class Prompter;
class SerialLink;
class SerialPortEnumerator;
class SettingsBackend;
class SplashWindow;

// The program as the user gets it: the drive databases opened under the splash, then every
// window and service made once and connected. main() only handles the arguments, the single
// instance and the event loop; tests build a Program with their own settings store, prompter and
// serial link and work its real main window.
class Program
{
public:
    // What the program is given from outside (every reference outlives the program).
    struct Environment
    {
        SettingsBackend& settings;
        Prompter& prompter;
        SerialLink& serial;
        // The machine's serial ports, which the setup window offers.
        const SerialPortEnumerator& ports;
        ProgramFolders folders;
        // The update's private data folder and the single instance's lock file, which the update's
        // installer waits for.
        QString updateDataFolder;
        QString instanceLock;
        // Null: the desktop's own.
        DocumentOpener* opener = nullptr;
        MailSender* mail = nullptr;
    };

    explicit Program(Environment environment);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Opens the active drive database under the splash, then builds and connects the windows.
    // False when the program must end (the user has been told why).
    bool assemble();
    // Shows the main window and runs its first showing with the start-up file.
    void show(const QString& startupFile);

    // Null before assemble() has built them.
    MainWindow* mainWindow() const;
    Project* project() const;
    DriveDatabase& database() { return database_; }
    Preferences& preferences() { return preferences_; }
    // Null before assemble().
    PreferencesDialog* preferencesWindow() const { return preferencesWindow_.get(); }

private:
    struct Parts;

    Environment env_;
    DriveDatabase database_;
    DatabaseProgressWindow ddb_;
    Preferences preferences_;
    AutoUpdateSettings update_;
    ProgramLinkPreferences linkPreferences_;
    std::unique_ptr<PreferencesDialog> preferencesWindow_;
    std::unique_ptr<SplashWindow> splash_;
    std::unique_ptr<Parts> parts_;
};
