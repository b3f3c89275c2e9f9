// The assembled program on the real serial link against the simulated drive: a port that goes
// away (the drive stopped, or the line hung up) leaves every window showing the drive offline, and
// the monitoring windows refuse to start on it.
#include "ProgramFixture.h"
#include "app/windows/ParameterEditDialogs.h"
#include "app/windows/ParameterOverviewPage.h"
#include "datamodel/ParameterInfo.h"
#include "drivelink/ParameterTransfers.h"
#include "monitoring/MonitorPanelCore.h"
#include "monitoring/TrendStart.h"
#include "support/DriveSim.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

QString shown(QWidget& window, const char* name)
{
    auto* w = window.findChild<QWidget*>(QString::fromLatin1(name));
    if (auto* b = qobject_cast<QToolButton*>(w))
        return b->text();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    return QStringLiteral("(no %1)").arg(QString::fromLatin1(name));
}

// Chooses the signal whose text starts with the monitor's number.
void choose(QWidget& window, const char* chooser, const QString& monitor)
{
    auto* c = window.findChild<QComboBox*>(QString::fromLatin1(chooser));
    ASSERT_NE(c, nullptr) << chooser;
    for (int i = 0; i < c->count(); ++i)
        if (c->itemText(i).startsWith(monitor + QLatin1Char(' '))) {
            c->setCurrentIndex(i);
            emit c->activated(i);
            return;
        }
    FAIL() << "no signal " << monitor.toStdString();
}

bool said(const ScriptedPrompter& prompter, const QString& text)
{
    for (const ScriptedPrompter::Box& b : prompter.boxes)
        if (b.text == text)
            return true;
    return false;
}

} // namespace

TEST(ProgramLink, AStoppedDriveIsOfflineEverywhereAndMonitoringRefusesToStart)
{
    DriveSim sim;
    ProgramFixture f;
    ASSERT_TRUE(f.readFromSimulatedDrive(sim));
    MainWindow& w = f.window();
    w.StatusBarInfoUpdateTimer();
    ASSERT_EQ(shown(w, "btnOnlineOffline"), QStringLiteral("ONLINE"));

    sim.stop(); // the drive and its port go away while nothing is sent
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return shown(w, "btnOnlineOffline") == QLatin1String("OFFLINE"); }, 1000));
    EXPECT_FALSE(f.project().currentRecord().CommSettings.Drive_Online);
    f.prompter.boxes.clear();

    ModalCloser closer;
    closer.onModal = [&](QWidget* window) {
        if (window->objectName() == QLatin1String("TTrender")) {
            EXPECT_EQ(shown(*window, "StatusPanel1"), QStringLiteral("OFFLINE"));
            EXPECT_FALSE(shown(*window, "StatusPanel2").contains(QLatin1String("ONLINE")));
            choose(*window, "Signal1", QStringLiteral("U1-03"));
            window->findChild<QToolButton*>(QStringLiteral("START1"))->click();
            QTest::qWait(50);
            EXPECT_FALSE(f.project().Trend_Recorder_Running) << "no pass runs on a lost port";
        } else if (window->objectName() == QLatin1String("TMonitorPanel")) {
            EXPECT_EQ(shown(*window, "StatusPanel1"), QStringLiteral("OFFLINE"));
            choose(*window, "MonSig1", QStringLiteral("U1-03"));
            window->findChild<QAction*>(QStringLiteral("START1"))->trigger();
            QTest::qWait(50);
            EXPECT_FALSE(f.project().Monitor_Panel_Running);
        }
    };
    w.action(Command::Trender)->trigger();
    w.action(Command::MonitorPanel)->trigger();
    EXPECT_EQ(closer.seen, (QStringList{QStringLiteral("TTrender"), QStringLiteral("TMonitorPanel")}));
    EXPECT_TRUE(said(f.prompter, TrendOfflineText()));
    EXPECT_TRUE(said(f.prompter, MonitorPanelText::NotOnline));
}

