// The preferences, the access-code dialog, the proxy page and the parameter dialogs as a user sees
// them: nothing cut at the usual font sizes, no size jump between tabs, Enter and Escape, and proxy
// fields that are only editable while a proxy is used.
#include "support/WindowLook.h"

#include "app/PreferencesFixture.h"
#include "app/windows/DisclaimerDialog.h"
#include "app/windows/FactoryAccessDialog.h"
#include "app/windows/ModalDialog.h"
#include "app/windows/ParameterEditDialogs.h"
#include "app/windows/ParameterSearchDialogs.h"
#include "app/windows/PreferencesDialog.h"
#include "app/windows/ProxySettingsPage.h"
#include "app/windows/SmallDrive.h"
#include "datamodel/DriveDatabase.h"
#include "datamodel/ProgramFolders.h"
#include "datamodel/SettingsSection.h"
#include "platform/SettingsBackend.h"
#include "support/RecordingDocumentOpener.h"
#include "support/ScriptedPrompter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

namespace {

QPushButton* defaultButton(QWidget& window)
{
    for (QPushButton* b : window.findChildren<QPushButton*>())
        if (b->isDefault() && b->isVisible())
            return b;
    return nullptr;
}

class AppWindowLook : public PreferencesTest
{
protected:
    ScriptedPrompter prompter;
};

// For each usual point size, builds the preferences dialog under that application font, records
// its settled size, and then requires every tab to show no clipped control and to keep exactly
// that size. A screenshot is taken per tab.
TEST_F(AppWindowLook, PreferencesFitEveryTabWithoutJumping)
{
    for (qreal points : look::PointSizes()) {
        // Kept alive for the whole iteration, so every window built in this pass uses this point
        // size.
        look::AppFont font(points);
        SCOPED_TRACE(points);
        // Built afresh inside the loop so its size is worked out under the current font rather
        // than carried over from the previous size.
        PreferencesDialog window(prefs, update, databases, store, prompter);
        look::settle(window);
        // The size after settling is the reference that every page is compared to. A page that
        // resizes the window fails the size check even if nothing on it is clipped.
        const QSize opened = window.size();
        // The test demands at least these dimensions at every font size, besides the fit checks.
        EXPECT_GE(opened.width(), 821);
        EXPECT_GE(opened.height(), 456);
        auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("PageControl"));
        look::eachPage(window, tabs, [&](const QString& page) {
            EXPECT_EQ(look::clippedControls(window), QStringList()) << page.toStdString();
            EXPECT_EQ(window.size(), opened) << "no size jump on" << page.toStdString();
            look::shoot(window, QStringLiteral("PreferencesDialog-%1pt%2").arg(points).arg(page));
        });
        window.hide();
    }
}

// Checks the factory access dialog and the proxy settings dialog for clipped controls at each
// usual point size.
TEST_F(AppWindowLook, AccessCodeAndProxyDialogsFit)
{
    for (qreal points : look::PointSizes()) {
        look::AppFont font(points);
        SCOPED_TRACE(points);
        FactoryAccessDialog access({}, prompter, {});
        look::settle(access);
        EXPECT_EQ(look::clippedControls(access), QStringList());
        look::shoot(access, QStringLiteral("FactoryAccessDialog-%1pt").arg(points));
        access.hide();

        // Armed before the call that opens the proxy dialog. The handler does its checks while the
        // dialog is up and closes it with reject so that the call can return. fired() then proves
        // the dialog was seen at all; without it, the checks inside would simply never run.
        WhenModal<QDialog> proxy([&](QDialog* dialog) {
            look::settle(*dialog);
            EXPECT_EQ(look::clippedControls(*dialog), QStringList());
            look::shoot(*dialog, QStringLiteral("ProxySettingsDialog-%1pt").arg(points));
            dialog->reject();
        });
        ShowProxySettingDialog(update, nullptr);
        EXPECT_TRUE(proxy.fired());
    }
}

