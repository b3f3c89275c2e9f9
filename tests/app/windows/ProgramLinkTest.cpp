// The assembled program on the real serial link against the simulated drive: a port that goes
// away (the drive stopped, or the line hung up) leaves every window showing the drive offline, and
// the monitoring windows refuse to start on it.
#include "ProgramFixture.h"
#include "app/windows/ParameterEditDialogs.h"
#include "app/windows/ParameterOverviewPage.h"
#include "datamodel/ParameterInfo.h"
#include "drivelink/CommError.h"
#include "drivelink/ParameterTransfers.h"
#include "monitoring/MonitorPanelCore.h"
#include "monitoring/TrendStart.h"
#include "platform/windows/LinkLabel.h"
#include "support/DriveSim.h"
#include "support/DriveSimLink.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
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
    // A second drive on an adapter of its own, which stays plugged in.
    f.project().Drive_Net.Drive_Count = 2;
    CommSettings& second = f.project().record(2).CommSettings;
    second = f.project().record(1).CommSettings;
    second.Port_Name = QStringLiteral("/dev/ttyUSB7");

    sim.stop(); // the drive and its port go away while nothing is sent
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return shown(w, "btnOnlineOffline") == QLatin1String("OFFLINE"); }, 1000));
    EXPECT_FALSE(f.project().currentRecord().CommSettings.Drive_Online);
    EXPECT_TRUE(second.Drive_Online) << "a drive on another port is still reachable";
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
    EXPECT_TRUE(texts.back().endsWith(QStringLiteral(
        "marked as modified: save it, go online in the communication setup, and write again.")))
        << texts.back().toStdString();
    EXPECT_EQ(p.VAL.Committed, before + 1) << "the user's value stays in the project";
    EXPECT_EQ(p.Compare_Value, driveHad) << "the drive never got it";
    EXPECT_TRUE(f.project().Drive_Net.Project_Modified);
}

namespace {

// The drive's column: what the program last knew the drive to hold.
std::vector<int> driveColumn(const Drive_Prm_Array& d)
{
    std::vector<int> out;
    for (const PRM_Rec& p : d.Parameters)
        out.push_back(p.Compare_Value);
    return out;
}

int parameterNumbered(const Drive_Prm_Array& d, const char* constant)
{
    for (int i = 1; i <= d.Parameter_Count(); ++i)
        if (d.Parameters[i].Constant == QLatin1String(constant))
            return i;
    return 0;
}

// Opens the edit dialog of a parameter and, while it shows, types the value and presses "Write to
// Drive"; the windows that open meanwhile go to handle. False when the dialog never showed.
bool writeFromEditDialog(ProgramFixture& f, int parameter, int raw,
                         const std::function<void(QWidget*)>& handle)
{
    Drive_Prm_Array& d = f.project().currentRecord();
    bool clicked = false;
    ModalCloser closer;
    closer.onModal = [&](QWidget* w) {
        auto* dialog = qobject_cast<SingleParameterDialog*>(w);
        auto* edit =
            dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("Edt_%1").arg(parameter)) : nullptr;
        if (!edit)
            return;
        ModalCloser nested; // the dialog's own closer is busy with it
        nested.onModal = handle;
        edit->setText(GetParameterInfo(d, d.Parameters[parameter], InfoGivenValue, raw, 1).Value_Text);
        dialog->writeButton()->click();
        clicked = true;
    };
    f.window().findChild<ParameterOverviewPage*>()->display_parameter_group(parameter);
    return clicked;
}

} // namespace

