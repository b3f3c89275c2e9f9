#pragma once

#include "app/ParameterReport.h"

#include <optional>

// What the parameter report's commands need of the program: whether a project is open, the open
// project's report source, and the parameter editor of the grid.
class ParameterReportHost
{
public:
    virtual ~ParameterReportHost() = default;

    virtual bool isProjectActive() const = 0;
    // The open project's report source (the current drive and its series); nothing without one.
    virtual std::optional<ParameterReportSource> reportSource() const = 0;
    // "&Edit Parameter": edit the parameter selected in the grid.
    virtual void editSelectedParameter() = 0;
};
