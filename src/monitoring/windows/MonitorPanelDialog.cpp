#include "monitoring/windows/MonitorPanelDialog.h"

#include "datamodel/DriveRecord.h"
#include "datamodel/DropDownList.h"
#include "datamodel/FileErrors.h"
#include "datamodel/Project.h"
#include "monitoring/MeterScaling.h"
#include "monitoring/MonitorReader.h"
#include "monitoring/windows/MeterScalingDialog.h"
#include "monitoring/windows/ReportExportPage.h"
#include "platform/Prompter.h"
#include "platform/windows/DigitalDisplay.h"
#include "platform/windows/Ribbon.h"
#include "platform/windows/RoundGauge.h"
#include "platform/windows/SystemBeep.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QColor SignalColour(255, 255, 0);
const QColor NoSignalColour(0xD9, 0xE9, 0xFB);
const QColor NoSignalText(0x80, 0x80, 0x80);
const QString NoProject = QStringLiteral("No Project Active");

size_t at(int meter)
{
    return static_cast<size_t>(meter - 1);
}

} // namespace

MonitorPanelDialog::MonitorPanelDialog(Project& project, MonitorReader& reader, Prompter& prompter,
                                       MeterScaling& scaling, SettingsSection& scaleSettings,
                                       const RecordList<Drive_Series_Rec>& seriesList, QWidget* parent)
    : QDialog(parent), reader_(reader), prompter_(prompter), scaling_(scaling),
      core_(reader, *this, scaling, prompter, project.Monitor_Panel_Running), project_(project),
      seriesList_(seriesList)
{
    setObjectName(QStringLiteral("TMonitorPanel"));
    setWindowTitle(tr("Monitor Panel"));
    core_.beep = [] { SystemBeep(); };
    scaleDialog_ = new MeterScalingDialog(scaling, scaleSettings, this);
    build();
    connect(&core_, &MonitorPanelCore::runEnded, this, &MonitorPanelDialog::onRunEnded);
    connect(&core_.loop(), &PollingLoop::loopStarted, this, [this] {
        start_->setEnabled(false);
        stop_->setEnabled(true);
        StatusBarTimer();
    });
    resize(1002, 681);
}

MonitorPanelDialog::~MonitorPanelDialog() = default;

