/*
 * Keeps the grid's cached rows in step with the drive record and serves them to views.
 * ParameterFilter sits on top and decides each row through AcceptsParameterRow. update either
 * resets the whole model or walks the parameters alongside the cache. In the second case it
 * rebuilds or refreshes only the rows that changed and emits one dataChanged per contiguous run of
 * them. Each path clears the Refresh flag of every parameter it visits, so a flag set elsewhere is
 * consumed by the next update.
 */
#include "app/ParameterTableModel.h"

#include "datamodel/DriveRecord.h"

void ParameterTableModel::update(Drive_Prm_Array& drive, bool rebuild)
{
    if (!rebuild) {
        int inGroups = 0;
        for (const PRM_Rec& p : drive.Parameters)
            inGroups += p.In_Groups ? 1 : 0;
        // The incremental pass indexes rows_ by position, so a changed count of in-group
        // parameters must force a rebuild; otherwise it would read past rows_ or leave stale rows
        // behind.
        rebuild = inGroups != static_cast<int>(rows_.size());
    }
    if (rebuild) {
        // The reset brackets the clear and refill so that attached views and the filter drop every
        // index they hold.
        beginResetModel();
        rows_.clear();
        rows_.reserve(static_cast<size_t>(drive.Parameter_Count()));
        for (int i = 1; i <= drive.Parameter_Count(); ++i) {
            PRM_Rec& p = drive.Parameters[i];
            if (p.In_Groups)
                rows_.push_back(BuildParameterRow(drive, i));
            // The flag is also cleared for parameters outside the groups, so it cannot linger
            // until they join.
            p.Refresh = false;
        }
        endResetModel();
        return;
    }
    int row = 0;
    int runStart = -1;
    // Emits one signal covering rows runStart to end-1 across all columns, then closes the run.
    // For example, changed rows 2, 3, 4 and 7 give two signals: rows 2–4 and row 7.
    auto flush = [&](int end) {
        if (runStart >= 0)
            emit dataChanged(index(runStart, 0), index(end - 1, ParameterColumnCount - 1));
        runStart = -1;
    };
    for (int i = 1; i <= drive.Parameter_Count(); ++i) {
        PRM_Rec& p = drive.Parameters[i];
        if (!p.In_Groups) {
            p.Refresh = false;
            continue;
        }
        ParameterRow& cached = rows_[static_cast<size_t>(row)];
        // With the same count but different membership, the cached row can hold another parameter;
        // it is then built anew instead of refreshed.
        if (p.Refresh || cached.Index != i) {
            p.Refresh = false;
            if (cached.Index != i)
                cached = BuildParameterRow(drive, i);
            else
                RefreshParameterRow(drive, cached);
            if (runStart < 0)
                runStart = row;
        } else {
            // An unchanged row ends any open run.
            flush(row);
        }
        ++row;
    }
    // Closes a run that reaches the last row.
    flush(row);
}

void ParameterTableModel::clear()
{
    beginResetModel();
    rows_.clear();
    endResetModel();
}

int ParameterTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ParameterTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ParameterColumnCount;
}

QVariant ParameterTableModel::data(const QModelIndex& index, int role) const
{
    // Indexes beyond the cache or the column count yield an empty QVariant instead of reading past
    // rows_.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= ParameterColumnCount)
        return {};
    const ParameterRow& row = rows_[static_cast<size_t>(index.row())];
    if (role == Qt::DisplayRole)
        return ParameterCellText(row, index.column());
    if (role == TintRole)
        return static_cast<int>(ParameterCellTint(row, index.column()));
    return {};
}

QVariant ParameterTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < ParameterColumnCount)
        return ParameterColumnCaption(section);
    // Vertical headers and other roles fall back to the base class.
    return QAbstractTableModel::headerData(section, orientation, role);
}

void ParameterFilter::setCriteria(const ParameterFilterCriteria& criteria)
{
    criteria_ = criteria;
    // Every source row is judged again under the new criteria.
    invalidateFilter();
}

bool ParameterFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const auto* model = qobject_cast<const ParameterTableModel*>(sourceModel());
    // A source that is not a ParameterTableModel, a child index or a row past the cache is
    // rejected.
    if (!model || sourceParent.isValid() || sourceRow >= model->rowCount())
        return false;
    return AcceptsParameterRow(model->parameterRow(sourceRow), criteria_);
}
