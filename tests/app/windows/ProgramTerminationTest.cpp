// A termination request while dialogs, boxes and menus are open: each closes the way Escape closes
// it, innermost first, the work is kept before any answer is given, and the program finishes once.
#include "app/windows/ProgramTermination.h"

#include "platform/windows/MessageBoxPrompter.h"

#include <QAction>
#include <QDialog>
#include <QEventLoop>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The program's main loop and a record of what happened, in order.
struct ProgramRun
{
    QEventLoop program;
    QStringList events;
    ProgramTermination termination{{[this] {
                                        events << QStringLiteral("keep");
                                        return QStringLiteral("/data/Recovered.PLOXProj");
                                    },
                                    [this](const QString& keptIn) {
                                        events << QStringLiteral("finish ") + keptIn;
                                        program.exit(0);
                                    }}};
};

} // namespace

TEST(ProgramTermination, NestedDialogsCloseInnermostFirstWithTheirEscapeAnswers)
{
    ProgramRun run;
    MessageBoxPrompter prompter(QStringLiteral("Tervane Corvanel"));
    QDialog outer;
    Prompter::Button answer = Prompter::NoButton;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] { // inside the dialog: a command asks the save question
            QTimer::singleShot(0, [&] {
                // The request arrives while the box waits for an answer, and comes again.
                run.termination.request();
                run.termination.request();
            });
            answer = prompter.ask(Prompter::Kind::Confirmation, QStringLiteral("Save active project?"),
                                  Prompter::Yes | Prompter::No | Prompter::Abort);
            run.events << QStringLiteral("answered");
        });
        const int result = outer.exec();
        run.events << QStringLiteral("dialog closed %1").arg(result);
    });
    EXPECT_EQ(run.program.exec(), 0);

    // Abort keeps the project: closing the box never answers No, which would discard it.
    EXPECT_EQ(answer, Prompter::Abort);
    EXPECT_EQ(run.events,
              (QStringList{QStringLiteral("keep"), QStringLiteral("answered"),
                           QStringLiteral("dialog closed %1").arg(QDialog::Rejected), QStringLiteral("keep"),
                           QStringLiteral("finish /data/Recovered.PLOXProj")}));
    EXPECT_TRUE(run.termination.requested());
}

// Like the transfer window: while its work runs, closing it asks whether to abort, and the answer
// by Escape lets the work finish. It is asked once, and the program finishes after it has gone.
TEST(ProgramTermination, AWindowThatStaysIsAskedOnceAndWaitedFor)
{
    ProgramRun run;
    MessageBoxPrompter prompter(QStringLiteral("Tervane Corvanel"));
    class WorkWindow : public QDialog
    {
    public:
        std::function<void()> onReject;
        void reject() override { onReject(); }
    } work;
    work.setWindowModality(Qt::ApplicationModal);
    int asked = 0;
    work.onReject = [&] {
        ++asked;
        const Prompter::Button abort =
            prompter.ask(Prompter::Kind::Confirmation, QStringLiteral("Abort Data Transmission Operation?"),
                         Prompter::Yes | Prompter::No);
        run.events << (abort == Prompter::Yes ? QStringLiteral("aborted") : QStringLiteral("not aborted"));
    };
    QTimer::singleShot(0, [&] {
        work.show();
        QTimer::singleShot(0, [&] { run.termination.request(); });
        // The work pumps events between its steps, and ends some time after the question.
        for (int after = 0; after < 5;) {
            QTest::qWait(30);
            if (asked > 0)
                ++after;
        }
        work.hide();
        run.events << QStringLiteral("work done");
    });
    EXPECT_EQ(run.program.exec(), 0);

    EXPECT_EQ(asked, 1);
    EXPECT_EQ(run.events,
              (QStringList{QStringLiteral("keep"), QStringLiteral("not aborted"), QStringLiteral("work done"),
                           QStringLiteral("keep"), QStringLiteral("finish /data/Recovered.PLOXProj")}));
}

TEST(ProgramTermination, AnOpenMenuAndADialogItsCommandOpensAreClosed)
{
    ProgramRun run;
    QMenu menu;
    QDialog dialog;
    QAction* item = menu.addAction(QStringLiteral("Program Setup"));
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] { run.termination.request(); });
        if (menu.exec(QPoint(10, 10)) != item)
            run.events << QStringLiteral("menu closed");
        // A command that was already on its way opens its dialog after the request.
        run.events << QStringLiteral("dialog closed %1").arg(dialog.exec());
    });
    EXPECT_EQ(run.program.exec(), 0);
    EXPECT_EQ(run.events,
              (QStringList{QStringLiteral("keep"), QStringLiteral("menu closed"),
                           QStringLiteral("dialog closed %1").arg(QDialog::Rejected), QStringLiteral("keep"),
                           QStringLiteral("finish /data/Recovered.PLOXProj")}));
}