// The drive's port is gone (unplugged, or its simulated drive stopped): every command that needs
// the drive says that the port cannot be reached, and every write says which parameters were not
// written and that the port must come back first; what the program knows of the drive stays as it
// was. Write all from an offline drive goes online first and meets the missing port there.
TEST(ProgramLink, EveryCommandSaysThatThePortIsGoneAndWhatWasNotWritten)
{
    using Handler = std::function<void(QWidget*)>;
    struct Row
    {
        const char* command;
        bool online; // the drive's record still says online (another adapter, or the loss unseen)
        std::function<void(ProgramFixture&, const Handler&)> act;
        // The parameters the write would have sent, in order (none: not a write).
        std::function<std::vector<int>(ProgramFixture&)> unwritten;
    };
    const auto trigger = [](Command c) {
        return [c](ProgramFixture& f, const Handler& handle) {
            ModalCloser closer;
            closer.onModal = handle;
            f.window().action(c)->trigger();
        };
    };
    const auto writeAll = [](ProgramFixture& f) {
        return ParameterTransfers::WritableParameters(f.project().currentRecord());
    };
    const auto none = [](ProgramFixture&) { return std::vector<int>{}; };
    // E1-06 (base frequency) set below E1-07 takes E1-07 down with it: the edit writes a list of two.
    const auto baseFrequency = [](ProgramFixture& f) {
        const Drive_Prm_Array& d = f.project().currentRecord();
        return std::vector<int>{parameterNumbered(d, "E1-06"), parameterNumbered(d, "E1-07")};
    };
    const std::vector<Row> rows = {
        {"ribbon Write Parameters, offline", false, trigger(Command::WriteParameters), writeAll},
        {"page Write All Parameters, offline", false,
         [](ProgramFixture& f, const Handler& handle) {
             ModalCloser closer;
             closer.onModal = handle;
             f.window().showPage(MainWindow::OperationsPage);
             emit f.window().findChild<LinkLabel*>(QStringLiteral("Write All Parameters"))->clicked();
         },
         writeAll},
        {"ribbon Write Parameters, online", true, trigger(Command::WriteParameters), writeAll},
        {"edit dialog Write", true,
         [](ProgramFixture& f, const Handler& handle) {
             const int p = f.plainParameter();
             const int raw = f.project().currentRecord().Parameters[p].VAL.Committed + 1;
             EXPECT_TRUE(writeFromEditDialog(f, p, raw, handle));
         },
         [](ProgramFixture& f) { return std::vector<int>{f.plainParameter()}; }},
        {"edit dialog Write of a list", true,
         [baseFrequency](ProgramFixture& f, const Handler& handle) {
             const std::vector<int> list = baseFrequency(f);
             const int raw = f.project().currentRecord().Parameters[list[1]].VAL.Committed - 50;
             EXPECT_TRUE(writeFromEditDialog(f, list[0], raw, handle));
         },
         baseFrequency},
        {"Read Parameters", true, trigger(Command::ReadParameters), none},
        {"Compare", true, trigger(Command::Compare), none},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        ProgramFixture f;
        ASSERT_TRUE(f.start());
        ASSERT_TRUE(f.openProject());
        f.serveProjectDrive();
        f.goOnline();
        f.link.canOpen = false; // the port is gone
        if (!row.online)
            f.project().setDriveOnline(f.project().Current_Drive, false);
        Drive_Prm_Array& d = f.project().currentRecord();
        for (int i = 1; i <= d.Parameter_Count(); ++i)
            d.Parameters[i].Compare_Value = d.Parameters[i].VAL.Committed + 7; // as last read
        const std::vector<int> driveHad = driveColumn(d);
        const std::vector<int> unwritten = row.unwritten(f);
        ASSERT_EQ(std::count(unwritten.begin(), unwritten.end(), 0), 0);
        f.prompter.boxes.clear();
        f.prompter.allowUnqueuedOk = true;

        QStringList notices;
        row.act(f, [&](QWidget* w) {
            if (w->objectName() == QLatin1String("frmScriptEngineChanges"))
                qobject_cast<QDialog*>(w)->accept();
            else if (auto* message = w->findChild<QLabel*>(QStringLiteral("ERRMES2")))
                notices << message->text();
        });
        QTest::qWait(20);

        EXPECT_EQ(notices, QStringList{CommErrorText::PortUnavailableMessage()});
        EXPECT_EQ(f.link.requests, 0);
        EXPECT_EQ(driveColumn(d), driveHad) << "the drive's column changed";
        const std::vector<QString> texts = f.prompter.texts();
        if (unwritten.empty()) {
            EXPECT_EQ(texts, std::vector<QString>{});
            continue;
        }
        EXPECT_EQ(texts.size(), 1u);
        if (texts.size() != 1u)
            continue;
        QString listed = QStringLiteral("No parameter was written to the drive.\r\rNot written:");
        for (size_t k = 0; k < unwritten.size() && k < size_t(TransferText::NotWrittenListed); ++k) {
            const PRM_Rec& p = d.Parameters[unwritten[k]];
            listed += QLatin1Char('\r') + p.Constant + QLatin1Char(' ') + p.ParamName;
        }
        EXPECT_TRUE(texts[0].startsWith(listed)) << texts[0].toStdString();
        EXPECT_TRUE(texts[0].endsWith(QStringLiteral("reconnect the port, and write again.")))
            << texts[0].toStdString();
        EXPECT_TRUE(f.project().Drive_Net.Project_Modified);
    }
}

