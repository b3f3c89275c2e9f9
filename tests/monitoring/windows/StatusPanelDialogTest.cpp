/*
 * Tests StatusPanelDialog over the fixture drive. Rows are built from the drive's monitors and
 * kept when the panel is shown again. After a read pass, the lamps, I/O rows, the chosen display
 * and the fault rows show the values read. After failed reads they show unknown, stale or "?", and
 * the report snapshot prints the same. runPasses starts the panel and stops it from the reader's
 * hook after a set number of Drive Status reads. Other tests cover the offline start and clipping
 * at each application font size.
 */
#include "monitoring/windows/StatusPanelDialog.h"

#include "PanelFixture.h"
#include "platform/windows/DigitalDisplay.h"
#include "platform/windows/Lamp.h"
#include "support/WindowLook.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

class StatusPanelWindow : public PanelFixture
{
protected:
    void SetUp() override { PanelFixture::SetUp(); }
    void TearDown() override { panel.hide(); }
    void showPanel()
    {
        panel.show();
        QApplication::processEvents();
    }
    // The hook captures the local seen by reference, so it is cleared before returning, leaving no
    // later read to touch a dead variable.
    void runPasses(int passes)
    {
        int seen = 0;
        // Stops after the given number of reads of monitor 8, the RUN lamp's monitor, which counts
        // passes.
        reader.afterRead = [&, passes](int monitor) {
            if (monitor == 8 && ++seen == passes)
                panel.STOPBClick();
        };
        panel.START1Click();
        // Waits for the run to end, which happens once STOP has taken effect.
        ASSERT_TRUE(waitFor([&] { return !project.Status_Panel_Running; }));
        reader.afterRead = nullptr;
    }

    StatusPanelDialog panel{project, reader, prompter, series};
};

} // namespace

TEST_F(StatusPanelWindow, RowsAreBuiltForTheDriveAndKeptForTheSameOne)
{
    showPanel();
    ASSERT_EQ(panel.ioLamps().size(), 2u);
    EXPECT_EQ(panel.ioLabels()[0]->text(), QStringLiteral("Input Terminal S1"));
    EXPECT_EQ(panel.ioLabels()[1]->text(), QStringLiteral("Output Terminal M1"));
    ASSERT_EQ(panel.faultLabels().size(), 2u);
    EXPECT_EQ(panel.faultLabels()[1][0]->text(), QStringLiteral("U2-02 Previous Fault"));
    EXPECT_TRUE(panel.faultLabels()[1][1]->font().bold());
    // Nothing read yet: no lamp or fault row shows a state, except the lamps the drive has no
    // monitor for (all but RUN), which are off.
    EXPECT_EQ(panel.faultLabels()[1][1]->text(), QStringLiteral("?"));
    EXPECT_EQ(panel.faultLabels()[1][2]->text(), QStringLiteral("?"));
    // RUN has monitor 8 and nothing has been read yet, so it is Unknown; lamps 1 to 4 have -1 and
    // are Off.
    EXPECT_EQ(panel.mainLamp(0)->state(), Lamp::State::Unknown);
    for (int lamp = 1; lamp < 5; ++lamp)
        EXPECT_EQ(panel.mainLamp(lamp)->state(), Lamp::State::Off) << lamp;
    EXPECT_EQ(panel.ioLamps()[1]->state(), Lamp::State::Unknown);
    const Lamp* first = panel.ioLamps()[0];
    panel.hide();
    showPanel();
    // The same pointer shows the rows were kept for the same drive instead of rebuilt.
    EXPECT_EQ(panel.ioLamps()[0], first); // not rebuilt

    // Without a project the rows of the last drive stay; the choosers say there is none.
    panel.hide();
    project.Project_Active = false;
    showPanel();
    EXPECT_EQ(panel.ioLamps().size(), 2u);
    // The display chooser's first item reports the missing project, and START is disabled.
    EXPECT_EQ(panel.chooser(8)->itemText(0), QStringLiteral("No Project Active"));
    EXPECT_FALSE(panel.action(QStringLiteral("START1"))->isEnabled());
}

