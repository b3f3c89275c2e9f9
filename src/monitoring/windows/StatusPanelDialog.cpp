/*
 * Builds the status panel inside the PanelDialog frame as two tabs. The status sheet holds five
 * main lamps, a scrolling list of I/O lamps, and the monitor choosers with their displays; the
 * fault-history sheet holds rows of fault name, code and message. core_, which gets this window at
 * construction, holds the run. The window's setters for lamps, displays, fault rows and the
 * updating note only draw what they are given. When a showing finds a different drive, FormShow
 * rebuilds the I/O and fault rows from that drive's record and hands core_ the same row lists, so
 * row k means the same thing on both sides. reportSnapshot reads lamps and labels back for the
 * report.
 */
#include "monitoring/windows/StatusPanelDialog.h"

#include "datamodel/DriveRecord.h"
#include "datamodel/Project.h"
#include "platform/windows/DigitalDisplay.h"
#include "platform/windows/Lamp.h"
#include "platform/windows/SystemBeep.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The looks of the run-time rows: names plain, fault codes bold red, fault names blue.
const QColor FaultCodeColour(255, 0, 0);
const QColor FaultNameColour(0, 0, 255);

struct MainLampLook
{
    const char* name;
    const char* caption;
    QColor colour;
};
// This order fixes each lamp's index: 0 Run, 1 Reverse, 2 Ready, 3 Fault, 4 Data Setting Error.
// mainLamp, setMainLamp and reportSnapshot all use these indexes.
const MainLampLook MainLamps[5] = {
    {"RUN", "Run", QColor(0, 255, 0)},
    {"REV", "Reverse", QColor(0, 255, 0)},
    {"READY", "Ready", QColor(0, 255, 0)},
    {"FAULT", "Fault", QColor(255, 0, 0)},
    {"DATASET", "Data Setting Error", QColor(255, 128, 0)},
};

// Unknown, and any value outside the listed cases, falls out of the switch and maps to Unknown.
ReportLamp reportLamp(Lamp::State s)
{
    switch (s) {
    case Lamp::State::On:
        return ReportLamp::On;
    case Lamp::State::Off:
        return ReportLamp::Off;
    case Lamp::State::Unknown:
        break;
    }
    return ReportLamp::Unknown;
}

Lamp::State lampLook(LampState s)
{
    switch (s) {
    case LampState::On:
        return Lamp::State::On;
    case LampState::Off:
        return Lamp::State::Off;
    case LampState::Unknown:
        break;
    }
    return Lamp::State::Unknown;
}

// Only the WindowText role of a copy of the label's palette changes; every other role is kept.
void setTextColour(QLabel* label, const QColor& colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

} // namespace

StatusPanelDialog::StatusPanelDialog(Project& project, MonitorReader& reader, Prompter& prompter,
                                     const RecordList<Drive_Series_Rec>& seriesList, QWidget* parent)
    : PanelDialog(project, reader, prompter, project.Status_Panel_Running, seriesList,
                  QStringLiteral("Status_and_Diagnostics_Panel"), parent),
      core_(reader, *this, prompter, project.Status_Panel_Running)
{
    setObjectName(QStringLiteral("TStatusForm"));
    setWindowTitle(tr("Status Panel"));
    core_.beep = [] { SystemBeep(); };
    build();
    followRun(core_);
    resize(1002, 574);
}

StatusPanelDialog::~StatusPanelDialog() = default;

void StatusPanelDialog::build()
{
    buildRibbon(tr("Status"), QStringLiteral("StatusTab"));
    // sheets_ becomes the panel's first page when finishFrame receives it.
    sheets_ = new QTabWidget(pages_);
    sheets_->setObjectName(QStringLiteral("cxPageControlOverview"));
    sheets_->addTab(buildStatusSheet(), tr("Status"));
    sheets_->addTab(buildFaultSheet(), tr("Fault History"));
    finishFrame(sheets_);
}

