#pragma once

#include "app/ParameterReportHost.h"
#include "datamodel/OneBasedList.h"

#include <QObject>

class Project;
struct Drive_Series_Rec;
struct Preferences;

// The parameter report's view of the open project: its current drive with that drive's series in
// the catalogue, the names and the information, printed at the access level the preferences give. "&Edit
// Parameter" is passed on as a signal for the parameter grid.
class ProjectReportHost : public QObject, public ParameterReportHost
{
    Q_OBJECT

public:
    ProjectReportHost(const Project& project, const RecordList<Drive_Series_Rec>& catalogue,
                      const Preferences& preferences, QObject* parent = nullptr);

    bool isProjectActive() const override;
    std::optional<ParameterReportSource> reportSource() const override;
    void editSelectedParameter() override { emit editParameterRequested(); }

signals:
    void editParameterRequested();

private:
    const Project& project_;
    const RecordList<Drive_Series_Rec>& catalogue_;
    const Preferences& preferences_;
};
