#include "monitoring/windows/StatusPanelDialog.h"

#include "datamodel/DriveRecord.h"
#include "datamodel/DropDownList.h"
#include "datamodel/FileErrors.h"
#include "datamodel/Project.h"
#include "monitoring/MonitorReader.h"
#include "monitoring/windows/ReportExportPage.h"
#include "platform/Prompter.h"
#include "platform/windows/DigitalDisplay.h"
#include "platform/windows/Lamp.h"
#include "platform/windows/Ribbon.h"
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
#include <QScrollArea>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QColor SignalColour(255, 255, 0);
const QColor NoSignalColour(0xD9, 0xE9, 0xFB);
const QColor NoSignalText(0x80, 0x80, 0x80);
const QString NoProject = QStringLiteral("No Project Active");

// The looks of the run-time rows: names plain, fault codes bold red, fault names blue.
const QColor FaultCodeColour(255, 0, 0);
const QColor FaultNameColour(0, 0, 255);

struct MainLampLook
{
    const char* name;
    const char* caption;
    QColor colour;
};
const MainLampLook MainLamps[5] = {
    {"RUN", "Run", QColor(0, 255, 0)},
    {"REV", "Reverse", QColor(0, 255, 0)},
    {"READY", "Ready", QColor(0, 255, 0)},
    {"FAULT", "Fault", QColor(255, 0, 0)},
    {"DATASET", "Data Setting Error", QColor(255, 128, 0)},
};