// Three blocks: the preferences dialog, the factory access dialog and the proxy dialog. Each is
// checked for its default button and for what Return and Escape do.
TEST_F(AppWindowLook, EnterPressesTheDefaultButtonAndEscapeCancels)
{
    {
        PreferencesDialog window(prefs, update, databases, store, prompter);
        look::settle(window);
        // Only a visible default button counts, and for the preferences dialog it must be the one
        // named SaveBtn.
        QPushButton* accept = defaultButton(window);
        ASSERT_NE(accept, nullptr);
        EXPECT_EQ(accept->objectName(), QStringLiteral("SaveBtn"));
        QSignalSpy accepted(&window, &QDialog::accepted);
        // Return reaches the default button, so accepted must fire exactly once.
        QTest::keyClick(&window, Qt::Key_Return);
        EXPECT_EQ(accepted.count(), 1);
        // Accepting hides the dialog, so it is shown again before Escape is sent to it.
        window.show();
        QSignalSpy rejected(&window, &QDialog::rejected);
        QTest::keyClick(&window, Qt::Key_Escape);
        EXPECT_EQ(rejected.count(), 1);
    }
    {
        // For the access dialog only the default button's name and Escape are checked; Return is
        // not pressed here.
        FactoryAccessDialog access({}, prompter, {});
        look::settle(access);
        // Asserted first so the next line never dereferences a null button.
        ASSERT_NE(defaultButton(access), nullptr);
        EXPECT_EQ(defaultButton(access)->objectName(), QStringLiteral("OKBtn"));
        QSignalSpy rejected(&access, &QDialog::rejected);
        QTest::keyClick(&access, Qt::Key_Escape);
        EXPECT_EQ(rejected.count(), 1);
    }
    {
        // Enter on the proxy page accepts it (the port is valid), Escape leaves it.
        bool acceptedByEnter = false;
        WhenModal<QDialog> enter([&](QDialog* dialog) {
            QSignalSpy accepted(dialog, &QDialog::accepted);
            // The key goes to the focused widget when there is one, as it would from a field the
            // user is typing in, and otherwise to the dialog itself.
            QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Return);
            acceptedByEnter = accepted.count() == 1;
            // If Return did not close the dialog, the handler rejects it so the opening call
            // returns and the failure shows in acceptedByEnter.
            if (dialog->isVisible())
                dialog->reject();
        });
        ShowProxySettingDialog(update, nullptr);
        EXPECT_TRUE(acceptedByEnter);
        bool rejectedByEscape = false;
        // This handler never closes the dialog itself; Escape alone has to do it.
        WhenModal<QDialog> escape([&](QDialog* dialog) {
            QSignalSpy rejected(dialog, &QDialog::rejected);
            QTest::keyClick(dialog, Qt::Key_Escape);
            rejectedByEscape = rejected.count() == 1;
        });
        ShowProxySettingDialog(update, nullptr);
        EXPECT_TRUE(rejectedByEscape);
    }
}

// The four proxy edits must be enabled exactly when UseProxy is ticked.
TEST_F(AppWindowLook, ProxyFieldsFollowUseProxyServer)
{
    ProxySettingsPage page(update);
    // Loaded before the checkbox is changed, so the toggling starts from the page's stored state.
    page.load();
    auto* use = page.findChild<QCheckBox*>(QStringLiteral("UseProxy"));
    const QStringList fields{QStringLiteral("ProxyAddress"), QStringLiteral("ProxyPort"),
                             QStringLiteral("ProxyUser"), QStringLiteral("ProxyPassword")};
    // Going off, on and off again checks both directions, including disabling after the fields
    // were enabled.
    for (bool on : {false, true, false}) {
        use->setChecked(on);
        for (const QString& name : fields)
            EXPECT_EQ(page.findChild<QLineEdit*>(name)->isEnabled(), on) << name.toStdString() << on;
    }
}

