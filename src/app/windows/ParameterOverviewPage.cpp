/*
 * Builds the parameters page and keeps it in step with the project's current drive. Tree
 * selections go through ParameterGroupTreeChange to Update_Parameter_Table, which refreshes the
 * table model and sets a group filter on the proxy the grid shows. Search text sets an overview
 * filter instead, and showFilter keeps the search edit matching whatever the grid shows. Project
 * signals rebuild, refresh or clear the page. A double click or Edit opens the single-parameter
 * dialog, or the initialize dialog for one edit type. Column widths are measured from the texts of
 * all rows and shared out to the viewport's width on every resize. Regroup_On_Click, Rebuild_Rows,
 * Modified_Mode and pressedOnSelected_ carry state between the handlers.
 */
#include "app/windows/ParameterOverviewPage.h"

#include "app/ColumnWidths.h"
#include "app/ParameterTableModel.h"
#include "app/Preferences.h"
#include "app/windows/ParameterEditDialogs.h"
#include "app/windows/ParameterReportPanel.h"
#include "app/windows/ParameterSearchDialogs.h"
#include "datamodel/DriveRecord.h"
#include "datamodel/ParameterAccess.h"
#include "datamodel/Project.h"
#include "platform/Prompter.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Shown by find, edit and initialize whenever they need an active project and none is open.
const QString NoProject = QStringLiteral("There is currently no project active!");

// Draws the cells in the colours the row's values call for.
class TintDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Runs after the base class has filled the option from the model, so the tint overrides the
    // style's default palette. CellTint::Plain leaves the style's colours as they are.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const auto tint = static_cast<CellTint>(index.data(ParameterTableModel::TintRole).toInt());
        // Both the normal and the highlighted text colour are set, so a selected row keeps the
        // tint's text colour.
        auto text = [option](const QColor& c) {
            option->palette.setColor(QPalette::Text, c);
            option->palette.setColor(QPalette::HighlightedText, c);
        };
        switch (tint) {
        case CellTint::RedWhite:
            option->backgroundBrush = QColor(Qt::red);
            text(Qt::white);
            break;
        case CellTint::YellowBlack:
            option->backgroundBrush = QColor(Qt::yellow);
            text(Qt::black);
            break;
        case CellTint::Grey:
            text(QColor(128, 128, 128));
            break;
        case CellTint::White:
            text(Qt::white);
            break;
        case CellTint::Plain:
            break;
        }
    }
};

// The legend label is filled with the colour name it is given. Red gets white text and any other
// colour black, matching the RedWhite and YellowBlack cell tints.
QLabel* LegendBox(const QString& text, const QString& colour, QWidget* parent)
{
    auto* box = new QLabel(text, parent);
    box->setAlignment(Qt::AlignCenter);
    box->setMinimumWidth(60);
    box->setStyleSheet(
        QStringLiteral("background: %1; color: %2; border: 1px solid #808080; padding: 1px 6px;")
            .arg(colour, colour == QLatin1String("red") ? QStringLiteral("white") : QStringLiteral("black")));
    return box;
}

} // namespace

