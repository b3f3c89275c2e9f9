// Messages and questions stand in front of the window the user sees in front: a progress window
// that stays on top, else the modal window.
#include "platform/windows/DialogOwner.h"

#include "platform/windows/MessageBoxPrompter.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

TEST(DialogOwner, APromptedBoxStandsOverAProgressWindowThatStaysOnTop)
{
    QDialog main; // a modal window, as a dialog of the program
    QDialog progress(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    progress.setObjectName(QStringLiteral("Progress"));
    MessageBoxPrompter prompter(QStringLiteral("Test"));
    bool checked = false;
    QTimer::singleShot(0, &main, [&] {
        progress.show(); // a long step starts from the modal window
        QTimer::singleShot(0, &main, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            checked = true;
            EXPECT_EQ(box->parentWidget(), &progress);
            EXPECT_TRUE(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == box; }, 500));
            box->button(QMessageBox::Yes)->click();
        });
        EXPECT_EQ(prompter.ask(Prompter::Kind::Confirmation, QStringLiteral("Go on?"),
                               Prompter::Yes | Prompter::No),
                  Prompter::Yes);
        progress.hide();
        main.accept();
    });
    main.exec();
    EXPECT_TRUE(checked);
}

TEST(DialogOwner, TheDialogGoesBackToItsOwnParentAfterItsShowing)
{
    QDialog front(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint);
    QWidget home;
    QDialog dialog(&home);
    const Qt::WindowFlags flags = dialog.windowFlags();
    front.show();
    {
        const DialogAboveOwner above(dialog);
        EXPECT_EQ(dialog.parentWidget(), &front);
        EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }
    EXPECT_EQ(dialog.parentWidget(), &home);
    EXPECT_EQ(dialog.windowFlags(), flags);
    EXPECT_EQ(CurrentDialogOwner(&front), nullptr) << "the window itself is never its own owner";
}
