/*
 * Runs TrendRecorderWindow end to end against a simulated drive over a serial Modbus link. Six
 * registers from 0x0101 change each read and are mapped to six monitors. A trigger on channel 1 at
 * 8.5 gates recording, and a timer stops the run. The record is then saved, reopened through
 * TrendSourceDialog and played back. Screenshots are written only when CORVANEL_SCREENSHOT_DIR is
 * set.
 */
#include "datamodel/Project.h"
#include "drivelink/DriveRegisters.h"
#include "drivelink/ModbusMaster.h"
#include "drivelink/QtSerialLink.h"
#include "drivelink/ScriptedCommErrors.h"
#include "monitoring/windows/TrendRecorderWindow.h"
#include "monitoring/windows/TrendSourceDialog.h"
#include "platform/SettingsBackend.h"
#include "platform/windows/StripChart.h"
#include "support/DriveSim.h"
#include "support/ScriptedPrompter.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The six simulated registers and monitors are 0x0101 to 0x0106.
constexpr int FirstRegister = 0x0101;

// Does nothing unless the screenshot directory variable is set.
void saveScreenshot(QWidget& w, const QString& name)
{
    const QByteArray dir = qgetenv("CORVANEL_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        w.grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name);
}

} // namespace

// The whole road with a drive: six moving signals recorded behind a trigger, saved, reopened and
// played back.
TEST(TrendRecorderWithDrive, RecordsSixMovingSignalsWithATriggerAndPlaysThemBack)
{
    DriveSim sim;
    QString map;
    // One map line per register with start values 50, 100 through 300; with coefficient 0.1,
    // channel 1 starts at 5.0 Hz.
    for (int i = 0; i < 6; ++i)
        map += QStringLiteral("0x%1 %2 moving\n")
                   .arg(FirstRegister + i, 4, 16, QLatin1Char('0'))
                   .arg(50 * (i + 1));
    ASSERT_TRUE(sim.startWithMap(map));

    Project project;
    Drive_Prm_Array& d = project.record(1);
    // Clears the record so that the drive holds only the six monitors added below, as monitors 1
    // to 6.
    d.Monitors.clear();
    CommSettings settings;
    settings.Medium = 0;
    settings.Port_Name = sim.path();
    settings.Station_Address = 31;
    settings.Baudrate_Index = 3;
    settings.Transmission_Delay = 0;
    QtSerialLink link;
    ScriptedCommErrors errors;
    ModbusMaster master(link, errors);
    master.Setup_Settings = settings;
    // A zero settle time keeps the port open from delaying the test.
    master.openSettleTime = std::chrono::milliseconds(0);
    ASSERT_TRUE(master.OpenDrivePort());
    // The online flag is set only after the port opened, then the settings are copied into the
    // drive record.
    settings.Drive_Online = true;
    d.CommSettings = settings;
    for (int i = 0; i < 6; ++i) {
        MON_Rec* m = d.Monitors.add();
        m->Constant = QStringLiteral("U1-0%1").arg(i + 1);
        m->MonName = QStringLiteral("Signal %1").arg(i + 1);
        m->GroupID = 1;
        m->Address = FirstRegister + i;
        // A full scale of 10000 times 0.1 gives 1000 Hz, which the gate check below divides by.
        m->MaxRange = 10000;
        m->UnitCoef.Committed = 0.1;
        m->UnitDigit.Committed = 1;
        m->UnitName = QStringLiteral("Hz");
    }
    DriveRegisters registers(master, project.Drive_Net);

    bool projectActive = true;
    bool running = false;
    ScriptedPrompter prompter;
    MemorySettingsBackend store;
    TempFolder temp;
    int runsEnded = 0;
    TrendRecorderWindow window(TrendRecorderServices{project.Drive_Net,
                                                     project.Current_Drive,
                                                     projectActive,
                                                     running,
                                                     &registers,
                                                     &master,
                                                     prompter,
                                                     store,
                                                     temp.path(),
                                                     {},
                                                     {}});
    // The run-end counter is what the wait after START polls.
    window.onRunEnded = [&] { ++runsEnded; };
    window.resize(1100, 720);
    window.show();
    for (int n = 1; n <= 6; ++n) {
        auto* box = window.findChild<QComboBox*>(QStringLiteral("Signal%1").arg(n));
        box->setCurrentIndex(n);
        window.SignalChange(n);
    }
    // Channel 1 starts at 5.0 Hz and climbs 0.7 Hz per read: the gate holds the first passes.
    window.findChild<QComboBox*>(QStringLiteral("Triggerchannel"))->setCurrentIndex(1);
    window.findChild<QLineEdit*>(QStringLiteral("TRIGGERLEV"))->setText(QStringLiteral("8.5"));
    // Commits the typed trigger level of 8.5 Hz.
    window.TRIGGERLEVExit();

    window.RecordingClick();
    ASSERT_TRUE(window.recording().Recording_Active);
    // Stops the run 600 ms later from the event loop, after taking the running screenshot.
    QTimer::singleShot(600, &window, [&] {
        saveScreenshot(window, QStringLiteral("trend-drive-running.png"));
        window.StopBClick();
    });
    window.START1Click();
    // Waits up to 10 s for the run to end, and expects no communication errors.
    ASSERT_TRUE(QTest::qWaitFor([&] { return runsEnded > 0; }, 10000));
    EXPECT_TRUE(errors.shown.empty());

    // The gate held every pass whose trigger value was below the level.
    StripChart* chart = window.chart();
    const int passes = chart->timeIndexCount();
    ASSERT_GE(passes, 3);
    // 8.5 / 1000 * 100 = 0.85: the chart holds percent of full scale, so channel 1's first plotted
    // value must reach the trigger level.
    EXPECT_GE(*chart->value(0, 0), 8.5 / 1000.0 * 100.0) << "the first plotted value passed the gate";
    for (int n = 0; n < 6; ++n)
        EXPECT_GT(*chart->value(n, passes - 1), *chart->value(n, 0)) << "channel " << n + 1 << " moves";
    // Every plotted pass is also a stored record.
    EXPECT_EQ(window.recording().Trend_Record_Count(), passes);

    const QString target = temp.file(QStringLiteral("drive.PLOXTR"));
    // The save chooser returns the target path, and the prompter answers Yes to the question asked
    // while saving.
    window.setSaveFileChooser([&](const TrendSaveDialogSetup&) -> std::optional<QString> { return target; });
    prompter.answer(Prompter::Yes);
    window.SaveRecordClick();
    ASSERT_TRUE(QFile::exists(target));

    window.setOpenFileChooser([&] { return target; });
    // Queued before PlaybackClick, which waits in the modal source dialog; the timer then finds
    // that dialog and clicks its open-trend button.
    QTimer::singleShot(0, &window, [] {
        auto* chooser = qobject_cast<TrendSourceDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        chooser->findChild<QPushButton*>(QStringLiteral("openTrend"))->click();
    });
    window.PlaybackClick();
    ASSERT_TRUE(window.playbackMode());
    // Playback restores as many time points as were recorded.
    ASSERT_EQ(chart->timeIndexCount(), passes);
    for (int n = 0; n < 6; ++n)
        EXPECT_TRUE(chart->value(n, passes - 1)) << "channel " << n + 1 << " was recorded";
    window.findChild<QTabWidget*>(QStringLiteral("MainPageControl"))->setCurrentIndex(3);
    QApplication::processEvents();
    saveScreenshot(window, QStringLiteral("trend-drive-playback.png"));
    window.CloseBClick();
}
