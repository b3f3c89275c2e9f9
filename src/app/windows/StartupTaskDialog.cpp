/*
 * Builds a modal chooser of start-up tasks from the Rows table, one grid row per task with an icon
 * button and a link that both call choose. choose stores the task in Startup_Task and accepts.
 * Close rejects and leaves Startup_Task at None, and showEvent resets it to None each time the
 * dialog appears. The caller reads Startup_Task after the dialog closes.
 */
#include "app/windows/StartupTaskDialog.h"

#include "platform/windows/LinkLabel.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One table entry: the Task value reported, the link text, the tooltip shared by icon and link,
// and the standard style icon.
struct TaskRow
{
    int task;
    const char* caption;
    const char* hint;
    QStyle::StandardPixmap icon;
};

// The table order is the grid order from the top. The task values also go into the object names,
// so "TaskIcon2" and "TaskLink2" belong to ParameterOverview.
const TaskRow Rows[] = {
    {StartupTaskDialog::ParameterOverview, "View/Edit Parameters",
     "View, Print Preview, Export or E-Mail all parameters", QStyle::SP_FileDialogDetailedView},
    {StartupTaskDialog::ReadAll, "Read all parameters from the drive", "Read all parameters from the drive",
     QStyle::SP_ArrowDown},
    {StartupTaskDialog::PrintParameters, "Print all parameters", "Print parameter report",
     QStyle::SP_FileIcon},
    {StartupTaskDialog::TrendRecorder, "Drive Trending / Playback Recording",
     "Use trend recorder to trend drive signals or playback a previously recorded file",
     QStyle::SP_MediaPlay},
    {StartupTaskDialog::MonitorSignals, "Monitor Signals", "Monitor drive signals", QStyle::SP_ComputerIcon},
    {StartupTaskDialog::StatusAndFaults, "Status and Fault History",
     "Read current drive status and fault history", QStyle::SP_MessageBoxWarning},
};

} // namespace

StartupTaskDialog::StartupTaskDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ProjectView"));
    setWindowTitle(QStringLiteral("New Project..."));

    auto* grid = new QGridLayout;
    int row = 0;
    for (const TaskRow& r : Rows) {
        auto* picture = new QToolButton(this);
        picture->setObjectName(QStringLiteral("TaskIcon%1").arg(r.task));
        picture->setIcon(style()->standardIcon(r.icon));
        picture->setIconSize(QSize(32, 32));
        picture->setAutoRaise(true);
        picture->setToolTip(QString::fromUtf8(r.hint));
        picture->setFocusPolicy(Qt::NoFocus); // the link beside it takes the keyboard
        auto* link = new LinkLabel(QString::fromUtf8(r.caption), this);
        link->setObjectName(QStringLiteral("TaskLink%1").arg(r.task));
        link->setToolTip(QString::fromUtf8(r.hint));
        // The task is copied into a local so that each lambda captures its own value rather than a
        // reference to the loop entry.
        const int task = r.task;
        connect(picture, &QToolButton::clicked, this, [this, task] { choose(task); });
        connect(link, &LinkLabel::clicked, this, [this, task] { choose(task); });
        grid->addWidget(picture, row, 0);
        grid->addWidget(link, row, 1);
        ++row;
    }
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(close, QDialogButtonBox::RejectRole);
    // Close only rejects. It never calls choose, so a closed dialog reports None.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Click icon to activate function"), this));
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

void StartupTaskDialog::choose(int task)
{
    // The value must be stored before accept(), because exec() returns during accept and the
    // caller reads Startup_Task straight away.
    Startup_Task = task;
    accept();
}

void StartupTaskDialog::showEvent(QShowEvent* event)
{
    // Reset on every show, so a reused dialog never reports the task picked the last time it was
    // open.
    Startup_Task = None;
    QDialog::showEvent(event);
}