namespace {

// The registers the drive was asked to write after its first `skip` requests, in order.
std::vector<int> writtenRegisters(const DriveSim& sim, size_t skip)
{
    std::vector<int> out;
    const std::vector<DriveSim::Event> requests = sim.requests();
    for (size_t k = skip; k < requests.size(); ++k)
        if (requests[k].function == 6)
            out.push_back(requests[k].reg);
    return out;
}

} // namespace

// The drive refuses one parameter's value and the user answers the error dialog with Ignore: each
// write goes on to its end (the end command included), the other parameters are written and shown
// in the drive's column, and the refused one is named in the "Not written" box with the advice for
// a refused value. Write all and the edit dialog's write keep its value in the project, modified and
// apart from the drive's column; Initialize Drive writes a value of its own and says only that.
TEST(ProgramLink, IgnoreOnARefusedWriteGoesOnAndNamesTheParameterNotWritten)
{
    using Handler = std::function<void(QWidget*)>;
    struct Row
    {
        const char* write;
        const char* refused; // the parameter whose writes the drive refuses
        int reg;             // its register
        std::function<void(ProgramFixture&, const Handler&)> act;
        // The other parameters the write sends; none: it writes the refused one alone.
        std::function<std::vector<int>(const Drive_Prm_Array&, int refused)> others;
    };
    const QString keptInProject = QStringLiteral(
        "Its value stays in the project, which is marked as modified: save it, check the value the drive "
        "refused, and write again.");
    const std::vector<Row> rows = {
        {"ribbon Write Parameters", "C1-01", 481,
         [](ProgramFixture& f, const Handler& handle) {
             f.prompter.answer(Prompter::Yes); // "Overwrite TVC parameters?"
             ModalCloser closer;
             closer.onModal = handle;
             f.window().action(Command::WriteParameters)->trigger();
         },
         [](const Drive_Prm_Array& d, int refused) {
             std::vector<int> all = ParameterTransfers::WritableParameters(d);
             all.erase(std::find(all.begin(), all.end(), refused));
             return all;
         }},
        // E1-06 set below E1-07 takes E1-07 down with it: the edit writes both.
        {"edit dialog Write of a list", "E1-07", 647,
         [](ProgramFixture& f, const Handler& handle) {
             const Drive_Prm_Array& d = f.project().currentRecord();
             const int raw = d.Parameters[parameterNumbered(d, "E1-07")].VAL.Committed - 50;
             EXPECT_TRUE(writeFromEditDialog(f, parameterNumbered(d, "E1-06"), raw, handle));
         },
         [](const Drive_Prm_Array& d, int) { return std::vector<int>{parameterNumbered(d, "E1-06")}; }},
        {"Initialize Drive",
         "A1-03",
         259,
         [](ProgramFixture& f, const Handler& handle) {
             ModalCloser closer;
             closer.onModal = [&](QWidget* w) {
                 if (auto* init = qobject_cast<InitializeDriveDialog*>(w)) {
                     auto* combo = init->findChild<QComboBox*>(
                         QStringLiteral("Cmb_%1").arg(f.project().currentRecord().SpecialParameter(5)));
                     ASSERT_NE(combo, nullptr);
                     combo->setCurrentIndex(2);
                     init->SetButtonClick();
                 } else {
                     handle(w);
                 }
             };
             f.window().action(Command::InitializeDrive)->trigger();
         },
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.write);
        DriveSim sim;
        ProgramFixture f;
        ASSERT_TRUE(f.readFromSimulatedDrive(
            sim, {QStringLiteral("kind=exception,fc=6,reg=%1,code=3").arg(row.reg)}));
        Drive_Prm_Array& d = f.project().currentRecord();
        const int refused = parameterNumbered(d, row.refused);
        ASSERT_GT(refused, 0);
        ASSERT_EQ(d.Parameters[refused].Address, row.reg);
        for (int i = 1; i <= d.Parameter_Count(); ++i)
            d.Parameters[i].Compare_Value = d.Parameters[i].VAL.Committed + 7; // as last read
        const int refusedHad = d.Parameters[refused].Compare_Value;
        f.project().setProjectModified(false);
        f.prompter.boxes.clear();
        const size_t before = sim.requests().size();

        int errorDialogs = 0;
        row.act(f, [&](QWidget* w) {
            if (w->objectName() == QLatin1String("frmScriptEngineChanges")) {
                qobject_cast<QDialog*>(w)->accept();
            } else if (w->objectName() == QLatin1String("ERRFORM")) {
                ++errorDialogs;
                w->findChild<QPushButton*>(QStringLiteral("Ignore"))->click();
            }
        });
        EXPECT_EQ(errorDialogs, 1);

        // The refused write was sent twice (once silently), and the write went on past it to its end.
        const std::vector<int> writes = writtenRegisters(sim, before);
        EXPECT_EQ(std::count(writes.begin(), writes.end(), row.reg), 2);
        ASSERT_FALSE(writes.empty());
        EXPECT_EQ(writes.back(), 0x0900);
        const std::vector<QString> texts = f.prompter.texts();
        ASSERT_FALSE(texts.empty());
        const PRM_Rec& p = d.Parameters[refused];
        const QString named = QStringLiteral("\r\rNot written:\r") + p.Constant + QLatin1Char(' ') +
                              p.ParamName + QStringLiteral("\r\r");
        if (!row.others) {
            EXPECT_EQ(texts.back(),
                      QStringLiteral("No parameter was written to the drive.") + named +
                          QStringLiteral("Check the value the drive refused, and write again."));
            continue;
        }
        // Every other parameter was written, taken by the drive and put in its column.
        const std::vector<int> others = row.others(d, refused);
        ASSERT_FALSE(others.empty());
        for (int i : others) {
            const PRM_Rec& o = d.Parameters[i];
            EXPECT_GE(std::count(writes.begin(), writes.end(), o.Address), 1) << o.Constant.toStdString();
            EXPECT_EQ(o.Compare_Value, o.VAL.Committed) << o.Constant.toStdString();
        }
        EXPECT_EQ(texts.back(), QStringLiteral("%1 of %2 parameters were written to the drive.")
                                        .arg(others.size())
                                        .arg(others.size() + 1) +
                                    named + keptInProject);
        EXPECT_EQ(p.Compare_Value, refusedHad) << "the drive never took it";
        EXPECT_NE(p.VAL.Committed, p.Compare_Value);
        EXPECT_TRUE(f.project().Drive_Net.Project_Modified);
    }
}

