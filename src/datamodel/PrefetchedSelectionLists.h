#pragma once

#include "datamodel/ParameterLookups.h"

#include <QHash>
#include <vector>

class DriveDatabase;

// The selection lists of a whole derived ParamSelect table, read with one query, for the loader
// that reads up to 2000 lists one after the other. Lists it could not read, and the ChangeParamVal
// lookups, are answered by the lookups it replaces. While it lives it is the database's lookups.
class PrefetchedSelectionLists : public ParameterDatabase
{
public:
    PrefetchedSelectionLists(DriveDatabase& database, const QString& paramSelectTable);
    ~PrefetchedSelectionLists() override;
    PrefetchedSelectionLists(const PrefetchedSelectionLists&) = delete;
    PrefetchedSelectionLists& operator=(const PrefetchedSelectionLists&) = delete;

    bool CountChangeParamValRows(int id, int setVal, int grpVal, int16_t& count) override;
    bool ReadChangeParamValRows(int id, int setVal, int grpVal, int16_t capacity,
                                ChangeParamValRow* rows) override;
    bool ReadParamSelectRows(int selectId, std::vector<ParamSelectRow>& rows) override;
    QString LastError() const override { return replaced_.LastError(); }

private:
    DriveDatabase& database_;
    ParameterDatabase& replaced_;
    ParameterDatabase* installedBefore_;
    bool read_ = false;
    QHash<int, std::vector<ParamSelectRow>> lists_; // rows of each SelectID in the table's order
};
