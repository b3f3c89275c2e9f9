/*
 * Builds the monitor panel on PanelDialog's shared frame and acts as the MeterView that
 * MonitorPanelCore updates. The constructor hands the core this view, creates the scaling dialog,
 * and builds the ribbon and meter page before followRun gets the core. Most handlers forward to
 * the core: Start passes it to startRun with Monitor_Signal, Stop and Close stop it, Demo toggles
 * it. The MeterView methods turn the core's calls into gauge and display updates, by meter number
 * 1..4.
 */
#include "monitoring/windows/MonitorPanelDialog.h"

#include "datamodel/Project.h"
#include "monitoring/MeterScaling.h"
#include "monitoring/windows/MeterScalingDialog.h"
#include "platform/windows/DigitalDisplay.h"
#include "platform/windows/Ribbon.h"
#include "platform/windows/RoundGauge.h"
#include "platform/windows/SystemBeep.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

MonitorPanelDialog::MonitorPanelDialog(Project& project, MonitorReader& reader, Prompter& prompter,
                                       MeterScaling& scaling, SettingsSection& scaleSettings,
                                       const RecordList<Drive_Series_Rec>& seriesList, QWidget* parent)
    : PanelDialog(project, reader, prompter, project.Monitor_Panel_Running, seriesList,
                  QStringLiteral("Monitor_Panel"), parent),
      scaling_(scaling), core_(reader, *this, scaling, prompter, project.Monitor_Panel_Running)
{
    setObjectName(QStringLiteral("TMonitorPanel"));
    setWindowTitle(tr("Monitor Panel"));
    // The core only holds a hook; the platform beep is plugged in here.
    core_.beep = [] { SystemBeep(); };
    // Made once and parented to this dialog, so every Set Scale button reuses the same dialog.
    scaleDialog_ = new MeterScalingDialog(scaling, scaleSettings, this);
    build();
    followRun(core_);
    resize(1002, 681);
}

MonitorPanelDialog::~MonitorPanelDialog() = default;

void MonitorPanelDialog::build()
{
    // buildRibbon calls this after the Report group, so Mode sits after Report and before the Help
    // tab; demo_ exists only once this has run.
    buildRibbon(tr("Monitor"), QStringLiteral("MonitorTab"), [this](int tab) {
        demo_ = makeAction(tr("Demo"), QStringLiteral("DemoMode"));
        demo_->setCheckable(true);
        ribbon_->addGroup(tab, tr("Mode"), QStringLiteral("ModeGroup"))->addAction(demo_);
    });
    // The meter page becomes page 0; finishFrame adds the export page and the status bar after it.
    finishFrame(buildMeterPage());
    // Connected only now, since demo_ is created inside the ribbon lambda.
    connect(demo_, &QAction::triggered, this, &MonitorPanelDialog::DemoModeClick);
}

QWidget* MonitorPanelDialog::buildMeterPage()
{
    auto* meters = new QWidget(pages_);
    meters->setObjectName(QStringLiteral("Monitor"));
    auto* meterColumn = new QVBoxLayout(meters);
    meterColumn->addWidget(new QLabel(tr("Select monitor signals below then press Start"), meters));
    auto* gaugeRow = new QGridLayout;
    auto* signalsBox = new QGroupBox(tr("Signals"), meters);
    auto* signalGrid = new QGridLayout(signalsBox);
    // For each meter the column holds gauge, caption and Set Scale button, and the signal box gets
    // chooser and display; meters are added 1, 2, 3, 4 so that chooser n and display n belong to
    // meter n.
    for (int n = 1; n <= MonitorPanelCore::Meters; ++n) {
        auto* gauge = new RoundGauge(meters);
        gauge->setObjectName(QStringLiteral("L%1").arg(n));
        gauges_[at(n)] = gauge;
        gaugeRow->addWidget(gauge, 0, n - 1);
        auto* caption = new QLabel(tr("Meter %1").arg(n), meters);
        caption->setAlignment(Qt::AlignCenter);
        gaugeRow->addWidget(caption, 1, n - 1);
        auto* scale = new QPushButton(tr("Set Scale"), meters);
        scale->setObjectName(QStringLiteral("Scale0%1").arg(n));
        scale->setToolTip(tr("View/Edit Signal Scaling"));
        gaugeRow->addWidget(scale, 2, n - 1, Qt::AlignHCenter);
        connect(scale, &QPushButton::clicked, this, [this, n] { ScaleClick(n); });
        // Must come before resetMeter, which reads displays_ and so needs the display this call
        // adds.
        addSignalRow(signalGrid, n, tr("Meter %1:").arg(n), 24);
        resetMeter(n);
    }
    // The chooser column gets twice the display column's share of spare width.
    signalGrid->setColumnStretch(1, 2);
    signalGrid->setColumnStretch(2, 1);
    gaugeRow->setRowStretch(0, 1);
    meterColumn->addLayout(gaugeRow, 1);
    meterColumn->addWidget(signalsBox);
    return meters;
}

RoundGauge* MonitorPanelDialog::gauge(int meter) const
{
    // Any meter outside 1..4 gives null instead of reading outside the array.
    return meter >= 1 && meter <= 4 ? gauges_[at(meter)] : nullptr;
}