TEST_F(StatusPanelWindow, LampsIoRowsSignalsAndFaultRowsShowWhatWasRead)
{
    // Monitor 8 feeds the RUN lamp and monitor 4 feeds input S1.
    reader.monitors[8].info.Bit = true; // RUN
    reader.monitors[4].info.Bit = true; // S1
    reader.monitors[6].raw = 12;        // the drive's Overcurrent
    // Alarms are indexed from 1, so this is the Overcurrent alarm with code 12 added by the
    // fixture.
    reader.monitors[6].alarm = record().Alarms[1];
    reader.monitors[7].raw = 99; // no such fault
    showPanel();
    // Index 2 selects Output Current for display 1; the fixture's reader gives monitor 2 the value
    // 20.0 with unit "A".
    panel.chooser(1)->setCurrentIndex(2);
    runPasses(1);
    EXPECT_EQ(panel.mainLamp(0)->state(), Lamp::State::On);
    EXPECT_EQ(panel.mainLamp(4)->state(), Lamp::State::Off); // DATASET: the drive has none
    EXPECT_EQ(panel.ioLamps()[0]->state(), Lamp::State::On);
    EXPECT_EQ(panel.ioLamps()[1]->state(), Lamp::State::Off);
    EXPECT_EQ(panel.display(1)->value(), 20.0);
    EXPECT_EQ(panel.display(1)->unitsText(), QStringLiteral(" A"));
    EXPECT_EQ(panel.faultLabels()[0][1]->text(), QStringLiteral("oC"));
    EXPECT_EQ(panel.faultLabels()[0][2]->text(), QStringLiteral("Overcurrent"));
    EXPECT_EQ(panel.faultLabels()[1][1]->text(), QStringLiteral("-"));
    EXPECT_FALSE(panel.updatingLabel()->isVisible());

    // Failed reads: unknown lamps, a stale display, "?" rows that are asked for again.
    reader.failing = {8, 5, 2, 6};
    panel.BitBtn2Click();
    runPasses(1);
    EXPECT_EQ(panel.mainLamp(0)->state(), Lamp::State::Unknown);
    EXPECT_EQ(panel.ioLamps()[1]->state(), Lamp::State::Unknown);
    EXPECT_EQ(panel.ioLamps()[0]->state(), Lamp::State::On);
    EXPECT_TRUE(panel.display(1)->isStale());
    // The last good value 20.0 stays on the display but is marked stale.
    EXPECT_EQ(panel.display(1)->value(), 20.0);
    EXPECT_EQ(panel.faultLabels()[0][1]->text(), QStringLiteral("?"));
    EXPECT_EQ(panel.faultLabels()[1][1]->text(), QStringLiteral("-"));
    // The failed fault row is asked for again on the next pass.
    EXPECT_TRUE(panel.core().faultUpdateRequested());

    // The report prints what the panel shows: unknown as unknown, the old value as not current.
    const StatusReportSnapshot report = panel.reportSnapshot();
    EXPECT_EQ(report.lamps[0], ReportLamp::Unknown);
    EXPECT_EQ(report.ioRows[1].lamp, ReportLamp::Unknown);
    EXPECT_EQ(report.ioRows[0].lamp, ReportLamp::On);
    EXPECT_TRUE(report.displays[0].stale);
    // One digit from the monitor's UnitDigit gives "20.0", then a space, the unit text " A" and
    // the stale suffix.
    EXPECT_EQ(ReportDisplayText(report.displays[0]), QStringLiteral("20.0  A (not current)"));
}

TEST_F(StatusPanelWindow, StartNeedsTheLinkAndTheStatusBarSaysSo)
{
    // With the link offline, the title says so, START only prompts, and the status bar reports
    // OFF.
    reader.isOnline = false;
    showPanel();
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("Status Panel : OFFLINE"));
    panel.START1Click();
    EXPECT_TRUE(prompter.texts().back().startsWith(QStringLiteral("In order to use the Status Panel")));
    panel.StatusBarTimer();
    EXPECT_EQ(panel.findChild<QLabel*>(QStringLiteral("StatusPanel2"))->text(),
              QStringLiteral(" STATUS: OFF"));
    EXPECT_FALSE(project.Status_Panel_Running);
}

TEST_F(StatusPanelWindow, NothingIsClippedAtEitherFontSize)
{
    // A new window per point size, built while AppFont is in force, so its layout is computed at
    // that size.
    for (qreal points : look::PointSizes()) {
        look::AppFont font(points);
        StatusPanelDialog window(project, reader, prompter, series);
        look::settle(window);
        auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("cxPageControlOverview"));
        look::eachPage(window, tabs, [&](const QString& page) {
            EXPECT_EQ(look::clippedControls(window), QStringList()) << page.toStdString();
            // Saves a screenshot named with the point size and the page.
            look::shoot(window, QStringLiteral("StatusPanelDialog-%1pt%2").arg(points).arg(page));
        });
        window.hide();
    }
}
