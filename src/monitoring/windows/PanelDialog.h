#pragma once

#include "datamodel/OneBasedList.h"
#include "datamodel/SignalList.h"
#include "monitoring/MonitoringReports.h"
#include "monitoring/PollingLoop.h"
#include "monitoring/ShownDrive.h"

#include <QDialog>
#include <array>
#include <functional>
#include <optional>
#include <vector>

class DigitalDisplay;
class MonitorReader;
class Project;
class Prompter;
class QAction;
class QComboBox;
class QGridLayout;
class QLabel;
class QStackedWidget;
class QTimer;
class QVBoxLayout;
class ReportExportPage;
class Ribbon;
struct Drive_Prm_Array;
struct Drive_Series_Rec;
struct ReportOutputServices;

// What the monitor panel and the status panel share: the ribbon's Control and Report groups, the
// Help tab and the application menu; the pages with the report's "Export / E-Mail" page; the
// status bar; the rows of signal choosers with their displays; the report commands. Each panel
// adds its own first page, its core and the commands of its run. Shown modally by the main
// window, which first sets No_Project_Active.
class PanelDialog : public QDialog
{
    Q_OBJECT

public:
    ~PanelDialog() override;

    // Written by the main window before every showing.
    bool No_Project_Active = false;
    // Opens a help topic (the panel's own).
    std::function<void(const QString&)> help;

    // The commands of a run, each panel's own.
    virtual void FormShow() = 0;
    virtual void START1Click() = 0;
    virtual void STOPBClick() = 0;
    virtual void ExitButtonClick() = 0;
    virtual void StatusBarTimer() = 0;
    void MonSigChange(int signal);
    void HELPClick();

    // The report commands; each wants an open project.
    void PreviewClick();
    void print1Click();
    void Export1Click();
    void MonitorOverviewButtonClick();
    ReportExportPage* reportPage() const { return reportPage_; }

    // The chooser and display of signal n (from 1).
    QComboBox* chooser(int signal) const;
    DigitalDisplay* display(int signal) const;
    QAction* action(const QString& name) const;

protected:
    // runningFlag is the panel's running flag in the project, the one its core sets.
    PanelDialog(Project& project, MonitorReader& reader, Prompter& prompter, const bool& runningFlag,
                const RecordList<Drive_Series_Rec>& seriesList, QString helpTopic, QWidget* parent);

    // The place of signal, meter or display n (from 1) in the window's arrays.
    static size_t at(int n) { return static_cast<size_t>(n - 1); }

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    // The frame, built in two steps around the panel's first page (widgets are made in the order
    // the keyboard visits them). buildRibbon makes the actions with their commands, the ribbon
    // with its tab ("Control", "Report", then the panel's own groups), the "Help" tab, the
    // application menu and the empty pages; finishFrame adds the first page, the "Export /
    // E-Mail" page, the status bar and its timer.
    void buildRibbon(const QString& tabCaption, const QString& tabName,
                     const std::function<void(int tab)>& ownGroups = {});
    void finishFrame(QWidget* firstPage);
    QAction* makeAction(const QString& text, const QString& name);
    // A row of the grid: the caption, signal n's chooser and its display.
    void addSignalRow(QGridLayout* grid, int n, const QString& caption, int chooserWidth);

    // Start and Stop follow the core's run; the loop's one-shot is named for the window.
    template <typename Core> void followRun(Core& core)
    {
        core.loop().timer().setObjectName(QStringLiteral("MonitorTimer"));
        connect(&core, &Core::runEnded, this, &PanelDialog::onRunEnded);
        connect(&core.loop(), &PollingLoop::loopStarted, this, &PanelDialog::onRunStarted);
    }
    // The first steps of a showing: the first page, the log line, the title with the link state,
    // Start only with a project, Stop off. Without a project the choosers say so and the drive
    // shown is forgotten, and the answer is false.
    bool beginShowing(const QString& panelName);
    // Fills every chooser with the drive's signals when the drive differs from the one shown;
    // true when it did.
    bool refillChoosers();
    // The last steps of a showing with a project: choosers enabled and coloured, window in front.
    void finishShowing();
    // The monitor a chooser names now (0: none).
    int chosenMonitor(int signal) const;
    void setChoosersEnabled(bool enabled);
    void applyColours(int signal);
    // Start: each chooser's item (from 1) goes to items, its monitor to the core; the choosers
    // stay locked unless the run started or is still on.
    template <typename Core, size_t N> void startRun(Core& core, std::array<int, N>& items)
    {
        std::array<int, N> monitors{};
        for (size_t i = 0; i < N; ++i) {
            items[i] = chooserItem(i) + 1;
            monitors[i] = chosenMonitor(static_cast<int>(i) + 1);
        }
        setChoosersEnabled(false);
        if (core.start(monitors) != Core::StartResult::Started && !core.running())
            setChoosersEnabled(true);
    }
    void showStatus(const QString& status);
    // The title (once shown) and the status bar's first panel say whether the drive is online.
    void showLinkState();
    bool online() const;
    // The current drive, or nullptr without an open project.
    Drive_Prm_Array* record() const;

    // Puts the report's page in place of the "Export / E-Mail" placeholder, with the panel's file
    // name and back caption; its document is built only with an open project.
    void installReport(const ReportOutputServices& services, const QString& fileName,
                       const QString& backCaption, std::function<ReportDocument()> document);
    // The parts of a report snapshot both panels fill alike: the project, the link, and each
    // chooser's signal with its display's value.
    template <typename Snapshot> void fillReportSnapshot(Snapshot& s) const
    {
        s.projectActive = record() != nullptr;
        s.driveOnline = online();
        if (const Drive_Prm_Array* drive = record())
            s.project = reportIdentity(*drive);
        s.displays = reportDisplays();
    }

    Project& project_;
    MonitorReader& reader_;
    Prompter& prompter_;
    const RecordList<Drive_Series_Rec>& seriesList_;

    Ribbon* ribbon_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    ReportExportPage* reportPage_ = nullptr;
    std::vector<QComboBox*> choosers_;
    std::vector<DigitalDisplay*> displays_;
    QAction* start_ = nullptr;
    QAction* stop_ = nullptr;

private:
    // Without an open project a report command says so and does nothing.
    bool projectOpenForReport();
    void onRunStarted();
    void onRunEnded();
    int chooserItem(size_t i) const;
    ReportProjectIdentity reportIdentity(const Drive_Prm_Array& drive) const;
    std::vector<ReportDisplay> reportDisplays() const;

    const bool& running_;
    const QString helpTopic_;
    QString shownName_; // the panel's name in its title, from its first showing on
    std::optional<ShownDrive> shown_;
    SignalMap map_;
    QVBoxLayout* column_ = nullptr;
    QLabel* statusPanel1_ = nullptr;
    QLabel* statusPanel2_ = nullptr;
    QTimer* statusTimer_ = nullptr;
};