QWidget* StatusPanelDialog::buildStatusSheet()
{
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("cxTabStatus"));
    auto* row = new QHBoxLayout(sheet);

    auto* mainBox = new QGroupBox(tr("Main Status"), sheet);
    auto* mainGrid = new QGridLayout(mainBox);
    for (int i = 0; i < 5; ++i) {
        auto* lamp = new Lamp(MainLamps[i].colour, mainBox);
        lamp->setObjectName(QString::fromLatin1(MainLamps[i].name));
        mainLamps_[static_cast<size_t>(i)] = lamp;
        mainGrid->addWidget(lamp, i, 0);
        mainGrid->addWidget(new QLabel(tr(MainLamps[i].caption), mainBox), i, 1);
    }
    // The stretch row below the five lamps keeps them at the top of the box.
    mainGrid->setRowStretch(5, 1);
    row->addWidget(mainBox);

    auto* ioBox = new QGroupBox(tr("I/O Status"), sheet);
    auto* ioColumn = new QVBoxLayout(ioBox);
    auto* ioScroll = new QScrollArea(ioBox);
    ioScroll->setWidgetResizable(true);
    ioScroll->setFrameShape(QFrame::NoFrame);
    auto* ioRows = new QWidget;
    ioGrid_ = new QGridLayout(ioRows);
    // The label column takes any extra width.
    ioGrid_->setColumnStretch(1, 1);
    ioScroll->setWidget(ioRows);
    // With auto-fill off, neither the viewport nor the rows paint a background, so the group box
    // shows through.
    ioScroll->viewport()->setAutoFillBackground(false);
    ioRows->setAutoFillBackground(false);
    ioColumn->addWidget(ioScroll);
    row->addWidget(ioBox, 1);

    auto* monitorBox = new QGroupBox(tr("Monitor"), sheet);
    auto* monitorGrid = new QGridLayout(monitorBox);
    // Each monitor row gets chooser and display n, with chooser width 22, and is coloured as soon
    // as it is made.
    for (int n = 1; n <= StatusPanelCore::Displays; ++n) {
        addSignalRow(monitorGrid, n, QStringLiteral("%1:").arg(n), 22);
        applyColours(n);
    }
    monitorGrid->setRowStretch(StatusPanelCore::Displays, 1);
    row->addWidget(monitorBox, 2);
    return sheet;
}

QWidget* StatusPanelDialog::buildFaultSheet()
{
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("cxTabFaultHistory"));
    auto* column = new QVBoxLayout(sheet);
    auto* top = new QHBoxLayout;
    auto* heading = new QLabel(tr("Fault Status"), sheet);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    top->addWidget(heading);
    auto* update = new QPushButton(tr("Update"), sheet);
    update->setObjectName(QStringLiteral("BitBtn2"));
    update->setToolTip(tr("Update fault history"));
    connect(update, &QPushButton::clicked, this, &StatusPanelDialog::BitBtn2Click);
    top->addWidget(update);
    // The note stays hidden until showUpdating(true).
    updating_ = new QLabel(tr("Please wait updating..."), sheet);
    updating_->setObjectName(QStringLiteral("UpdatingLabel"));
    setTextColour(updating_, QColor(255, 0, 0));
    updating_->hide();
    top->addWidget(updating_);
    top->addStretch(1);
    column->addLayout(top);

    auto* scroll = new QScrollArea(sheet);
    scroll->setWidgetResizable(true);
    auto* rows = new QWidget;
    faultGrid_ = new QGridLayout(rows);
    // The fault-name column takes any extra width.
    faultGrid_->setColumnStretch(2, 1);
    scroll->setWidget(rows);
    column->addWidget(scroll, 1);
    return sheet;
}

Lamp* StatusPanelDialog::mainLamp(int lamp) const
{
    // An index outside 0..4 gives nullptr, so setMainLamp ignores it.
    return lamp >= 0 && lamp < 5 ? mainLamps_[static_cast<size_t>(lamp)] : nullptr;
}

