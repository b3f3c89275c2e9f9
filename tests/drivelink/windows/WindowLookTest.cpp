// The link windows as a user sees them: nothing cut at the usual font sizes, a default button for
// Enter, Escape to leave, and no window that changes its size between pages.
#include "support/WindowLook.h"

#include "drivelink/LinkPreferences.h"
#include "drivelink/windows/CommErrorDialog.h"
#include "drivelink/windows/DataTransferDialog.h"
#include "drivelink/windows/ScanResultsDialog.h"
#include "platform/SettingsBackend.h"
#include "support/ScriptedPrompter.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// A long one-line message, so a label too narrow for it is reported as clipped.
const QString LongMessage = QStringLiteral("Timeout: No message received from the TVH Power Series!");
// Two exchange lines, each ended by a carriage return, the second carrying many data words.
const QString Log = QStringLiteral("-> Addr: 1F,FC: 03,REG: 0020,#: 02,Data: 0000\r<- Addr: 1F,FC: 03,#: 02,"
                                   "Data: 1234 ABCD 5678 9ABC DEF0 1234 5678 9ABC\r");

// Every error-dialog case goes through prepare with the same message and log; only the mode and
// kind change.
void fillErrorDialog(CommErrorDialog& dialog, CommErrorReporter::Mode mode, int kind)
{
    dialog.prepare(LongMessage, mode, kind, Log);
}

TEST(LinkWindowLook, NothingIsCutAtTheUsualFontSizes)
{
    // AppFont is built at the start of each pass, before any dialog, so every dialog in the pass
    // is laid out at that point size.
    for (qreal points : look::PointSizes()) {
        look::AppFont font(points);
        // QString::arg on a qreal turns a size of 9 into the suffix "-9pt" for the screenshot
        // names.
        const QString size = QStringLiteral("-%1pt").arg(points);
        // SCOPED_TRACE adds the point size to every failure reported in this pass.
        SCOPED_TRACE(points);

        {
            LinkFlags flags;
            CommErrorDialog dialog(flags);
            fillErrorDialog(dialog, CommErrorReporter::ErrorMode, 1);
            // settle runs before measuring so the layout has reached its final size; an empty list
            // means no control was cut.
            look::settle(dialog);
            EXPECT_EQ(look::clippedControls(dialog), QStringList());
            look::shoot(dialog, QStringLiteral("CommErrorDialog") + size);
            // The size with the log closed is kept, to compare against once the Image2 toggle has
            // opened it.
            const QSize closed = dialog.size();
            dialog.findChild<QToolButton*>(QStringLiteral("Image2"))->click();
            look::settle(dialog);
            EXPECT_EQ(look::clippedControls(dialog), QStringList());
            EXPECT_GE(dialog.width(), closed.width()) << "the log must not make the dialog narrower";
            look::shoot(dialog, QStringLiteral("CommErrorDialog-log") + size);
        }
        {
            LinkFlags flags;
            CommErrorDialog dialog(flags);
            // The notice mode is laid out and shot separately, under the "-port" name.
            fillErrorDialog(dialog, CommErrorReporter::NoticeMode, 6);
            look::settle(dialog);
            EXPECT_EQ(look::clippedControls(dialog), QStringList());
            look::shoot(dialog, QStringLiteral("CommErrorDialog-port") + size);
        }
        {
            ScriptedPrompter prompter;
            DataTransferDialog dialog(nullptr, prompter);
            // The status text is set directly, so the dialog never enters a transfer and the
            // prompter needs no answer.
            dialog.Lbl_Status1->setText(
                QStringLiteral("Reading parameters from the TVH Power Series, 400V 7.5kW"));
            look::settle(dialog);
            EXPECT_EQ(look::clippedControls(dialog), QStringList());
            look::shoot(dialog, QStringLiteral("DataTransferDialog") + size);
        }
        {
            LinkFlags flags;
            MemorySettingsBackend settings;
            ScanResultsDialog dialog(flags, settings);
            // Long values in all four labels give the widest text the window is checked against.
            dialog.Lbl_001->setText(QStringLiteral("TVH Power Series"));
            dialog.Lbl_002->setText(QStringLiteral("2110"));
            dialog.Lbl_003->setText(QStringLiteral("400V 7.5kW"));
            dialog.Lbl_004->setText(QStringLiteral("Closed-loop vector"));
            look::settle(dialog);
            EXPECT_EQ(look::clippedControls(dialog), QStringList());
            look::shoot(dialog, QStringLiteral("ScanResultsDialog") + size);
        }
    }
}

