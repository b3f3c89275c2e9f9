/*
 * Provides the frame shared by the panel dialogs: a ribbon with Start, Stop, report and help
 * commands, a page stack whose page 0 is the panel's own, a two-part status bar refreshed every
 * 500 ms, and rows pairing a signal chooser with a digital display. Subclasses call buildRibbon,
 * add rows with addSignalRow, then call finishFrame. On each showing they call beginShowing,
 * refillChoosers and finishShowing. chosenMonitor turns a chooser item into a monitor number
 * through map_, which FillSignalList fills.
 */
#include "monitoring/windows/PanelDialog.h"

#include "datamodel/DriveRecord.h"
#include "datamodel/DropDownList.h"
#include "datamodel/FileErrors.h"
#include "datamodel/Project.h"
#include "monitoring/MonitorReader.h"
#include "monitoring/windows/ReportExportPage.h"
#include "platform/Prompter.h"
#include "platform/windows/DigitalDisplay.h"
#include "platform/windows/Ribbon.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Background of a chooser and its display while a signal is chosen and a project is open; the two
// colours below are for rows with nothing chosen.
const QColor SignalColour(255, 255, 0);
const QColor NoSignalColour(0xD9, 0xE9, 0xFB);
const QColor NoSignalText(0x80, 0x80, 0x80);
// The single chooser item while no project is open.
const QString NoProject = QStringLiteral("No Project Active");

} // namespace

PanelDialog::PanelDialog(Project& project, MonitorReader& reader, Prompter& prompter, const bool& runningFlag,
                         const RecordList<Drive_Series_Rec>& seriesList, QString helpTopic, QWidget* parent)
    : QDialog(parent), project_(project), reader_(reader), prompter_(prompter), seriesList_(seriesList),
      running_(runningFlag), helpTopic_(std::move(helpTopic))
{
    // The title and the status bar say at once when the link comes or goes, not only at a showing.
    connect(&project_, &Project::onlineChanged, this, &PanelDialog::showLinkState);
}

PanelDialog::~PanelDialog() = default;

QAction* PanelDialog::makeAction(const QString& text, const QString& name)
{
    // Parented to the dialog, so action(name) can find each one with findChild.
    auto* a = new QAction(text, this);
    a->setObjectName(name);
    return a;
}

void PanelDialog::buildRibbon(const QString& tabCaption, const QString& tabName,
                              const std::function<void(int tab)>& ownGroups)
{
    // Becomes the dialog's layout; the ribbon and pages go in here, and finishFrame adds the
    // status bar below them.
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);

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
    // Help and Close are added to the dialog itself, so F1 and Alt+X work on the whole window.
    addActions({helpAction, close});

    ribbon_ = new Ribbon(this);
    ribbon_->setObjectName(QStringLiteral("Ribbon"));
    const int tab = ribbon_->addTab(tabCaption, tabName);
    RibbonGroup* control = ribbon_->addGroup(tab, tr("Control"), QStringLiteral("ControlGroup"));
    control->addAction(start_);
    control->addAction(stop_);
    RibbonGroup* report = ribbon_->addGroup(tab, tr("Report"), QStringLiteral("ReportGroup"));
    for (QAction* a : {preview, print, exportAction, mail})
        report->addAction(a);
    // Called with the panel's tab index, so a subclass's groups land on the same tab after Report.
    if (ownGroups)
        ownGroups(tab);
    const int helpTab = ribbon_->addTab(tr("Help"), QStringLiteral("HelpTab"));
    ribbon_->addGroup(helpTab, tr("Help"), QStringLiteral("HelpGroup"))->addAction(helpAction);
    // The application menu has its own Preview and Print actions under their own names; they call
    // the same handlers as the ribbon's.
    QAction* menuPreview = makeAction(tr("Preview"), QStringLiteral("MenuPreview"));
    QAction* menuPrint = makeAction(tr("Print"), QStringLiteral("MenuPrint"));
    ribbon_->applicationMenu()->addActions({menuPreview, menuPrint});
    ribbon_->applicationMenu()->addSeparator();
    ribbon_->applicationMenu()->addAction(close);
    column_->addWidget(ribbon_);

    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("MonitorSelection"));
    column_->addWidget(pages_, 1);

    connect(start_, &QAction::triggered, this, &PanelDialog::START1Click);
    connect(stop_, &QAction::triggered, this, &PanelDialog::STOPBClick);
    connect(helpAction, &QAction::triggered, this, &PanelDialog::HELPClick);
    connect(preview, &QAction::triggered, this, &PanelDialog::PreviewClick);
    connect(print, &QAction::triggered, this, &PanelDialog::print1Click);
    connect(exportAction, &QAction::triggered, this, &PanelDialog::Export1Click);
    // E-mail leads to the same export page as Export.
    connect(mail, &QAction::triggered, this, &PanelDialog::Export1Click);
    connect(menuPreview, &QAction::triggered, this, &PanelDialog::PreviewClick);
    connect(menuPrint, &QAction::triggered, this, &PanelDialog::print1Click);
    connect(close, &QAction::triggered, this, &PanelDialog::ExitButtonClick);
}