void StatusPanelDialog::FormShow()
{
    // While a run is on, a new showing leaves the rows, the choosers and the core untouched.
    if (core_.running())
        return;
    // A fault update is requested on every showing that gets this far, even one without a project.
    core_.requestFaultUpdate();
    // Without a project, beginShowing has already set the choosers' text, and the showing ends
    // here.
    if (!beginShowing(QStringLiteral("Status Panel")) || No_Project_Active)
        return;
    // refillChoosers is true only for a different drive. The rows are then rebuilt, and the core
    // gets the same lists in the same order, so its row k matches ioLamps_[k] and faultLabels_[k].
    // Each display is then blanked.
    if (refillChoosers()) {
        create_io_active_record();
        create_faultstatus_active_record();
        core_.setRows(MainLampMonitorsOf(*record()), IoRowsOf(*record()), FaultRowsOf(*record()));
        for (int n = 1; n <= StatusPanelCore::Displays; ++n)
            resetDisplay(n);
    } else {
        // The lamps' monitors follow the record even when its identity stayed the same.
        core_.followMainLamps(MainLampMonitorsOf(*record()));
    }
    finishShowing();
}

void StatusPanelDialog::create_io_active_record()
{
    // Deleting each widget also takes it out of ioGrid_, so the grid can be refilled from row 0.
    for (QWidget* w : ioLamps_)
        delete w;
    for (QWidget* w : ioLabels_)
        delete w;
    ioLamps_.clear();
    ioLabels_.clear();
    const std::vector<StatusRow> rows = IoRowsOf(*record());
    QWidget* owner = ioGrid_->parentWidget();
    for (size_t k = 0; k < rows.size(); ++k) {
        // Each lamp is bright green when on and dark green when off.
        auto* lamp = new Lamp(QColor(0, 255, 0), owner);
        lamp->setOffColour(QColor(0, 85, 0));
        // The "monitor" property tags each lamp and label with the monitor of its row.
        lamp->setProperty("monitor", rows[k].monitor);
        auto* label = new QLabel(rows[k].text, owner);
        label->setProperty("monitor", rows[k].monitor);
        ioGrid_->addWidget(lamp, static_cast<int>(k), 0);
        ioGrid_->addWidget(label, static_cast<int>(k), 1);
        ioLamps_.push_back(lamp);
        ioLabels_.push_back(label);
    }
    ioGrid_->setRowStretch(static_cast<int>(rows.size()), 1);
}

void StatusPanelDialog::create_faultstatus_active_record()
{
    // Each fault row holds three labels: name, code and message, at indexes 0, 1 and 2.
    for (const auto& row : faultLabels_)
        for (QLabel* l : row)
            delete l;
    faultLabels_.clear();
    const std::vector<StatusRow> rows = FaultRowsOf(*record());
    QWidget* owner = faultGrid_->parentWidget();
    for (size_t k = 0; k < rows.size(); ++k) {
        auto* name = new QLabel(rows[k].text, owner);
        // The core fills code and name: unread until the first read.
        auto* code = new QLabel(owner);
        QFont bold = code->font();
        bold.setBold(true);
        code->setFont(bold);
        setTextColour(code, FaultCodeColour);
        auto* message = new QLabel(owner);
        setTextColour(message, FaultNameColour);
        for (QLabel* l : {name, code, message})
            l->setProperty("monitor", rows[k].monitor);
        faultGrid_->addWidget(name, static_cast<int>(k), 0);
        faultGrid_->addWidget(code, static_cast<int>(k), 1);
        faultGrid_->addWidget(message, static_cast<int>(k), 2);
        faultLabels_.push_back({name, code, message});
    }
    faultGrid_->setRowStretch(static_cast<int>(rows.size()), 1);
}