size_t at(int n)
{
    return static_cast<size_t>(n - 1);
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

void setTextColour(QLabel* label, const QColor& colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

} // namespace

StatusPanelDialog::StatusPanelDialog(Project& project, MonitorReader& reader, Prompter& prompter,
                                     const RecordList<Drive_Series_Rec>& seriesList, QWidget* parent)
    : QDialog(parent), reader_(reader), prompter_(prompter),
      core_(reader, *this, prompter, project.Status_Panel_Running), project_(project), seriesList_(seriesList)
{
    setObjectName(QStringLiteral("TStatusForm"));
    setWindowTitle(tr("Status Panel"));
    core_.beep = [] { SystemBeep(); };
    build();
    connect(&core_, &StatusPanelCore::runEnded, this, &StatusPanelDialog::onRunEnded);
    connect(&core_.loop(), &PollingLoop::loopStarted, this, [this] {
        start_->setEnabled(false);
        stop_->setEnabled(true);
        StatusBarTimer();
    });
    resize(1002, 574);
}

StatusPanelDialog::~StatusPanelDialog() = default;

void StatusPanelDialog::build()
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
    const int statusTab = ribbon_->addTab(tr("Status"), QStringLiteral("StatusTab"));
    RibbonGroup* control = ribbon_->addGroup(statusTab, tr("Control"), QStringLiteral("ControlGroup"));
    control->addAction(start_);
    control->addAction(stop_);
    RibbonGroup* report = ribbon_->addGroup(statusTab, tr("Report"), QStringLiteral("ReportGroup"));
    for (QAction* a : {preview, print, exportAction, mail})
        report->addAction(a);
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
    sheets_ = new QTabWidget(pages_);
    sheets_->setObjectName(QStringLiteral("cxPageControlOverview"));
    sheets_->addTab(buildStatusSheet(), tr("Status"));
    sheets_->addTab(buildFaultSheet(), tr("Fault History"));
    pages_->addWidget(sheets_);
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
    connect(statusTimer_, &QTimer::timeout, this, &StatusPanelDialog::StatusBarTimer);
    statusTimer_->start();

    connect(start_, &QAction::triggered, this, &StatusPanelDialog::START1Click);
    connect(stop_, &QAction::triggered, this, &StatusPanelDialog::STOPBClick);
    connect(helpAction, &QAction::triggered, this, &StatusPanelDialog::HELPClick);
    connect(preview, &QAction::triggered, this, &StatusPanelDialog::PreviewClick);
    connect(print, &QAction::triggered, this, &StatusPanelDialog::print1Click);
    connect(exportAction, &QAction::triggered, this, &StatusPanelDialog::Export1Click);
    connect(mail, &QAction::triggered, this, &StatusPanelDialog::Export1Click);
    connect(menuPreview, &QAction::triggered, this, &StatusPanelDialog::PreviewClick);
    connect(menuPrint, &QAction::triggered, this, &StatusPanelDialog::print1Click);
    connect(close, &QAction::triggered, this, &StatusPanelDialog::ExitButtonClick);
    pages_->setCurrentIndex(0);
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
    mainGrid->setRowStretch(5, 1);
    row->addWidget(mainBox);

    auto* ioBox = new QGroupBox(tr("I/O Status"), sheet);
    auto* ioColumn = new QVBoxLayout(ioBox);
    auto* ioScroll = new QScrollArea(ioBox);
    ioScroll->setWidgetResizable(true);
    ioScroll->setFrameShape(QFrame::NoFrame);
    auto* ioRows = new QWidget;
    ioGrid_ = new QGridLayout(ioRows);
    ioGrid_->setColumnStretch(1, 1);
    ioScroll->setWidget(ioRows);
    ioScroll->viewport()->setAutoFillBackground(false);
    ioRows->setAutoFillBackground(false);
    ioColumn->addWidget(ioScroll);
    row->addWidget(ioBox, 1);

    auto* monitorBox = new QGroupBox(tr("Monitor"), sheet);
    auto* monitorGrid = new QGridLayout(monitorBox);
    for (int n = 1; n <= StatusPanelCore::Displays; ++n) {
        auto* chooser = new QComboBox(monitorBox);
        chooser->setObjectName(QStringLiteral("MonSig%1").arg(n));
        chooser->setToolTip(tr("Select signal"));
        chooser->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        chooser->setMinimumContentsLength(22);
        chooser->addItem(tr("No Signal Selected"));
        choosers_[at(n)] = chooser;
        auto* label = new QLabel(QStringLiteral("%1:").arg(n), monitorBox);
        label->setBuddy(chooser);
        auto* display = new DigitalDisplay(monitorBox);
        display->setObjectName(QStringLiteral("V%1").arg(n));
        displays_[at(n)] = display;
        monitorGrid->addWidget(label, n - 1, 0);
        monitorGrid->addWidget(chooser, n - 1, 1);
        monitorGrid->addWidget(display, n - 1, 2);
        connect(chooser, &QComboBox::currentIndexChanged, this, [this, n] { MonSigChange(n); });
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
    faultGrid_->setColumnStretch(2, 1);
    scroll->setWidget(rows);
    column->addWidget(scroll, 1);
    return sheet;
}

Drive_Prm_Array* StatusPanelDialog::record() const
{
    return project_.Project_Active ? &project_.currentRecord() : nullptr;
}

QComboBox* StatusPanelDialog::chooser(int signal) const
{
    return signal >= 1 && signal <= 8 ? choosers_[at(signal)] : nullptr;
}

DigitalDisplay* StatusPanelDialog::display(int signal) const
{
    return signal >= 1 && signal <= 8 ? displays_[at(signal)] : nullptr;
}

Lamp* StatusPanelDialog::mainLamp(int lamp) const
{
    return lamp >= 0 && lamp < 5 ? mainLamps_[static_cast<size_t>(lamp)] : nullptr;
}

QAction* StatusPanelDialog::action(const QString& name) const
{
    return findChild<QAction*>(name);
}

bool StatusPanelDialog::online() const
{
    return reader_.online();
}

void StatusPanelDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void StatusPanelDialog::FormShow()
{
    if (core_.running())
        return;
    pages_->setCurrentIndex(0);
    core_.requestFaultUpdate();
    LogEvent(QStringLiteral("Status Panel: ACTIVATED"));
    setWindowTitle(online() ? QStringLiteral("Status Panel : ONLINE")
                            : QStringLiteral("Status Panel : OFFLINE"));
    if (!record()) {
        start_->setEnabled(false);
        stop_->setEnabled(false);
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
    stop_->setEnabled(false);
    if (No_Project_Active)
        return;
    const ShownDrive now = ShownDriveOf(*record(), seriesList_);
    if (NeedsRefill(shown_, now)) {
        create_io_active_record();
        create_faultstatus_active_record();
        core_.setRows(MainLampMonitorsOf(*record()), IoRowsOf(*record()), FaultRowsOf(*record()));
        for (int n = 1; n <= StatusPanelCore::Displays; ++n) {
            DropDownList list;
            FillSignalList(*record(), list, map_);
            QComboBox* c = choosers_[at(n)];
            const QSignalBlocker quiet(c);
            c->clear();
            for (const DropDownItem& item : list.Items)
                c->addItem(item.Text);
            c->setCurrentIndex(0);
            resetDisplay(n);
        }
        shown_ = now;
    } else {
        // The lamps' monitors follow the record even when its identity stayed the same.
        core_.setRows(MainLampMonitorsOf(*record()), core_.ioRows(), core_.faultRows());
    }
    setChoosersEnabled(true);
    raise();
    activateWindow();
    for (int n = 1; n <= StatusPanelCore::Displays; ++n)
        applyColours(n);
}

void StatusPanelDialog::create_io_active_record()
{
    for (QWidget* w : ioLamps_)
        delete w;
    for (QWidget* w : ioLabels_)
        delete w;
    ioLamps_.clear();
    ioLabels_.clear();
    const std::vector<StatusRow> rows = IoRowsOf(*record());
    QWidget* owner = ioGrid_->parentWidget();
    for (size_t k = 0; k < rows.size(); ++k) {
        auto* lamp = new Lamp(QColor(0, 255, 0), owner);
        lamp->setOffColour(QColor(0, 85, 0));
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
    for (const auto& row : faultLabels_)
        for (QLabel* l : row)
            delete l;
    faultLabels_.clear();
    const std::vector<StatusRow> rows = FaultRowsOf(*record());
    QWidget* owner = faultGrid_->parentWidget();
    for (size_t k = 0; k < rows.size(); ++k) {
        auto* name = new QLabel(rows[k].text, owner);
        auto* code = new QLabel(StatusPanelText::None, owner);
        QFont bold = code->font();
        bold.setBold(true);
        code->setFont(bold);
        setTextColour(code, FaultCodeColour);
        auto* message = new QLabel(StatusPanelText::None, owner);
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

void StatusPanelDialog::applyColours(int signal)
{
    QComboBox* c = choosers_[at(signal)];
    DigitalDisplay* d = displays_[at(signal)];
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

void StatusPanelDialog::MonSigChange(int signal)
{
    applyColours(signal);
    if (!core_.running())
        displays_[at(signal)]->clearValue();
}

int StatusPanelDialog::chosenMonitor(int signal) const
{
    if (!record())
        return 0;
    const int item = choosers_[at(signal)]->currentIndex();
    if (item <= 0 || static_cast<size_t>(item) >= map_.size())
        return 0;
    const int monitor = map_[static_cast<size_t>(item)];
    return monitor >= 1 && monitor <= record()->Monitor_Count() ? monitor : 0;
}

void StatusPanelDialog::setChoosersEnabled(bool enabled)
{
    for (QComboBox* c : choosers_)
        c->setEnabled(enabled);
}

void StatusPanelDialog::START1Click()
{
    pages_->setCurrentIndex(0);
    if (core_.running() || !record())
        return;
    std::array<int, StatusPanelCore::Displays> monitors{};
    for (int n = 1; n <= StatusPanelCore::Displays; ++n) {
        Status_Signal[at(n)] = choosers_[at(n)]->currentIndex() + 1;
        monitors[at(n)] = chosenMonitor(n);
    }
    setChoosersEnabled(false);
    if (core_.start(monitors) != StatusPanelCore::StartResult::Started && !core_.running())
        setChoosersEnabled(true);
}

void StatusPanelDialog::STOPBClick()
{
    core_.stop();
}

void StatusPanelDialog::onRunEnded()
{
    setChoosersEnabled(true);
    start_->setEnabled(record() != nullptr);
    stop_->setEnabled(false);
    StatusBarTimer();
}

void StatusPanelDialog::BitBtn2Click()
{
    core_.requestFaultUpdate();
}

void StatusPanelDialog::StatusBarTimer()
{
    statusPanel1_->setText(online() ? QStringLiteral("ONLINE") : QStringLiteral("OFFLINE"));
    statusPanel2_->setText(core_.statusText(online()));
}

void StatusPanelDialog::HELPClick()
{
    if (help)
        help(QStringLiteral("Status_and_Diagnostics_Panel"));
}

void StatusPanelDialog::ExitButtonClick()
{
    core_.stop();
    done(QDialog::Rejected);
}

void StatusPanelDialog::closeEvent(QCloseEvent* event)
{
    event->ignore();
    ExitButtonClick();
}

void StatusPanelDialog::reject()
{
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
    if (row >= 0 && static_cast<size_t>(row) < ioLamps_.size())
        ioLamps_[static_cast<size_t>(row)]->setState(lampLook(state));
}

void StatusPanelDialog::resetDisplay(int n)
{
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
    QCoreApplication::processEvents();
}

void StatusPanelDialog::setReportOutputs(const ReportOutputServices& services)
{
    reportPage_ = ReportExportPage::Install(pages_, 1, services, prompter_,
                                            {tr("Select format to export monitor status."),
                                             QString::fromLatin1(StatusReportFileName), tr("Status Panel"),
                                             tr("Click here to go to the trend screen")},
                                            [this]() -> std::optional<ReportDocument> {
                                                if (noActiveProject())
                                                    return std::nullopt;
                                                return StatusReportBeforePrint(reportSnapshot());
                                            });
    connect(reportPage_, &ReportExportPage::backRequested, this,
            &StatusPanelDialog::MonitorOverviewButtonClick);
}

bool StatusPanelDialog::noActiveProject()
{
    if (project_.Project_Active)
        return false;
    prompter_.information(PanelNoProjectText);
    return true;
}

void StatusPanelDialog::PreviewClick()
{
    if (!noActiveProject() && reportPage_)
        reportPage_->PreviewClick();
}

void StatusPanelDialog::print1Click()
{
    if (!noActiveProject() && reportPage_)
        reportPage_->PrintClick();
}

void StatusPanelDialog::Export1Click()
{
    if (!noActiveProject() && reportPage_)
        pages_->setCurrentWidget(reportPage_);
}

void StatusPanelDialog::MonitorOverviewButtonClick()
{
    pages_->setCurrentIndex(0);
}

StatusReportSnapshot StatusPanelDialog::reportSnapshot() const
{
    StatusReportSnapshot s;
    s.projectActive = project_.Project_Active;
    s.driveOnline = online();
    if (const Drive_Prm_Array* drive = record())
        s.project = ProjectReportIdentity(project_.Drive_Net, *drive, &seriesList_);
    for (size_t i = 0; i < displays_.size(); ++i) {
        const DigitalDisplay* d = displays_[i];
        s.displays.push_back(
            {choosers_[i]->currentText(), d->value(), d->precision(), d->unitsText(), d->hasValue()});
    }
    for (size_t i = 0; i < s.lamps.size(); ++i)
        s.lamps[i] = mainLamps_[i]->isOn();
    for (size_t k = 0; k < ioLamps_.size() && k < ioLabels_.size(); ++k)
        s.ioRows.push_back({ioLabels_[k]->text(), ioLamps_[k]->isOn()});
    for (const auto& row : faultLabels_)
        s.faults.push_back({row[0]->text(), row[1]->text(), row[2]->text()});
    return s;
}