// The drive goes away while a monitoring window is open and idle: its title and status bar follow
// the link as the main window's does, and nothing in it still says ONLINE.
TEST(ProgramLink, AnOpenMonitoringWindowFollowsTheLostPort)
{
    const struct
    {
        Command command;
        const char* window;
        const char* onlineTitle;
        const char* offlineTitle;
    } cases[] = {
        {Command::MonitorPanel, "TMonitorPanel", "Monitor Panel : ONLINE", "Monitor Panel : OFFLINE"},
        {Command::FaultStatus, "TStatusForm", "Status Panel : ONLINE", "Status Panel : OFFLINE"},
        {Command::Trender, "TTrender", nullptr, nullptr}, // its title names no link state
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        DriveSim sim;
        ProgramFixture f;
        ASSERT_TRUE(f.readFromSimulatedDrive(sim));
        MainWindow& w = f.window();
        const auto says = [&](QWidget& window, const char* title, const char* link) {
            return (title ? window.windowTitle() == QLatin1String(title)
                          : !window.windowTitle().contains(QLatin1String("ONLINE"))) &&
                   shown(window, "StatusPanel1") == QLatin1String(link) &&
                   (QLatin1String(link) == QLatin1String("ONLINE") ||
                    !shown(window, "StatusPanel2").contains(QLatin1String("ONLINE")));
        };
        bool seenOnline = false;
        bool followed = false;
        ModalCloser closer;
        closer.onModal = [&](QWidget* window) {
            if (window->objectName() != QLatin1String(c.window))
                return;
            seenOnline = QTest::qWaitFor([&] { return says(*window, c.onlineTitle, "ONLINE"); }, 2000);
            sim.stop();
            followed = QTest::qWaitFor(
                [&] {
                    return says(*window, c.offlineTitle, "OFFLINE") &&
                           shown(w, "btnOnlineOffline") == QLatin1String("OFFLINE");
                },
                5000);
            EXPECT_TRUE(followed) << window->windowTitle().toStdString() << " / "
                                  << shown(*window, "StatusPanel1").toStdString();
        };
        w.action(c.command)->trigger();
        EXPECT_EQ(closer.seen, QStringList{QLatin1String(c.window)});
        EXPECT_TRUE(seenOnline);
        EXPECT_TRUE(followed);
    }
}

// The line hangs up while the trend recorder samples: the run ends after that pass, both windows
// say OFFLINE, and Start is refused with the way back online.
TEST(ProgramLink, AHangUpWhileSamplingEndsTheRunAndShowsOffline)
{
    DriveSim sim;
    ProgramFixture f;
    // U1-03 is register 67; its third read hangs the line up.
    ASSERT_TRUE(f.readFromSimulatedDrive(sim, {QStringLiteral("kind=hangup,fc=3,reg=67,on=3")}));
    MainWindow& w = f.window();
    f.prompter.boxes.clear();
    bool sampled = false;
    ModalCloser closer;
    closer.onModal = [&](QWidget* window) {
        if (window->objectName() != QLatin1String("TTrender"))
            return;
        choose(*window, "Signal1", QStringLiteral("U1-03"));
        auto* start = window->findChild<QToolButton*>(QStringLiteral("START1"));
        ModalCloser notice; // the port's failure is told once, over the recorder
        notice.passed << QStringLiteral("TTrender");
        start->click();
        sampled = QTest::qWaitFor([&] { return f.project().Trend_Recorder_Running; }, 1000);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !f.project().Trend_Recorder_Running; }, 2000));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return shown(*window, "StatusPanel1") == QLatin1String("OFFLINE") &&
                       !shown(*window, "StatusPanel2").contains(QLatin1String("ONLINE")) &&
                       !shown(*window, "StatusPanel2").contains(QLatin1String("ACTIVE")) &&
                       shown(w, "btnOnlineOffline") == QLatin1String("OFFLINE");
            },
            1000));
        EXPECT_EQ(notice.seen, QStringList{QStringLiteral("ERRFORM")});
        f.prompter.boxes.clear();
        start->click();
        QTest::qWait(50);
        EXPECT_FALSE(f.project().Trend_Recorder_Running);
        EXPECT_TRUE(said(f.prompter, TrendOfflineText()));
    };
    w.action(Command::Trender)->trigger();
    EXPECT_TRUE(sampled);
    EXPECT_EQ(closer.seen.value(0), QStringLiteral("TTrender"));
    EXPECT_FALSE(f.project().currentRecord().CommSettings.Drive_Online);
}

