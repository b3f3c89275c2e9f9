/*
 * Checks the communication error dialog by driving it through its public ShowCommError call and
 * reading its child widgets by object name. Each showing is modal, so the showAnd helper queues
 * its checks on a zero-delay timer that fires inside the dialog's own event loop and must close
 * the dialog. All tests in a fixture share one dialog and one LinkFlags. The dialog is expected to
 * keep no answer from one showing to the next, and the preference flag is expected to skip the
 * error mode but still show the notice mode.
 */
#include "drivelink/windows/CommErrorDialog.h"

#include "drivelink/LinkPreferences.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The cause text expected for error kind 1 in error mode, which the first test leaves at its
// defaults.
const QString CableText =
    QStringLiteral("Communication cable not connected or wired incorrectly.\n\n"
                   "* Incorrect address selection\n"
                   "* Drive not turned ON or Firmware Version does not support parameter\n"
                   "* Serial converter not connected or wired incorrectly.");
const QString TimeoutMessage = QStringLiteral("Timeout: No message received from the AX-Series!");
// The raw log passed with each timeout; the toggle test expects every carriage return in it to
// come back as a line break in the detail view.
const QString TimeoutLog = QStringLiteral("-> Addr: 1F,FC: 03,REG: 0020,#: 02,Data: 0000\n\r\n\r");

class ErrorDialog : public ::testing::Test
{
protected:
    // Looks the widget up by object name among all of the form's descendants; it yields null when
    // no child has that name, and the tests dereference the result without checking.
    template <typename T> T* child(const char* name) { return form.findChild<T*>(QString::fromLatin1(name)); }

    // Runs `act` while the dialog shows, then shows it with the arguments.
    int showAnd(std::function<void()> act, CommErrorReporter::Mode mode = CommErrorReporter::ErrorMode,
                int kind = 1, const QString& message = TimeoutMessage, const QString& log = TimeoutLog)
    {
        // Set by the queued checks, so a showing that never reaches its event loop fails at the
        // end instead of passing silently.
        bool ran = false;
        // A zero-delay timer only fires once an event loop runs, and here that is the modal loop
        // ShowCommError enters, so the checks see the dialog already open.
        QTimer::singleShot(0, &form, [&] {
            ran = true;
            EXPECT_TRUE(form.isVisible());
            act();
            // If the checks forgot to close the dialog, ending it here returns control to the test
            // instead of hanging it.
            if (form.isVisible()) {
                ADD_FAILURE() << "dialog still open";
                form.done(0);
            }
        });
        const int answer = form.ShowCommError(message, mode, kind, log);
        EXPECT_TRUE(ran);
        return answer;
    }

    // Declared before the dialog so it is built first; the dialog takes it at construction and
    // members are initialised in declaration order.
    LinkFlags preferences;
    CommErrorDialog form{preferences};
};

TEST_F(ErrorDialog, ShowsTheMessageAndCauseWithItsCaption)
{
    const int answer = showAnd([&] {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Error Detected"));
        EXPECT_EQ(child<QLabel>("Heading")->text(), QStringLiteral("Communication Error"));
        EXPECT_EQ(child<QLabel>("ERRMES2")->text(), TimeoutMessage);
        EXPECT_EQ(child<QLabel>("ERRCAUSE")->text(), CableText);
        EXPECT_TRUE(child<QLabel>("ERRCAUSE")->isVisible());
        EXPECT_FALSE(child<QPlainTextEdit>("ERRCAUSE_DETAIL")->isVisible());
        EXPECT_TRUE(child<QPushButton>("RetryB")->isVisible());
        EXPECT_TRUE(child<QPushButton>("Ignore")->isVisible());
        EXPECT_EQ(child<QPushButton>("RetryB")->text(), QStringLiteral("&Retry"));
        EXPECT_EQ(child<QPushButton>("AbortB")->text(), QStringLiteral("&Abort"));
        EXPECT_EQ(child<QPushButton>("Ignore")->text(), QStringLiteral("&Ignore"));
        child<QPushButton>("AbortB")->click();
    });
    EXPECT_EQ(answer, CommErrorReporter::Abort);
}