void MonitorPanelDialog::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto makeAction = [this](const QString& text, const QString& name) {
        auto* a = new QAction(text, this);
        a->setObjectName(name);
        return a;
    };
    start_ = makeAction(tr("Start"), QStringLiteral("START1"));
    stop_ = makeAction(tr("Stop"), QStringLiteral("STOPB"));
    demo_ = makeAction(tr("Demo"), QStringLiteral("DemoMode"));
    demo_->setCheckable(true);
    QAction* preview = makeAction(tr("Preview"), QStringLiteral("Preview"));
    QAction* print = makeAction(tr("Print"), QStringLiteral("print1"));
    QAction* exportAction = makeAction(tr("Export"), QStringLiteral("Export1"));
    QAction* mail = makeAction(tr("E-mail"), QStringLiteral("EMail1"));
    QAction* helpAction = makeAction(tr("Program Help"), QStringLiteral("HELP"));
    helpAction->setShortcut(QKeySequence(Qt::Key_F1));
    QAction* close = makeAction(tr("&Close"), QStringLiteral("ExitButton"));
    close->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));
    addActions({helpAction, close});

    ribbon_ = new Ribbon(this);
    ribbon_->setObjectName(QStringLiteral("Ribbon"));
    const int monitorTab = ribbon_->addTab(tr("Monitor"), QStringLiteral("MonitorTab"));
    RibbonGroup* control = ribbon_->addGroup(monitorTab, tr("Control"), QStringLiteral("ControlGroup"));
    control->addAction(start_);
    control->addAction(stop_);
    RibbonGroup* report = ribbon_->addGroup(monitorTab, tr("Report"), QStringLiteral("ReportGroup"));
    for (QAction* a : {preview, print, exportAction, mail})
        report->addAction(a);
    ribbon_->addGroup(monitorTab, tr("Mode"), QStringLiteral("ModeGroup"))->addAction(demo_);
    const int helpTab = ribbon_->addTab(tr("Help"), QStringLiteral("HelpTab"));
    ribbon_->addGroup(helpTab, tr("Help"), QStringLiteral("HelpGroup"))->addAction(helpAction);
    QAction* menuPreview = makeAction(tr("Preview"), QStringLiteral("MenuPreview"));
    QAction* menuPrint = makeAction(tr("Print"), QStringLiteral("MenuPrint"));
    ribbon_->applicationMenu()->addActions({menuPreview, menuPrint});
    ribbon_->applicationMenu()->addSeparator();
    ribbon_->applicationMenu()->addAction(close);
    column->addWidget(ribbon_);

    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("MonitorSelection"));
    column->addWidget(pages_, 1);

    auto* meters = new QWidget(pages_);
    meters->setObjectName(QStringLiteral("Monitor"));
    auto* meterColumn = new QVBoxLayout(meters);
    meterColumn->addWidget(new QLabel(tr("Select monitor signals below then press Start"), meters));
    auto* gaugeRow = new QGridLayout;
    auto* signalsBox = new QGroupBox(tr("Signals"), meters);
    auto* signalGrid = new QGridLayout(signalsBox);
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

        auto* chooser = new QComboBox(signalsBox);
        chooser->setObjectName(QStringLiteral("MonSig%1").arg(n));
        chooser->setToolTip(tr("Select signal"));
        chooser->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        chooser->setMinimumContentsLength(24);
        chooser->addItem(tr("No Signal Selected"));
        choosers_[at(n)] = chooser;
        auto* label = new QLabel(tr("Meter %1:").arg(n), signalsBox);
        label->setBuddy(chooser);
        auto* display = new DigitalDisplay(signalsBox);
        display->setObjectName(QStringLiteral("V%1").arg(n));
        displays_[at(n)] = display;
        signalGrid->addWidget(label, n - 1, 0);
        signalGrid->addWidget(chooser, n - 1, 1);
        signalGrid->addWidget(display, n - 1, 2);
        connect(chooser, &QComboBox::currentIndexChanged, this, [this, n] { MonSigChange(n); });
        resetMeter(n);
    }
    signalGrid->setColumnStretch(1, 2);
    signalGrid->setColumnStretch(2, 1);
    gaugeRow->setRowStretch(0, 1);
    meterColumn->addLayout(gaugeRow, 1);
    meterColumn->addWidget(signalsBox);
    pages_->addWidget(meters);

    // Filled with the report commands' page elsewhere.
    auto* exportPage = new QWidget(pages_);
    exportPage->setObjectName(QStringLiteral("Export / E-Mail"));
    exportPage->setAccessibleName(tr("Export / E-Mail"));
    pages_->addWidget(exportPage);

    auto* status = new QStatusBar(this);
    statusPanel1_ = new QLabel(tr("OFFLINE"), status);
    statusPanel1_->setObjectName(QStringLiteral("StatusPanel1"));
    statusPanel2_ = new QLabel(tr("STATUS: -"), status);
    statusPanel2_->setObjectName(QStringLiteral("StatusPanel2"));
    status->addWidget(statusPanel1_);
    status->addWidget(statusPanel2_, 1);
    status->setSizeGripEnabled(false);
    column->addWidget(status);

    core_.loop().timer().setObjectName(QStringLiteral("MonitorTimer"));
    statusTimer_ = new QTimer(this);
    statusTimer_->setObjectName(QStringLiteral("StatusTimer"));
    statusTimer_->setInterval(500);
    connect(statusTimer_, &QTimer::timeout, this, &MonitorPanelDialog::StatusBarTimer);
    statusTimer_->start();

    connect(start_, &QAction::triggered, this, &MonitorPanelDialog::START1Click);
    connect(stop_, &QAction::triggered, this, &MonitorPanelDialog::STOPBClick);
    connect(demo_, &QAction::triggered, this, &MonitorPanelDialog::DemoModeClick);
    connect(helpAction, &QAction::triggered, this, &MonitorPanelDialog::HELPClick);
    connect(preview, &QAction::triggered, this, &MonitorPanelDialog::PreviewClick);
    connect(print, &QAction::triggered, this, &MonitorPanelDialog::print1Click);
    connect(exportAction, &QAction::triggered, this, &MonitorPanelDialog::Export1Click);
    connect(mail, &QAction::triggered, this, &MonitorPanelDialog::Export1Click);
    connect(menuPreview, &QAction::triggered, this, &MonitorPanelDialog::PreviewClick);
    connect(menuPrint, &QAction::triggered, this, &MonitorPanelDialog::print1Click);
    connect(close, &QAction::triggered, this, &MonitorPanelDialog::ExitButtonClick);
    pages_->setCurrentIndex(0);
}

Drive_Prm_Array* MonitorPanelDialog::record() const
{
    return project_.Project_Active ? &project_.currentRecord() : nullptr;
}

QComboBox* MonitorPanelDialog::chooser(int meter) const
{
    return meter >= 1 && meter <= 4 ? choosers_[at(meter)] : nullptr;
}

