#include "datamodel/DependencyEngine.h"

namespace {

// Until the interpreter is installed no script runs and no selection list is reloaded.
class NoDependencies : public DependencyEngine
{
public:
    int ExecuteScript(Drive_Prm_Array&, int, const ProgressCallback&) override { return 0; }
    SelectionReload LoadSelectionList(Drive_Prm_Array&, int, int) override { return SelectionReload::NotLoaded; }
};

DependencyEngine* installed = nullptr;

} // namespace

DependencyEngine& AppDependencyEngine()
{
    static NoDependencies none;
    return installed ? *installed : none;
}

void SetAppDependencyEngine(DependencyEngine* engine)
{
    installed = engine;
}