// The parameter dialogs with a drive of every edit kind: the number edit (1), the selection list
// (3), a list that also takes a typed value (3 with any value allowed) and the initialize choice.
class ParameterDialogWindowLook : public ::testing::Test
{
protected:
    // Runs before each test: builds the drive and gives parameter 1 a long name.
    void SetUp() override
    {
        prompter.allowUnqueuedOk = true;
        BuildDrive(drive);
        // A long name, so the fit checks cover the width that a long parameter name needs.
        drive.Parameters[1].ParamName =
            QStringLiteral("Acceleration Time 1 (ramp from zero to maximum output frequency)");
    }
    // Selects the parameter to edit and the online flag. Every call also sets parameter 3's
    // any-value flag, so a call without anyValue resets it to false even when another parameter is
    // edited.
    void edit(int parameter, bool online = false, bool anyValue = false)
    {
        drive.Current_Parameter = parameter;
        drive.CommSettings.Drive_Online = online;
        drive.Parameters[3].Selection.Any_Value_Allowed = anyValue;
    }

    ScriptedPrompter prompter;
    // Declared after prompter because members are built in declaration order and the database
    // takes the prompter by reference.
    DriveDatabase database{ProgramFolders{}, prompter};
    Drive_Prm_Array drive;
    // Counts calls to the write service; the Enter test compares it per case.
    int writes = 0;
    // The first callable always answers true here; the Enter test replaces it with its twoButtons
    // flag. The second counts each write and reports success.
    SingleParameterDialog::Services services{[] { return true; },
                                             [this](const std::vector<int>&) {
                                                 ++writes;
                                                 return true;
                                             }};
};

// For each point size, shows the single-parameter dialog in three set-ups, then the initialize,
// comparison-choice and search dialogs. Each must fit without clipping.
TEST_F(ParameterDialogWindowLook, EditDialogsFitAtTheUsualFontSizes)
{
    for (qreal points : look::PointSizes()) {
        look::AppFont font(points);
        SCOPED_TRACE(points);
        struct Case
        {
            int parameter;
            bool online, anyValue;
            const char* name;
        };
        // A number edit offline, a selection list online, and the same list offline accepting any
        // typed value.
        for (const Case& c : {Case{1, false, false, "number"}, Case{3, true, false, "list-online"},
                              Case{3, false, true, "typed-list"}}) {
            SCOPED_TRACE(c.name);
            edit(c.parameter, c.online, c.anyValue);
            SingleParameterDialog dialog(database, services);
            dialog.FillControls(drive);
            look::settle(dialog);
            EXPECT_EQ(look::clippedControls(dialog), QStringList());
            // Beyond fitting, the dialog must be at least 800 wide and use the application font
            // unchanged.
            EXPECT_GE(dialog.width(), 800) << "the documented width when it fits";
            EXPECT_EQ(dialog.font(), QApplication::font()) << "the desktop's font, not one of its own";
            look::shoot(
                dialog,
                QStringLiteral("SingleParameterDialog-%1-%2pt").arg(QLatin1String(c.name)).arg(points));
            dialog.hide();
        }
        // The initialize dialog fills from parameter 6, so the drive is pointed there and set
        // online first.
        edit(6, true);
        InitializeDriveDialog init;
        init.FillControls(drive);
        look::settle(init);
        EXPECT_EQ(look::clippedControls(init), QStringList());
        look::shoot(init, QStringLiteral("InitializeDriveDialog-%1pt").arg(points));
        init.hide();

        // The comparison-choice and search dialogs take no drive data.
        ModifiedSelectionDialog choice;
        look::settle(choice);
        EXPECT_EQ(look::clippedControls(choice), QStringList());
        look::shoot(choice, QStringLiteral("ModifiedSelectionDialog-%1pt").arg(points));
        choice.hide();

        ParameterSearchDialog search;
        look::settle(search);
        EXPECT_EQ(look::clippedControls(search), QStringList());
        look::shoot(search, QStringLiteral("ParameterSearchDialog-%1pt").arg(points));
        search.hide();
    }
}