ParameterOverviewPage::ParameterOverviewPage(Services services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), model_(new ParameterTableModel(this)),
      filter_(new ParameterFilter(this))
{
    setObjectName(QStringLiteral("Parameters"));
    filter_->setSourceModel(model_);

    ParameterGroupTree = new QTreeWidget(this);
    ParameterGroupTree->setObjectName(QStringLiteral("ParameterGroupTree"));
    ParameterGroupTree->setHeaderHidden(true);
    ParameterGroupTree->setMinimumWidth(220);
    // The viewport's presses are filtered to record, before itemClicked arrives, whether the press
    // landed on the item already current.
    ParameterGroupTree->viewport()->installEventFilter(this);

    auto* right = new QWidget(this);
    auto* column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // The report panel is optional; without it, the group caption sits at the top of the column.
    if (services_.report)
        column->addWidget(services_.report);

    auto* master = new QLabel(QStringLiteral("Parameter Groups"), right);
    master->setObjectName(QStringLiteral("GroupName"));
    master->setAlignment(Qt::AlignCenter);
    master->setStyleSheet(
        QStringLiteral("background: #dde6f2; border: 1px solid #a0b0c8; font-weight: bold;"));
    column->addWidget(master);
    groupName_ = new QLabel(right);
    groupName_->setObjectName(QStringLiteral("ParameterGroup"));
    groupName_->setStyleSheet(QStringLiteral("padding: 2px 6px; font-weight: bold;"));
    column->addWidget(groupName_);

    PRMGRID = new QTableView(right);
    PRMGRID->setObjectName(QStringLiteral("PRMGRID"));
    PRMGRID->setModel(filter_);
    // The grid never edits in place; values change only through the dialogs opened by a double
    // click or Edit.
    PRMGRID->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PRMGRID->setSelectionBehavior(QAbstractItemView::SelectRows);
    PRMGRID->setSelectionMode(QAbstractItemView::SingleSelection);
    PRMGRID->verticalHeader()->hide();
    PRMGRID->verticalHeader()->setDefaultSectionSize(PRMGRID->fontMetrics().height() + 6);
    PRMGRID->setItemDelegate(new TintDelegate(PRMGRID));
    PRMGRID->setWordWrap(false);
    // The columns fill the grid's width (fitColumns); the user can still drag any of them.
    PRMGRID->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Viewport resize events reach eventFilter, which shares the width out again without measuring
    // texts.
    PRMGRID->viewport()->installEventFilter(this);
    // DriveSetting and Description2 start in whatever state IsParameterColumnVisible gives and are
    // switched later by the drive-setting methods.
    for (int c = 0; c < ParameterColumnCount; ++c)
        PRMGRID->setColumnHidden(c, !IsParameterColumnVisible(c));
    // A reset replaces every row, so the widths are measured again from the captions up and
    // replace any widths the user dragged.
    connect(model_, &QAbstractItemModel::modelReset, this, &ParameterOverviewPage::measureColumns);
    connect(model_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) {
                // Values redrawn after a read or an edit may be longer than any before; only then
                // are the widths shared out again (the user's own widths stay otherwise).
                if (widenForRows(from.row(), to.row()))
                    fitColumns();
            });
    column->addWidget(PRMGRID, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Active Search:"), right));
    SearchEdit = new QLineEdit(right);
    SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
    SearchEdit->setMaxLength(60);
    SearchEdit->setMinimumWidth(200);
    // A press on the edit reruns its search, and losing focus runs SearchEditExit (see
    // eventFilter).
    SearchEdit->installEventFilter(this);
    bottom->addWidget(SearchEdit);
    bottom->addSpacing(16);
    bottom->addWidget(new QLabel(QStringLiteral("Working Value Modified:"), right));
    bottom->addWidget(LegendBox(QStringLiteral("Default"), QStringLiteral("red"), right));
    bottom->addWidget(LegendBox(QStringLiteral("Drive"), QStringLiteral("yellow"), right));
    bottom->addStretch(1);
    pleaseWait_ = new QLabel(QStringLiteral("Please wait...."), right);
    pleaseWait_->setObjectName(QStringLiteral("PleaseWait"));
    pleaseWait_->hide();
    bottom->addWidget(pleaseWait_);
    // The helper captures right, bottom and this by reference and is used only while the
    // constructor runs. Each button calls its action only when the action is set, so an empty
    // Services function gives a button that does nothing.
    auto quick = [&](const char* name, const QString& text, const QString& hint, std::function<void()> act) {
        auto* b = new QToolButton(right);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(hint);
        connect(b, &QToolButton::clicked, this, [act = std::move(act)] {
            if (act)
                act();
        });
        bottom->addWidget(b);
    };
    // The panel pointer is copied into the lambdas, so with no panel the E-mail and PDF buttons do
    // nothing.
    ParameterReportPanel* report = services_.report;
    quick("MailQuickButton", QStringLiteral("E-mail"), QStringLiteral("Email Active Parameter List"),
          [report] {
              if (report)
                  report->MailQuickButtonClick();
          });
    quick("PDFQuickButton", QStringLiteral("PDF"), QStringLiteral("Export Active Parameter List to PDF File"),
          [report] {
              if (report)
                  report->PDFClick();
          });
    quick("OperationsQuickButton", QStringLiteral("Operations"), QStringLiteral("Parameter Operations"),
          services_.showOperationsPage);
    quick("WelcomeQuickButton", QStringLiteral("Welcome"), QStringLiteral("Welcome Menu"),
          services_.showWelcomePage);
    column->addLayout(bottom);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(ParameterGroupTree);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 900});
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(splitter);

    // Edit_Two_Buttons is read at each call rather than copied here, so a changed preference takes
    // effect in the dialog. Writes go through the page's writeParameterList, and without one they
    // report failure.
    editDialog_ = new SingleParameterDialog(services_.database,
                                            {[this] { return services_.preferences.Edit_Two_Buttons; },
                                             [this](const std::vector<int>& list) {
                                                 return services_.writeParameterList
                                                            ? services_.writeParameterList(list)
                                                            : false;
                                             }},
                                            this);
    initializeDialog_ = new InitializeDriveDialog(this);
    searchDialog_ = new ParameterSearchDialog(this);
    modifiedSelection_ = new ModifiedSelectionDialog(this);
    // Help requests from both editors go to services_.help and are dropped when no help function
    // is set.
    for (ParameterEditorDialog* d : {static_cast<ParameterEditorDialog*>(editDialog_),
                                     static_cast<ParameterEditorDialog*>(initializeDialog_)})
        connect(d, &ParameterEditorDialog::helpRequested, this, [this](const QString& topic) {
            if (services_.help)
                services_.help(topic);
        });

    // A null current item, as after the tree is cleared, shows nothing.
    connect(ParameterGroupTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (current)
            ParameterGroupTreeChange();
    });
    // itemClicked follows the press that eventFilter recorded, so pressedOnSelected_ tells whether
    // the click hit the group already shown.
    connect(ParameterGroupTree, &QTreeWidget::itemClicked, this,
            [this] { ParameterGroupTreeClick(pressedOnSelected_); });
    connect(PRMGRID, &QTableView::clicked, this, &ParameterOverviewPage::ParameterCellClick);
    connect(PRMGRID, &QTableView::doubleClicked, this, &ParameterOverviewPage::ParameterCellDblClick);
    connect(SearchEdit, &QLineEdit::textChanged, this, &ParameterOverviewPage::SearchEditPropertiesChange);

    Project& project = services_.project;
    // A rebuilt record and a change of current drive both redo the page; driveRecordRebuilt
    // ignores any drive that is not current.
    connect(&project, &Project::driveRecordRebuilt, this, &ParameterOverviewPage::driveRecordRebuilt);
    connect(&project, &Project::currentDriveChanged, this, &ParameterOverviewPage::driveRecordRebuilt);
    // Only a change on the current drive, with groups in the tree, redraws the grid.
    connect(&project, &Project::parameterValuesChanged, this, [this](int drive) {
        if (drive == services_.project.Current_Drive && ParameterGroupTree->topLevelItemCount() > 0)
            refreshOverview();
    });
    // The edit is emptied with signals blocked so that clearing it does not start a search, and it
    // stays disabled until a drive is shown.
    connect(&project, &Project::projectClosed, this, [this] {
        Clear_Parameter_Overview();
        const QSignalBlocker block(SearchEdit);
        SearchEdit->clear();
        SearchEdit->setEnabled(false);
        clear_drive_setting_overview();
    });
    SearchEdit->setEnabled(project.Project_Active);
}

