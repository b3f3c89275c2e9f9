/*
 * Tests MonitorPanelDialog over PanelFixture's project, reader, prompter and series. The tests
 * cover the four meter choosers, the Start, Stop and Demo actions, the displays and gauges, and
 * scaling through MeterScalingDialog. A run polls while the test waits. The tests hook
 * reader.afterRead to act in the middle of a pass, then waitFor Monitor_Panel_Running to clear.
 * Chooser selections persist only while the drive's identity stays the same.
 */
#include "monitoring/windows/MonitorPanelDialog.h"

#include "PanelFixture.h"
#include "datamodel/SettingsSection.h"
#include "monitoring/MeterScaling.h"
#include "monitoring/windows/MeterScalingDialog.h"
#include "platform/SettingsBackend.h"
#include "platform/windows/DigitalDisplay.h"
#include "platform/windows/RoundGauge.h"
#include "support/WindowLook.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class MonitorPanelWindow : public PanelFixture
{
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        // A no-op demoWait, so demo passes run without pausing.
        panel.core().demoWait = [] {};
    }
    // Hidden on teardown, so no panel stays shown after a test fails partway.
    void TearDown() override { panel.hide(); }

    void showPanel()
    {
        panel.show();
        QApplication::processEvents();
    }
    QStringList items(int meter) const
    {
        QStringList out;
        for (int i = 0; i < panel.chooser(meter)->count(); ++i)
            out << panel.chooser(meter)->itemText(i);
        return out;
    }
    bool enabled(const char* action) const { return panel.action(QString::fromLatin1(action))->isEnabled(); }

    MemorySettingsBackend backend;
    SettingsSection reg{backend};
    MeterScaling scaling;
    // Declared last, after the backend, settings and scaling table it takes by reference.
    MonitorPanelDialog panel{project, reader, prompter, scaling, reg, series};
};

} // namespace

TEST_F(MonitorPanelWindow, WithoutAProjectOnlyNoProjectActiveAndNothingToStart)
{
    // Without a project, each chooser holds only the placeholder, and Start, Stop and Demo are all
    // disabled.
    project.Project_Active = false;
    showPanel();
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(items(n), QStringList{QStringLiteral("No Project Active")});
    EXPECT_FALSE(enabled("START1"));
    EXPECT_FALSE(enabled("STOPB"));
    EXPECT_FALSE(enabled("DemoMode"));
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("Monitor Panel : ONLINE"));
    panel.hide();

    project.Project_Active = true;
    reader.isOnline = false;
    // With a project, the choosers list the drive's signals after "No Signal Selected", and the
    // title follows reader.isOnline.
    showPanel();
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("Monitor Panel : OFFLINE"));
    EXPECT_EQ(items(1),
              (QStringList{QStringLiteral("No Signal Selected"), QStringLiteral("U1-01 Output Frequency"),
                           QStringLiteral("U1-02 Output Current"), QStringLiteral("U1-03 Output Voltage")}));
    EXPECT_TRUE(enabled("START1"));
    EXPECT_TRUE(enabled("DemoMode"));
    EXPECT_FALSE(enabled("STOPB"));
}