RoundGauge* MonitorPanelDialog::gauge(int meter) const
{
    return meter >= 1 && meter <= 4 ? gauges_[at(meter)] : nullptr;
}

DigitalDisplay* MonitorPanelDialog::display(int meter) const
{
    return meter >= 1 && meter <= 4 ? displays_[at(meter)] : nullptr;
}

QAction* MonitorPanelDialog::action(const QString& name) const
{
    return findChild<QAction*>(name);
}

bool MonitorPanelDialog::online() const
{
    return reader_.online();
}

void MonitorPanelDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void MonitorPanelDialog::FormShow()
{
    if (core_.running())
        return;
    pages_->setCurrentIndex(0);
    LogEvent(QStringLiteral("Monitor Panel: ACTIVATED"));
    setWindowTitle(online() ? QStringLiteral("Monitor Panel : ONLINE")
                            : QStringLiteral("Monitor Panel : OFFLINE"));
    if (!record()) {
        start_->setEnabled(false);
        stop_->setEnabled(false);
        demo_->setEnabled(false);
        for (QComboBox* c : choosers_) {
            const QSignalBlocker quiet(c);
            c->clear();
            c->addItem(NoProject);
            c->setCurrentIndex(0);
        }
        map_.assign(1, 0);
        shown_.reset();
        return;
    }
    start_->setEnabled(true);
    demo_->setEnabled(true);
    stop_->setEnabled(false);
    if (!No_Project_Active) {
        const ShownDrive now = ShownDriveOf(*record(), seriesList_);
        if (NeedsRefill(shown_, now)) {
            for (int n = 1; n <= MonitorPanelCore::Meters; ++n) {
                DropDownList list;
                FillSignalList(*record(), list, map_);
                QComboBox* c = choosers_[at(n)];
                const QSignalBlocker quiet(c);
                c->clear();
                for (const DropDownItem& item : list.Items)
                    c->addItem(item.Text);
                c->setCurrentIndex(0);
                resetMeter(n);
            }
            shown_ = now;
        }
    }
    setChoosersEnabled(true);
    raise();
    activateWindow();
    for (int n = 1; n <= MonitorPanelCore::Meters; ++n)
        applyColours(n);
}

void MonitorPanelDialog::applyColours(int meter)
{
    QComboBox* c = choosers_[at(meter)];
    DigitalDisplay* d = displays_[at(meter)];
    const bool chosen = c->currentIndex() > 0 && record();
    const QColor back = chosen ? SignalColour : NoSignalColour;
    QPalette p = c->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(g, QPalette::Base, back);
        p.setColor(g, QPalette::Button, back);
        p.setColor(g, QPalette::ButtonText, Qt::black);
        p.setColor(g, QPalette::Text, Qt::black);
    }
    c->setPalette(p);
    d->setBackgroundColour(back);
    d->setTextColour(chosen ? QColor(Qt::black) : NoSignalText);
}

void MonitorPanelDialog::MonSigChange(int meter)
{
    applyColours(meter);
    // While idle a new choice blanks the display, so its value never stands beside another signal.
    if (!core_.running())
        displays_[at(meter)]->clearValue();
}

int MonitorPanelDialog::chosenMonitor(int meter) const
{
    if (!record())
        return 0;
    const int item = choosers_[at(meter)]->currentIndex();
    if (item <= 0 || static_cast<size_t>(item) >= map_.size())
        return 0;
    const int monitor = map_[static_cast<size_t>(item)];
    return monitor >= 1 && monitor <= record()->Monitor_Count() ? monitor : 0;
}

void MonitorPanelDialog::setChoosersEnabled(bool enabled)
{
    for (QComboBox* c : choosers_)
        c->setEnabled(enabled);
}

void MonitorPanelDialog::START1Click()
{
    pages_->setCurrentIndex(0);
    if (core_.running())
        return;
    std::array<int, MonitorPanelCore::Meters> monitors{};
    for (int n = 1; n <= MonitorPanelCore::Meters; ++n) {
        Monitor_Signal[at(n)] = choosers_[at(n)]->currentIndex() + 1;
        monitors[at(n)] = chosenMonitor(n);
    }
    setChoosersEnabled(false);
    const MonitorPanelCore::StartResult r = core_.start(monitors);
    if (r != MonitorPanelCore::StartResult::Started && !core_.running())
        setChoosersEnabled(true);
}

void MonitorPanelDialog::STOPBClick()
{
    core_.stop();
}

void MonitorPanelDialog::onRunEnded()
{
    setChoosersEnabled(true);
    start_->setEnabled(record() != nullptr);
    stop_->setEnabled(false);
    StatusBarTimer();
}

