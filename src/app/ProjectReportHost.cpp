/*
 * Adapts the open project to the parameter report. Everything is held by reference, so each call
 * reads the project, catalogue and preferences as they are at that moment, not as they were at
 * construction.
 */
#include "app/ProjectReportHost.h"

#include "app/Preferences.h"
#include "datamodel/Project.h"
#include "datamodel/SeriesCatalogue.h"

ProjectReportHost::ProjectReportHost(const Project& project, const RecordList<Drive_Series_Rec>& catalogue,
                                     const Preferences& preferences, QObject* parent)
    : QObject(parent), project_(project), catalogue_(catalogue), preferences_(preferences)
{}

bool ProjectReportHost::isProjectActive() const
{
    return project_.Project_Active;
}

std::optional<ParameterReportSource> ProjectReportHost::reportSource() const
{
    // No source while no project is open, so the report has nothing to print.
    if (!project_.Project_Active)
        return std::nullopt;
    const Drive_Prm_Array& drive = project_.currentRecord();
    const Drive_network& net = project_.Drive_Net;
    // The series is looked up by the current drive's series index; the access level comes from the
    // preferences' factory mode flag.
    return ParameterReportSource{drive,
                                 catalogue_.find(drive.Series_Index),
                                 net.Project_Name,
                                 net.User_Name,
                                 net.Project_Info,
                                 preferences_.Factory_Mode_Access};
}
