/*
 * Drives the preferences dialog through its child widgets, found by object name, and checks what
 * each page shows and how ticking, typing, Accept and Cancel change the in-memory Preferences and
 * the store. Each test builds the dialog on the fixture's prefs, update, databases and store plus
 * a ScriptedPrompter, shows it, then acts on it. Factory-mode tests go through tickFactoryMode,
 * which installs an answer for the modal code dialog before clicking the box. That way the dialog
 * the click opens is handled from inside and the click returns. The beeps and stillOpenAfterCode
 * fields record what that dialog did.
 */
#include "app/windows/PreferencesDialog.h"

#include "app/FactoryAccess.h"
#include "app/PreferencesFixture.h"
#include "app/windows/FactoryAccessDialog.h"
#include "app/windows/ModalDialog.h"
#include "app/windows/ScanNodeValidator.h"
#include "datamodel/DriveNetwork.h"
#include "platform/windows/LinkLabel.h"
#include "support/ScriptedPrompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

class PreferencesDialogTest : public PreferencesTest
{
protected:
    // Records a non-fatal failure that names the missing child but still returns the null. Callers
    // use the result directly, so a wrong object name shows up first as this named failure.
    template <typename T> static T* find(QWidget& w, const char* name)
    {
        T* child = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    // Ticks "Factory Mode Access" and answers the access-code dialog with the codes, then closes it
    // with "&Ok" on the last code or with "&Cancel" when cancel is set.
    void tickFactoryMode(PreferencesDialog& window, QStringList codes, bool cancel)
    {
        // The handler is installed before the click below so that it can answer the code dialog
        // the click opens. The fired() check afterwards proves the dialog really appeared.
        WhenModal<FactoryAccessDialog> answer([this, codes, cancel](FactoryAccessDialog* dialog) {
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("Password"));
            for (const QString& code : codes) {
                edit->setText(code);
                QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("OKBtn")), Qt::LeftButton);
                // One entry per code: true when the dialog is still visible after that Ok click.
                // Two wrong codes give {true, true}.
                stillOpenAfterCode.push_back(dialog->isVisible());
            }
            // Without cancel, an accepted code is expected to close the dialog by itself. With
            // cancel, Cancel ends the dialog after the last rejected code.
            if (cancel)
                QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("CancelBtn")),
                                  Qt::LeftButton);
        });
        // Replaces the window's beep so that each rejected code is counted rather than sounded.
        window.beep = [this] { ++beeps; };
        window.box(QStringLiteral("L15"))->click();
        EXPECT_TRUE(answer.fired());
    }

    // Starts at zero in every test, since each TEST_F gets a fresh fixture.
    int beeps = 0;
    // Filled only by tickFactoryMode, one flag per code typed.
    std::vector<bool> stillOpenAfterCode;
    // Collects the message boxes the dialog asks for. Tests read back their kind and text through
    // boxes.
    ScriptedPrompter prompter;
};

} // namespace

