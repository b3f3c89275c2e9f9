// The trend recorder as the assembled program shows it: through the main window's "Trender" command.
#include "ProgramFixture.h"
#include "app/windows/MainWindow.h"
#include "datamodel/Project.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs the command and, once its window is up, the body on it; the window is then closed.
void WithTrendRecorder(MainWindow& window, const std::function<void(QWidget& recorder)>& body)
{
    // Set only by the timer, so it stays false when trigger() returns without having shown a modal
    // window.
    bool seen = false;
    // Armed before the trigger so that it runs inside the recorder's modal loop; a failed ASSERT
    // returns only from this lambda, skipping the close click.
    QTimer::singleShot(0, &window, [&] {
        QWidget* recorder = QApplication::activeModalWidget();
        ASSERT_NE(recorder, nullptr);
        ASSERT_EQ(recorder->objectName(), QStringLiteral("TTrender"));
        seen = true;
        body(*recorder);
        // Closing ends the modal loop and lets trigger() return, so the next showing starts from a
        // closed recorder.
        recorder->findChild<QToolButton*>(QStringLiteral("CloseButton"))->click();
    });
    window.action(QStringLiteral("Trender"))->trigger();
    EXPECT_TRUE(seen) << "the command showed no trend recorder";
}

// Finds a signal chooser by its object name, Signal1 to Signal6 as used here; null when the
// recorder has no such child.
QComboBox* Chooser(QWidget& recorder, int channel)
{
    return recorder.findChild<QComboBox*>(QStringLiteral("Signal%1").arg(channel));
}

} // namespace

// Closed and shown again for the same drive, the recorder keeps what the user set up; a project
// for another model of the drive starts its signals afresh.
TEST(ProgramTrendRecorder, KeepsItsSetUpBetweenShowings)
{
    ProgramFixture f;
    ASSERT_TRUE(f.assemble());
    f.program->preferences().Info_After_Load = false;
    f.program->preferences().Overview_After_Load = false;
    f.program->preferences().Show_Startup_Selection = false;
    const QString smoke = QStringLiteral(CORVANEL_SOURCE_DIR "/tests/fixtures/standard-smoke.PLOXProj");
    f.program->show(smoke);
    ASSERT_TRUE(f.program->project()->Project_Active);
    MainWindow& window = *f.program->mainWindow();

    WithTrendRecorder(window, [](QWidget& recorder) {
        for (int n = 1; n <= 6; ++n) {
            // At least eight entries are needed, since channel 6 is set to index 7.
            ASSERT_GT(Chooser(recorder, n)->count(), 7);
            // Each channel gets its own index, 2 for channel 1 up to 7 for channel 6, so channels
            // mixed up on restore would show.
            Chooser(recorder, n)->setCurrentIndex(n + 1);
        }
        recorder.findChild<QComboBox*>(QStringLiteral("Triggerchannel"))->setCurrentIndex(2);
        recorder.findChild<QComboBox*>(QStringLiteral("Edge"))->setCurrentIndex(1);
        recorder.findChild<QLineEdit*>(QStringLiteral("TRIGGERLEV"))->setText(QStringLiteral("30.00"));
        recorder.findChild<QCheckBox*>(QStringLiteral("Singleshot"))->setChecked(true);
        auto* rate = recorder.findChild<QComboBox*>(QStringLiteral("SampleBox"));
        rate->setCurrentIndex(5); // "Custom"
        // setCurrentIndex alone does not emit activated, which Qt emits only for a user's choice,
        // so the test emits it to run the recorder's reaction to choosing Custom.
        emit rate->activated(5);
        // Armed before the CustRate click so it fills in and accepts the rate dialog from inside
        // that dialog's modal loop.
        QTimer::singleShot(0, &recorder, [] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QLineEdit*>(QStringLiteral("SAMPLER"))->setText(QStringLiteral("25"));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        recorder.findChild<QToolButton*>(QStringLiteral("CustRate"))->click();
    });

    WithTrendRecorder(window, [](QWidget& recorder) {
        // The second showing reads back every value the first one set.
        for (int n = 1; n <= 6; ++n)
            EXPECT_EQ(Chooser(recorder, n)->currentIndex(), n + 1) << "signal " << n;
        EXPECT_EQ(recorder.findChild<QComboBox*>(QStringLiteral("Triggerchannel"))->currentIndex(), 2);
        EXPECT_EQ(recorder.findChild<QComboBox*>(QStringLiteral("Edge"))->currentIndex(), 1);
        EXPECT_EQ(recorder.findChild<QLineEdit*>(QStringLiteral("TRIGGERLEV"))->text(),
                  QStringLiteral("30.00"));
        EXPECT_TRUE(recorder.findChild<QCheckBox*>(QStringLiteral("Singleshot"))->isChecked());
        EXPECT_EQ(recorder.findChild<QComboBox*>(QStringLiteral("SampleBox"))->currentIndex(), 5);
        // The custom rate is still the one set: the dialog opens with it.
        QString shown;
        QTimer::singleShot(0, &recorder, [&shown] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            shown = dialog->findChild<QLineEdit*>(QStringLiteral("SAMPLER"))->text();
            // Rejecting leaves the stored rate as it was.
            QMetaObject::invokeMethod(dialog, "reject");
        });
        recorder.findChild<QToolButton*>(QStringLiteral("CustRate"))->click();
        EXPECT_EQ(shown, QStringLiteral("25"));
    });

    // The same project for another model of the series.
    QFile source(smoke);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray other = source.readAll();
    // The fixture may be stored with CRLF or LF line ends, so both forms are checked and both
    // replaced; only the value under the model heading changes.
    const QByteArray model = "[DRIVE MODEL]\r\n\r\n33";
    ASSERT_TRUE(other.contains(model) || other.contains("[DRIVE MODEL]\n\n33"));
    other.replace(model, "[DRIVE MODEL]\r\n\r\n34").replace("[DRIVE MODEL]\n\n33", "[DRIVE MODEL]\n\n34");
    const QString otherModel = f.tempFolder.write(QStringLiteral("Other model.PLOXProj"), other);
    window.openChoice = [otherModel] { return otherModel; };
    window.action(QStringLiteral("Open"))->trigger();
    // Proves the open went through before the recorder is looked at for the new model.
    ASSERT_EQ(f.program->project()->Drive_Net.Project_File_Name, otherModel);

    WithTrendRecorder(window, [](QWidget& recorder) {
        // Index 0 on every chooser shows nothing was carried over from the other model.
        for (int n = 1; n <= 6; ++n)
            EXPECT_EQ(Chooser(recorder, n)->currentIndex(), 0) << "another model: signal " << n << " afresh";
    });
}