ParameterOverviewPage::~ParameterOverviewPage() = default;

// The project is asked again on every call, so the page always works on the current drive's
// record.
Drive_Prm_Array& ParameterOverviewPage::drive() const
{
    return services_.project.currentRecord();
}

// Clearing first sets Rebuild_Rows, so the first group shown by the new tree rebuilds the model's
// rows.
void ParameterOverviewPage::driveRecordRebuilt(int driveNumber)
{
    if (driveNumber != services_.project.Current_Drive)
        return;
    Clear_Parameter_Overview();
    Initialize_parameter_tree();
    clear_and_enable_search();
    clear_drive_setting_overview();
}

int ParameterOverviewPage::selectedGroup() const
{
    QTreeWidgetItem* item = ParameterGroupTree->currentItem();
    // The group index is the one Initialize_parameter_tree stored in UserRole; -1 when no item is
    // current.
    return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

bool ParameterOverviewPage::isModifiedGroup(int groupIndex) const
{
    const Drive_Prm_Array& d = drive();
    // Groups are indexed from 1 to Group_Count; any index outside that range is not the modified
    // group.
    return groupIndex >= 1 && groupIndex <= d.Group_Count() &&
           d.Groups[groupIndex].GroupID == ModifiedParametersGroupId;
}

QString ParameterOverviewPage::masterCaption() const
{
    return groupName_->text();
}

// The override cursor is a stack, so each setBusy(true) needs its setBusy(false). repaint draws
// the label immediately, because the work that follows holds the event loop.
void ParameterOverviewPage::setBusy(bool busy)
{
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        pleaseWait_->show();
        pleaseWait_->repaint();
    } else {
        pleaseWait_->hide();
        QApplication::restoreOverrideCursor();
    }
}

