#pragma once

#include "monitoring/MonitorPanelCore.h"
#include "monitoring/windows/PanelDialog.h"

#include <array>

class MeterScalingDialog;
class RoundGauge;
class SettingsSection;
struct MeterScaling;

// The monitor panel: four chosen monitors of the current drive on round gauges and digital
// displays, polled while it runs, with a demo mode.
class MonitorPanelDialog : public PanelDialog, private MeterView
{
    Q_OBJECT

public:
    // The reader reads the project's current drive; the series list names its identity.
    MonitorPanelDialog(Project& project, MonitorReader& reader, Prompter& prompter, MeterScaling& scaling,
                       SettingsSection& scaleSettings, const RecordList<Drive_Series_Rec>& seriesList,
                       QWidget* parent = nullptr);
    ~MonitorPanelDialog() override;

    MonitorPanelCore& core() { return core_; }

    // The handlers, for the window's controls and for tests (the shared ones in PanelDialog).
    void FormShow() override;
    void START1Click() override;
    void STOPBClick() override;
    void ExitButtonClick() override;
    void DemoModeClick();
    void ScaleClick(int meter);
    void StatusBarTimer() override;

    // Where the panel's report goes (layouts, mail, dialogs); until set, its commands do nothing.
    void setReportOutputs(const ReportOutputServices& services);
    MonitorReportSnapshot reportSnapshot() const;

    // The gauge of meter n (1..4).
    RoundGauge* gauge(int meter) const;

protected:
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
    QWidget* buildMeterPage();

    MeterScaling& scaling_;
    MonitorPanelCore core_;
    MeterScalingDialog* scaleDialog_;
    std::array<int, MonitorPanelCore::Meters> Monitor_Signal{1, 1, 1, 1};

    std::array<RoundGauge*, 4> gauges_{};
    QAction* demo_ = nullptr;
};