void StatusPanelDialog::START1Click()
{
    // Start always switches to the first page, even when it then does nothing more.
    pages_->setCurrentIndex(0);
    // No run starts while one is on or while there is no current drive.
    if (core_.running() || !record())
        return;
    // Status_Signal receives each chooser's item, counted from 1.
    startRun(core_, Status_Signal);
}

void StatusPanelDialog::STOPBClick()
{
    core_.stop();
}

void StatusPanelDialog::BitBtn2Click()
{
    core_.requestFaultUpdate();
}

void StatusPanelDialog::StatusBarTimer()
{
    showStatus(core_.statusText(online()));
}

void StatusPanelDialog::ExitButtonClick()
{
    core_.stop();
    // The core is stopped before the dialog closes as Rejected.
    done(QDialog::Rejected);
}

void StatusPanelDialog::reject()
{
    // Escape and the window's close path also stop the core before the dialog goes.
    core_.stop();
    QDialog::reject();
}

void StatusPanelDialog::setMainLamp(int lamp, LampState state)
{
    if (Lamp* l = mainLamp(lamp))
        l->setState(lampLook(state));
}

void StatusPanelDialog::setIoLamp(int row, LampState state)
{
    // Rows outside the current I/O list are ignored, for example after a rebuild with fewer rows.
    if (row >= 0 && static_cast<size_t>(row) < ioLamps_.size())
        ioLamps_[static_cast<size_t>(row)]->setState(lampLook(state));
}

void StatusPanelDialog::resetDisplay(int n)
{
    // at(n) maps n to slot n - 1 without a range check, so n must be 1..Displays.
    displays_[at(n)]->setUnitsText(QString());
    displays_[at(n)]->clearValue();
}

void StatusPanelDialog::setUpDisplay(int n, const QString& unitsText, int precision)
{
    displays_[at(n)]->setUnitsText(unitsText);
    displays_[at(n)]->setPrecision(precision);
}

void StatusPanelDialog::showDisplayValue(int n, double value)
{
    displays_[at(n)]->setValue(value);
}

void StatusPanelDialog::markDisplayStale(int n)
{
    displays_[at(n)]->setStale(true);
}

void StatusPanelDialog::setFaultRow(int row, const QString& code, const QString& name)
{
    // Rows outside the list are ignored; only the code (index 1) and message (index 2) labels
    // change, never the name.
    if (row < 0 || static_cast<size_t>(row) >= faultLabels_.size())
        return;
    faultLabels_[static_cast<size_t>(row)][1]->setText(code);
    faultLabels_[static_cast<size_t>(row)][2]->setText(name);
}

void StatusPanelDialog::showUpdating(bool on)
{
    updating_->setVisible(on);
}

void StatusPanelDialog::pump()
{
    // Pending events are processed, so the window repaints and handles input during a long core
    // step.
    QCoreApplication::processEvents();
}

void StatusPanelDialog::setReportOutputs(const ReportOutputServices& services)
{
    // The lambda takes the snapshot each time a report is prepared, so the report shows the window
    // as it is at that moment.
    installReport(services, QString::fromLatin1(StatusReportFileName), tr("Status Panel"),
                  [this] { return StatusReportBeforePrint(reportSnapshot()); });
}

StatusReportSnapshot StatusPanelDialog::reportSnapshot() const
{
    StatusReportSnapshot s;
    fillReportSnapshot(s);
    // s.lamps must have no more entries than mainLamps_, which has five.
    for (size_t i = 0; i < s.lamps.size(); ++i)
        s.lamps[i] = reportLamp(mainLamps_[i]->state());
    // The loop stops at the shorter of the two lists.
    for (size_t k = 0; k < ioLamps_.size() && k < ioLabels_.size(); ++k)
        s.ioRows.push_back({ioLabels_[k]->text(), reportLamp(ioLamps_[k]->state())});
    for (const auto& row : faultLabels_)
        s.faults.push_back({row[0]->text(), row[1]->text(), row[2]->text()});
    return s;
}
