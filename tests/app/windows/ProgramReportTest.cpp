// The parameter report's commands as the assembled program offers them.
#include "ProgramFixture.h"
#include "app/windows/MainWindow.h"
#include "datamodel/Project.h"
#include "platform/windows/LinkLabel.h"

#include <QAction>
#include <QApplication>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs the step and reports the class of the modal dialog it opened (which is then cancelled).
QString ModalOpenedBy(QWidget& window, const std::function<void()>& step)
{
    // Stays empty when no modal widget is active as the timer fires, so a step that opens nothing
    // returns an empty name and the comparison fails on it.
    QString opened;
    // Armed before step() so that it fires inside the modal loop the step starts; a zero-delay
    // timer only runs once an event loop turns.
    QTimer::singleShot(0, &window, [&opened] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = QString::fromLatin1(modal->metaObject()->className());
            // Rejecting ends that modal loop, which lets step() return.
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
        }
    });
    step();
    return opened;
}

} // namespace

TEST(ProgramReport, ThePrintParametersLinkOpensThePrintDialogAndThePreviewCommandThePreview)
{
    ProgramFixture f;
    ASSERT_TRUE(f.assemble());
    // Without these, loading the project could open windows of its own that would be the active
    // modal one when the timers fire.
    f.program->preferences().Info_After_Load = false;
    f.program->preferences().Overview_After_Load = false;
    f.program->preferences().Show_Startup_Selection = false;
    f.program->show(QStringLiteral(CORVANEL_SOURCE_DIR "/tests/fixtures/standard-smoke.PLOXProj"));
    ASSERT_TRUE(f.program->project()->Project_Active);
    MainWindow& window = *f.program->mainWindow();

    auto* link = window.findChild<LinkLabel*>(QStringLiteral("Print Parameters"));
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(link->isEnabled());
    EXPECT_EQ(ModalOpenedBy(window, [link] { link->Click(); }), QStringLiteral("QPrintDialog"));
    EXPECT_EQ(ModalOpenedBy(window, [&window] { window.action(QStringLiteral("ReportPreview"))->trigger(); }),
              QStringLiteral("QPrintPreviewDialog"));
    EXPECT_TRUE(f.prompter.boxes.empty());
}
