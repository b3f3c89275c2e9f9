#pragma once

#include "app/FactoryAccess.h"
#include "app/ProgramSetup.h"

#include <QDialog>
#include <functional>
#include <map>

class AutoUpdateSettings;
class Prompter;
class SettingsBackend;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class LinkLabel;

// "Program Properties": the preferences. Created once at start-up, when it loads every preference
// into the fields other windows read; shown modally from the main window. "&Accept" writes
// everything back and reloads the fields; "&Cancel" or closing keeps the fields as they were.
class PreferencesDialog : public QDialog
{
    Q_OBJECT

public:
    PreferencesDialog(Preferences& prefs, AutoUpdateSettings& update,
                      const RecordList<Database_Record>& databases, SettingsBackend& settings,
                      Prompter& prompter, QWidget* parent = nullptr);

    // The current drive series' factory access value, for the access-code dialog.
    FactoryAccessValue factoryAccessValue;
    // Sounds when the access-code dialog refuses a code (the system's beep unless replaced).
    std::function<void()> beep;
    // The last access-code dialog accepted a code (false until one did).
    bool PasswordAccepted = false;
    // Ticking "Factory Mode Access" asks for the code only while this is on; off while the window
    // loads the box from the settings.
    bool PasswordPrompt = true;

    // Each opening (run by showing the window).
    void FormShow();
    // "&Accept".
    void SaveClick();

    QCheckBox* box(const QString& name) const;
    // The display name of the chosen database (quoted when the database is out of date).
    QString DatabaseSelectionText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void buildPages();
    QWidget* addPage(const QString& name, const QString& caption);
    void L15Click(bool checked);
    void URLClick();
    void showDatabase(int index);
    void selectDatabase(const QString& fileName);
    void updatePasswordLabel();

    Preferences& prefs_;
    AutoUpdateSettings& update_;
    Prompter& prompter_;
    ProgramSetup setup_;
    std::map<QString, QCheckBox*> boxes_;
    QTabWidget* pages_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLabel* passwordDisabled_ = nullptr;
    QLineEdit* scanNodes_ = nullptr;
    QComboBox* databases_ = nullptr;
    QLabel* version_ = nullptr;
    QLabel* info_ = nullptr;
    LinkLabel* proxyLink_ = nullptr;
};