TEST_F(PreferencesDialogTest, ShowsItsPagesAndControlsByName)
{
    PreferencesDialog window(prefs, update, databases, store, prompter);
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Program Properties"));
    EXPECT_EQ(window.size(), QSize(821, 456));

    auto* pages = find<QTabWidget>(window, "PageControl");
    ASSERT_EQ(pages->count(), 6);
    const QStringList captions = {
        " Software / Scan ", "Dialog Boxes / Parameter Overview / User Information ",
        "Digital Operator",  "Security",
        "Startup ",          "Data"};
    // Digital Operator and Security stay hidden but are still counted by count(). The loop
    // therefore checks all six tabs by index.
    const std::vector<bool> visible = {true, true, false, false, true, true};
    for (int i = 0; i < pages->count(); ++i) {
        EXPECT_EQ(pages->tabText(i), captions[i]);
        EXPECT_EQ(pages->isTabVisible(i), visible[size_t(i)]) << i;
    }
    EXPECT_EQ(pages->currentIndex(), 0);

    // Every flag in PreferenceFlags() must have a box whose object name and caption match. A flag
    // added without its box fails here.
    for (const PreferenceFlag& f : PreferenceFlags()) {
        auto* box = find<QCheckBox>(window, f.box.toLatin1().constData());
        EXPECT_EQ(box->text(), f.caption);
    }
    EXPECT_EQ(window.box("L30")->text(),
              QStringLiteral("Parameter edit window display 2 buttons \"Save Working Value\" "
                             "and \"Write to Drive and Save Working Value\""));
    // On the first page only the latest-software box is shown.
    EXPECT_TRUE(window.box("L1")->isVisible());
    // These boxes are found, so they exist, yet none is visible while the first page is current.
    for (const char* hidden : {"L2", "L9", "L14", "L22", "L26"})
        EXPECT_FALSE(window.box(hidden)->isVisible()) << hidden;
    EXPECT_FALSE(find<QLineEdit>(window, "SCANNODE")->isVisible());

    auto* link = find<LinkLabel>(window, "URL");
    EXPECT_EQ(link->text(), QStringLiteral("Use Proxy Server"));
    EXPECT_EQ(link->HoverColor, QColor(Qt::red));

    const auto hint = [&](const char* name) { return find<QPushButton>(window, name)->toolTip(); };
    EXPECT_EQ(find<QPushButton>(window, "HelpBtn")->text(), QStringLiteral("&Help"));
    EXPECT_EQ(hint("HelpBtn"), QStringLiteral("Get Help!"));
    EXPECT_EQ(find<QPushButton>(window, "SaveBtn")->text(), QStringLiteral("&Accept"));
    EXPECT_EQ(hint("SaveBtn"), QStringLiteral("Accept setup"));
    EXPECT_EQ(find<QPushButton>(window, "CancelBtn")->text(), QStringLiteral("&Cancel"));
    EXPECT_EQ(hint("CancelBtn"), QStringLiteral("Discard changes"));
}

