/*
 * Checks DatabaseProgressWindow on its own, its title, child names, layout and window flags, and
 * then as DriveDatabase's progress window: setting the maximum, stepping, clamping at both ends,
 * centring over its parent and changing parent while shown.
 */
#include "datamodel/windows/DatabaseProgressWindow.h"

#include "datamodel/DriveDatabase.h"
#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <gtest/gtest.h>

TEST(DatabaseProgressWindow, IsAStatusTextOverABarWithoutACloseButton)
{
    DatabaseProgressWindow w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Status"));
    EXPECT_EQ(w.objectName(), QStringLiteral("DDB"));
    auto* label = w.findChild<QLabel*>(QStringLiteral("StatusLabel"));
    auto* bar = w.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    // ASSERT ends the test before a missing child could be dereferenced below.
    ASSERT_TRUE(label);
    ASSERT_TRUE(bar);
    EXPECT_EQ(label->text(), QStringLiteral("-"));
    // It opens at least as large as it always was, the text above the bar and as wide as it.
    EXPECT_GE(w.width(), 394);
    EXPECT_GE(w.height(), 85);
    w.show();
    // Geometry is compared after show, once the layout has placed both children.
    EXPECT_LT(label->geometry().bottom(), bar->geometry().top());
    EXPECT_EQ(label->width(), bar->width());
    EXPECT_EQ(label->font(), QApplication::font()) << "the desktop's font, not one of its own";
    w.hide();
    const Qt::WindowFlags flags = w.windowFlags();
    // Without a close button or system menu the window offers no way for the user to close it, and
    // it stays above other windows.
    EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.isModal());
}

TEST(DatabaseProgressWindow, ShowsAndStepsAsTheProgressOfTheDatabaseSteps)
{
    QWidget main;
    main.setGeometry(100, 100, 800, 600);
    main.show();
    DatabaseProgressWindow w(&main);
    ScriptedPrompter prompter;
    DriveDatabase database(ProgramFolders{}, prompter);
    // The database reaches the window only through this pointer; it is cleared at the end because
    // w is destroyed with the test.
    database.SetDDBProgress(&w);
    database.DDBProgress().setStatusText(QStringLiteral("Please wait creating drive data..."));
    database.SetProgressMax(19);
    EXPECT_EQ(w.ProgressBar1->maximum(), 19);
    EXPECT_EQ(w.ProgressBar1->value(), 0);
    database.DDBProgress().show();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.StatusLabel->text(), QStringLiteral("Please wait creating drive data..."));
    // Centred over the main window (frames differ by platform).
    EXPECT_NEAR(w.geometry().center().x(), main.geometry().center().x(), 20);
    EXPECT_NEAR(w.geometry().center().y(), main.geometry().center().y(), 40);
    // With Progress_Counter at 0, ten StepProgress calls move the bar from 0 to 10.
    database.Progress_Counter = 0;
    for (int i = 0; i < 10; ++i)
        database.StepProgress();
    EXPECT_EQ(w.ProgressBar1->value(), 10);
    // Past the end the bar stays full.
    database.SetProgressPosition(25);
    EXPECT_EQ(w.ProgressBar1->value(), 19);
    w.step(-30);
    EXPECT_EQ(w.ProgressBar1->value(), 0);
    database.DDBProgress().hide();
    EXPECT_FALSE(w.isVisible());
    database.SetDDBProgress(nullptr);
}

TEST(DatabaseProgressWindow, PopupParentCanChange)
{
    QWidget main;
    QWidget dialog;
    DatabaseProgressWindow w(&main);
    w.show();
    // Moved to another parent while shown, the window stays visible, top-level and on top, and can
    // be moved back.
    w.setPopupParent(&dialog);
    EXPECT_EQ(w.parentWidget(), &dialog);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.isWindow());
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    w.setPopupParent(&main);
    EXPECT_EQ(w.parentWidget(), &main);
}
