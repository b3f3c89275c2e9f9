#pragma once

#include "datamodel/ParameterLookups.h"

#include <QString>

class DriveDatabase;

// The lookups on a drive database's connection, in the derived tables its LookupTablePrefix names
// (those of the series and software version last prepared).
class DriveDatabaseLookups : public ParameterDatabase
{
public:
    explicit DriveDatabaseLookups(DriveDatabase& database) : database_(database) {}
    bool CountChangeParamValRows(int id, int setVal, int grpVal, int16_t& count) override;
    bool ReadChangeParamValRows(int id, int setVal, int grpVal, int16_t capacity,
                                ChangeParamValRow* rows) override;
    bool ReadParamSelectRows(int selectId, std::vector<ParamSelectRow>& rows) override;
    QString LastError() const override { return lastError_; }

private:
    bool Failed(const QString& error);
    QString Table(const char* kind) const;
    DriveDatabase& database_;
    QString lastError_;
};