void ParameterOverviewPage::Initialize_parameter_tree()
{
    Drive_Prm_Array& d = drive();
    if (d.Group_Count() >= 1) {
        const QSignalBlocker block(ParameterGroupTree);
        ParameterGroupTree->clear();
        std::map<int, QTreeWidgetItem*> nodes;
        // A child is attached through nodes.at, so each parent's placement must come before its
        // children's, or at throws.
        for (const GroupTreePlacement& place : BuildGroupTree(d)) {
            QTreeWidgetItem* item = place.Parent == 0 ? new QTreeWidgetItem(ParameterGroupTree)
                                                      : new QTreeWidgetItem(nodes.at(place.Parent));
            item->setText(0, d.Groups[place.Group].Name);
            item->setData(0, Qt::UserRole, place.Group);
            nodes[place.Group] = item;
        }
    }
    // The first group is selected with signals blocked and then shown by one direct call, so it is
    // shown exactly once.
    if (QTreeWidgetItem* first = ParameterGroupTree->topLevelItem(0)) {
        first->setExpanded(true);
        {
            const QSignalBlocker block(ParameterGroupTree);
            ParameterGroupTree->setCurrentItem(first);
        }
        ParameterGroupTreeChange();
    }
    // After the first group is shown, a click on that same group does not redraw it.
    Regroup_On_Click = false;
}

void ParameterOverviewPage::selectFirstGroup()
{
    QTreeWidgetItem* first = ParameterGroupTree->topLevelItem(0);
    if (!first)
        return;
    {
        const QSignalBlocker block(ParameterGroupTree);
        ParameterGroupTree->setCurrentItem(first);
    }
    ParameterGroupTreeChange();
}

void ParameterOverviewPage::ParameterGroupTreeChange()
{
    const int group = selectedGroup();
    if (group == -1)
        return;
    // Regroup_On_Click and Selected_Group are set even if the user then cancels the
    // modified-selection dialog, which leaves the grid as it was.
    Regroup_On_Click = true;
    drive().Selected_Group = group;
    int mode = 0;
    if (isModifiedGroup(group)) {
        // For the modified group, the mode is fixed while the drive-setting columns are hidden;
        // otherwise the user picks it in the dialog. Ordinary groups use mode 0.
        if (!driveSettingShown_) {
            mode = 2;
        } else {
            if (modifiedSelection_->exec() != QDialog::Accepted)
                return;
            mode = modifiedSelection_->Overview_Selection;
        }
    }
    // Rows are rebuilt only on the first show after a clear; later group changes reuse the rows
    // and change only the filter.
    Update_Parameter_Table(group, mode, Rebuild_Rows);
    Rebuild_Rows = false;
}

