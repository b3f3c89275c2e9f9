/*
 * Exercises the trend recorder window through its named child widgets and public handlers, over a
 * fixture project whose drive has four monitors: three that count as signals and one bit display
 * that does not. A scripted prompter answers the message boxes, a logging settings store records
 * the order in which values are written, and timers reach into modal dialogs and running loops
 * that a plain call would otherwise block on. Runs use demo mode, so no drive link is needed. A
 * run counts as over only once the window's run-ended callback has fired. Playback reads trend
 * files written to a temporary folder, either built by hand or saved from a recorded run.
 */
#include "monitoring/windows/TrendRecorderWindow.h"

#include "datamodel/Project.h"
#include "datamodel/SeriesCatalogue.h"
#include "monitoring/windows/SignalColorsDialog.h"
#include "monitoring/windows/TrendColors.h"
#include "monitoring/windows/TrendSourceDialog.h"
#include "platform/BusyGuard.h"
#include "platform/SettingsBackend.h"
#include "platform/windows/StripChart.h"
#include "support/ScriptedPrompter.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <qcustomplot.h>

namespace {

// Remembers the order of the values written.
struct LoggingSettings : MemorySettingsBackend
{
    std::vector<QString> written;
    bool setValue(const QString& key, const QString& name, const QString& text) override
    {
        written.push_back(name);
        return MemorySettingsBackend::setValue(key, name, text);
    }
};

// Settings key whose values the window reads on showing and writes on closing; tests write to it
// before showing to choose the start-up state.
const QString Osc = QStringLiteral("SOFTWARE\\TERVANE\\PLOX\\TREND\\OSC");

// A project drive with three signal monitors and one that is no signal, the window over it.
class TrendWindow : public ::testing::Test
{
protected:
    // The window is built once per test and then shown and closed many times, so the tests can
    // check what outlives a showing.
    void SetUp() override
    {
        Drive_Prm_Array& d = project.record(1);
        // Cleared first so the chooser contents depend only on the four monitors below.
        d.Monitors.clear();
        struct M
        {
            const char* constant;
            const char* name;
            int group, max, digits;
            const char* unit;
        } monitors[] = {{"U1-01", "Frequency Reference", 1, 600, 2, "Hz"},
                        {"U1-02", "Output Frequency", 1, 600, 2, "Hz"},
                        {"U1-90", "Fault History", 2, 0, 0, ""}, // group 2: a signal too
                        {"U4-01", "Terminal Status", 3, 255, 0, ""}};
        for (const M& m : monitors) {
            MON_Rec* r = d.Monitors.add();
            r->Constant = QString::fromLatin1(m.constant);
            r->MonName = QString::fromLatin1(m.name);
            r->GroupID = m.group;
            r->MaxRange = m.max;
            r->UnitCoef.Committed = 1;
            r->UnitDigit.Committed = m.digits;
            r->UnitName = QString::fromLatin1(m.unit);
            // Display type 6 is what keeps U4-01 out of the choosers, so they hold "No Signal
            // Selected" plus three entries; U1-90 with a maximum of 0 still counts.
            r->DispType = m.group == 3 ? 6 : 0; // a bit display is no signal
        }
        // One series with two models, so changing Model_Index from 1 to 2 gives another model of
        // the same series.
        Drive_Series_Rec* series = seriesList.add();
        series->SeriesName = QStringLiteral("TVC");
        series->Versions.add()->Version_Text = QStringLiteral("1.02");
        series->Models.add()->Model_Text = QStringLiteral("5.5kW, 400V, IP20");
        series->Models.add()->Model_Text = QStringLiteral("7.5kW, 400V, IP20");
        d.Series_Index = 1;
        d.Version_Index = 1;
        d.Model_Index = 1;
        // The beep hook only counts calls; the series list is handed over by address and must
        // outlive the window, which the member order guarantees.
        window = std::make_unique<TrendRecorderWindow>(TrendRecorderServices{project.Drive_Net,
                                                                             project.Current_Drive,
                                                                             projectActive,
                                                                             running,
                                                                             nullptr,
                                                                             nullptr,
                                                                             prompter,
                                                                             settings,
                                                                             temp.path(),
                                                                             {},
                                                                             [this] { ++beeps; },
                                                                             &seriesList});
        // Runs are awaited through this counter, not through the running flag.
        window->onRunEnded = [this] { ++runsEnded; };
        // The colour picker answers with whatever `picked` holds at that moment, which is empty
        // until a test sets it.
        window->setColorPicker([this](const QColor&) -> std::optional<QColor> { return picked; });
    }

