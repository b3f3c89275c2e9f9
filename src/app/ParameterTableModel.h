#pragma once

#include "app/ParameterGrid.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <vector>

// The rows of the parameter grid: one cached row of texts per parameter in the groups, in index
// order. A rebuild writes every row; an update recomputes only the rows whose parameter has its
// Refresh flag set and announces just those rows.
class ParameterTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The cell's CellTint (as an int) for the view's colours.
    static constexpr int TintRole = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;

    // Fills (rebuild) or refreshes the rows from the drive record and clears the Refresh flags of
    // every parameter visited. A record that no longer matches the rows is rebuilt.
    void update(Drive_Prm_Array& drive, bool rebuild);
    void clear();

    const ParameterRow& parameterRow(int row) const { return rows_[static_cast<size_t>(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<ParameterRow> rows_;
};

// The rows the grid shows: one predicate over the cached row texts.
class ParameterFilter : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setCriteria(const ParameterFilterCriteria& criteria);
    const ParameterFilterCriteria& criteria() const { return criteria_; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    ParameterFilterCriteria criteria_;
};