void MonitorPanelDialog::FormShow()
{
    // Skipped during a run, so a showing never resets choosers or meters mid-pass.
    if (core_.running())
        return;
    const bool withProject = beginShowing(QStringLiteral("Monitor Panel"));
    demo_->setEnabled(withProject);
    if (!withProject)
        return;
    // Meters are reset only when refillChoosers rebuilt the lists, which discards every choice;
    // otherwise the choices and meter setups stand.
    if (!No_Project_Active && refillChoosers())
        for (int n = 1; n <= MonitorPanelCore::Meters; ++n)
            resetMeter(n);
    finishShowing();
}

void MonitorPanelDialog::START1Click()
{
    // The meter page is brought forward even when a run is already going.
    pages_->setCurrentIndex(0);
    if (core_.running())
        return;
    startRun(core_, Monitor_Signal);
}

void MonitorPanelDialog::STOPBClick()
{
    core_.stop();
}

void MonitorPanelDialog::DemoModeClick()
{
    // The check mark is taken from Demo_Active after the toggle rather than from the action's own
    // checked state.
    core_.toggleDemo();
    demo_->setChecked(core_.Demo_Active);
}

void MonitorPanelDialog::ScaleClick(int meter)
{
    // The scaling dialog works on the table's Scale_Signal, so this must be set before it runs.
    scaling_.Scale_Signal = meter;
    scaleDialog_->exec();
    // Runs after the dialog closes, whether it was accepted or cancelled; a chooser that gives 0
    // (no project, no choice, or an unknown item) is left alone.
    if (const int monitor = chosenMonitor(meter)) {
        // Only a chooser that names a monitor of this drive now is set up again.
        if (const std::optional<MeterSetup> setup = core_.rescale(meter, monitor))
            setUpMeter(meter, *setup);
    }
}

void MonitorPanelDialog::StatusBarTimer()
{
    // Called by the frame's 500 ms timer and after a run starts or ends, so the mark follows any
    // change the core makes to Demo_Active.
    demo_->setChecked(core_.Demo_Active);
    showStatus(core_.statusText(online()));
}

void MonitorPanelDialog::ExitButtonClick()
{
    // Also reached through the window's close box, which PanelDialog::closeEvent sends here.
    core_.stop();
    core_.Demo_Active = false;
    demo_->setChecked(false);
    // The dialog's own loop returns once a running pass has ended.
    done(QDialog::Rejected);
}

void MonitorPanelDialog::reject()
{
    // Escape and the close box take the same way out as "&Close".
    core_.stop();
    // Demo is cleared as well as stopped, so the panel opens again outside demo mode.
    core_.Demo_Active = false;
    demo_->setChecked(false);
    QDialog::reject();
}

void MonitorPanelDialog::resetMeter(int meter)
{
    RoundGauge* g = gauges_[at(meter)];
    // Range, format, dial text, units and value are reset; font size and precision keep whatever
    // the last setup gave them.
    const MeterSetup s = EmptyMeterSetup();
    g->setRange(s.gaugeMinimum, s.gaugeMaximum);
    g->setValueFormat(s.valueFormat);
    g->setDialText(QString());
    g->setValue(0);
    displays_[at(meter)]->setUnitsText(QString());
    displays_[at(meter)]->clearValue();
}

// Sets up the meter's layout only; the value and any stale mark are not touched until
// showMeterValue or markMeterStale.
void MonitorPanelDialog::setUpMeter(int meter, const MeterSetup& setup)
{
    RoundGauge* g = gauges_[at(meter)];
    g->setRange(setup.gaugeMinimum, setup.gaugeMaximum);
    g->setValueFormat(setup.valueFormat);
    g->setValueFontSize(setup.valueFontSize);
    g->setDialText(setup.dialText);
    DigitalDisplay* d = displays_[at(meter)];
    d->setUnitsText(setup.unitsText);
    d->setPrecision(setup.precision);
}

void MonitorPanelDialog::showMeterValue(int meter, double value)
{
    // The gauge and the display get the same value for the meter.
    gauges_[at(meter)]->setValue(value);
    displays_[at(meter)]->setValue(value);
}

void MonitorPanelDialog::markMeterStale(int meter)
{
    gauges_[at(meter)]->setStale(true);
    displays_[at(meter)]->setStale(true);
}

void MonitorPanelDialog::zeroGauges()
{
    // Only the gauges fall to zero; the digital displays keep their last values.
    for (RoundGauge* g : gauges_)
        g->setValue(0);
}

void MonitorPanelDialog::pump()
{
    // Runs pending events inside the core's calls, so clicks such as Stop or Close can be handled
    // in the middle of a pass.
    QCoreApplication::processEvents();
}

void MonitorPanelDialog::setReportOutputs(const ReportOutputServices& services)
{
    // The report sits on page 1; the lambda takes its snapshot only when a report is produced, so
    // it shows the panel as it is at that moment.
    installReport(services, QString::fromLatin1(MonitorReportFileName), tr("Monitor"),
                  [this] { return MonitorReportBeforePrint(reportSnapshot()); });
}

MonitorReportSnapshot MonitorPanelDialog::reportSnapshot() const
{
    MonitorReportSnapshot s;
    fillReportSnapshot(s);
    // The shared fields come from the frame; demo mode is the one field this panel adds.
    s.demoMode = core_.Demo_Active;
    return s;
}