void ParameterOverviewPage::ParameterGroupTreeClick(bool clickedSelectedNode)
{
    // A click that changed the selection has run the change already.
    if (!clickedSelectedNode || !Regroup_On_Click)
        return;
    // After a regroup, the flag stays set only for the modified group, so each further click on it
    // asks for the selection again.
    ParameterGroupTreeChange();
    if (!isModifiedGroup(selectedGroup()))
        Regroup_On_Click = false;
}

void ParameterOverviewPage::Update_Parameter_Table(int groupIndex, int mode, bool rebuild)
{
    // The mode is kept so that refreshOverview can reapply the same group filter.
    Modified_Mode = mode;
    setBusy(true);
    Drive_Prm_Array& d = drive();
    model_->update(d, rebuild);
    if (rebuild)
        groupName_->setText(groupIndex >= 1 && groupIndex <= d.Group_Count() ? d.Groups[groupIndex].Name
                                                                             : QString());
    // The group filter gets the factory-access preference along with the group and the mode.
    showFilter(GroupFilter(d, groupIndex, mode, services_.preferences.Factory_Mode_Access));
    setBusy(false);
}

void ParameterOverviewPage::refreshOverview()
{
    if (ParameterGroupTree->topLevelItemCount() == 0)
        return;
    // The shown criteria are read before the model update, so the view the user was in stays. A
    // group view is refiltered with the saved mode because the flagged rows may have changed,
    // while a search view keeps its criteria.
    const ParameterFilterCriteria shown = filter_->criteria();
    model_->update(drive(), false);
    if (shown.kind == ParameterFilterCriteria::Kind::Group)
        showFilter(
            GroupFilter(drive(), shown.GroupIndex, Modified_Mode, services_.preferences.Factory_Mode_Access));
}

void ParameterOverviewPage::Set_Filter_Overview(bool withSearch)
{
    // Without a search, the overview is shown with an empty search text.
    showFilter(OverviewFilter(withSearch ? SearchEdit->text() : QString()));
}

void ParameterOverviewPage::showFilter(const ParameterFilterCriteria& criteria)
{
    filter_->setCriteria(criteria);
    // "Active Search:" names the search the grid shows, and nothing while it shows a group or the
    // whole overview.
    const QString shown =
        criteria.kind == ParameterFilterCriteria::Kind::Overview ? criteria.Search : QString();
    if (SearchEdit->text() != shown) {
        const QSignalBlocker block(SearchEdit);
        SearchEdit->setText(shown);
    }
}

void ParameterOverviewPage::Clear_Parameter_Overview()
{
    Modified_Mode = 0;
    {
        const QSignalBlocker block(ParameterGroupTree);
        ParameterGroupTree->clear();
    }
    // The selected parameter, model, caption and filter are all reset. Rebuild_Rows makes the next
    // table update rebuild the rows.
    services_.project.Selected_Parameter = 0;
    model_->clear();
    groupName_->clear();
    showFilter({});
    Rebuild_Rows = true;
}

void ParameterOverviewPage::clear_drive_setting_overview()
{
    driveSettingShown_ = false;
    // A change in the shown columns invalidates the measured widths, hence the call to
    // measureColumns.
    PRMGRID->setColumnHidden(DriveSetting, true);
    PRMGRID->setColumnHidden(Description2, true);
    measureColumns();
}

void ParameterOverviewPage::show_drive_setting_overview()
{
    driveSettingShown_ = true;
    PRMGRID->setColumnHidden(DriveSetting, false);
    PRMGRID->setColumnHidden(Description2, false);
    measureColumns();
}

int ParameterOverviewPage::cellTextMargin() const
{
    // What the style leaves on either side of a cell's text, and the grid line.
    return 2 * (PRMGRID->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, PRMGRID) + 1) + 1;
}