    // A missing widget fails the test with its name, but null is still returned to the caller.
    template <typename T> T* find(const char* name) const
    {
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The handler is called directly after the index is set, the same way the tests drive every
    // other handler. For example choose(3, 2) selects U1-02 Output Frequency on channel 3.
    void choose(int channel, int item)
    {
        QComboBox* box = find<QComboBox>(QStringLiteral("Signal%1").arg(channel).toLatin1().constData());
        box->setCurrentIndex(item);
        window->SignalChange(channel);
    }
    // Runs until the loop has come back, clicking a button once the run is on.
    bool runThenClick(const char* button, int afterMs)
    {
        // The timer is set before Start is clicked, so the second click still happens if the Start
        // click only returns when the run ends. The result is false if no run has ended within 10
        // seconds.
        QToolButton* b = find<QToolButton>(button);
        QTimer::singleShot(afterMs, b, &QToolButton::click);
        find<QToolButton>("START1")->click();
        return QTest::qWaitFor([this] { return runsEnded > 0; }, 10000);
    }

    // Opens a trend file from disk, as the user does through "&Open" and the chooser.
    void open(const QString& file)
    {
        // The chooser returns the given path without any dialog; the timer below fires once the
        // modal source dialog is up and presses its open-trend button.
        window->setOpenFileChooser([file] { return file; });
        QTimer::singleShot(0, window.get(), [] {
            auto* chooser = qobject_cast<TrendSourceDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(chooser, nullptr);
            chooser->findChild<QPushButton*>(QStringLiteral("openTrend"))->click();
        });
        find<QToolButton>("PlayBack1")->click();
    }
    // A trend file with channel 1 (0..60 Hz, 2 decimals) and 2 (0..12.5 A, 1 decimal), one record
    // a second from 10:00:00.
    QString trendFile(const std::vector<std::pair<double, double>>& records)
    {
        // Both signals have a minimum of 0; the maximum, decimals and unit of each channel decide
        // how the playback readout is formatted.
        QString text = QStringLiteral(
            "[FILE INFO]\r\n\r\n[SIGNALS]\r\n\r\nS1=U1-01 Frequency Reference\r\nD1=2\r\n"
            "S2=U1-03 Output Current\r\nD2=1\r\nS3=OFF\r\nS4=OFF\r\nS5=OFF\r\nS6=OFF\r\n\r\n"
            "[TREND RECORDER MIN SCALING]\r\n\r\nV1=0.00;V2=0.00;V3=0.00;V4=0.00;V5=0.00;V6=0.00;\r\n\r\n"
            "[TREND RECORDER MAX SCALING]\r\n\r\nZ1=60.00;Z2=12.50;Z3=0.00;Z4=0.00;Z5=0.00;Z6=0.00;\r\n\r\n"
            "[TREND RECORDER UNITS]\r\n\r\nU1=Hz;U2=A;U3=;U4=;U5=;U6=;\r\n\r\n[TREND RECORDER DATA]\r\n");
        for (size_t k = 0; k < records.size(); ++k) {
            // Each value is written 8 wide with 2 decimals, e.g. 12.5 becomes "   12.50".
            const auto field = [](double v) { return QStringLiteral("%1").arg(v, 8, 'f', 2); };
            // The record index becomes the two-digit seconds field, so record 1 is stamped
            // TM=10:00:01:000; channels 3 to 6 always get 0.00.
            text += QStringLiteral("S1=%1;S2=%2;S3=%3;S4=%3;S5=%3;S6=%3;TM=10:00:%4:000;\r\n")
                        .arg(field(records[k].first), field(records[k].second), field(0))
                        .arg(k, 2, 10, QLatin1Char('0'));
        }
        // Returns the path of the written file; every call writes the same file name, overwriting
        // the previous one.
        return temp.write(QStringLiteral("known.PLOXTR"), text.toLatin1());
    }

    Project project;
    // The 4 is passed to the record list's constructor as it stands.
    RecordList<Drive_Series_Rec> seriesList{4};
    // Both flags are held by reference by the window, so a test can change projectActive before a
    // showing and read `running` during a run.
    bool projectActive = true;
    bool running = false;
    ScriptedPrompter prompter;
    LoggingSettings settings;
    TempFolder temp;
    int beeps = 0;
    int runsEnded = 0;
    std::optional<QColor> picked;
    std::unique_ptr<TrendRecorderWindow> window;
};

} // namespace

TEST_F(TrendWindow, ShowsItsPartsByTheirNames)
{
    // Widgets are looked up by object name, which is the contract the other tests rely on.
    window->show();
    EXPECT_EQ(window->objectName(), QStringLiteral("TTrender"));
    EXPECT_EQ(window->windowTitle(), TrendRecorderWindow::RecorderTitle());
    auto* pages = find<QTabWidget>("MainPageControl");
    ASSERT_EQ(pages->count(), 5);
    const QStringList titles = {"Trender", "Triggering", "Export / E-Mail", "Playback", "Scaling - Grid"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(pages->tabText(i), titles[i]);
    for (const char* name :
         {"OSC1",           "START1",      "STOP1",       "CLEAR1",       "Recording1",  "Recording_Off1",
          "PlayBack1",      "SaveRecord1", "DemoMode",    "Trigger1",     "CloseButton", "TRIGGERLEV",
          "Triggerchannel", "Edge",        "Singleshot",  "YAXISRANGING", "RealVal",     "GridSelect",
          "TimeBase",       "PKNOB",       "SampleBox",   "CustRate",     "PLAYBACKBAR", "Speedbar",
          "TRGLED",         "RECORDLED",   "StatusPanel2"})
        EXPECT_NE(window->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;

    // The choosers list the drive's signals behind "No Signal Selected".
    auto* signal1 = find<QComboBox>("Signal1");
    // One placeholder plus the three signal monitors; the bit display is left out.
    ASSERT_EQ(signal1->count(), 4);
    EXPECT_EQ(signal1->itemText(0), QStringLiteral("No Signal Selected"));
    EXPECT_EQ(signal1->itemText(1), QStringLiteral("U1-01 Frequency Reference"));
    EXPECT_EQ(signal1->itemText(3), QStringLiteral("U1-90 Fault History"));
    EXPECT_EQ(find<QLabel>("StatusPanel2")->text(), QStringLiteral("Trender : OFFLINE"));
    // Before any run, Start is available and Stop is not.
    EXPECT_TRUE(find<QToolButton>("START1")->isEnabled());
    EXPECT_FALSE(find<QToolButton>("STOP1")->isEnabled());
    window->CloseBClick();
}

TEST_F(TrendWindow, ChoicesSurviveAShowingForTheSameDriveOnly)
{
    window->show();
    choose(2, 1);
    window->CloseBClick();
    window->show();
    // The same drive record with the same database file keeps the chosen signal across a close and
    // a show.
    EXPECT_EQ(find<QComboBox>("Signal2")->currentIndex(), 1) << "same drive: the choice stays";
    window->CloseBClick();

    // A different database file makes the same record count as another drive.
    project.record(1).Database_File = QStringLiteral("OTHER.PLOXDATA");
    window->show();
    EXPECT_EQ(find<QComboBox>("Signal2")->currentIndex(), 0) << "another drive starts afresh";
    window->CloseBClick();

    // With no project active, the choosers show a different placeholder and demo mode is switched
    // off.
    projectActive = false;
    window->show();
    EXPECT_EQ(find<QComboBox>("Signal2")->itemText(0), QStringLiteral("No Project Active"));
    EXPECT_FALSE(find<QToolButton>("DemoMode")->isEnabled());
    EXPECT_TRUE(find<QToolButton>("SaveRecord1")->isEnabled()) << "Save stays usable without a project";
    window->CloseBClick();
}

// The window lives for the run: closed and shown again for the same drive, it keeps the user's
// set-up; for another model only the choosers start afresh.
TEST_F(TrendWindow, TheSetUpIsKeptBetweenShowings)
{
    window->show();
    // Gives a mix of choices that differs per channel: channels 1 and 4 pick item 2, channels 2
    // and 5 item 3, channels 3 and 6 item 1.
    for (int n = 1; n <= 6; ++n)
        choose(n, 1 + (n % 3));
    find<QComboBox>("Triggerchannel")->setCurrentIndex(4);
    find<QComboBox>("Edge")->setCurrentIndex(1);
    // The edge and trigger level take effect through their handlers, which are called by hand.
    window->EdgeChange();
    find<QLineEdit>("TRIGGERLEV")->setText(QStringLiteral("12.5"));
    window->TRIGGERLEVExit();
    find<QCheckBox>("Singleshot")->setChecked(true);
    find<QComboBox>("SampleBox")->setCurrentIndex(5); // "Custom"
    window->SampleboxChange();
    // Answers the custom-rate dialog from inside its own modal loop; focus is cleared first so the
    // typed rate is taken before accept.
    QTimer::singleShot(0, window.get(), [] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        auto* rate = dialog->findChild<QLineEdit*>(QStringLiteral("SAMPLER"));
        ASSERT_NE(rate, nullptr);
        rate->setText(QStringLiteral("7"));
        rate->clearFocus();
        QMetaObject::invokeMethod(dialog, "accept");
    });
    window->CustRateClick();
    // The rate of 7 typed into the dialog becomes the record divider.
    ASSERT_EQ(window->recordDivider(), 7);
    window->CloseBClick();

    const auto expectKept = [&] {
        for (int n = 1; n <= 6; ++n)
            EXPECT_EQ(
                find<QComboBox>(QStringLiteral("Signal%1").arg(n).toLatin1().constData())->currentIndex(),
                1 + (n % 3))
                << n;
        EXPECT_EQ(find<QComboBox>("Triggerchannel")->currentIndex(), 4);
        EXPECT_EQ(find<QComboBox>("Edge")->currentIndex(), 1);
        // The level typed as "12.5" is shown back with two decimals.
        EXPECT_EQ(find<QLineEdit>("TRIGGERLEV")->text(), QStringLiteral("12.50"));
        EXPECT_TRUE(find<QCheckBox>("Singleshot")->isChecked());
        EXPECT_EQ(find<QComboBox>("SampleBox")->currentIndex(), 5);
        EXPECT_EQ(window->recordDivider(), 7);
    };
    window->show();
    expectKept();
    window->CloseBClick();

    // A different model of the same series clears the signal choices but keeps the record divider.
    project.record(1).Model_Index = 2; // another model of the same series
    window->show();
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(find<QComboBox>(QStringLiteral("Signal%1").arg(n).toLatin1().constData())->currentIndex(),
                  0)
            << "another model starts afresh";
    EXPECT_EQ(window->recordDivider(), 7) << "the custom rate is kept for the run";
    window->CloseBClick();
}

// One click on the chart switches the cursor on at the clicked time, and the readout shows what
// was recorded there; the cursor channel is the trace it stops on.
TEST_F(TrendWindow, OneClickShowsTheValuesAtTheClickedTime)
{
    // A fixed size gives the plot a real area to map times to pixels.
    window->resize(1000, 700);
    window->show();
    open(trendFile({{12.5, 1.5}, {30, 6.2}, {45, 12.5}}));
    ASSERT_TRUE(window->playbackMode());
    StripChart* chart = window->chart();
    ASSERT_EQ(chart->timeIndexCount(), 3);
    // Redraws first so the x axis range is current before times are turned into pixels.
    chart->redraw();
    QCPAxis* x = chart->plot()->xAxis;
    const auto click = [&](int index) {
        // The x position is taken from the axis itself plus a small offset past the record's time,
        // and the y position is the vertical middle of the plot area.
        const QPoint at(static_cast<int>(x->coordToPixel(chart->timeAt(index) + 0.1)),
                        chart->plot()->axisRect()->center().y());
        QTest::mouseClick(chart->plot(), Qt::LeftButton, {}, at);
    };
    click(1);
    EXPECT_EQ(chart->mode(), StripChart::Mode::Cursor);
    EXPECT_EQ(chart->cursorIndex(), 1);
    // Decimals come from the file: D1=2 gives "30.00" and D2=1 gives "6.2".
    EXPECT_EQ(find<QLabel>("PB_VALUE_UNIT1")->text(), QStringLiteral("1: 30.00 Hz"));
    EXPECT_EQ(find<QLabel>("PB_VALUE_UNIT2")->text(), QStringLiteral("2: 6.2 A"));
    EXPECT_TRUE(chart->cursorMarkerShown());

    click(2);
    EXPECT_EQ(find<QLabel>("PB_VALUE_UNIT1")->text(), QStringLiteral("1: 45.00 Hz"));

    // Channel 2 as the cursor channel: the marker sits on its trace.
    auto* channel = find<QComboBox>("TimeSelect");
    // Item 1 of the channel selector is channel 2, which the chart numbers 1.
    channel->setCurrentIndex(1);
    window->TimeSelectChange();
    EXPECT_EQ(chart->cursorChannel(), 1);
    // The marker sits on channel 2's value at the last clicked record, index 2.
    EXPECT_DOUBLE_EQ(chart->cursorMarkerPosition().y(), *chart->value(1, 2));

    // The right button hides the cursor; the next single click shows it again where it lands.
    QTest::mouseClick(chart->plot(), Qt::RightButton, {}, chart->plot()->axisRect()->center());
    EXPECT_EQ(chart->mode(), StripChart::Mode::Plot);
    click(0);
    EXPECT_EQ(chart->mode(), StripChart::Mode::Cursor);
    EXPECT_EQ(find<QLabel>("PB_VALUE_UNIT1")->text(), QStringLiteral("1: 12.50 Hz"));
    window->CloseBClick();
}

// The hand pointer of a fresh showing gives way to the arrow as soon as the mouse moves over the
// window, wherever on it.
TEST_F(TrendWindow, TheMouseMovingOverTheWindowBringsTheArrowBack)
{
    window->show();
    // Each showing starts with the hand pointer.
    EXPECT_EQ(window->cursor().shape(), Qt::PointingHandCursor);
    QWidget* label = find<QLabel>("S1C");
    const QPoint at = label->rect().center();
    // The move is sent to a child label, not to the window, to show that moves anywhere over the
    // window reset the pointer.
    QMouseEvent move(QEvent::MouseMove, at, label->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(label, &move);
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
    window->CloseBClick();
    window->show();
    EXPECT_EQ(window->cursor().shape(), Qt::PointingHandCursor) << "each showing starts with the hand";
    window->CloseBClick();
}

// Real values far beyond the percent axis switch the chart's auto-scaling on, so that the traces
// are never drawn off the visible axis.
TEST_F(TrendWindow, PlaybackOfRealValuesOffTheAxisSwitchesAutoScalingOn)
{
    // Written before showing, so the window starts in real-value mode with a fixed axis and no
    // auto-scaling.
    settings.setValue(Osc, "REALVAL", "1");
    settings.setValue(Osc, "AUTOY", "0");
    settings.setValue(Osc, "MAXY", "0");
    settings.setValue(Osc, "MINY", "0");
    window->show();
    ASSERT_FALSE(window->chart()->autoScale());
    open(trendFile({{12.5, 1.5}, {59.9, 12.5}})); // 59.9 Hz is far beyond an axis of 0.1
    ASSERT_TRUE(window->playbackMode());
    // Loading values beyond the fixed axis turns on the check box and both limit adjustments
    // together.
    EXPECT_TRUE(find<QCheckBox>("AutoScaleCheckBox")->isChecked());
    EXPECT_TRUE(find<QCheckBox>("MaxScaleAdjust")->isChecked());
    EXPECT_TRUE(find<QCheckBox>("MinScaleAdjust")->isChecked());
    EXPECT_TRUE(window->chart()->autoScale());
    window->chart()->redraw();
    // After the redraw, the automatic range reaches at least the largest loaded value, 59.9.
    EXPECT_GE(window->chart()->yMaximum(), 59.9) << "every value is on the axis";
    window->CloseBClick();

    // In percent, the fixed axis holds every value: nothing is switched.
    settings.setValue(Osc, "REALVAL", "0");
    settings.setValue(Osc, "AUTOY", "0");
    window->show();
    open(trendFile({{12.5, 1.5}, {59.9, 12.5}}));
    EXPECT_FALSE(find<QCheckBox>("AutoScaleCheckBox")->isChecked());
    EXPECT_EQ(window->chart()->yMaximum(), 120);
    window->CloseBClick();
}

// The pair "On"/"Off" shows which is in force, also while a run greys both, and the status bar says
// "Recording" while records are written.
TEST_F(TrendWindow, TheRecordingSwitchShowsItsStateAndTheStatusSaysRecording)
{
    window->show();
    auto* on = find<QToolButton>("Recording1");
    auto* off = find<QToolButton>("Recording_Off1");
    auto* status = find<QLabel>("RecordingStatus");
    EXPECT_FALSE(on->isChecked());
    EXPECT_TRUE(off->isChecked());
    // A signal must be chosen before recording can be switched on.
    choose(1, 1);
    on->click();
    ASSERT_TRUE(window->recording().Recording_Active);
    EXPECT_TRUE(on->isChecked());
    EXPECT_FALSE(off->isChecked());
    // The status stays empty while recording is merely armed; it only changes once a run writes
    // records.
    EXPECT_TRUE(status->text().isEmpty()) << "nothing is written before a run";

    window->DemoModeClick();
    bool greyedButShown = false;
    QString statusDuringRun;
    // Checked at 600 ms, while the run started below is still on and before Stop at 800 ms; the
    // status timer is called by hand so its text is current.
    QTimer::singleShot(600, window.get(), [&] {
        greyedButShown = !on->isEnabled() && !off->isEnabled() && on->isChecked() && !off->isChecked();
        window->StatusBarTimer();
        statusDuringRun = status->text();
    });
    ASSERT_TRUE(runThenClick("STOP1", 800));
    EXPECT_TRUE(greyedButShown);
    EXPECT_EQ(statusDuringRun, QStringLiteral("Recording"));
    // Once the run has ended, the status is empty again.
    EXPECT_TRUE(status->text().isEmpty()) << "no run, no records";

    off->click();
    EXPECT_FALSE(on->isChecked());
    EXPECT_TRUE(off->isChecked());

    // A cancelled Recording On leaves the switch as it was.
    prompter.answer(Prompter::Cancel); // "Save previous recording?"
    on->click();
    EXPECT_FALSE(window->recording().Recording_Active);
    EXPECT_FALSE(on->isChecked());
    EXPECT_TRUE(off->isChecked());
    window->CloseBClick();
}

TEST_F(TrendWindow, StartRefusesOfflineWithoutSignalsAndOnAnAbortedTrigger)
{
    window->show();
    // Without demo mode the window is offline: Start beeps once and shows one box, answered with
    // the queued Ok.
    prompter.answer(Prompter::Ok);
    choose(1, 1);
    window->START1Click();
    EXPECT_EQ(beeps, 1);
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_TRUE(prompter.boxes[0].text.startsWith(QStringLiteral("In order to use the trender go Online")));

    window->DemoModeClick();
    // Clearing channel 1 leaves no signal, so Start refuses and the choosers stay enabled.
    choose(1, 0);
    prompter.answer(Prompter::Ok);
    window->START1Click();
    EXPECT_EQ(prompter.boxes.back().text, QStringLiteral("No signal(s) selected!"));
    EXPECT_TRUE(find<QComboBox>("Signal1")->isEnabled());

    choose(1, 1);
    // Item 3 as trigger channel points at channel 3, which has no signal; answering Abort to the
    // auto-trigger question leaves everything ready for another Start.
    find<QComboBox>("Triggerchannel")->setCurrentIndex(3);
    prompter.answer(Prompter::Abort);
    window->START1Click();
    EXPECT_EQ(prompter.boxes.back().text, QStringLiteral("No trigger signal selected for channel :3\n\n"
                                                         "Auto triggering will be used instead, continue?"));
    EXPECT_FALSE(running);
    EXPECT_TRUE(find<QToolButton>("START1")->isEnabled());
    EXPECT_TRUE(find<QToolButton>("Trigger1")->isEnabled());
    window->CloseBClick();
}

TEST_F(TrendWindow, ADemoRunPlotsUntilStopAndReleasesOnlyWhenTheLoopHasReturned)
{
    window->show();
    choose(1, 1);
    choose(3, 2);
    window->DemoModeClick();
    bool runningWhenStopped = false;
    // Samples the shared running flag at 300 ms, just before the Stop click at 320 ms.
    QTimer::singleShot(300, window.get(), [&] { runningWhenStopped = running; });
    ASSERT_TRUE(runThenClick("STOP1", 320));
    EXPECT_TRUE(runningWhenStopped);
    EXPECT_FALSE(running);
    // Both the running flag and the loop are off once the run-ended callback has fired.
    EXPECT_FALSE(window->loopActive());
    StripChart* chart = window->chart();
    ASSERT_GE(chart->timeIndexCount(), 2);
    for (int i = 0; i < chart->timeIndexCount(); ++i) {
        // In percent mode channel 1 holds a value at every time index, and channel 2 has none
        // because it has no signal.
        const std::optional<double> v = chart->value(0, i);
        ASSERT_TRUE(v);
        EXPECT_GE(*v, 5.0) << "demo values are 5.0 .. 102.3 percent";
        EXPECT_LE(*v, 102.3);
        EXPECT_FALSE(chart->value(1, i)) << "channel 2 has no signal";
    }
    EXPECT_TRUE(find<QLabel>("S1C")->text().startsWith(QStringLiteral("1: ")));
    EXPECT_TRUE(find<QLabel>("S1C")->text().endsWith(QStringLiteral(" Hz")));
    // Channel 3 has U1-02, whose maximum of 600 with 2 decimals and unit Hz gives the 100% label.
    EXPECT_EQ(find<QLabel>("SIG3SCALE")->text(), QStringLiteral("100% = 600.00 Hz"));
    EXPECT_TRUE(find<QToolButton>("START1")->isEnabled());
    window->CloseBClick();
}

TEST_F(TrendWindow, NoRunStartsWhileAnotherLongOperationRuns)
{
    window->show();
    choose(1, 1);
    window->DemoModeClick();
    {
        // While the guard is held, Start does nothing: no run, no loop, and the choosers stay
        // enabled.
        BusyGuard transfer; // a transfer or a scan holds the link
        ASSERT_TRUE(transfer.acquired());
        window->START1Click();
        EXPECT_FALSE(running);
        EXPECT_FALSE(window->loopActive());
        EXPECT_TRUE(find<QComboBox>("Signal1")->isEnabled());
    }
    // The guard is released at the end of the block above, so a new run starts.
    ASSERT_TRUE(runThenClick("STOP1", 100)) << "once it is over, Start works";
    EXPECT_FALSE(running);
    window->CloseBClick();
}

TEST_F(TrendWindow, CloseDuringARunEndsItAndStoresTheSettingsInOrder)
{
    window->show();
    choose(1, 1);
    window->DemoModeClick();
    // Cleared after the set-up so that only the writes made by Close are compared.
    settings.written.clear();
    // Close is clicked during the run; it ends the run and hides the window.
    ASSERT_TRUE(runThenClick("CloseButton", 200));
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(running);
    // Sixteen names in this exact order: display options first, then the line width of each of the
    // six channels.
    const std::vector<QString> expected = {"AMPM",       "REALVAL",    "LEGEND",       "Grid",
                                           "YSCALE",     "TIMEBASE",   "TIMEBASE_KNB", "AUTOY",
                                           "MAXY",       "MINY",       "CHANNELLW1",   "CHANNELLW2",
                                           "CHANNELLW3", "CHANNELLW4", "CHANNELLW5",   "CHANNELLW6"};
    EXPECT_EQ(settings.written, expected);
}

TEST_F(TrendWindow, StoredSettingsOutOfRangeFallBack)
{
    // Each value is out of range or differs from the default, and is written before the first
    // showing.
    settings.setValue(Osc, "Grid", "9");
    settings.setValue(Osc, "TIMEBASE_KNB", "0");
    settings.setValue(Osc, "YSCALE", "1");
    settings.setValue(Osc, "REALVAL", "1");
    window->show();
    EXPECT_EQ(find<QComboBox>("GridSelect")->currentIndex(), 0);
    // A stored knob position of 0 falls back to 50, and the fallback is written back to the store.
    EXPECT_EQ(find<QScrollBar>("PKNOB")->value(), 50);
    EXPECT_EQ(find<QComboBox>("TimeBase")->currentIndex(), 1);
    EXPECT_EQ(settings.value(Osc, "TIMEBASE_KNB"), QStringLiteral("50"));
    EXPECT_TRUE(find<QCheckBox>("RealVal")->isChecked());
    EXPECT_EQ(window->chart()->yTitle(), QStringLiteral("Actual Values"));
    // The expected span is half of the stated figure.
    EXPECT_NEAR(window->timeSpanDays(), 0.00023148 / 2, 1e-12);
    window->CloseBClick();
}

// Switching the Y-axis readout (answered Yes) clears the chart: the traces go and the cursor
// placed on them with them.
TEST_F(TrendWindow, RealValueYesClearsTheTracesAndTheirCursor)
{
    window->resize(1000, 700);
    window->show();
    StripChart* chart = window->chart();
    const double start = chart->xMinimum();
    // Fills three points on channel 1 directly, one time unit apart from the axis start, with
    // values 20, 40 and 60.
    for (int i = 0; i < 3; ++i)
        chart->setValue(0, chart->addTimeIndex(start + 1 + i), 20.0 * (i + 1));
    chart->redraw();
    QCPAxis* x = chart->plot()->xAxis;
    // Clicking at record 1's time switches the chart to cursor mode, which the assertions below
    // need as a starting point.
    QTest::mouseClick(
        chart->plot(), Qt::LeftButton, {},
        QPoint(static_cast<int>(x->coordToPixel(chart->timeAt(1))), chart->plot()->axisRect()->center().y()));
    ASSERT_EQ(chart->mode(), StripChart::Mode::Cursor);
    ASSERT_TRUE(chart->cursorShown());

    // Yes to the switch question clears every time index, hides the cursor and its marker, and
    // returns the chart to plot mode.
    prompter.answer(Prompter::Yes);
    find<QCheckBox>("RealVal")->click();
    EXPECT_EQ(chart->timeIndexCount(), 0);
    EXPECT_FALSE(chart->cursorShown());
    EXPECT_FALSE(chart->cursorMarkerShown());
    EXPECT_EQ(chart->mode(), StripChart::Mode::Plot);
    EXPECT_EQ(chart->yTitle(), QStringLiteral("Actual Values"));
    window->CloseBClick();
}

TEST_F(TrendWindow, RealValueNoAndColoursCancelTakeTheirChangesBack)
{
    window->show();
    auto* real = find<QCheckBox>("RealVal");
    // No to the switch question unchecks the box again and keeps the 0 to 120 percent axis.
    prompter.answer(Prompter::No);
    real->click();
    EXPECT_FALSE(real->isChecked());
    EXPECT_EQ(window->chart()->yMaximum(), 120);

    const QColor before = window->chart()->channelColor(1);
    EXPECT_EQ(before, QColor(0, 0, 255)) << "channel 2 starts blue";
    // The picker returns this colour when the dialog changes channel 2.
    picked = QColor(1, 2, 3);
    // Changes channel 2 inside the modal dialog and then rejects it; neither the chart nor the
    // stored colour may change.
    QTimer::singleShot(0, window.get(), [] {
        auto* dialog = qobject_cast<SignalColorsDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->change(2);
        dialog->reject();
    });
    window->SelectColorsClick();
    EXPECT_EQ(window->chart()->channelColor(1), before);
    // The stored value is the number StoredFromColor gives for the colour.
    EXPECT_EQ(settings.value("SOFTWARE\\TERVANE\\PLOX\\TREND\\COLORS", "COLORSIG2"),
              QString::number(StoredFromColor(before)));

    // The same change, accepted this time, reaches both the chart and the store.
    QTimer::singleShot(0, window.get(), [] {
        auto* dialog = qobject_cast<SignalColorsDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->change(2);
        dialog->accept();
    });
    window->SelectColorsClick();
    EXPECT_EQ(window->chart()->channelColor(1), QColor(1, 2, 3));
    EXPECT_EQ(settings.value("SOFTWARE\\TERVANE\\PLOX\\TREND\\COLORS", "COLORSIG2"),
              QString::number(StoredFromColor(QColor(1, 2, 3))));
    window->CloseBClick();
}

TEST_F(TrendWindow, RecordingOnRefusesWithoutProjectOrSignals)
{
    // The public flag is set before showing, so this showing runs in playback-only mode.
    window->No_Project_Active = true;
    window->show();
    prompter.answer(Prompter::Ok);
    window->RecordingClick();
    // Recording is refused with a message, and the message differs between having no project and
    // having no signals.
    EXPECT_EQ(prompter.texts().back(), QStringLiteral("Option not active, playback mode only!"));
    window->CloseBClick();

    window->No_Project_Active = false;
    window->show();
    prompter.answer(Prompter::Ok);
    window->RecordingClick();
    EXPECT_EQ(prompter.texts().back(),
              QStringLiteral("No signals selected, please use dropdown boxes below to select signals."));
    EXPECT_FALSE(window->recording().Recording_Active);
    EXPECT_TRUE(find<QToolButton>("Recording1")->isEnabled());
    window->CloseBClick();
}

TEST_F(TrendWindow, ARecordedRunIsSavedReopenedAndPlayedBack)
{
    window->show();
    // Two signals are chosen, on channels 1 and 2, so that the saved file carries more than one
    // channel.
    choose(1, 1);
    choose(2, 2);
    window->DemoModeClick();
    window->RecordingClick();
    ASSERT_TRUE(window->recording().Recording_Active);
    // Once recording is on, the signal choosers are locked.
    EXPECT_FALSE(find<QComboBox>("Signal1")->isEnabled()) << "the channels stay while recording";
    ASSERT_TRUE(runThenClick("STOP1", 700));
    const int passes = window->chart()->timeIndexCount();
    ASSERT_GE(passes, 2);
    EXPECT_EQ(window->recording().Trend_Record_Count(), passes) << "one record per pass at rate 1";
    std::vector<double> plotted;
    for (int i = 0; i < passes; ++i)
        plotted.push_back(*window->chart()->value(0, i));

    // Save switches recording off and writes the file the user names.
    const QString target = temp.file(QStringLiteral("run.PLOXTR"));
    // Answers the save dialog with a fixed path, whatever set-up it is given.
    window->setSaveFileChooser([&](const TrendSaveDialogSetup&) -> std::optional<QString> { return target; });
    prompter.answer(Prompter::Yes); // "Save recording?"
    window->SaveRecordClick();
    EXPECT_FALSE(window->recording().Recording_Active);
    ASSERT_TRUE(QFile::exists(target));
    // A successful save clears the unsaved mark.
    EXPECT_FALSE(window->recording().Recording_Unsaved);

    // Open it from disk, with a view narrower than the recording.
    find<QComboBox>("TimeBase")->setCurrentIndex(0);
    // Set before opening, so the view is narrower than the recording and playback has to move it.
    find<QScrollBar>("PKNOB")->setValue(1); // 0.1 s
    window->setOpenFileChooser([&] { return target; });
    QTimer::singleShot(0, window.get(), [] {
        auto* chooser = qobject_cast<TrendSourceDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        chooser->findChild<QPushButton*>(QStringLiteral("openTrend"))->click();
    });
    window->PlaybackClick();
    ASSERT_TRUE(window->playbackMode());
    // The title ends with the file name and today's date in month/day/year form.
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral("run.PLOXTR : ") +
                                               QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"))))
        << window->windowTitle().toStdString();
    ASSERT_EQ(window->chart()->timeIndexCount(), passes);
    for (int i = 0; i < passes; ++i)
        EXPECT_NEAR(*window->chart()->value(0, i), plotted[static_cast<size_t>(i)], 0.01)
            << "the file gives the plotted percent back (2 decimals)";
    // Channel 3 had no signal, so it has no value in the file.
    EXPECT_FALSE(window->chart()->value(2, 0)) << "channel 3 was not recorded";
    EXPECT_EQ(find<QLabel>("PB_SIGNAL1")->text(), QStringLiteral("U1-01 Frequency Reference"));
    EXPECT_TRUE(find<QToolButton>("AutomaticPlayback1")->isEnabled());
    EXPECT_TRUE(find<QToolButton>("STOP1")->isEnabled());
    // In playback mode Start and the real-value box are locked and Stop is available.
    EXPECT_FALSE(find<QToolButton>("START1")->isEnabled());
    EXPECT_FALSE(find<QCheckBox>("RealVal")->isEnabled());

    // Play runs the view forward; Stop ends playback and gives the real-value box back.
    const double before = window->chart()->xMinimum();
    // A fast speed makes the view move within the 150 ms wait; automatic playback then stops by
    // itself within 5 seconds.
    find<QScrollBar>("Speedbar")->setValue(20);
    find<QToolButton>("AutomaticPlayback1")->click();
    QTest::qWait(150);
    EXPECT_GT(window->chart()->xMinimum(), before);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->playback().Auto_Playback; }, 5000))
        << "automatic playback stops by itself at the end";
    // Stop ends playback mode and unlocks the real-value box.
    window->StopBClick();
    EXPECT_FALSE(window->playbackMode());
    EXPECT_TRUE(find<QCheckBox>("RealVal")->isEnabled());
    window->CloseBClick();
}

TEST_F(TrendWindow, ScreenshotForReview)
{
    // Runs only when the environment variable names a folder; it saves one picture of the window
    // for each of the five pages after a three-second demo run.
    const QByteArray dir = qgetenv("CORVANEL_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set CORVANEL_SCREENSHOT_DIR to save pictures";
    window->show();
    choose(1, 1);
    choose(2, 2);
    window->DemoModeClick();
    ASSERT_TRUE(runThenClick("STOP1", 3000));
    for (int page = 0; page < 5; ++page) {
        find<QTabWidget>("MainPageControl")->setCurrentIndex(page);
        QApplication::processEvents();
        window->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/trend-page%1.png").arg(page));
    }
    window->CloseBClick();
}
