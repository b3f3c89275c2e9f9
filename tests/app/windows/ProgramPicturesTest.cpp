// Pictures of the assembled program against the simulated drive, as a new user meets it, for a
// person to look at: the commands of the Edit tab and the Parameter Operations page, the search
// from the welcome page, OFFLINE after the drive went away, the error dialog during a read of all
// parameters, a write that did not reach the drive, factory mode with the drive's code, a write and
// a compare that went on without a refused parameter, and a register the identification could not
// read. Run under a window manager (xvfb-run with openbox) with CORVANEL_SCREENSHOT_DIR set.
#include "ProgramFixture.h"
#include "app/windows/ParameterEditDialogs.h"
#include "app/windows/ParameterOverviewPage.h"
#include "datamodel/ParameterInfo.h"
#include "platform/windows/LinkLabel.h"
#include "platform/windows/MessageBoxPrompter.h"
#include "platform/windows/Ribbon.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class Pictures
{
public:
    explicit Pictures(QString dir) : dir_(std::move(dir)) {}
    // The whole screen, with the window manager's frames and stacking.
    void take(const QString& name)
    {
        QTest::qWait(300);
        QGuiApplication::primaryScreen()->grabWindow(0).save(dir_ + QLatin1Char('/') + name +
                                                             QStringLiteral(".png"));
    }

private:
    QString dir_;
};

} // namespace

