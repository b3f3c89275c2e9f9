#pragma once

#include "app/ParameterEditing.h"
#include "datamodel/DropDownList.h"

#include <QDialog>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

struct Drive_Prm_Array;
class DriveDatabase;
class QComboBox;
class QDialogButtonBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

// What the two parameter editors share: one page with the controls of one parameter, made anew
// for every use and found again through the dialog's own map, and a button box whose default
// button Enter presses (Escape cancels).
class ParameterEditorDialog : public QDialog
{
    Q_OBJECT

public:
    int Parameter_Index = 1;
    // Sounds when a number edit refuses a key or a text (the system's beep unless replaced).
    std::function<void()> beep;

    // The controls of one parameter (valid during one use).
    struct Controls
    {
        QLabel* label = nullptr;
        QLineEdit* edit = nullptr;
        QComboBox* combo = nullptr;
        QLabel* ext = nullptr;
        DropDownList list;
        ParameterEditKind kind;
        QString lastAccepted; // the edit's last accepted text of this use
        int acceptedRaw = 0;  // the raw value accepted from the edit
        bool accepted = false;
        bool refused = false; // the last leave-check replaced the text
    };
    const Controls* controlsOf(int parameterIndex) const;

    void Get_Field_Data(int parameterIndex);
    // The leave-check of a number edit: the text becomes the formatted value, the broken range end,
    // or the last accepted text; "ERROR" for a control of no parameter. Returns the parse result.
    int CheckRange(QLineEdit* edit);
    // The leave-check of an editable combo: as CheckRange, but a text that is not a number stays.
    int CheckRange_ComboEdit(QComboBox* combo);
    // Runs the leave-check of the control that has the focus; its parse result (0 when none).
    int checkFocusedControl();
    // Runs the leave-check of the focused control; true when it or an earlier check since the
    // last call replaced a text, which the user should see before anything is saved.
    bool leaveCheckRefused();

signals:
    void helpRequested(const QString& topic);

protected:
    ParameterEditorDialog(bool initialize, QWidget* parent);
    // Rebuilds the page for the record's Current_Parameter; false when it names no parameter.
    bool fillPage(Drive_Prm_Array& record);
    bool eventFilter(QObject* watched, QEvent* event) override;
    Controls* controls(int parameterIndex);
    virtual void controlChanged() {}

    // Adds a button of the dialog's box with its role.
    QPushButton* addButton(const char* name, const QString& caption, const QString& hint, int role);
    // Opens at the documented size unless the page needs more room.
    void fitToPage(int documentedHeight);

    Drive_Prm_Array* record_ = nullptr;
    QTabWidget* ParameterTabs = nullptr;
    QDialogButtonBox* Panel2 = nullptr;
    QPushButton* Help_Button = nullptr;
    QPushButton* CancelButton = nullptr;
    std::map<int, Controls> controls_;

private:
    bool initialize_;
};

// "Single Parameter Overview": sets one parameter's working value and, online, writes it and the
// parameters the change altered to the drive.
class SingleParameterDialog : public ParameterEditorDialog
{
    Q_OBJECT

public:
    struct Services
    {
        std::function<bool()> editTwoButtons = [] { return false; };
        // Writes the listed parameters of the current drive; true on success.
        std::function<bool(const std::vector<int>&)> writeParameterList = [](const std::vector<int>&) {
            return false;
        };
    };

    // Values are set through the database's dependency processing.
    SingleParameterDialog(DriveDatabase& database, Services services, QWidget* parent = nullptr);

    bool Value_Saved = false;
    bool Value_Written = false;
    std::vector<int> Written_Parameters; // the list the last successful write sent

    void FillControls(Drive_Prm_Array& record);
    int Save_Field_Data(int parameterIndex);
    int SaveControls();
    void SavePrmButtonClick();
    void WriteToDriveClick();

    QPushButton* writeButton() const { return WriteToDrive; }
    QPushButton* saveButton() const { return SavePrmButton; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // A refusal the user can mend in the dialog: range, list or number.
    static bool mendable(int result) { return result >= 1 && result <= 3; }

    DriveDatabase& database_;
    Services services_;
    QPushButton* WriteToDrive = nullptr;
    QPushButton* SavePrmButton = nullptr;
};

// "Initialize Drive (Online)": chooses the value written to the drive's initialize parameter.
class InitializeDriveDialog : public ParameterEditorDialog
{
    Q_OBJECT

public:
    explicit InitializeDriveDialog(QWidget* parent = nullptr);

    uint16_t Init_Value = 0;
    bool Value_Set = false;

    void FillControls(Drive_Prm_Array& record);
    void Save_Field_Data(int parameterIndex);
    void ComboChanged();
    void SetButtonClick();

    QPushButton* setButton() const { return SetButton; }

protected:
    void showEvent(QShowEvent* event) override;
    void controlChanged() override;

private:
    bool hasValue() const;
    QPushButton* SetButton = nullptr;
};
