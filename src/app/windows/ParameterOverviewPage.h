#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

class InitializeDriveDialog;
class ModifiedSelectionDialog;
class ParameterFilter;
struct ParameterFilterCriteria;
class ParameterReportPanel;
class ParameterSearchDialog;
class ParameterTableModel;
class Project;
class Prompter;
class QLabel;
class QLineEdit;
class QModelIndex;
class QTableView;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class SingleParameterDialog;
class DriveDatabase;
struct Drive_Prm_Array;
struct Preferences;

// The main window's page " Parameters ": the group tree, the parameter grid with the report tabs
// above it, the search edit, the colour legend and the quick buttons, and the dialogs the page
// opens (parameter editor, initialize, search, modified-parameter choice).
class ParameterOverviewPage : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        Project& project;
        DriveDatabase& database;
        Prompter& prompter;
        const Preferences& preferences;
        // The report tabs (placed above the grid; may be none).
        ParameterReportPanel* report = nullptr;
        // Transfers on the current drive; true on success.
        std::function<bool(const std::vector<int>& parameters)> writeParameterList = {};
        std::function<bool(int parameter, uint16_t value)> writeSingleParameter = {};
        // The main window's read-all command.
        std::function<void()> readAllParameters = {};
        // Navigation of the main window.
        std::function<void()> showParametersPage = {};
        std::function<void()> showOperationsPage = {};
        std::function<void()> showWelcomePage = {};
        std::function<void(const QString& topic)> help = {};
    };

    explicit ParameterOverviewPage(Services services, QWidget* parent = nullptr);
    ~ParameterOverviewPage() override;

    // Fields of the page.
    bool Rebuild_Rows = true;
    bool Regroup_On_Click = false;
    int Modified_Mode = 0;

    // Called by the main window.
    void Initialize_parameter_tree();
    void Update_Parameter_Table(int groupIndex, int mode, bool rebuild);
    void Set_Filter_Overview(bool withSearch);
    void Clear_Parameter_Overview();
    void clear_drive_setting_overview();
    void show_drive_setting_overview();
    void clear_and_enable_search();
    void ParameterOverviewClick();
    void FindParametersClick();
    void FindParametersMenuClick() { FindParametersClick(); }
    void Edit_ParameterClick();
    void InitializeClick();
    // Redraws the flagged rows of the selected group (after a compare or a read).
    void refreshOverview();
    // Selects the first group of the tree and shows it.
    void selectFirstGroup();
    // The start-up chooser's overview choice: a later tree click does not regroup.
    void clearRegroupOnClick() { Regroup_On_Click = false; }

    // Handlers.
    void ParameterGroupTreeChange();
    void ParameterGroupTreeClick(bool clickedSelectedNode);
    void ParameterCellClick(const QModelIndex& index);
    void ParameterCellDblClick(const QModelIndex& index);
    void SearchEditPropertiesChange();
    void SearchEditExit();
    void display_parameter_group(int parameterIndex);

    // The parts, for the main window's wiring and for tests.
    QTreeWidget* groupTree() const { return ParameterGroupTree; }
    QTableView* grid() const { return PRMGRID; }
    QLineEdit* searchEdit() const { return SearchEdit; }
    ParameterTableModel& model() const { return *model_; }
    ParameterFilter& filter() const { return *filter_; }
    QString masterCaption() const;
    bool driveSettingShown() const { return driveSettingShown_; }
    SingleParameterDialog& editDialog() const { return *editDialog_; }
    InitializeDriveDialog& initializeDialog() const { return *initializeDialog_; }
    ParameterSearchDialog& searchDialog() const { return *searchDialog_; }
    ModifiedSelectionDialog& modifiedSelection() const { return *modifiedSelection_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Drive_Prm_Array& drive() const;
    int selectedGroup() const;
    bool isModifiedGroup(int groupIndex) const;
    // Sizes the shown columns to the grid's width: each as wide as its widest text where the room
    // allows, the name taking what is left (see FitColumnWidths). The texts are measured when the
    // rows are rebuilt or columns come and go; a resize only shares the width out again.
    void measureColumns();
    void fitColumns();
    // Takes the texts of rows redrawn into the widths wanted; true when one of them is cut now.
    bool widenForRows(int first, int last);
    int cellTextMargin() const;
    void setBusy(bool busy);
    // Sets what the grid shows and keeps the search edit in step with it.
    void showFilter(const ParameterFilterCriteria& criteria);
    void driveRecordRebuilt(int drive);

    Services services_;
    ParameterTableModel* model_;
    ParameterFilter* filter_;
    QTreeWidget* ParameterGroupTree = nullptr;
    QTableView* PRMGRID = nullptr;
    QLineEdit* SearchEdit = nullptr;
    QLabel* groupName_ = nullptr;
    QLabel* pleaseWait_ = nullptr;
    SingleParameterDialog* editDialog_ = nullptr;
    InitializeDriveDialog* initializeDialog_ = nullptr;
    ParameterSearchDialog* searchDialog_ = nullptr;
    ModifiedSelectionDialog* modifiedSelection_ = nullptr;
    bool driveSettingShown_ = false;
    struct ColumnNeeds
    {
        std::vector<int> columns; // the shown columns, in order
        std::vector<int> wanted;
        std::vector<int> minimum;
        size_t stretch = 0; // the name's position among them
    };
    ColumnNeeds columns_;
    bool pressedOnSelected_ = false;
};