// The error dialog's log is raw bytes: a fixed-width font, and lines that wrap only between tokens.
TEST(LinkWindowLook, TheExchangeLogIsAFixedWidthDetailsSection)
{
    LinkFlags flags;
    CommErrorDialog dialog(flags);
    fillErrorDialog(dialog, CommErrorReporter::ErrorMode, 1);
    look::settle(dialog);
    auto* toggle = dialog.findChild<QToolButton*>(QStringLiteral("Image2"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->text().isEmpty()) << "the toggle says what it does";
    EXPECT_FALSE(toggle->toolTip().isEmpty());
    auto* log = dialog.findChild<QPlainTextEdit*>(QStringLiteral("ERRCAUSE_DETAIL"));
    ASSERT_NE(log, nullptr);
    // The log starts hidden and only the toggle shows it.
    EXPECT_TRUE(log->isHidden());
    toggle->click();
    EXPECT_FALSE(log->isHidden());
    // Fixed width as the eye sees it (fontconfig calls some monospaced fonts "dual" spaced).
    const QFontMetrics metrics(log->font());
    // Equal widths for strings of narrow and wide characters prove a fixed pitch, whatever the
    // font reports about itself.
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("iiii1111")),
              metrics.horizontalAdvance(QStringLiteral("MMMMWWWW")));
    // WordWrap breaks lines only at word boundaries, so each hex token stays whole.
    EXPECT_EQ(log->wordWrapMode(), QTextOption::WordWrap);
    EXPECT_TRUE(log->toPlainText().startsWith(QStringLiteral("-> Addr: 1F")));
    // WarningIcon only has to exist; its picture is not checked.
    EXPECT_NE(dialog.findChild<QLabel*>(QStringLiteral("WarningIcon")), nullptr);
}

// Enter presses the default button and Escape leaves, in each link dialog.
TEST(LinkWindowLook, EnterPressesTheDefaultButtonAndEscapeLeaves)
{
    {
        LinkFlags flags;
        CommErrorDialog dialog(flags);
        fillErrorDialog(dialog, CommErrorReporter::ErrorMode, 1);
        look::settle(dialog);
        // The spy counts clicked signals on AbortB, so Enter is shown to press it exactly once.
        auto* abort = dialog.findChild<QPushButton*>(QStringLiteral("AbortB"));
        QSignalSpy pressed(abort, &QPushButton::clicked);
        QTest::keyClick(&dialog, Qt::Key_Return);
        EXPECT_EQ(pressed.count(), 1) << "Enter answers Abort in the error dialog";
        EXPECT_FALSE(dialog.isVisible());
        // Shown again so that Escape is tested on its own.
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
        // Leaving with Escape does not count as choosing Retry.
        EXPECT_FALSE(dialog.Retry_Chosen);
    }
    {
        LinkFlags flags;
        MemorySettingsBackend settings;
        ScanResultsDialog dialog(flags, settings);
        look::settle(dialog);
        // In this dialog Return must press CloseButton.
        QSignalSpy pressed(dialog.CloseButton, &QPushButton::clicked);
        QTest::keyClick(&dialog, Qt::Key_Return);
        EXPECT_EQ(pressed.count(), 1);
        EXPECT_FALSE(dialog.isVisible());
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
    }
    {
        // While a transfer runs, both keys only ask whether to stop it.
        ScriptedPrompter prompter;
        DataTransferDialog dialog(nullptr, prompter);
        dialog.StartTransferStatus(10, QStringLiteral("Reading parameters"));
        // One Cancel is queued per key, consumed in order; with both refused, no abort is
        // requested.
        prompter.answer(Prompter::Cancel).answer(Prompter::Cancel);
        QTest::keyClick(&dialog, Qt::Key_Return);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_EQ(prompter.texts(),
                  (std::vector<QString>{QStringLiteral("Abort Data Transmission Operation?"),
                                        QStringLiteral("Abort Data Transmission Operation?")}));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(dialog.Abort_Requested());
        // Ends the transfer state so the dialog is left hidden.
        dialog.HideTransferStatus();
    }
}

} // namespace