// The drive falls silent in the middle of a read of all parameters: the error dialog stands in
// front of the transfer window (its child, above it even though that window stays on top) and has
// the keyboard, so the user can read and answer it.
TEST(ProgramLink, TheErrorDialogOfAReadAllIsInFrontOfTheTransferWindow)
{
    DriveSim sim;
    ProgramFixture f;
    // b1-01 (register 305) answers the first read of all parameters, then never again.
    ASSERT_TRUE(f.readFromSimulatedDrive(sim, {QStringLiteral("kind=noreply,fc=3,reg=305,on=2-")}));
    bool checked = false;
    ModalCloser closer;
    closer.onModal = [&](QWidget* error) {
        if (error->objectName() != QLatin1String("ERRFORM"))
            return;
        checked = true;
        auto* transfer = f.window().findChild<QWidget*>(QStringLiteral("StatusDlg"));
        QWidget* owner = error->parentWidget();
        EXPECT_TRUE(owner && owner->objectName() == QLatin1String("StatusDlg"))
            << (owner ? owner->objectName().toStdString() : std::string("no owner"));
        if (transfer) {
            EXPECT_TRUE(transfer->isVisible());
        }
        EXPECT_EQ(QApplication::activeModalWidget(), error);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == error; }, 500));
        EXPECT_TRUE(error->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QWidget* focus = QApplication::focusWidget();
        EXPECT_TRUE(focus && error->isAncestorOf(focus));
    };
    f.window().action(Command::ReadParameters)->trigger();
    EXPECT_TRUE(checked) << closer.seen.join(QLatin1Char(',')).toStdString();
}

// The port goes away while a parameter is edited: "Write to Drive" says that nothing was written
// and which parameter, the value stays in the project (modified), and the drive's column keeps
// what the drive last had.
TEST(ProgramLink, WriteToDriveWithThePortGoneSaysWhatWasNotWritten)
{
    DriveSim sim;
    ProgramFixture f;
    ASSERT_TRUE(f.readFromSimulatedDrive(sim));
    Drive_Prm_Array& d = f.project().currentRecord();
    const int edited = f.plainParameter();
    ASSERT_GT(edited, 0);
    const PRM_Rec& p = d.Parameters[edited];
    const int before = p.VAL.Committed;
    const int driveHad = p.Compare_Value;
    f.prompter.boxes.clear();
    f.project().setProjectModified(false);

    bool clicked = false;
    ModalCloser closer;
    closer.onModal = [&](QWidget* w) {
        auto* dialog = qobject_cast<SingleParameterDialog*>(w);
        if (!dialog)
            return;
        ASSERT_TRUE(dialog->writeButton()->isVisible());
        sim.stop();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !d.CommSettings.Drive_Online; }, 1000));
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("Edt_%1").arg(edited));
        ASSERT_NE(edit, nullptr);
        edit->setText(GetParameterInfo(d, p, InfoGivenValue, before + 1, 1).Value_Text);
        dialog->writeButton()->click();
        clicked = true;
    };
    f.window().findChild<ParameterOverviewPage*>()->display_parameter_group(edited);
    ASSERT_TRUE(clicked);
    std::vector<QString> texts = f.prompter.texts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[texts.size() - 2], TransferText::Offline);
    EXPECT_TRUE(
        texts.back().startsWith(QStringLiteral("No parameter was written to the drive.\r\rNot written:\r") +
                                p.Constant + QLatin1Char(' ') + p.ParamName))
        << texts.back().toStdString();
    EXPECT_TRUE(texts.back().contains(QStringLiteral("marked as modified")));
    EXPECT_EQ(p.VAL.Committed, before + 1) << "the user's value stays in the project";
    EXPECT_EQ(p.Compare_Value, driveHad) << "the drive never got it";
    EXPECT_TRUE(f.project().Drive_Net.Project_Modified);
}