void ParameterOverviewPage::measureColumns()
{
    columns_ = {};
    for (int c = 0; c < ParameterColumnCount; ++c)
        if (!PRMGRID->isColumnHidden(c))
            columns_.columns.push_back(c);
    QHeaderView* header = PRMGRID->horizontalHeader();
    const int average = PRMGRID->fontMetrics().averageCharWidth();
    // When Title is not shown, stretch stays at the count of shown columns, a position that no
    // column has.
    columns_.stretch = columns_.columns.size();
    for (size_t i = 0; i < columns_.columns.size(); ++i) {
        const int c = columns_.columns[i];
        const int caption = header->sectionSizeHint(c);
        columns_.wanted.push_back(caption);
        // Title is never narrower than its caption or 16 average characters; with a 7 px average,
        // that is at least 112 px.
        columns_.minimum.push_back(c == Title ? std::max(caption, average * 16) : caption);
        if (c == Title)
            columns_.stretch = i;
    }
    // Every row of the drive counts, not only those of the group shown, so that the widths stay
    // when the user goes from group to group.
    widenForRows(0, model_->rowCount() - 1);
    fitColumns();
}

// The wanted widths only grow. The result compares every shown column with its current width, not
// only the columns these rows widened.
bool ParameterOverviewPage::widenForRows(int first, int last)
{
    const QFontMetrics metrics(PRMGRID->font());
    const int margin = cellTextMargin();
    bool cut = false;
    for (size_t i = 0; i < columns_.columns.size(); ++i) {
        const int c = columns_.columns[i];
        int& wanted = columns_.wanted[i];
        // The row range is clamped to the model, so a range beyond it reads no row.
        for (int row = std::max(first, 0); row <= last && row < model_->rowCount(); ++row)
            wanted = std::max(
                wanted, metrics.horizontalAdvance(ParameterCellText(model_->parameterRow(row), c)) + margin);
        cut = cut || wanted > PRMGRID->columnWidth(c);
    }
    return cut;
}

void ParameterOverviewPage::fitColumns()
{
    // The widths come back in the order of columns_.columns and are applied to those column
    // numbers.
    const std::vector<int> widths =
        FitColumnWidths(columns_.wanted, columns_.minimum, columns_.stretch, PRMGRID->viewport()->width());
    for (size_t i = 0; i < widths.size(); ++i)
        PRMGRID->horizontalHeader()->resizeSection(columns_.columns[i], widths[i]);
}

void ParameterOverviewPage::clear_and_enable_search()
{
    // Emptying the edit must not turn the group view into the overview.
    const QSignalBlocker block(SearchEdit);
    SearchEdit->setEnabled(true);
    SearchEdit->clear();
}

void ParameterOverviewPage::SearchEditPropertiesChange()
{
    // An empty text shows the whole overview; any other text shows its search.
    Set_Filter_Overview(!SearchEdit->text().isEmpty());
}

void ParameterOverviewPage::SearchEditExit()
{
    // After leaving the edit, a click on the current group brings that group back in place of the
    // search results.
    Regroup_On_Click = true;
    if (services_.project.Project_Active)
        ParameterGroupTree->setFocus();
}

void ParameterOverviewPage::ParameterOverviewClick()
{
    // This switches to this page and its first report tab, then shows the overview with no search.
    if (services_.showParametersPage)
        services_.showParametersPage();
    repaint();
    if (services_.report)
        services_.report->setCurrentIndex(0);
    Set_Filter_Overview(false);
}

void ParameterOverviewPage::FindParametersClick()
{
    if (!services_.project.Project_Active) {
        services_.prompter.information(NoProject);
        return;
    }
    searchDialog_->exec();
    // The dialog leaves Search_Requested false when it is closed without a search.
    if (!searchDialog_->Search_Requested)
        return;
    ParameterOverviewClick();
    {
        const QSignalBlocker block(SearchEdit);
        SearchEdit->setText(searchDialog_->Search_Text);
    }
    // The text was set with signals blocked, so the search is run explicitly; this also covers a
    // text equal to the old one.
    SearchEditPropertiesChange(); // also when the text is the one already there
    Regroup_On_Click = true;
}

void ParameterOverviewPage::ParameterCellClick(const QModelIndex& index)
{
    // The selection is reset to -1 first, so a row without a positive number in PRMNUM leaves
    // nothing selected. The number comes from the cell's text, not from the model row.
    services_.project.Selected_Parameter = -1;
    bool ok = false;
    const int number = index.siblingAtColumn(PRMNUM).data().toString().toInt(&ok);
    if (ok && number > 0)
        services_.project.Selected_Parameter = number;
}