// A meter's custom maximum outlives the program: stored by Accept, shown after a restart.
TEST(ProgramMeterScaling, TheStoredMaximumIsShownAfterARestart)
{
    ProgramFixture f;
    // Opens the monitor panel, then the scale dialog of its third meter, and runs the body on that
    // dialog; the body must close it, or the click never returns.
    const auto scaleDialogOfMeter3 = [&f](const std::function<void(QWidget & dialog)>& body) {
        MainWindow& window = *f.program->mainWindow();
        bool seen = false;
        QTimer::singleShot(0, &window, [&] {
            QWidget* panel = QApplication::activeModalWidget();
            ASSERT_NE(panel, nullptr);
            ASSERT_EQ(panel->objectName(), QStringLiteral("TMonitorPanel"));
            // Nested so that it is armed inside the panel's loop before the Scale03 click opens
            // the scale dialog's own loop.
            QTimer::singleShot(0, panel, [&] {
                QWidget* dialog = QApplication::activeModalWidget();
                ASSERT_NE(dialog, nullptr);
                ASSERT_EQ(dialog->objectName(), QStringLiteral("SCALE"));
                seen = true;
                body(*dialog);
            });
            panel->findChild<QPushButton*>(QStringLiteral("Scale03"))->click();
            // Runs once the scale dialog has closed and the click returned, ending the panel's
            // loop so the command's trigger() returns.
            QMetaObject::invokeMethod(panel, "reject");
        });
        window.action(QStringLiteral("MonitorPanel"))->trigger();
        EXPECT_TRUE(seen);
    };

    ASSERT_TRUE(f.assemble());
    f.program->show(QString());
    scaleDialogOfMeter3([](QWidget& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("MaxL"))->setText(QStringLiteral("150"));
        dialog.findChild<QCheckBox*>(QStringLiteral("CB1"))->setChecked(true);
        dialog.findChild<QPushButton*>(QStringLiteral("OKBTN"))->click();
    });

    // The next start: a new program over the same settings store.
    f.program.reset();
    ASSERT_TRUE(f.assemble());
    f.program->show(QString());
    scaleDialogOfMeter3([](QWidget& dialog) {
        // Entered as 150, the maximum comes back with two decimals.
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("MaxL"))->text(), QStringLiteral("150.00"));
        EXPECT_FALSE(dialog.findChild<QCheckBox*>(QStringLiteral("CB1"))->isChecked())
            << "scaling itself starts off at every start";
        dialog.findChild<QPushButton*>(QStringLiteral("CANCEL"))->click();
    });
}
