/*
 * Holds one process-wide catalogue pointer; AppCatalogue answers from the installed one, or from a
 * static catalogue that finds nothing while none is installed.
 */
#include "datamodel/DriveCatalogue.h"

namespace {

// Until the catalogue is read nothing is found.
class EmptyCatalogue : public DriveCatalogue
{
public:
    int FindModel(int, int) const override { return 0; }
    int FindControlMethod(int, int) const override { return 0; }
    int FindInitMode(int, int) const override { return 0; }
    std::optional<int> FactoryAccessValue(int) const override { return std::nullopt; }
    std::optional<UnitFields> FindUnit(int) const override { return std::nullopt; }
};

const DriveCatalogue* installed = nullptr;

} // namespace

const DriveCatalogue& AppCatalogue()
{
    static const EmptyCatalogue empty;
    return installed ? *installed : empty;
}

void SetAppCatalogue(const DriveCatalogue* catalogue)
{
    // Only the pointer is kept, so the catalogue must outlive its installation; nullptr returns to
    // the empty one.
    installed = catalogue;
}
