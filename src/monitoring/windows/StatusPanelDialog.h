#pragma once

#include "datamodel/OneBasedList.h"
#include "datamodel/SignalList.h"
#include "monitoring/MonitoringReports.h"
#include "monitoring/ShownDrive.h"
#include "monitoring/StatusPanelCore.h"

#include <QDialog>
#include <array>
#include <functional>
#include <optional>
#include <vector>

class DigitalDisplay;
class Lamp;
class MonitorReader;
class Project;
class Prompter;
class QAction;
class ReportExportPage;
struct ReportOutputServices;
class QComboBox;
class QGridLayout;
class QLabel;
class QStackedWidget;
class QTabWidget;
class QTimer;
class Ribbon;
struct Drive_Prm_Array;
struct Drive_Series_Rec;

// The status and fault panel: the drive's main status lamps, one lamp per digital input and
// output, eight chosen monitors on displays and the fault history rows, polled while it runs.
// Shown modally by the main window, which first sets No_Project_Active.
class StatusPanelDialog : public QDialog, private StatusView
{
    Q_OBJECT

public:
    // The reader reads the project's current drive; the series list names its identity.
    StatusPanelDialog(Project& project, MonitorReader& reader, Prompter& prompter,
                      const RecordList<Drive_Series_Rec>& seriesList, QWidget* parent = nullptr);
    ~StatusPanelDialog() override;

    bool No_Project_Active = false;
    std::function<void(const QString&)> help;

    StatusPanelCore& core() { return core_; }

    void FormShow();
    void START1Click();
    void STOPBClick();
    void ExitButtonClick();
    void MonSigChange(int signal);
    void BitBtn2Click(); // "Update"
    void StatusBarTimer();
    void HELPClick();

    // Where the panel's report goes (layouts, mail, dialogs); until set, its commands do nothing.
    void setReportOutputs(const ReportOutputServices& services);
    // The report commands; each wants an open project.
    void PreviewClick();
    void print1Click();
    void Export1Click();
    void MonitorOverviewButtonClick();
    StatusReportSnapshot reportSnapshot() const;
    ReportExportPage* reportPage() const { return reportPage_; }

    QComboBox* chooser(int signal) const;
    DigitalDisplay* display(int signal) const;
    // Main lamps 0..4: RUN, REV, READY, FAULT, DATASET.
    Lamp* mainLamp(int lamp) const;
    const std::vector<Lamp*>& ioLamps() const { return ioLamps_; }
    const std::vector<QLabel*>& ioLabels() const { return ioLabels_; }
    // Fault row k's three labels: name, code, message.
    const std::vector<std::array<QLabel*, 3>>& faultLabels() const { return faultLabels_; }
    QLabel* updatingLabel() const { return updating_; }
    QAction* action(const QString& name) const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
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
    bool noActiveProject();
    QWidget* buildStatusSheet();
    QWidget* buildFaultSheet();
    void create_io_active_record();
    void create_faultstatus_active_record();
    void applyColours(int signal);
    void setChoosersEnabled(bool enabled);
    void onRunEnded();
    int chosenMonitor(int signal) const;
    bool online() const;

    MonitorReader& reader_;
    Prompter& prompter_;
    StatusPanelCore core_;
    // The current drive, or nullptr without an open project.
    Drive_Prm_Array* record() const;

    Project& project_;
    const RecordList<Drive_Series_Rec>& seriesList_;
    std::optional<ShownDrive> shown_;
    SignalMap map_;
    std::array<int, StatusPanelCore::Displays> Status_Signal{1, 1, 1, 1, 1, 1, 1, 1};

    Ribbon* ribbon_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    ReportExportPage* reportPage_ = nullptr;
    QTabWidget* sheets_ = nullptr;
    std::array<Lamp*, 5> mainLamps_{};
    std::array<QComboBox*, 8> choosers_{};
    std::array<DigitalDisplay*, 8> displays_{};
    QGridLayout* ioGrid_ = nullptr;
    QGridLayout* faultGrid_ = nullptr;
    std::vector<Lamp*> ioLamps_;
    std::vector<QLabel*> ioLabels_;
    std::vector<std::array<QLabel*, 3>> faultLabels_;
    QLabel* updating_ = nullptr;
    QLabel* statusPanel1_ = nullptr;
    QLabel* statusPanel2_ = nullptr;
    QTimer* statusTimer_ = nullptr;
    QAction* start_ = nullptr;
    QAction* stop_ = nullptr;
};