void PanelDialog::finishFrame(QWidget* firstPage)
{
    // The panel's page must be the first one added, since every handler treats index 0 as that
    // page.
    pages_->addWidget(firstPage);
    // Filled with the report commands' page by installReport.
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
    column_->addWidget(status);

    // StatusBarTimer is virtual, so every tick runs the subclass's refresh.
    statusTimer_ = new QTimer(this);
    statusTimer_->setObjectName(QStringLiteral("StatusTimer"));
    statusTimer_->setInterval(500);
    connect(statusTimer_, &QTimer::timeout, this, &PanelDialog::StatusBarTimer);
    statusTimer_->start();
    pages_->setCurrentIndex(0);
}

// Row n goes to grid row n - 1, and choosers_ and displays_ grow in call order, so callers must
// add n = 1, 2, 3… in turn for chooser(n) and display(n) to match the row.
void PanelDialog::addSignalRow(QGridLayout* grid, int n, const QString& caption, int chooserWidth)
{
    QWidget* owner = grid->parentWidget();
    auto* chooser = new QComboBox(owner);
    chooser->setObjectName(QStringLiteral("MonSig%1").arg(n));
    chooser->setToolTip(tr("Select signal"));
    chooser->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    chooser->setMinimumContentsLength(chooserWidth);
    chooser->addItem(tr("No Signal Selected"));
    choosers_.push_back(chooser);
    auto* label = new QLabel(caption, owner);
    label->setBuddy(chooser);
    auto* display = new DigitalDisplay(owner);
    display->setObjectName(QStringLiteral("V%1").arg(n));
    displays_.push_back(display);
    grid->addWidget(label, n - 1, 0);
    grid->addWidget(chooser, n - 1, 1);
    grid->addWidget(display, n - 1, 2);
    // The lambda keeps the row number; index changes from clear or addItem also reach here unless
    // signals are blocked, which is why the refills block them.
    connect(chooser, &QComboBox::currentIndexChanged, this, [this, n] { MonSigChange(n); });
}

Drive_Prm_Array* PanelDialog::record() const
{
    // Null means no project is open; callers use this both as a test and to reach the drive.
    return project_.Project_Active ? &project_.currentRecord() : nullptr;
}

QComboBox* PanelDialog::chooser(int signal) const
{
    // Number n maps to the n-th row added; numbers below 1 or beyond the rows give null.
    return signal >= 1 && at(signal) < choosers_.size() ? choosers_[at(signal)] : nullptr;
}

DigitalDisplay* PanelDialog::display(int signal) const
{
    return signal >= 1 && at(signal) < displays_.size() ? displays_[at(signal)] : nullptr;
}

QAction* PanelDialog::action(const QString& name) const
{
    return findChild<QAction*>(name);
}

bool PanelDialog::online() const
{
    return reader_.online();
}

void PanelDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only shows the program asks for (show or exec) fill the panel; a show sent by the window
    // system, such as a restore, leaves it as it is.
    if (!event->spontaneous())
        FormShow();
}

void PanelDialog::closeEvent(QCloseEvent* event)
{
    // The close box never closes the window directly; ExitButtonClick decides how the dialog ends.
    event->ignore();
    ExitButtonClick();
}

// Without a project every chooser holds just the no-project item, map_ keeps one entry so
// chosenMonitor gives 0 for any item, and shown_ forgets the last drive; returns whether a project
// is open.
bool PanelDialog::beginShowing(const QString& panelName)
{
    pages_->setCurrentIndex(0);
    LogEvent(panelName + QStringLiteral(": ACTIVATED"));
    shownName_ = panelName;
    showLinkState();
    start_->setEnabled(record() != nullptr);
    stop_->setEnabled(false);
    if (record())
        return true;
    for (QComboBox* c : choosers_) {
        const QSignalBlocker quiet(c);
        c->clear();
        c->addItem(NoProject);
        c->setCurrentIndex(0);
    }
    map_.assign(1, 0);
    shown_.reset();
    return false;
}

// Needs an open project, since it dereferences record(). Returns false and keeps every choice
// while the shown drive has not changed; otherwise each chooser gets the new list at item 0 and
// map_ is filled to match it.
bool PanelDialog::refillChoosers()
{
    const ShownDrive now = ShownDriveOf(*record(), seriesList_);
    if (!NeedsRefill(shown_, now))
        return false;
    DropDownList list;
    FillSignalList(*record(), list, map_);
    for (QComboBox* c : choosers_) {
        const QSignalBlocker quiet(c);
        c->clear();
        for (const DropDownItem& item : list.Items)
            c->addItem(item.Text);
        c->setCurrentIndex(0);
    }
    shown_ = now;
    return true;
}

// Signals were blocked during the refills, so MonSigChange never ran; the colours of every row are
// set here instead.
void PanelDialog::finishShowing()
{
    setChoosersEnabled(true);
    raise();
    activateWindow();
    for (size_t i = 0; i < choosers_.size(); ++i)
        applyColours(static_cast<int>(i) + 1);
}

