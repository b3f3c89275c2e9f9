/*
 * Builds a modal dialog that lists pending parameter changes in a read-only grid and asks the user
 * to accept or cancel all of them at once. ConfirmChanges refills the grid through Fill and then
 * runs exec, so one dialog object can serve every change. A hidden last column carries each row's
 * parameter index next to the visible texts. An event filter on the grid raises it when the
 * pointer enters.
 */
#include "datamodel/windows/RelatedParametersDialog.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

RelatedParametersDialog::RelatedParametersDialog(QWidget* parent)
    : QDialog(parent), grid_(new QTableWidget(this)), text_(new QLabel(this)), accept_(new QPushButton(this)),
      cancel_(new QPushButton(this))
{
    setObjectName(QStringLiteral("frmScriptEngineChanges"));
    setWindowTitle(QStringLiteral("Related Parameters"));
    setModal(true);

    grid_->setObjectName(QStringLiteral("Grid"));
    // The seven header labels must stay in the order of the Column enum, because Fill writes cells
    // by those column numbers.
    grid_->setColumnCount(ColumnCount);
    grid_->setHorizontalHeaderLabels({QStringLiteral("No."), QStringLiteral("Parameter"),
                                      QStringLiteral("Program Setting"), QStringLiteral("New Setting"),
                                      QStringLiteral("Info (Program)"), QStringLiteral("Info (New)"),
                                      QStringLiteral("Index")});
    // The index column stays hidden. It only carries data for code that reads the grid back.
    grid_->setColumnHidden(ColIndex, true);
    grid_->verticalHeader()->hide();
    // No edit triggers keep every cell read-only, and a click selects the whole row.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->horizontalHeader()->setStretchLastSection(true);
    // The dialog watches the grid's own events; see eventFilter.
    grid_->installEventFilter(this);

    text_->setObjectName(QStringLiteral("InfoLabel"));
    text_->setWordWrap(true);
    text_->setText(QStringLiteral(
        "As a result of internal parameter dependencies, the following parameter(s) will be set to the 'New "
        "Setting' as shown in the table above. Press Accept to continue and save proposed changes or Cancel "
        "to "
        "abort operation."));

    accept_->setObjectName(QStringLiteral("AcceptButton"));
    accept_->setText(QStringLiteral("&Accept"));
    accept_->setToolTip(QStringLiteral("Accept"));
    // As the default button, Accept is pressed by Enter.
    accept_->setDefault(true);
    cancel_->setObjectName(QStringLiteral("CancelButton"));
    cancel_->setText(QStringLiteral("&Cancel"));
    cancel_->setToolTip(QStringLiteral("Discard changes"));
    // The buttons are connected directly to accept and reject. The button box below only lays them
    // out, and its own accepted and rejected signals are left unconnected.
    connect(accept_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(accept_, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancel_, QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    layout->addWidget(text_);
    layout->addWidget(buttons);
    resize(760, 360);
}

// Escape or closing the window also ends exec as Rejected, so those give false as well.
bool RelatedParametersDialog::ConfirmChanges(const std::vector<ChangeListRow>& rows)
{
    Fill(rows);
    return exec() == QDialog::Accepted;
}

void RelatedParametersDialog::Fill(const std::vector<ChangeListRow>& rows)
{
    // clearContents deletes the old items but keeps the headers. setRowCount then trims or extends
    // the grid, so a shorter list leaves no stale rows, and an empty list shows an empty grid.
    grid_->clearContents();
    grid_->setRowCount(static_cast<int>(rows.size()));
    int r = 0;
    for (const ChangeListRow& row : rows) {
        // The array follows the Column order up to ColIndex, so the loop fills columns 0 to 5 from
        // it.
        const QString cells[] = {row.No,         row.Parameter,   row.ProgramSetting,
                                 row.NewSetting, row.InfoProgram, row.InfoNew};
        for (int c = 0; c < ColIndex; ++c)
            grid_->setItem(r, c, new QTableWidgetItem(cells[c]));
        auto* index = new QTableWidgetItem;
        // The index is stored as a number under DisplayRole rather than converted to text.
        index->setData(Qt::DisplayRole, row.ParameterIndex);
        grid_->setItem(r, ColIndex, index);
        ++r;
    }
    // Columns are sized after every refill, so their widths follow the current rows.
    grid_->resizeColumnsToContents();
}

bool RelatedParametersDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The pointer over the grid brings it in front of the other controls.
    if (watched == grid_ && event->type() == QEvent::Enter)
        grid_->raise();
    // Every event is passed on; the filter never consumes one.
    return QDialog::eventFilter(watched, event);
}
