#include "drivelink/DriveIdentityChanges.h"

#include "datamodel/DriveIdentityScripts.h"
#include "datamodel/PrepareDriveData.h"

namespace {

class DatabaseIdentityChanges : public DriveIdentityChanges
{
public:
    bool PrepareDriveData(int row) override { return ::PrepareDriveData(row, true); }
    bool ChangeInitMode(int row, int index) override { return ::ChangeInitMode(row, index); }
    bool ChangeControlMethod(int row, int index) override { return ::ChangeControlMethod(row, index); }
    bool ChangeDriveModel(int row, int index) override { return ::ChangeDriveModel(row, index); }
};

} // namespace

DriveIdentityChanges& ProjectIdentityChanges()
{
    static DatabaseIdentityChanges changes;
    return changes;
}
