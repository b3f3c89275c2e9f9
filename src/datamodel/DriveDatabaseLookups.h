#pragma once

#include "datamodel/ParameterLookups.h"

#include <QString>

// The lookups on the active drive database (MAINDB), in the derived tables of the series and
// software version last prepared.

// The derived-table prefix of the prepared series and version (SeriesName + "_" + Version). The
// preparation sets it only when it succeeds, so a failed preparation for another series leaves the
// lookups of the current drive record working. Empty until then.
void SetLookupTablePrefix(const QString& prefix);
QString LookupTablePrefix();

class DriveDatabaseLookups : public ParameterDatabase
{
public:
    bool CountChangeParamValRows(int id, int setVal, int grpVal, int16_t& count) override;
    bool ReadChangeParamValRows(int id, int setVal, int grpVal, int16_t capacity,
                                ChangeParamValRow* rows) override;
    bool ReadParamSelectRows(int selectId, std::vector<ParamSelectRow>& rows) override;
    QString LastError() const override { return lastError_; }

private:
    bool Failed(const QString& error);
    QString lastError_;
};