void MonitorPanelDialog::DemoModeClick()
{
    core_.toggleDemo();
    demo_->setChecked(core_.Demo_Active);
}

void MonitorPanelDialog::ScaleClick(int meter)
{
    scaling_.Scale_Signal = meter;
    scaleDialog_->exec();
    if (const int monitor = chosenMonitor(meter)) {
        // Only a chooser that names a monitor of this drive now is set up again.
        if (const std::optional<MeterSetup> setup = core_.rescale(meter, monitor))
            setUpMeter(meter, *setup);
    }
}

void MonitorPanelDialog::StatusBarTimer()
{
    demo_->setChecked(core_.Demo_Active);
    statusPanel1_->setText(online() ? QStringLiteral("ONLINE") : QStringLiteral("OFFLINE"));
    statusPanel2_->setText(core_.statusText(online()));
}

void MonitorPanelDialog::HELPClick()
{
    if (help)
        help(QStringLiteral("Monitor_Panel"));
}

void MonitorPanelDialog::ExitButtonClick()
{
    core_.stop();
    core_.Demo_Active = false;
    demo_->setChecked(false);
    // The dialog's own loop returns once a running pass has ended.
    done(QDialog::Rejected);
}

void MonitorPanelDialog::closeEvent(QCloseEvent* event)
{
    event->ignore();
    ExitButtonClick();
}

void MonitorPanelDialog::reject()
{
    // Escape and the close box take the same way out as "&Close".
    core_.stop();
    core_.Demo_Active = false;
    demo_->setChecked(false);
    QDialog::reject();
}

void MonitorPanelDialog::resetMeter(int meter)
{
    RoundGauge* g = gauges_[at(meter)];
    const MeterSetup s = EmptyMeterSetup();
    g->setRange(s.gaugeMinimum, s.gaugeMaximum);
    g->setValueFormat(s.valueFormat);
    g->setDialText(QString());
    g->setValue(0);
    displays_[at(meter)]->setUnitsText(QString());
    displays_[at(meter)]->clearValue();
}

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
    gauges_[at(meter)]->setValue(value);
    displays_[at(meter)]->setValue(value);
}

void MonitorPanelDialog::markMeterStale(int meter)
{
    displays_[at(meter)]->setStale(true);
}

void MonitorPanelDialog::zeroGauges()
{
    for (RoundGauge* g : gauges_)
        g->setValue(0);
}

void MonitorPanelDialog::pump()
{
    QCoreApplication::processEvents();
}

void MonitorPanelDialog::setReportOutputs(const ReportOutputServices& services)
{
    reportPage_ = ReportExportPage::Install(pages_, 1, services, prompter_,
                                            {tr("Select format to export monitor status."),
                                             QString::fromLatin1(MonitorReportFileName), tr("Monitor"),
                                             tr("Click here to go to the trend screen")},
                                            [this]() -> std::optional<ReportDocument> {
                                                if (noActiveProject())
                                                    return std::nullopt;
                                                return MonitorReportBeforePrint(reportSnapshot());
                                            });
    connect(reportPage_, &ReportExportPage::backRequested, this,
            &MonitorPanelDialog::MonitorOverviewButtonClick);
}

bool MonitorPanelDialog::noActiveProject()
{
    if (project_.Project_Active)
        return false;
    prompter_.information(PanelNoProjectText);
    return true;
}

void MonitorPanelDialog::PreviewClick()
{
    if (!noActiveProject() && reportPage_)
        reportPage_->PreviewClick();
}

void MonitorPanelDialog::print1Click()
{
    if (!noActiveProject() && reportPage_)
        reportPage_->PrintClick();
}

void MonitorPanelDialog::Export1Click()
{
    if (!noActiveProject() && reportPage_)
        pages_->setCurrentWidget(reportPage_);
}

void MonitorPanelDialog::MonitorOverviewButtonClick()
{
    pages_->setCurrentIndex(0);
}

MonitorReportSnapshot MonitorPanelDialog::reportSnapshot() const
{
    MonitorReportSnapshot s;
    s.projectActive = project_.Project_Active;
    s.demoMode = core_.Demo_Active;
    s.driveOnline = online();
    if (const Drive_Prm_Array* drive = record())
        s.project = ProjectReportIdentity(project_.Drive_Net, *drive, &seriesList_);
    for (size_t i = 0; i < displays_.size(); ++i) {
        const DigitalDisplay* d = displays_[i];
        s.displays.push_back(
            {choosers_[i]->currentText(), d->value(), d->precision(), d->unitsText(), d->hasValue()});
    }
    return s;
}