// ACTIVE_DB is put in lower case and comes back upper case after Accept, so the stored value is
// taken from the selected entry rather than echoed. Here "custom.ploxdata" selects index 1,
// "Custom Drives", and Save writes "CUSTOM.PLOXDATA".
TEST_F(PreferencesDialogTest, DatabaseChoiceShowsItsDetailsAndIsStoredFromTheEntry)
{
    put(QStringLiteral("ACTIVE_DB"), QStringLiteral("custom.ploxdata"));
    PreferencesDialog window(prefs, update, databases, store, prompter);
    window.show();
    auto* combo = find<QComboBox>(window, "Database_Selection");
    ASSERT_EQ(combo->count(), 2); // the file that failed its check is not offered
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Standard Drives"));
    EXPECT_EQ(combo->itemText(1), QStringLiteral("Custom Drives"));
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(find<QLabel>(window, "VersionLabel")->text(), QStringLiteral("2.00"));
    EXPECT_EQ(find<QLabel>(window, "DBInfo")->text(), QStringLiteral("Special series"));
    EXPECT_TRUE(find<QLabel>(window, "DBInfo")->wordWrap());
    EXPECT_EQ(
        find<QLabel>(window, "DatabaseNote")->text(),
        QStringLiteral("Note: It is required to restart this software before the database selection will "
                       "take effect."));

    EXPECT_EQ(window.DatabaseSelectionText(), QStringLiteral("Custom Drives"));
    // Changing the selection refreshes the version and description labels immediately, without
    // saving. Index 0 shows 1.04 and its own series text.
    combo->setCurrentIndex(0);
    EXPECT_EQ(find<QLabel>(window, "VersionLabel")->text(), QStringLiteral("1.04"));
    EXPECT_EQ(find<QLabel>(window, "DBInfo")->text(), QStringLiteral("All standard drive series"));
    combo->setCurrentIndex(1);
    // Accept closes the dialog and writes both the store and prefs.
    QTest::mouseClick(find<QPushButton>(window, "SaveBtn"), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(stored(QStringLiteral("ACTIVE_DB")), QStringLiteral("CUSTOM.PLOXDATA"));
    EXPECT_EQ(prefs.ACTIVE_DB, QStringLiteral("CUSTOM.PLOXDATA"));
}

TEST_F(PreferencesDialogTest, CancelKeepsTheFieldsAndTheStore)
{
    PreferencesDialog window(prefs, update, databases, store, prompter);
    window.show();
    window.box("L7")->setChecked(false);
    window.box("L22")->setChecked(true);
    find<QComboBox>(window, "Database_Selection")->setCurrentIndex(1);
    // Clearing the recorded writes here means any write seen afterwards can only come from Cancel.
    store.writes.clear();
    QTest::mouseClick(find<QPushButton>(window, "CancelBtn"), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(store.writes.empty());
    // The prefs fields this test pairs with L7, L22 and the database choice keep their defaults
    // after Cancel.
    EXPECT_TRUE(prefs.Overview_After_Read);
    EXPECT_FALSE(prefs.Ignore_Comm_Errors);
    EXPECT_EQ(prefs.ACTIVE_DB, QStringLiteral("PLOX_STD.PLOXDATA"));

    // The next opening shows the stored values again.
    window.show();
    EXPECT_TRUE(window.box("L7")->isChecked());
    EXPECT_FALSE(window.box("L22")->isChecked());
    EXPECT_EQ(find<QComboBox>(window, "Database_Selection")->currentIndex(), 0);
}

TEST_F(PreferencesDialogTest, PasswordIsShownMaskedAndItsLabelFollowsTheText)
{
    // PW is stored before construction so the masked edit starts out filled.
    put(QStringLiteral("PW"), QStringLiteral("abc"));
    PreferencesDialog window(prefs, update, databases, store, prompter);
    window.show();
    auto* edit = find<QLineEdit>(window, "PasswordEdit");
    auto* label = find<QLabel>(window, "PasswordDisabledLabel");
    EXPECT_EQ(edit->text(), QStringLiteral("abc"));
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(label->text(), QStringLiteral("Password disabled"));
    EXPECT_TRUE(label->isHidden());
    // Clearing the text reveals the label, so the label follows whether the edit is empty, not the
    // stored value.
    edit->clear();
    EXPECT_FALSE(label->isHidden());
}

TEST_F(PreferencesDialogTest, TransparentSoftwareIsEnabledOnlyWithLatestSoftware)
{
    // Both the stored L1A and prefs' latest-software flag are off, so L9 starts disabled. Ticking
    // L1 enables it at once, without Accept.
    put(QStringLiteral("L1A"), QStringLiteral("0"));
    prefs.Default_To_Latest_Software = false;
    PreferencesDialog window(prefs, update, databases, store, prompter);
    window.show();
    EXPECT_FALSE(window.box("L9")->isEnabled());
    window.box("L1")->setChecked(true);
    EXPECT_TRUE(window.box("L9")->isEnabled());
}

TEST_F(PreferencesDialogTest, ScanNodeEditTakesOnlyWholeNumbersInRange)
{
    PreferencesDialog window(prefs, update, databases, store, prompter);
    window.show();
    auto* edit = find<QLineEdit>(window, "SCANNODE");
    EXPECT_EQ(edit->text(), QStringLiteral("16"));
    // A limit of three characters fits every value up to 254.
    EXPECT_EQ(edit->maxLength(), 3);
    edit->clear();
    // Letters, minus signs and dots are refused one keystroke at a time, so typing "1a-.2" leaves
    // "12".
    QTest::keyClicks(edit, QStringLiteral("1a-.2"));
    EXPECT_EQ(edit->text(), QStringLiteral("12"));

    const ScanNodeValidator validator;
    // Each of these texts is Intermediate, not rejected. fixup raises empty or zero text to 1 and
    // clamps 300 down to 254.
    const std::vector<std::pair<QString, QString>> fixes = {
        {"", "1"}, {"0", "1"}, {"000", "1"}, {"300", "254"}};
    for (auto [text, fixed] : fixes) {
        int pos = 0;
        EXPECT_EQ(validator.validate(text, pos), QValidator::Intermediate) << text.toStdString();
        validator.fixup(text);
        EXPECT_EQ(text, fixed);
    }
    // A decimal point makes the text Invalid, so it is refused outright rather than left for fixup
    // to correct.
    QString bad = QStringLiteral("1.5");
    int pos = 0;
    EXPECT_EQ(validator.validate(bad, pos), QValidator::Invalid);

    // Accept applies the same fixup to the out-of-range text, so "300" is stored under NSC as
    // "254".
    edit->setText(QStringLiteral("300"));
    QTest::mouseClick(find<QPushButton>(window, "SaveBtn"), Qt::LeftButton);
    EXPECT_EQ(stored(QStringLiteral("NSC")), QStringLiteral("254"));
}

TEST_F(PreferencesDialogTest, WrongCodeBeepsWarnsAndKeepsAskingUntilCancelled)
{
    prompter.allowUnqueuedOk = true;
    PreferencesDialog window(prefs, update, databases, store, prompter);
    window.show();
    // Both codes are rejected, the lower-case one included, since the dialog treats the code as
    // case sensitive. That gives two beeps, two warnings, and a dialog still open after each try
    // until Cancel.
    tickFactoryMode(window, {"tervane2010", "1234"}, true);

    EXPECT_EQ(beeps, 2);
    ASSERT_EQ(prompter.boxes.size(), 2u);
    EXPECT_EQ(prompter.boxes[0].kind, Prompter::Kind::Warning);
    EXPECT_EQ(prompter.boxes[0].text,
              QStringLiteral("The password that you entered is not correct!, Please try again."));
    EXPECT_EQ(stillOpenAfterCode, (std::vector<bool>{true, true}));
    // After the cancelled dialog the box stays unticked and PasswordAccepted is false, so Accept
    // stores L15 as "0".
    EXPECT_FALSE(window.PasswordAccepted);
    EXPECT_FALSE(window.box("L15")->isChecked());
    QTest::mouseClick(find<QPushButton>(window, "SaveBtn"), Qt::LeftButton);
    EXPECT_FALSE(prefs.Factory_Mode_Access);
    EXPECT_EQ(stored(QStringLiteral("L15")), QStringLiteral("0"));
}

TEST_F(PreferencesDialogTest, AcceptedCodeThenCancelledWindowKeepsFactoryModeOff)
{
    PreferencesDialog window(prefs, update, databases, store, prompter);
    window.show();
    // The accepted code closes the dialog and ticks the box. Cancel on the window then keeps
    // factory mode off and writes "0" under L15.
    tickFactoryMode(window, {"TERVANE2010"}, false);
    EXPECT_TRUE(window.PasswordAccepted);
    EXPECT_EQ(beeps, 0);
    EXPECT_TRUE(window.box("L15")->isChecked());
    QTest::mouseClick(find<QPushButton>(window, "CancelBtn"), Qt::LeftButton);
    EXPECT_FALSE(prefs.Factory_Mode_Access);
    EXPECT_EQ(stored(QStringLiteral("L15")), QStringLiteral("0"));
}

TEST_F(PreferencesDialogTest, AcceptedCodeAndAcceptedWindowTurnFactoryModeOnUntilRestart)
{
    PreferencesDialog window(prefs, update, databases, store, prompter);
    // The value the dialog checks against is replaced with 5309, so typing "5309" is enough to be
    // accepted in this test.
    window.factoryAccessValue = [] { return std::optional<int>(5309); };
    window.show();
    tickFactoryMode(window, {"5309"}, false);
    EXPECT_TRUE(window.box("L15")->isChecked());
    QTest::mouseClick(find<QPushButton>(window, "SaveBtn"), Qt::LeftButton);
    EXPECT_TRUE(prefs.Factory_Mode_Access);
    EXPECT_EQ(stored(QStringLiteral("L15")), QStringLiteral("1"));

    // Opening again shows the box ticked without asking for the code (no dialog may appear).
    window.PasswordAccepted = false;
    // PasswordAccepted was cleared just before, so a ticked box here can only come from the stored
    // L15. No active modal widget proves the code dialog never opened.
    window.show();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(window.box("L15")->isChecked());
    EXPECT_FALSE(window.PasswordAccepted);
    // Unticked and cancelled, the next opening ticks it from the store, again without asking.
    window.box(QStringLiteral("L15"))->click();
    QTest::mouseClick(find<QPushButton>(window, "CancelBtn"), Qt::LeftButton);
    {
        // This handler rejects any dialog that appears, so fired() staying false is the proof that
        // none was shown.
        WhenModal<FactoryAccessDialog> asked([](FactoryAccessDialog* dialog) { dialog->reject(); });
        window.show();
        EXPECT_FALSE(asked.fired());
        EXPECT_TRUE(window.box("L15")->isChecked());
    }
    // Unticking asks nothing; accepting it turns factory mode off.
    window.box("L15")->click();
    QTest::mouseClick(find<QPushButton>(window, "SaveBtn"), Qt::LeftButton);
    EXPECT_FALSE(prefs.Factory_Mode_Access);

    // Accepted once more, then the program restarts: off again, also in the store.
    window.show();
    tickFactoryMode(window, {"TERVANE2010"}, false);
    QTest::mouseClick(find<QPushButton>(window, "SaveBtn"), Qt::LeftButton);
    EXPECT_TRUE(prefs.Factory_Mode_Access);
    // A fresh Preferences and dialog stand for the next run. Constructing the dialog alone turns
    // Factory_Mode_Access off and leaves "0" stored under L15, so factory mode lasts only until
    // restart.
    Preferences nextRun;
    PreferencesDialog restarted(nextRun, update, databases, store, prompter);
    EXPECT_FALSE(nextRun.Factory_Mode_Access);
    EXPECT_EQ(stored(QStringLiteral("L15")), QStringLiteral("0"));
    restarted.show();
    EXPECT_FALSE(restarted.box("L15")->isChecked());
}

// Escape cancels the code dialog even with the accepted code typed, so ShowPasswordDlg returns
// false. Return submits the way Ok does, so the second call returns true.
TEST_F(PreferencesDialogTest, EscapeInTheCodeDialogCancelsIt)
{
    WhenModal<FactoryAccessDialog> escape([](FactoryAccessDialog* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("Password"));
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        EXPECT_EQ(edit->maxLength(), 20);
        EXPECT_NE(dialog->findChild<QLabel*>(QStringLiteral("Label1")), nullptr);
        EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
                  QStringLiteral("PASSWORD (case sensitive):"));
        EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("OKBtn"))->text(), QStringLiteral("&Ok"));
        EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("CancelBtn"))->text(),
                  QStringLiteral("&Cancel"));
        EXPECT_FALSE(dialog->PasswordAccepted) << "showing the dialog clears the last answer";
        edit->setText(QStringLiteral("TERVANE2010"));
        QTest::keyClick(edit, Qt::Key_Escape);
    });
    // ShowPasswordDlg is called on its own, outside any preferences window, with empty first and
    // last arguments.
    EXPECT_FALSE(ShowPasswordDlg({}, prompter, {}));
    EXPECT_TRUE(escape.fired());

    WhenModal<FactoryAccessDialog> enter([](FactoryAccessDialog* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("Password"));
        QTest::keyClicks(edit, QStringLiteral("TERVANE2010"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_TRUE(ShowPasswordDlg({}, prompter, {}));
    EXPECT_TRUE(enter.fired());
}