// One late or damaged reply to an identification register, as a busy drive or a noisy line gives
// it, met by the command's identification as its first read of that register: it decides nothing,
// so Read Parameters (whose scan builds the project), Compare and Write Parameters say nothing of a
// drive not supported or not matching, and the write asks only its own question.
TEST(ProgramLink, OneLateOrDamagedIdentificationReplyDecidesNothing)
{
    const QString late263 = QStringLiteral("kind=delay,ms=400,fc=3,reg=263,on=1"); // initialization mode
    const QString busy = QStringLiteral("--drop-while-busy"); // it ignores what comes while it is busy
    struct Row
    {
        const char* command;
        Command action;
        bool project; // the smoke project (the drive's own) is open and online before the command
        QStringList options;
        std::vector<Prompter::Button> answers;
        std::vector<QString> told; // empty: whatever the command says of the values themselves
    };
    const std::vector<Row> rows = {
        {"Read Parameters without a project",
         Command::ReadParameters,
         false,
         QStringList{QStringLiteral("--fault"), late263, busy},
         {},
         {}},
        {"Compare", Command::Compare, true, QStringList{QStringLiteral("--fault"), late263, busy}, {}, {}},
        {"Write Parameters",
         Command::WriteParameters,
         true,
         // the control method's register
         QStringList{QStringLiteral("--fault"), QStringLiteral("kind=badcrc,fc=3,reg=258,on=1")},
         {Prompter::Yes},
         std::vector<QString>{QStringLiteral("Overwrite TVC parameters?")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        DriveSim sim;
        ProgramFixture f;
        // The smoke project's drive: TVC, software 1010, kVA code 33, first control method and region.
        ASSERT_TRUE(sim.start(QStringList{QStringLiteral("--database"),
                                          f.programFolder.file(QStringLiteral("PLOX_STD.PLOXDATA")),
                                          QStringLiteral("--series"), QStringLiteral("TVC"),
                                          QStringLiteral("--version"), QStringLiteral("1010"),
                                          QStringLiteral("--model"), QStringLiteral("33")} +
                              row.options));
        f.useSimulatedDrive(sim.path());
        f.prompter.allowUnqueuedOk = true;
        ASSERT_TRUE(f.start());
        if (row.project) {
            ASSERT_TRUE(f.openProject());
            PointAtDriveSim(f.project().currentRecord().CommSettings, sim, 2);
            f.project().setDriveOnline(f.project().Current_Drive, true);
        }
        for (Prompter::Button b : row.answers)
            f.prompter.answer(b);
        ModalCloser closer; // the start-up task chooser, should it show
        f.window().action(row.action)->trigger();
        EXPECT_TRUE(f.project().Project_Active);
        EXPECT_TRUE(f.project().currentRecord().CommSettings.Drive_Online);
        const std::vector<QString> texts = f.prompter.texts();
        if (!row.told.empty()) {
            EXPECT_EQ(texts, row.told);
        }
        for (const QString& t : texts)
            EXPECT_FALSE(t.contains(QLatin1String("not supported")) ||
                         t.contains(QLatin1String("does not match")) || t.startsWith(QLatin1String("Unable")))
                << t.toStdString();
    }
}

// The drive falls silent (its cable pulled, the port still there) while the monitor panel or the
// status panel reads it: Stop takes effect within a second or so, not at the end of a pass that
// waits out every register's reply window. Nominally it ends at the pass's second read that heard
// nothing (two windows); the bound leaves room for a busy machine.
TEST(ProgramLink, StopTakesEffectSoonAfterTheDriveFallsSilent)
{
    const struct
    {
        Command command;
        const char* window;
        bool Project::*running;
    } cases[] = {
        {Command::MonitorPanel, "TMonitorPanel", &Project::Monitor_Panel_Running},
        {Command::FaultStatus, "TStatusForm", &Project::Status_Panel_Running},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        DriveSim sim;
        ProgramFixture f;
        ASSERT_TRUE(f.readFromSimulatedDrive(sim));
        MainWindow& w = f.window();
        qint64 stopMs = -1;
        ModalCloser closer;
        closer.onModal = [&](QWidget* window) {
            if (window->objectName() != QLatin1String(c.window))
                return;
            if (c.command == Command::MonitorPanel)
                for (int n = 1; n <= 4; ++n)
                    choose(*window, qPrintable(QStringLiteral("MonSig%1").arg(n)),
                           QStringLiteral("U1-0%1").arg(n));
            auto* start = window->findChild<QAction*>(QStringLiteral("START1"));
            auto* stop = window->findChild<QAction*>(QStringLiteral("STOPB"));
            ASSERT_TRUE(start && stop);
            // The loop runs inside the event loop until it stops, so the steps come by timer.
            bool runningAtStop = false;
            QElapsedTimer timer;
            QTimer::singleShot(300, window, [&] { sim.fallSilent(); });
            QTimer::singleShot(900, window, [&] {
                runningAtStop = f.project().*c.running;
                timer.start();
                stop->trigger();
            });
            if (!(f.project().*c.running))
                start->trigger();
            if (QTest::qWaitFor(
                    [&] { return timer.isValid() && !(f.project().*c.running) && start->isEnabled(); },
                    20000))
                stopMs = timer.elapsed();
            EXPECT_TRUE(runningAtStop);
            EXPECT_FALSE(shown(*window, "StatusPanel2").contains(QLatin1String("ACTIVE")))
                << shown(*window, "StatusPanel2").toStdString();
            sim.goOn();
        };
        w.action(c.command)->trigger();
        EXPECT_EQ(closer.seen.value(0), QLatin1String(c.window));
        EXPECT_GE(stopMs, 0) << "the run never ended";
        EXPECT_LE(stopMs, 3000);
    }
}