void PanelDialog::applyColours(int signal)
{
    QComboBox* c = choosers_[at(signal)];
    DigitalDisplay* d = displays_[at(signal)];
    // A choice only counts while a project is open, so rows look unchosen once the project has
    // gone.
    const bool chosen = c->currentIndex() > 0 && record();
    const QColor back = chosen ? SignalColour : NoSignalColour;
    QPalette p = c->palette();
    // The same colours go into all three groups, so a disabled chooser during a run keeps its
    // yellow.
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

void PanelDialog::MonSigChange(int signal)
{
    applyColours(signal);
    // While idle a new choice blanks the display, so its value never stands beside another signal.
    if (!running_)
        displays_[at(signal)]->clearValue();
}

int PanelDialog::chooserItem(size_t i) const
{
    return choosers_[i]->currentIndex();
}

// Gives 0 with no project, for item 0, for an item beyond map_ (after beginShowing map_ holds only
// one entry) or for a monitor outside 1..Monitor_Count. With map_ = {0, 5, 7}, item 2 gives 7 if
// the drive has at least 7 monitors.
int PanelDialog::chosenMonitor(int signal) const
{
    if (!record())
        return 0;
    const int item = choosers_[at(signal)]->currentIndex();
    if (item <= 0 || static_cast<size_t>(item) >= map_.size())
        return 0;
    const int monitor = map_[static_cast<size_t>(item)];
    return monitor >= 1 && monitor <= record()->Monitor_Count() ? monitor : 0;
}

void PanelDialog::setChoosersEnabled(bool enabled)
{
    for (QComboBox* c : choosers_)
        c->setEnabled(enabled);
}

// Only the commands change here; the choosers are left as they are.
void PanelDialog::onRunStarted()
{
    start_->setEnabled(false);
    stop_->setEnabled(true);
    StatusBarTimer();
}

void PanelDialog::onRunEnded()
{
    setChoosersEnabled(true);
    // Start comes back only if a project is still open when the run ends.
    start_->setEnabled(record() != nullptr);
    stop_->setEnabled(false);
    StatusBarTimer();
}

// The link part is refreshed together with the status text, so both panels always agree.
void PanelDialog::showStatus(const QString& status)
{
    showLinkState();
    statusPanel2_->setText(status);
}

void PanelDialog::showLinkState()
{
    // The title is set only once a panel name is known; statusPanel1_ is null until finishFrame
    // has run.
    const QString link = online() ? QStringLiteral("ONLINE") : QStringLiteral("OFFLINE");
    if (!shownName_.isEmpty())
        setWindowTitle(shownName_ + QStringLiteral(" : ") + link);
    if (statusPanel1_)
        statusPanel1_->setText(link);
}

void PanelDialog::HELPClick()
{
    // The help hook is optional; without it F1 does nothing.
    if (help)
        help(helpTopic_);
}

void PanelDialog::installReport(const ReportOutputServices& services, const QString& fileName,
                                const QString& backCaption, std::function<ReportDocument()> document)
{
    // The document callback is wrapped, so without a project the page prompts and gets no
    // document; backRequested returns to page 0.
    reportPage_ =
        ReportExportPage::Install(pages_, 1, services, prompter_,
                                  {tr("Select format to export monitor status."), fileName, backCaption,
                                   tr("Click here to go to the trend screen")},
                                  [this, document = std::move(document)]() -> std::optional<ReportDocument> {
                                      if (!projectOpenForReport())
                                          return std::nullopt;
                                      return document();
                                  });
    connect(reportPage_, &ReportExportPage::backRequested, this, &PanelDialog::MonitorOverviewButtonClick);
}

bool PanelDialog::projectOpenForReport()
{
    // Prompts when no project is open and returns false; every report command checks this first.
    if (!project_.Project_Active)
        prompter_.information(PanelNoProjectText);
    return project_.Project_Active;
}

void PanelDialog::PreviewClick()
{
    // A report page exists only after installReport, so before that the command stops after the
    // project check.
    if (projectOpenForReport() && reportPage_)
        reportPage_->PreviewClick();
}

void PanelDialog::print1Click()
{
    if (projectOpenForReport() && reportPage_)
        reportPage_->PrintClick();
}

void PanelDialog::Export1Click()
{
    if (projectOpenForReport() && reportPage_)
        pages_->setCurrentWidget(reportPage_);
}

void PanelDialog::MonitorOverviewButtonClick()
{
    pages_->setCurrentIndex(0);
}

ReportProjectIdentity PanelDialog::reportIdentity(const Drive_Prm_Array& drive) const
{
    // The identity comes from the project's drive net, the given drive and the series list.
    return ProjectReportIdentity(project_.Drive_Net, drive, &seriesList_);
}

std::vector<ReportDisplay> PanelDialog::reportDisplays() const
{
    std::vector<ReportDisplay> out;
    // One entry per row, in row order; the chooser's text is used as it stands, so "No Signal
    // Selected" or the no-project item appear verbatim.
    for (size_t i = 0; i < displays_.size(); ++i) {
        const DigitalDisplay* d = displays_[i];
        out.push_back({choosers_[i]->currentText(), d->value(), d->precision(), d->unitsText(), d->hasValue(),
                       d->isStale()});
    }
    return out;
}