TEST(ProgramPictures, ScreenshotsForReview)
{
    const QString dir = qEnvironmentVariable("CORVANEL_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set CORVANEL_SCREENSHOT_DIR to save pictures";
    Pictures pictures(dir);
    MessageBoxPrompter boxes(QStringLiteral("Tervane Corvanel"));

    {
        // Find Parameters and Initialize Drive from the Edit tab, the page and the hot spot.
        DriveSim sim;
        ProgramFixture f;
        f.boxes = &boxes;
        ASSERT_TRUE(f.readFromSimulatedDrive(sim));
        MainWindow& w = f.window();
        w.ribbon()->setCurrentTab(w.ribbon()->tabIndex(QStringLiteral("EditTab")));
        pictures.take(QStringLiteral("1-edit-tab-online"));
        w.showPage(MainWindow::OperationsPage);
        pictures.take(QStringLiteral("2-parameter-operations"));
        w.showPage(MainWindow::WelcomePageIndex);
        {
            ModalCloser closer;
            closer.onModal = [&](QWidget*) { pictures.take(QStringLiteral("3-search-from-hot-spot")); };
            w.findChild<QToolButton*>(QStringLiteral("HotSpot_SearchParameters"))->click();
        }
        {
            ModalCloser closer;
            closer.onModal = [&](QWidget*) { pictures.take(QStringLiteral("4-initialize-from-edit-tab")); };
            w.action(Command::InitializeDrive)->trigger();
        }

        // The drive goes away: OFFLINE in the main window and in the trend recorder, whose Start
        // then says how to get back online.
        sim.stop();
        QTest::qWait(1000);
        pictures.take(QStringLiteral("5-offline-after-the-drive-went-away"));
        ModalCloser closer;
        closer.onModal = [&](QWidget* recorder) {
            if (recorder->objectName() != QLatin1String("TTrender"))
                return;
            pictures.take(QStringLiteral("6-trend-recorder-offline"));
            ModalCloser message;
            message.passed << QStringLiteral("TTrender");
            message.onModal = [&](QWidget*) { pictures.take(QStringLiteral("7-trend-start-refused")); };
            recorder->findChild<QToolButton*>(QStringLiteral("START1"))->click();
        };
        w.action(Command::Trender)->trigger();
    }
    {
        // The drive falls silent during a read of all parameters.
        DriveSim sim;
        ProgramFixture f;
        f.boxes = &boxes;
        ASSERT_TRUE(f.readFromSimulatedDrive(sim, {QStringLiteral("kind=noreply,fc=3,reg=305,on=2-")}));
        ModalCloser closer;
        closer.onModal = [&](QWidget* w) {
            if (w->objectName() == QLatin1String("ERRFORM"))
                pictures.take(QStringLiteral("8-error-dialog-over-the-transfer-window"));
        };
        f.window().action(Command::ReadParameters)->trigger();
    }
    {
        // Write to Drive after the port went away, then factory mode with the drive's own code.
        DriveSim sim;
        ProgramFixture f;
        f.boxes = &boxes;
        ASSERT_TRUE(f.readFromSimulatedDrive(sim));
        Drive_Prm_Array& d = f.project().currentRecord();
        int edited = 0;
        for (int i = 1; i <= d.Parameter_Count() && !edited; ++i) {
            const PRM_Rec& p = d.Parameters[i];
            if (p.In_Groups && p.DISP.Committed == 1 && !p.Has_Script &&
                p.Selection.Entry_Count.Committed == 0 && p.EditType % 1000 != 6 &&
                p.VAL.Committed < p.MAX.Committed && IsParameterAccessible(d, i, false))
                edited = i;
        }
        ASSERT_GT(edited, 0);
        ModalCloser closer;
        closer.onModal = [&](QWidget* w) {
            auto* dialog = qobject_cast<SingleParameterDialog*>(w);
            if (!dialog)
                return;
            sim.stop();
            QTest::qWait(1000);
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("Edt_%1").arg(edited));
            edit->setText(GetParameterInfo(d, d.Parameters[edited], InfoGivenValue,
                                           d.Parameters[edited].VAL.Committed + 1, 1)
                              .Value_Text);
            ModalCloser messages;
            messages.passed << dialog->objectName();
            int shown = 0;
            messages.onModal = [&](QWidget*) { pictures.take(QStringLiteral("9-write-%1").arg(++shown)); };
            dialog->writeButton()->click();
        };
        f.window().findChild<ParameterOverviewPage*>()->display_parameter_group(edited);
        QTest::qWait(50); // the user's next click
        closer.onModal = [&](QWidget* w) {
            if (w->objectName() != QLatin1String("PSetup"))
                return;
            ModalCloser code;
            code.passed << QStringLiteral("PSetup");
            code.onModal = [&](QWidget* c) {
                c->findChild<QLineEdit*>(QStringLiteral("Password"))->setText(QStringLiteral("9"));
                pictures.take(QStringLiteral("10-factory-code"));
                c->findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
            };
            w->findChild<QCheckBox*>(QStringLiteral("L15"))->click();
            pictures.take(QStringLiteral("11-factory-mode-ticked"));
            w->findChild<QPushButton*>(QStringLiteral("SaveBtn"))->click();
        };
        f.window().action(Command::ProgramSetup)->trigger();
        EXPECT_TRUE(closer.seen.contains(QStringLiteral("PSetup")))
            << closer.seen.join(QLatin1Char(',')).toStdString();
        f.window().StatusBarInfoUpdateTimer();
        pictures.take(QStringLiteral("12-factory-mode-on"));
    }
    // The drive refuses C1-01's value (register 481) and a read of b1-01 (register 305) during a
    // compare; the user goes on with Ignore each time. Then the software version (register 242, read
    // twice before) no longer answers: the next write says which register it could not read.
    {
        DriveSim sim;
        ProgramFixture f;
        f.boxes = &boxes;
        ASSERT_TRUE(
            f.readFromSimulatedDrive(sim, {QStringLiteral("kind=exception,fc=6,reg=481,code=3"),
                                           QStringLiteral("kind=exception,fc=3,reg=305,on=2-3,code=2"),
                                           QStringLiteral("kind=noreply,fc=3,reg=242,on=5-")}));
        int shown = 0;
        const auto answer = [&](const QString& name) {
            return [&, name](QWidget* w) {
                pictures.take(QStringLiteral("%1-%2").arg(name).arg(++shown));
                if (w->objectName() == QLatin1String("ERRFORM")) {
                    w->findChild<QPushButton*>(QStringLiteral("Ignore"))->click();
                } else if (auto* box = qobject_cast<QMessageBox*>(w); box && box->button(QMessageBox::Yes)) {
                    box->button(QMessageBox::Yes)->click();
                }
            };
        };
        for (const auto& [command, name] : {std::pair{Command::WriteParameters, "13-write-all-ignored"},
                                            std::pair{Command::Compare, "14-compare-ignored"},
                                            std::pair{Command::WriteParameters, "15-version-unread"}}) {
            ModalCloser closer;
            closer.onModal = answer(QString::fromLatin1(name));
            shown = 0;
            f.window().action(command)->trigger();
        }
    }
}