// All cases run one after another on the same dialog, so each one shows it again right after the
// previous answer; the Retry cases placed before the frame close and before the no-button end
// prove that the earlier answer is not returned again.
TEST_F(ErrorDialog, EachWayOfClosingGivesItsAnswer)
{
    struct Case
    {
        const char* name;
        std::function<void(CommErrorDialog&)> close;
        int answer;
    };
    const Case cases[] = {
        {"Retry", [](CommErrorDialog& f) { f.findChild<QPushButton*>(QStringLiteral("RetryB"))->click(); },
         CommErrorReporter::Retry},
        {"Ignore", [](CommErrorDialog& f) { f.findChild<QPushButton*>(QStringLiteral("Ignore"))->click(); },
         CommErrorReporter::Ignore},
        // After a Retry, closing by the frame is an abort, not the last answer again.
        {"frame close", [](CommErrorDialog& f) { f.close(); }, CommErrorReporter::Abort},
        {"Retry again",
         [](CommErrorDialog& f) { f.findChild<QPushButton*>(QStringLiteral("RetryB"))->click(); },
         CommErrorReporter::Retry},
        // Ended without any button (the program ending under it): an abort too.
        {"no button", [](CommErrorDialog& f) { f.done(QDialog::Rejected); }, CommErrorReporter::Abort},
        {"Retry once more",
         [](CommErrorDialog& f) { f.findChild<QPushButton*>(QStringLiteral("RetryB"))->click(); },
         CommErrorReporter::Retry},
        {"Escape", [](CommErrorDialog& f) { QTest::keyClick(&f, Qt::Key_Escape); }, CommErrorReporter::Abort},
        {"Abort", [](CommErrorDialog& f) { f.findChild<QPushButton*>(QStringLiteral("AbortB"))->click(); },
         CommErrorReporter::Abort},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(showAnd([&] { c.close(form); }), c.answer);
    }
}

TEST_F(ErrorDialog, ThePictureTogglesBetweenCauseAndLog)
{
    showAnd([&] {
        auto* cause = child<QLabel>("ERRCAUSE");
        auto* detail = child<QPlainTextEdit>("ERRCAUSE_DETAIL");
        EXPECT_EQ(detail->toPlainText(),
                  QStringLiteral("-> Addr: 1F,FC: 03,REG: 0020,#: 02,Data: 0000\n\n\n\n"));
        child<QToolButton>("Image2")->click();
        EXPECT_FALSE(cause->isVisible());
        EXPECT_TRUE(detail->isVisible());
        child<QToolButton>("Image2")->click();
        EXPECT_TRUE(cause->isVisible());
        EXPECT_FALSE(detail->isVisible());
        child<QToolButton>("Image2")->click();
        child<QPushButton>("AbortB")->click();
    });
    // Each showing starts with the cause, and an empty log leaves the picture without effect.
    showAnd(
        [&] {
            EXPECT_TRUE(child<QLabel>("ERRCAUSE")->isVisible());
            child<QToolButton>("Image2")->click();
            EXPECT_TRUE(child<QLabel>("ERRCAUSE")->isVisible());
            child<QPushButton>("AbortB")->click();
        },
        CommErrorReporter::ErrorMode, 2, QStringLiteral("Received CRC does not match!"), QString());
}

// The message comes from the PortUnavailable kind, because the message argument is empty; the
// notice mode leaves Abort as the only button.
TEST_F(ErrorDialog, NoticeModeForAPortThatCannotBeOpened)
{
    const int answer = showAnd(
        [&] {
            EXPECT_EQ(child<QLabel>("ERRMES2")->text(),
                      QStringLiteral("Communication port is not available or is already in use"));
            EXPECT_EQ(child<QLabel>("ERRCAUSE")->text(),
                      QStringLiteral("Please check your computer and verify valid serial ports."));
            EXPECT_FALSE(child<QPushButton>("RetryB")->isVisible());
            EXPECT_FALSE(child<QPushButton>("Ignore")->isVisible());
            EXPECT_TRUE(child<QPushButton>("AbortB")->isVisible());
            child<QPushButton>("AbortB")->click();
        },
        CommErrorReporter::NoticeMode, CommErrorReporter::PortUnavailable, QString(), QString());
    EXPECT_EQ(answer, CommErrorReporter::Abort);
}

// With the preference set, ShowCommError returns at once without a modal loop, so this test calls
// it directly; showAnd would queue checks that never run.
TEST_F(ErrorDialog, ThePreferenceAnswersTheErrorModeOnly)
{
    preferences.ignoreCommErrors = true;
    EXPECT_EQ(form.ShowCommError(TimeoutMessage, CommErrorReporter::ErrorMode, 1, TimeoutLog),
              CommErrorReporter::IgnoredByPreference);
    EXPECT_FALSE(form.isVisible());
    // The notice still shows.
    EXPECT_EQ(showAnd([&] { child<QPushButton>("AbortB")->click(); }, CommErrorReporter::NoticeMode,
                      CommErrorReporter::PortUnavailable, QString(), QString()),
              CommErrorReporter::Abort);
}

} // namespace