// Enter takes the dialog's first action from wherever the focus is; Escape leaves without change.
TEST_F(ParameterDialogWindowLook, EnterAndEscapeInEveryParameterDialog)
{
    // One row per key press. saved and written are what the dialog must leave afterwards.
    struct Case
    {
        const char* what;
        int parameter;
        bool online, twoButtons, anyValue;
        Qt::Key key;
        bool saved;  // Value_Saved afterwards
        int written; // writes to the drive
    };
    // Compare the two online Return cases: with twoButtons false, Return writes once to the drive;
    // with it true, Return saves without writing.
    const Case cases[] = {
        {"number, Enter saves", 1, false, false, false, Qt::Key_Return, true, 0},
        {"number, keypad Enter saves", 1, false, false, false, Qt::Key_Enter, true, 0},
        {"number, Escape", 1, false, false, false, Qt::Key_Escape, false, 0},
        {"list, Enter saves", 3, false, false, false, Qt::Key_Return, true, 0},
        {"typed list, Enter saves", 3, false, false, true, Qt::Key_Return, true, 0},
        {"online, Enter writes", 1, true, false, false, Qt::Key_Return, true, 1},
        {"online with both, Enter saves", 1, true, true, false, Qt::Key_Return, true, 0},
        {"online, Escape", 1, true, false, false, Qt::Key_Escape, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The drive is rebuilt from an empty array each case, so nothing a previous case changed
        // carries over.
        BuildDrive(drive = Drive_Prm_Array{});
        edit(c.parameter, c.online, c.anyValue);
        writes = 0;
        // The twoButtons answer comes from the case, while the fixture's write service is reused
        // so writes are still counted.
        SingleParameterDialog dialog(database, {[&] { return c.twoButtons; }, services.writeParameterList});
        dialog.FillControls(drive);
        look::settle(dialog);
        // Made the active window so the key clicks are handled as they would be in the window the
        // user works in.
        QApplication::setActiveWindow(&dialog);
        // The test then acts on whatever control the dialog focused itself, which must exist.
        QWidget* focus = dialog.focusWidget();
        ASSERT_NE(focus, nullptr);
        // The value is changed before the key, so Return has a new value to save and Escape has
        // one to throw away. A line edit gets "12.5" over its selected text; a combo box moves to
        // entry 1.
        if (auto* line = qobject_cast<QLineEdit*>(focus)) {
            line->selectAll();
            QTest::keyClicks(line, QStringLiteral("12.5"));
        } else if (auto* combo = qobject_cast<QComboBox*>(focus)) {
            combo->setCurrentIndex(1);
        }
        QSignalSpy rejected(&dialog, &QDialog::rejected);
        // Sent to the focused control rather than to the dialog, since Return has to work from
        // there.
        QTest::keyClick(focus, c.key);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.Value_Saved, c.saved);
        EXPECT_EQ(writes, c.written);
        // Only Escape may reject; Return closes the dialog without the rejected signal.
        EXPECT_EQ(rejected.count(), c.key == Qt::Key_Escape ? 1 : 0);
    }
    {
        // The initialize choice: Enter sets the chosen value, Escape sets nothing.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            // Rebuilt per key, and pointed at parameter 6, whose combo box is named Cmb_6.
            edit(6, true);
            InitializeDriveDialog init;
            init.FillControls(drive);
            look::settle(init);
            QApplication::setActiveWindow(&init);
            auto* combo = init.findChild<QComboBox*>(QStringLiteral("Cmb_6"));
            // After Return, entry 2 must be stored as Init_Value 2003 with Value_Set true. After
            // Escape, both stay unset, at false and 0.
            combo->setCurrentIndex(2);
            QTest::keyClick(combo, key);
            EXPECT_FALSE(init.isVisible());
            EXPECT_EQ(init.Value_Set, key == Qt::Key_Return);
            EXPECT_EQ(init.Init_Value, key == Qt::Key_Return ? 2003 : 0);
        }
    }
    {
        // The comparison choice: Enter accepts the option ticked, Escape cancels.
        ModifiedSelectionDialog choice;
        // One dialog serves both keys. The Escape round therefore also checks that the 4 chosen in
        // the Return round is not left in Overview_Selection.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            look::settle(choice);
            QApplication::setActiveWindow(&choice);
            // Option 4 is ticked and given focus, so the key goes to a radio button rather than a
            // push button.
            choice.option(4)->setChecked(true);
            choice.option(4)->setFocus();
            QSignalSpy accepted(&choice, &QDialog::accepted);
            QTest::keyClick(choice.option(4), key);
            EXPECT_FALSE(choice.isVisible());
            EXPECT_EQ(accepted.count(), key == Qt::Key_Return ? 1 : 0);
            EXPECT_EQ(choice.Overview_Selection, key == Qt::Key_Return ? 4 : 0);
        }
    }
    {
        ParameterSearchDialog search;
        // Reused for both keys like the choice dialog, so after the Return round Escape must leave
        // Search_Requested false again.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            look::settle(search);
            QApplication::setActiveWindow(&search);
            // The text is set through the combo box, while the key goes to its line edit, where
            // the user types.
            search.searchBox()->setEditText(QStringLiteral("Motor"));
            QTest::keyClick(search.searchBox()->lineEdit(), key);
            EXPECT_FALSE(search.isVisible());
            EXPECT_EQ(search.Search_Requested, key == Qt::Key_Return);
        }
    }
}