void ParameterOverviewPage::ParameterCellDblClick(const QModelIndex& index)
{
    bool ok = false;
    // Only a positive parameter number from the PRMNUM column opens an editor.
    const int number = index.siblingAtColumn(PRMNUM).data().toString().toInt(&ok);
    if (ok && number > 0)
        display_parameter_group(number);
}

void ParameterOverviewPage::Edit_ParameterClick()
{
    if (!services_.project.Project_Active) {
        services_.prompter.information(NoProject);
        return;
    }
    if (services_.project.Selected_Parameter > 0)
        display_parameter_group(services_.project.Selected_Parameter);
}

void ParameterOverviewPage::display_parameter_group(int parameterIndex)
{
    Drive_Prm_Array& d = drive();
    // The checks run in order: index in 1..Parameter_Count, a Committed value of 2 refused as
    // read-only, then factory access. An EditType whose last three digits are 6 goes to
    // InitializeClick, which adds its own project and online checks.
    if (parameterIndex < 1 || parameterIndex > d.Parameter_Count())
        return;
    const PRM_Rec& p = d.Parameters[parameterIndex];
    if (p.DISP.Committed == 2) {
        services_.prompter.information(
            QStringLiteral("The selected parameter is read-only and cannot be modified."));
        return;
    }
    if (!IsParameterAccessible(d, parameterIndex, services_.preferences.Factory_Mode_Access)) {
        services_.prompter.information(
            QStringLiteral("To modify this parameter requires factory level access."));
        return;
    }
    if (p.EditType % 1000 == 6) {
        InitializeClick();
        return;
    }
    // FillControls builds the dialog for Current_Parameter, so Current_Parameter must be set
    // first.
    d.Current_Parameter = parameterIndex;
    setBusy(true);
    editDialog_->FillControls(d);
    setBusy(false);
    editDialog_->exec();
    // The rows the edit changed are redrawn in the view the user was in: the search's results stay
    // while the search text stands, rather than the tree's group coming back under it.
    if (editDialog_->Value_Saved || editDialog_->Value_Written)
        services_.project.notifyParameterValuesChanged(services_.project.Current_Drive);
}

void ParameterOverviewPage::InitializeClick()
{
    Project& project = services_.project;
    if (!project.Project_Active) {
        services_.prompter.information(NoProject);
        return;
    }
    Drive_Prm_Array& d = drive();
    if (!d.CommSettings.Drive_Online) {
        services_.prompter.information(QStringLiteral("Communication has not been established with the "
                                                      "drive, click on communication setup to go online."));
        return;
    }
    // The parameter written is the one the record names through SpecialParameter(5); an index
    // outside 1..Parameter_Count does nothing.
    const int index = d.SpecialParameter(5);
    if (index < 1 || index > d.Parameter_Count())
        return;
    d.Current_Parameter = index;
    initializeDialog_->FillControls(d);
    initializeDialog_->exec();
    if (!initializeDialog_->Value_Set)
        return;
    // Nothing is written unless the dialog set a value. A read of all parameters follows only a
    // successful write, and only when the preference and the read-all function are both present.
    const bool written = services_.writeSingleParameter &&
                         services_.writeSingleParameter(index, initializeDialog_->Init_Value);
    if (written && services_.preferences.Read_All_After_Online && services_.readAllParameters)
        services_.readAllParameters();
}

// Press positions are recorded on every press, before itemClicked. A press in the enabled search
// edit reruns its search, bringing the results back after a group view. Events are always passed
// on rather than consumed.
bool ParameterOverviewPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == PRMGRID->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    if (watched == ParameterGroupTree->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        QTreeWidgetItem* item = ParameterGroupTree->itemAt(mouse->position().toPoint());
        pressedOnSelected_ = item && item == ParameterGroupTree->currentItem();
    } else if (watched == SearchEdit) {
        if (event->type() == QEvent::MouseButtonPress && SearchEdit->isEnabled())
            SearchEditPropertiesChange();
        else if (event->type() == QEvent::FocusOut)
            SearchEditExit();
    }
    return QWidget::eventFilter(watched, event);
}
