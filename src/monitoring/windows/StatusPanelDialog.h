#pragma once

#include "monitoring/StatusPanelCore.h"
#include "monitoring/windows/PanelDialog.h"

#include <array>
#include <vector>

class Lamp;
class QTabWidget;

// The status and fault panel: the drive's main status lamps, one lamp per digital input and
// output, eight chosen monitors on displays and the fault history rows, polled while it runs.
class StatusPanelDialog : public PanelDialog, private StatusView
{
    Q_OBJECT

public:
    // The reader reads the project's current drive; the series list names its identity.
    StatusPanelDialog(Project& project, MonitorReader& reader, Prompter& prompter,
                      const RecordList<Drive_Series_Rec>& seriesList, QWidget* parent = nullptr);
    ~StatusPanelDialog() override;

    StatusPanelCore& core() { return core_; }

    void FormShow() override;
    void START1Click() override;
    void STOPBClick() override;
    void ExitButtonClick() override;
    void BitBtn2Click(); // "Update"
    void StatusBarTimer() override;

    // Where the panel's report goes (layouts, mail, dialogs); until set, its commands do nothing.
    void setReportOutputs(const ReportOutputServices& services);
    StatusReportSnapshot reportSnapshot() const;

    // Main lamps 0..4: RUN, REV, READY, FAULT, DATASET.
    Lamp* mainLamp(int lamp) const;
    const std::vector<Lamp*>& ioLamps() const { return ioLamps_; }
    const std::vector<QLabel*>& ioLabels() const { return ioLabels_; }
    // Fault row k's three labels: name, code, message.
    const std::vector<std::array<QLabel*, 3>>& faultLabels() const { return faultLabels_; }
    QLabel* updatingLabel() const { return updating_; }

protected:
    void reject() override;

private:
    // StatusView
    void setMainLamp(int lamp, LampState state) override;
    void setIoLamp(int row, LampState state) override;
    void resetDisplay(int display) override;
    void setUpDisplay(int display, const QString& unitsText, int precision) override;
    void showDisplayValue(int display, double value) override;
    void markDisplayStale(int display) override;
    void setFaultRow(int row, const QString& code, const QString& name) override;
    void showUpdating(bool on) override;
    void pump() override;

    void build();
    QWidget* buildStatusSheet();
    QWidget* buildFaultSheet();
    void create_io_active_record();
    void create_faultstatus_active_record();

    StatusPanelCore core_;
    std::array<int, StatusPanelCore::Displays> Status_Signal{1, 1, 1, 1, 1, 1, 1, 1};

    QTabWidget* sheets_ = nullptr;
    std::array<Lamp*, 5> mainLamps_{};
    QGridLayout* ioGrid_ = nullptr;
    QGridLayout* faultGrid_ = nullptr;
    std::vector<Lamp*> ioLamps_;
    std::vector<QLabel*> ioLabels_;
    std::vector<std::array<QLabel*, 3>> faultLabels_;
    QLabel* updating_ = nullptr;
};
