/*
 * Drives the two transfer windows through their public members, with a ScriptedPrompter giving
 * queued answers to each question in order. The transfer dialog is checked for progress scaling,
 * abort questions, closing and hiding. The scan results dialog is checked for honouring the
 * preference object it was given and for storing its opt-out check box in an in-memory settings
 * backend.
 */
#include "drivelink/LinkPreferences.h"
#include "drivelink/windows/DataTransferDialog.h"
#include "drivelink/windows/ScanResultsDialog.h"
#include "platform/SettingsBackend.h"
#include "support/ScriptedPrompter.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(DataTransferWindow, ShowsProgressAndAsksBeforeAborting)
{
    ScriptedPrompter prompter;
    DataTransferDialog dlg(nullptr, &prompter);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Data Transfer"));
    EXPECT_EQ(dlg.Step_Total, 100);
    EXPECT_EQ(dlg.Cancel->text(), QStringLiteral("&Abort"));

    dlg.StartTransferStatus(8, QStringLiteral("Reading parameters from the AX-Series, 4kW"));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(dlg.isModal());
    EXPECT_TRUE(dlg.Transfer_Active);
    EXPECT_EQ(dlg.Lbl_Status1->text(), QStringLiteral("Reading parameters from the AX-Series, 4kW"));
    // The start call set the total to 8, so step 3 is 3 / 8 = 37.5 percent.
    dlg.SetBar(3);
    EXPECT_EQ(dlg.ProgressBar1->value(), 38); // 37.5 rounded half away from zero
    // Step 11 of 8 is 137.5 percent, held at the bar's maximum of 100.
    dlg.SetBar(11);
    EXPECT_EQ(dlg.ProgressBar1->value(), 100);

    // A Cancel answer leaves the transfer running; only Yes sets the abort request, and each click
    // asks again.
    prompter.answer(Prompter::Cancel);
    dlg.Cancel->click();
    EXPECT_FALSE(dlg.Abort_Requested());
    prompter.answer(Prompter::Yes);
    dlg.Cancel->click();
    EXPECT_TRUE(dlg.Abort_Requested());
    EXPECT_EQ(prompter.texts(), (std::vector<QString>{QStringLiteral("Abort Data Transmission Operation?"),
                                                      QStringLiteral("Abort Data Transmission Operation?")}));
    EXPECT_EQ(prompter.boxes[0].buttons, Prompter::Yes | Prompter::Cancel);
    EXPECT_TRUE(dlg.isVisible()); // the transfer hides it when it has stopped

    // A new transfer starts without the old request; closing asks, then says it aborted.
    dlg.StartTransferStatus(0, QStringLiteral("Writing parameter to the AX"));
    EXPECT_FALSE(dlg.Abort_Requested());
    // A total of 0 keeps the previous total of 8 instead of replacing it.
    EXPECT_EQ(dlg.Step_Total, 8);
    // Two answers are queued because closing asks the abort question and then shows the aborted
    // notice.
    prompter.answer(Prompter::Yes).answer(Prompter::Ok);
    dlg.close();
    EXPECT_TRUE(dlg.Abort_Requested());
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(prompter.texts().back(), QStringLiteral("Data Transmission Operation Aborted!"));
    // Only HideTransferStatus hides the window and ends the transfer state.
    dlg.HideTransferStatus();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_FALSE(dlg.Transfer_Active);
}

TEST(ScanResultsDialog, ShowsOnlyWhenAskedForAndRemembersTheCheckBox)
{
    LinkFlags preferences;
    MemorySettingsBackend settings;
    ScanResultsDialog dlg(preferences, settings);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Drive Scanning Results"));
    EXPECT_TRUE(dlg.ShowDialog->isChecked());
    EXPECT_EQ(dlg.ShowDialog->text(), QStringLiteral("Show Information Dialog"));

    // With the preference off, the call returns without filling the labels, so the first label
    // stays empty.
    preferences.showScanInfoDialog = false;
    dlg.ShowDriveScanResults(QStringLiteral("AX-Series"), QStringLiteral("V100"), QStringLiteral("4kW"),
                             QStringLiteral("V/f"));
    EXPECT_TRUE(dlg.Lbl_001->text().isEmpty());

    preferences.showScanInfoDialog = true;
    bool shown = false;
    // ShowDriveScanResults does not return while the dialog is shown, so this zero-delay timer
    // runs inside it and plays the user: checking the labels, unchecking the box and closing.
    QTimer::singleShot(0, &dlg, [&] {
        shown = dlg.isVisible();
        EXPECT_EQ(dlg.Lbl_001->text(), QStringLiteral("AX-Series"));
        EXPECT_EQ(dlg.Lbl_004->text(), QStringLiteral("V/f"));
        dlg.ShowDialog->setChecked(false);
        dlg.CloseButton->click();
    });
    dlg.ShowDriveScanResults(QStringLiteral("AX-Series"), QStringLiteral("V100"), QStringLiteral("4kW"),
                             QStringLiteral("V/f"));
    EXPECT_TRUE(shown);
    EXPECT_FALSE(preferences.showScanInfoDialog);
    // The "?" default would come back if nothing had been written under PRG/L12.
    SettingsSection reg(settings);
    reg.Path = QStringLiteral("SOFTWARE\\TERVANE\\PLOX\\SETUP");
    EXPECT_EQ(reg.ReadString(QStringLiteral("PRG"), QStringLiteral("L12"), QStringLiteral("?")),
              QStringLiteral("0"));
    EXPECT_FALSE(dlg.ShowDialog->isChecked()); // kept for the next showing
}

} // namespace