// The open drop-down draws its highlighted entry in the palette's highlight colours, as every list
// of the program does: the row's free end has the highlight colour and its text the highlighted
// text colour.
TEST_F(ParameterDialogWindowLook, TheOpenDropDownsHighlightIsReadable)
{
    // Parameter 3 is the selection list, shown as the combo box Cmb_3.
    edit(3);
    SingleParameterDialog dialog(database, services);
    dialog.FillControls(drive);
    look::settle(dialog);
    auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("Cmb_3"));
    ASSERT_NE(combo, nullptr);
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    // The popup is its own window, so it is settled separately before it is grabbed.
    look::settle(*view->window());
    // Without a current entry there is no highlighted row to sample.
    const QModelIndex current = view->currentIndex();
    ASSERT_TRUE(current.isValid());
    const QRect row = view->visualRect(current);
    const QImage shown = view->viewport()->grab().toImage();
    const QPalette& palette = view->palette();
    const QColor highlight = palette.color(QPalette::Active, QPalette::Highlight);
    const QColor text = palette.color(QPalette::Active, QPalette::HighlightedText);
    // If the two colours were equal, the text check below would pass on the background alone.
    ASSERT_NE(highlight, text);
    // Sampled at three quarters of the row's width on its middle line, away from where the text
    // starts. For a row from x 0 and 200 wide, that is x 150.
    EXPECT_EQ(QColor(shown.pixel(row.left() + row.width() * 3 / 4, row.center().y())), highlight);
    bool textSeen = false;
    // Scans the row column by column and stops at the first pixel that has exactly the
    // highlighted-text colour.
    for (int x = row.left(); x < row.right() && !textSeen; ++x)
        for (int y = row.top(); y <= row.bottom() && !textSeen; ++y)
            textSeen = QColor(shown.pixel(x, y)) == text;
    EXPECT_TRUE(textSeen) << "the entry's text is drawn in the highlighted text colour";
    look::shoot(*view->window(), QStringLiteral("SingleParameterDialog-open-list"));
    combo->hidePopup();
}

// The dialogs with a dialog's frame (the progress window keeps its own, without a close box) tell
// the window manager that they cannot be minimized or
// maximized; Qt says so only for a window that can be closed, so the close box is there too.
TEST_F(ParameterDialogWindowLook, DialogFramesCannotBeMinimizedOrMaximized)
{
    // The disclaimer dialog needs settings and a document opener; an in-memory backend and a
    // recording opener serve here.
    MemorySettingsBackend store;
    SettingsSection settings(store);
    RecordingDocumentOpener opener;
    edit(1);
    SingleParameterDialog single(database, services);
    single.FillControls(drive);
    InitializeDriveDialog init;
    ParameterSearchDialog search;
    ModifiedSelectionDialog choice;
    DisclaimerDialog disclaimer(settings, opener);
    // Each dialog is shown before its flags are read, and hidden again afterwards.
    for (QWidget* w : std::initializer_list<QWidget*>{&single, &init, &search, &choice, &disclaimer}) {
        w->show();
        const Qt::WindowFlags flags = w->windowFlags();
        // The window type bits must be exactly a dialog, not some other window type that has
        // dialog-like flags.
        EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog) << w->objectName().toStdString();
        EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint))
            << w->objectName().toStdString();
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint) << w->objectName().toStdString();
        w->hide();
    }
}

} // namespace