TEST_F(MonitorPanelWindow, ChoicesStayForTheSameDriveAndResetForAnyOtherIdentity)
{
    struct Case
    {
        const char* what;
        std::function<void()> change;
        bool kept;
    };
    // Each case changes one part of the drive's identity: model text, version text, series index
    // or database file. Any change resets the chooser to 0; only the unchanged drive keeps index
    // 3.
    const Case cases[] = {
        {"same drive", [] {}, true},
        {"another model text", [this] { series[1].Models[1].Model_Text = QStringLiteral("7.5kW, 400V, A"); },
         false},
        {"another version text", [this] { series[1].Versions[1].Version_Text = QStringLiteral("1020"); },
         false},
        {"another series, same texts", [this] { record().Series_Index = 2; }, false},
        {"another database file", [this] { record().Database_File = QStringLiteral("OTHER.PLOXDATA"); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The identity is restored before each case, so every case starts from the same drive.
        series[1].Models[1].Model_Text = QStringLiteral("5.5kW, 400V, A");
        series[1].Versions[1].Version_Text = QStringLiteral("1010");
        record().Series_Index = 1;
        record().Database_File = QStringLiteral("PLOX_STD.PLOXDATA");
        showPanel();
        panel.chooser(2)->setCurrentIndex(3);
        panel.hide();
        c.change();
        showPanel();
        EXPECT_EQ(panel.chooser(2)->currentIndex(), c.kept ? 3 : 0);
        panel.hide();
        // A showing without a project forgets the drive.
        project.Project_Active = false;
        showPanel();
        panel.hide();
        project.Project_Active = true;
        showPanel();
        EXPECT_EQ(panel.chooser(2)->currentIndex(), 0);
        panel.hide();
    }
}

TEST_F(MonitorPanelWindow, StartPreconditionsAndTheColourRule)
{
    int beeps = 0;
    panel.core().beep = [&] { ++beeps; };
    showPanel();
    EXPECT_EQ(panel.display(1)->backgroundColour(), QColor(0xD9, 0xE9, 0xFB));
    // Start with no signal chosen refuses, names the reason and leaves the choosers enabled.
    panel.START1Click();
    EXPECT_EQ(prompter.texts().back(), QStringLiteral("No signal(s) selected!"));
    EXPECT_TRUE(panel.chooser(1)->isEnabled());

    panel.chooser(1)->setCurrentIndex(1);
    EXPECT_EQ(panel.display(1)->backgroundColour(), QColor(255, 255, 0));
    EXPECT_EQ(panel.display(1)->textColour(), QColor(Qt::black));
    // Starting while offline beeps once, shows the explanation and does not run.
    reader.isOnline = false;
    panel.START1Click();
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(prompter.texts().back().startsWith(QStringLiteral("In order to use the monitor panel")));
    EXPECT_FALSE(project.Monitor_Panel_Running);
}

TEST_F(MonitorPanelWindow, ARunShowsValuesKeepsAFailedMetersLastValueStaleAndStopsOnClose)
{
    showPanel();
    panel.chooser(1)->setCurrentIndex(1);
    panel.chooser(2)->setCurrentIndex(2);
    int passes = 0;
    bool staleGauge = false, liveGauge = false;
    // Passes are counted on meter 2's read. From pass 3 on, meter 2 fails, so its gauge is stale
    // by meter 1's read in pass 4. Pass 5 closes the window while polling.
    reader.afterRead = [&](int monitor) {
        if (monitor == 1 && passes == 4) { // the failure of pass 4 is on show
            staleGauge = panel.gauge(2)->isStale();
            liveGauge = !panel.gauge(1)->isStale();
        }
        if (monitor == 2 && ++passes == 3)
            reader.failing = {2};
        if (passes == 5)
            panel.ExitButtonClick(); // close while polling
    };
    panel.START1Click();
    EXPECT_TRUE(project.Monitor_Panel_Running);
    EXPECT_FALSE(panel.chooser(1)->isEnabled());
    ASSERT_TRUE(waitFor([&] { return !project.Monitor_Panel_Running; }));
    EXPECT_FALSE(panel.isVisible());
    EXPECT_FALSE(panel.core().Demo_Active);
    // The close ends the run after the pass that made it, so there is no sixth pass.
    EXPECT_EQ(passes, 5); // the pass in which the close came was the last
    // Meter 1 kept moving with its own value; meter 2 shows its last value, marked stale.
    EXPECT_EQ(panel.display(1)->value(), 10.0);
    EXPECT_FALSE(panel.display(1)->isStale());
    EXPECT_EQ(panel.display(2)->value(), 20.0);
    EXPECT_TRUE(panel.display(2)->isStale());
    EXPECT_EQ(panel.display(2)->unitsText(), QStringLiteral(" A"));
    EXPECT_TRUE(staleGauge) << "the gauge of a failed meter is stale like its display";
    EXPECT_TRUE(liveGauge);
    // The gauges fall to 0; the displays keep their values.
    EXPECT_EQ(panel.gauge(1)->value(), 0.0);
    // Meter 2's gauge keeps its maximum after the run, while its value falls to 0.
    EXPECT_EQ(panel.gauge(2)->maximum(), 200.0);
    EXPECT_TRUE(panel.chooser(1)->isEnabled());
    EXPECT_TRUE(enabled("START1"));
    EXPECT_FALSE(enabled("STOPB"));
}

TEST_F(MonitorPanelWindow, SetScaleAppliesTheNewMaximumToItsMeterAtOnce)
{
    showPanel();
    panel.chooser(2)->setCurrentIndex(2);
    // ScaleClick shows the dialog modally and returns only once it closes, so a timer fills it in
    // from inside that modal loop.
    QTimer::singleShot(50, [] {
        auto* dialog = qobject_cast<MeterScalingDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Monitor Signal 2 Scaling"));
        dialog->field()->setText(QStringLiteral("1500"));
        dialog->activate()->setChecked(true);
        dialog->BitBtn1Click();
    });
    panel.ScaleClick(2);
    EXPECT_EQ(scaling.maximum(2), 1500.0);
    EXPECT_EQ(panel.gauge(2)->maximum(), 1500.0);
    EXPECT_EQ(panel.gauge(2)->valueFormat(), QStringLiteral("0000.0"));

    // A meter without a signal is left as it is.
    QTimer::singleShot(50, [] {
        auto* dialog = qobject_cast<MeterScalingDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->BitBtn1Click();
    });
    panel.ScaleClick(3);
    EXPECT_EQ(panel.gauge(3)->maximum(), 100.0);
}

TEST_F(MonitorPanelWindow, DemoAndStatusBar)
{
    reader.isOnline = false;
    showPanel();
    // Demo mode can be switched on while offline; the status bar updates only when StatusBarTimer
    // runs.
    panel.DemoModeClick();
    panel.StatusBarTimer();
    EXPECT_TRUE(panel.action(QStringLiteral("DemoMode"))->isChecked());
    EXPECT_EQ(panel.findChild<QLabel*>(QStringLiteral("StatusPanel2"))->text(),
              QStringLiteral(" STATUS: DEMO MODE"));
    EXPECT_EQ(panel.findChild<QLabel*>(QStringLiteral("StatusPanel1"))->text(), QStringLiteral("OFFLINE"));
    panel.chooser(1)->setCurrentIndex(1);
    panel.START1Click();
    EXPECT_TRUE(project.Monitor_Panel_Running);
    panel.StatusBarTimer();
    EXPECT_EQ(panel.findChild<QLabel*>(QStringLiteral("StatusPanel2"))->text(),
              QStringLiteral(" STATUS: DEMO RUNNING"));
    // Switching demo off stops the run.
    QTimer::singleShot(100, [&] { panel.DemoModeClick(); });
    ASSERT_TRUE(waitFor([&] { return !project.Monitor_Panel_Running; }));
    EXPECT_TRUE(reader.reads.empty());
    const double v = panel.display(1)->value();
    EXPECT_GE(v, 50 * 60.0 / 1000);
    EXPECT_LE(v, 978 * 60.0 / 1000);
}

TEST_F(MonitorPanelWindow, AChooserChangeWhileIdleBlanksItsDisplay)
{
    showPanel();
    panel.chooser(1)->setCurrentIndex(1);
    // Stops from inside the first pass, so the display holds a value when the run ends.
    reader.afterRead = [&](int) {
        if (reader.reads.size() == 2) // the first pass
            panel.STOPBClick();
    };
    panel.START1Click();
    ASSERT_TRUE(waitFor([&] { return !project.Monitor_Panel_Running; }));
    ASSERT_TRUE(panel.display(1)->hasValue());
    // Changing a chooser while idle clears that meter's display.
    panel.chooser(1)->setCurrentIndex(2);
    EXPECT_FALSE(panel.display(1)->hasValue());
}

TEST_F(MonitorPanelWindow, NothingIsClippedAtEitherFontSize)
{
    // For each font size, a fresh panel and scaling dialog are built, checked for clipped
    // controls, and saved as screenshots.
    for (qreal points : look::PointSizes()) {
        look::AppFont font(points);
        MonitorPanelDialog window(project, reader, prompter, scaling, reg, series);
        look::settle(window);
        window.chooser(1)->setCurrentIndex(1);
        EXPECT_EQ(look::clippedControls(window), QStringList());
        look::shoot(window, QStringLiteral("MonitorPanelDialog-%1pt").arg(points));
        window.hide();
        MeterScalingDialog scale(scaling, reg);
        look::settle(scale);
        EXPECT_EQ(look::clippedControls(scale), QStringList());
        look::shoot(scale, QStringLiteral("MeterScalingDialog-%1pt").arg(points));
    }
}
