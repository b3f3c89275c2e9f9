#pragma once

#include "datamodel/OneBasedList.h"
#include "datamodel/SignalList.h"
#include "monitoring/MonitorPanelCore.h"
#include "monitoring/MonitoringReports.h"
#include "monitoring/ShownDrive.h"

#include <QDialog>
#include <array>
#include <functional>
#include <optional>

class DigitalDisplay;
class MeterScalingDialog;
class MonitorReader;
class Project;
class Prompter;
class QAction;
class ReportExportPage;
struct ReportOutputServices;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTimer;
class Ribbon;
class RoundGauge;
class SettingsSection;
struct Drive_Prm_Array;
struct Drive_Series_Rec;
struct MeterScaling;

// The monitor panel: four chosen monitors of the current drive on round gauges and digital
// displays, polled while it runs, with a demo mode. Shown modally by the main window, which
// first sets No_Project_Active.
class MonitorPanelDialog : public QDialog, private MeterView
{
    Q_OBJECT

public:
    // The reader reads the project's current drive; the series list names its identity.
    MonitorPanelDialog(Project& project, MonitorReader& reader, Prompter& prompter, MeterScaling& scaling,
                       SettingsSection& scaleSettings, const RecordList<Drive_Series_Rec>& seriesList,
                       QWidget* parent = nullptr);
    ~MonitorPanelDialog() override;

    // Written by the main window before every showing.
    bool No_Project_Active = false;
    // Opens a help topic ("Monitor_Panel").
    std::function<void(const QString&)> help;

    MonitorPanelCore& core() { return core_; }

    // The handlers, for the window's controls and for tests.
    void FormShow();
    void START1Click();
    void STOPBClick();
    void ExitButtonClick();
    void DemoModeClick();
    void ScaleClick(int meter);
    void MonSigChange(int meter);
    void StatusBarTimer();
    void HELPClick();

    // Where the panel's report goes (layouts, mail, dialogs); until set, its commands do nothing.
    void setReportOutputs(const ReportOutputServices& services);
    // The report commands; each wants an open project.
    void PreviewClick();
    void print1Click();
    void Export1Click();
    void MonitorOverviewButtonClick();
    MonitorReportSnapshot reportSnapshot() const;
    ReportExportPage* reportPage() const { return reportPage_; }

    // The chooser, gauge and display of meter n (1..4).
    QComboBox* chooser(int meter) const;
    RoundGauge* gauge(int meter) const;
    DigitalDisplay* display(int meter) const;
    QAction* action(const QString& name) const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    // MeterView
    void resetMeter(int meter) override;
    void setUpMeter(int meter, const MeterSetup& setup) override;
    void showMeterValue(int meter, double value) override;
    void markMeterStale(int meter) override;
    void zeroGauges() override;
    void pump() override;

    void build();
    bool noActiveProject();
    void applyColours(int meter);
    void setChoosersEnabled(bool enabled);
    void onRunEnded();
    bool online() const;
    // The monitor a chooser names now (0: none).
    int chosenMonitor(int meter) const;

    MonitorReader& reader_;
    Prompter& prompter_;
    MeterScaling& scaling_;
    MonitorPanelCore core_;
    MeterScalingDialog* scaleDialog_;
    // The current drive, or nullptr without an open project.
    Drive_Prm_Array* record() const;

    Project& project_;
    const RecordList<Drive_Series_Rec>& seriesList_;
    std::optional<ShownDrive> shown_;
    SignalMap map_;
    std::array<int, MonitorPanelCore::Meters> Monitor_Signal{1, 1, 1, 1};

    Ribbon* ribbon_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    ReportExportPage* reportPage_ = nullptr;
    std::array<QComboBox*, 4> choosers_{};
    std::array<RoundGauge*, 4> gauges_{};
    std::array<DigitalDisplay*, 4> displays_{};
    QLabel* statusPanel1_ = nullptr;
    QLabel* statusPanel2_ = nullptr;
    QTimer* statusTimer_ = nullptr;
    QAction* start_ = nullptr;
    QAction* stop_ = nullptr;
    QAction* demo_ = nullptr;
};
