#pragma once

#include <QDialog>

// "New Project...": what to do first with a project just set up. Startup_Task is -1 until a task
// is chosen, then 2 to 7.
class StartupTaskDialog : public QDialog
{
    Q_OBJECT

public:
    explicit StartupTaskDialog(QWidget* parent = nullptr);

    enum Task
    {
        None = -1,
        ParameterOverview = 2,
        ReadAll = 3,
        PrintParameters = 4,
        TrendRecorder = 5,
        MonitorSignals = 6,
        StatusAndFaults = 7,
    };
    int Startup_Task = None;

    void choose(int task);

protected:
    void showEvent(QShowEvent* event) override;
};
