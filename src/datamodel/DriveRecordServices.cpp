#include "datamodel/DriveRecordServices.h"

#include "datamodel/ParameterChange.h"
#include "datamodel/ParameterLookups.h"
#include "datamodel/ParameterUnit.h"
#include "datamodel/SelectionListLoader.h"
#include "datamodel/UserParameterList.h"

namespace {

class Standard : public DriveRecordServices
{
public:
    bool ApplyParameterUnit(Drive_Prm_Array& d, int index, int which) override
    {
        return ::ApplyParameterUnit(d, index, which);
    }
    bool LoadSelectionList(Drive_Prm_Array& d, int index, int which, Prompter& prompter) override
    {
        return ::LoadSelectionList(d, index, which, ActiveParameterDatabase(), prompter);
    }
    void RebuildUserParameterList(Drive_Prm_Array& d) override { ::RebuildUserParameterList(d); }
    bool ApplyParameterChange(Drive_Prm_Array& d, int index, int newValue, int progressSteps,
                              const QString& statusText) override
    {
        ScriptChanges.Progress_Steps = progressSteps;
        return ::ApplyParameterChange(d, index, newValue, ApplyShowProgress, statusText);
    }
};

} // namespace

DriveRecordServices& StandardDriveRecordServices()
{
    static Standard services;
    return services;
}
