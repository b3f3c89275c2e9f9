#pragma once

#include <QString>

#include <functional>

struct Drive_Prm_Array;

// How reloading a selection list from the drive database ended.
enum class SelectionReload {
    Loaded,
    NotLoaded,     // the index is not loaded or SELECTID is below 1; the list is untouched
    DatabaseError, // the query failed
};

// The dependency-script interpreter and the selection-list loader, as applying a change uses them.
class DependencyEngine
{
public:
    using ProgressCallback = std::function<void(const QString&)>;

    virtual ~DependencyEngine() = default;

    // Runs the parameter's dependency script against the record's working values; 0 when it ran
    // without error (or there is nothing to run), else the interpreter's result code. progress is
    // called once each time a script text starts.
    virtual int ExecuteScript(Drive_Prm_Array& record, int parameterIndex, const ProgressCallback& progress) = 0;
    // Reloads the parameter's selection list for its SELECTID, both read and written with which
    // (0 working, 1 committed).
    virtual SelectionReload LoadSelectionList(Drive_Prm_Array& record, int parameterIndex, int which) = 0;
};

// The engine applying a change uses.
DependencyEngine& AppDependencyEngine();
// Installs an engine (nullptr: the program's own again).
void SetAppDependencyEngine(DependencyEngine* engine);
