/*
 * Exercises ParameterOverviewPage on a drive record built by BuildDrive. PageFixture records the
 * page's write-list, single-write and read-all callbacks in place of a drive. Tests cover the
 * group tree, the Modified Parameters node before and after a compare, searching and returning to
 * a group, the view kept after an edit, column widths, refused edits and the initialize command.
 * SingleParameterDialog's buttons, number checking and control kinds are tested here too, as is
 * the state that the search and modified-selection dialogs keep between uses. Each modal dialog is
 * answered from inside its exec() by WhenModal.
 */
#include "app/windows/ParameterOverviewPage.h"

#include "app/ParameterTableModel.h"
#include "app/Preferences.h"
#include "app/windows/ModalDialog.h"
#include "app/windows/ParameterEditDialogs.h"
#include "app/windows/ParameterSearchDialogs.h"
#include "app/windows/SmallDrive.h"
#include "datamodel/DriveDatabase.h"
#include "datamodel/DriveRecord.h"
#include "datamodel/Project.h"
#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct PageFixture
{
    // The database is built from empty ProgramFolders and is not opened.
    Project project;
    ScriptedPrompter prompter;
    DriveDatabase database{ProgramFolders{}, prompter};
    Preferences preferences;
    // Every list the page asks to write, in order.
    std::vector<std::vector<int>> written;
    // Each (parameter, value) pair written on its own.
    std::vector<std::pair<int, int>> singleWrites;
    int readAlls = 0;
    std::unique_ptr<ParameterOverviewPage> page;

    PageFixture()
    {
        // Lets any unscripted message box be answered Ok, while texts() still records the message.
        prompter.allowUnqueuedOk = true;
        BuildDrive(project.currentRecord());
        project.setProjectActive(true);
        // The page is made in the constructor body, after every member it is given has been built;
        // the callbacks capture this.
        page = std::make_unique<ParameterOverviewPage>(
            ParameterOverviewPage::Services{project, database, prompter, preferences, nullptr,
                                            [this](const std::vector<int>& list) {
                                                written.push_back(list);
                                                return true;
                                            },
                                            [this](int parameter, uint16_t value) {
                                                singleWrites.emplace_back(parameter, value);
                                                return true;
                                            },
                                            [this] { ++readAlls; }});
        // A fixed size, so the layout-dependent checks start from known sizes.
        page->resize(1100, 600);
        // Sent after the page exists, so each test starts from the rebuilt tree and grid.
        project.notifyDriveRecordRebuilt(1);
    }

    // Reads the ParameterNumber column of the model the grid shows, row by row, so it gives what
    // is visible after filtering.
    std::vector<QString> shown() const
    {
        std::vector<QString> out;
        const QAbstractItemModel* m = page->grid()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out.push_back(m->index(r, ParameterNumber).data().toString());
        return out;
    }
    // Returns the first exact match at any depth, or nullptr.
    QTreeWidgetItem* node(const QString& name) const
    {
        const auto found = page->groupTree()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }
    // An unknown name makes the current item nullptr.
    void select(const QString& name) { page->groupTree()->setCurrentItem(node(name)); }
};

using Rows = std::vector<QString>;

} // namespace

TEST(ParameterOverviewPage, TreeGroupsAndModifiedParameters)
{
    PageFixture f;
    QTreeWidget* tree = f.page->groupTree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    // After the rebuild the root node is current.
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("Parameter Groups TEST"));
    EXPECT_EQ(f.node(QStringLiteral("Lost")), nullptr); // orphan left out
    ASSERT_NE(f.node(QStringLiteral("A1 Basic")), nullptr);
    EXPECT_EQ(f.node(QStringLiteral("A1 Basic"))->parent(), f.node(QStringLiteral("Motor")));
    // A1-04 has no row in the root view.
    EXPECT_EQ(f.shown(), (Rows{"A1-01", "A1-02", "A1-03", "A1-05", "A1-06"}));
    EXPECT_EQ(f.page->masterCaption(), QStringLiteral("Parameter Groups TEST"));

    f.select(QStringLiteral("A1 Basic"));
    EXPECT_EQ(f.shown().size(), 5u);
    // Selecting a group keeps the root's caption.
    EXPECT_EQ(f.page->masterCaption(), QStringLiteral("Parameter Groups TEST")); // kept from the rebuild

    // Before a compare: the working values against the default, without a question.
    f.select(QStringLiteral("Modified Parameters"));
    // Only A1-02 and A1-03 differ from their default, and the node records mode 2.
    EXPECT_EQ(f.shown(), (Rows{"A1-02", "A1-03"}));
    EXPECT_EQ(f.page->Modified_Mode, 2);

    // After a compare the choice is asked; Cancel keeps the grid.
    f.select(QStringLiteral("Motor"));
    // The overview is shown and a compare value set before refreshing, so the next Modified click
    // must ask.
    f.page->show_drive_setting_overview();
    f.project.currentRecord().Parameters[1].Compare_Value = 99;
    f.page->refreshOverview(); // nothing flagged: the row keeps its drive text
    {
        WhenModal<ModifiedSelectionDialog> cancel([](ModifiedSelectionDialog* d) { d->reject(); });
        f.select(QStringLiteral("Modified Parameters"));
        EXPECT_TRUE(cancel.fired());
    }
    EXPECT_EQ(f.shown(), (Rows{"A1-01", "A1-02", "A1-03", "A1-05", "A1-06"}));
    // With parameter 1 flagged, choosing option 4 leaves only A1-01 and sets mode 4.
    f.project.currentRecord().Parameters[1].Refresh = true;
    {
        WhenModal<ModifiedSelectionDialog> choose([](ModifiedSelectionDialog* d) {
            d->option(4)->setChecked(true);
            d->AcceptClick();
        });
        f.page->ParameterGroupTreeClick(true); // the selected node clicked again asks again
        EXPECT_TRUE(choose.fired());
    }
    EXPECT_EQ(f.page->Modified_Mode, 4);
    EXPECT_EQ(f.shown(), (Rows{"A1-01"}));
}

TEST(ParameterOverviewPage, QuickButtonsCarryTheirHints)
{
    PageFixture f;
    // Each quick button's object name paired with the tooltip it must carry.
    const struct
    {
        const char* button;
        QString hint;
    } cases[] = {
        {"MailQuickButton", QStringLiteral("Email Active Parameter List")},
        {"PDFQuickButton", QStringLiteral("Export Active Parameter List to PDF File")},
        {"OperationsQuickButton", QStringLiteral("Parameter Operations")},
        {"WelcomeQuickButton", QStringLiteral("Welcome Menu")},
    };
    for (const auto& c : cases) {
        const auto* b = f.page->findChild<QToolButton*>(QString::fromLatin1(c.button));
        ASSERT_TRUE(b) << c.button;
        EXPECT_EQ(b->toolTip(), c.hint) << c.button;
    }
}

TEST(ParameterOverviewPage, SearchAndBackToTheGroup)
{
    PageFixture f;
    f.select(QStringLiteral("Motor"));
    struct Case
    {
        const char* text;
        Rows rows;
    };
    // The cases run in order on the same edit. "%" and "_" each find a single row, so neither
    // works as a wildcard; "MOTOR" and "a1-0" show that case is ignored; the empty text gives the
    // group back.
    const Case cases[] = {
        {"%", {"A1-02"}},
        {"_", {"A1-05"}},
        {"MOTOR", {"A1-02"}},
        {"a1-0", {"A1-01", "A1-02", "A1-03", "A1-05", "A1-06"}},
        {"wire", {}}, // the other list entries are not the value's
        {"", {"A1-01", "A1-02", "A1-03", "A1-05", "A1-06"}},
    };
    for (const Case& c : cases) {
        f.page->searchEdit()->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(f.shown(), c.rows) << c.text;
    }
    // The search dialog's text filters even when it is the text already in the edit.
    f.page->searchEdit()->setText(QStringLiteral("%"));
    // Selecting a group after typing "%" shows the whole group again.
    f.select(QStringLiteral("A1 Basic"));
    EXPECT_EQ(f.shown().size(), 5u);
    {
        // The dialog searches for "%", the text that already stands in the edit.
        WhenModal<ParameterSearchDialog> search([](ParameterSearchDialog* d) {
            d->searchBox()->setEditText(QStringLiteral("%"));
            d->SearchButtonClick();
        });
        f.page->FindParametersClick();
    }
    EXPECT_EQ(f.shown(), (Rows{"A1-02"}));
    // A click on the node that is already selected restores the group; the first click on another
    // node changes the group once.
    f.page->ParameterGroupTreeClick(true);
    EXPECT_EQ(f.shown().size(), 5u);
    // The flag is cleared by that click, and a further click leaves the group as it is.
    EXPECT_FALSE(f.page->Regroup_On_Click);
    f.page->ParameterGroupTreeClick(true);
    EXPECT_EQ(f.shown().size(), 5u);

    // "Active Search:" names the search only while the grid shows it: a group of the tree or the
    // whole overview (as the ribbon and a compare show it) empties it.
    const struct
    {
        const char* view;
        std::function<void()> show;
        size_t rows;
    } views[] = {
        {"the selected group again", [&f] { f.page->ParameterGroupTreeClick(true); }, 5},
        {"another group", [&f] { f.select(QStringLiteral("Motor")); }, 5},
        {"the overview", [&f] { f.page->ParameterOverviewClick(); }, 5},
    };
    // Each view starts from the same search of A1 Basic and leaves the edit with SearchEditExit
    // before switching.
    for (const auto& v : views) {
        f.select(QStringLiteral("A1 Basic"));
        f.page->searchEdit()->setText(QStringLiteral("%"));
        ASSERT_EQ(f.shown(), (Rows{"A1-02"}));
        f.page->SearchEditExit();
        v.show();
        EXPECT_EQ(f.shown().size(), v.rows) << v.view;
        EXPECT_EQ(f.page->searchEdit()->text(), QString()) << v.view;
    }

    // With no active project, the search refuses and names the reason.
    f.project.setProjectActive(false);
    f.page->FindParametersClick();
    EXPECT_EQ(f.prompter.texts().back(), QStringLiteral("There is currently no project active!"));
}

// After an edit the grid shows what it showed before: the search's results while the search text
// stands (also when the edit changes a value the search found it by), the group otherwise.
TEST(ParameterOverviewPage, AnEditKeepsTheViewTheUserWasIn)
{
    PageFixture f;
    // Opens the edit dialog for the parameter, types the value and saves it; the check inside
    // fails if the dialog never appeared.
    auto editTo = [&f](int parameter, const char* value) {
        WhenModal<SingleParameterDialog> edit([value, parameter](SingleParameterDialog* d) {
            d->findChild<QLineEdit*>(QStringLiteral("Edt_%1").arg(parameter))
                ->setText(QString::fromLatin1(value));
            d->SavePrmButtonClick();
        });
        f.page->display_parameter_group(parameter);
        EXPECT_TRUE(edit.fired());
    };
    f.select(QStringLiteral("A1 Basic"));
    f.page->searchEdit()->setText(QStringLiteral("Time"));
    // Only A1-01 matches "Time".
    EXPECT_EQ(f.shown(), (Rows{"A1-01"}));
    editTo(1, "12.5");
    EXPECT_EQ(f.page->searchEdit()->text(), QStringLiteral("Time"));
    EXPECT_EQ(f.shown(), (Rows{"A1-01"})) << "the search's results, not the group";
    // The search now finds the row by its value text.
    f.page->searchEdit()->setText(QStringLiteral("12.5"));
    EXPECT_EQ(f.shown(), (Rows{"A1-01"}));
    editTo(1, "7");
    EXPECT_EQ(f.shown(), Rows{}) << "the edited value no longer matches the search";

    f.page->searchEdit()->clear();
    f.select(QStringLiteral("Motor"));
    const Rows group = f.shown();
    editTo(1, "8");
    EXPECT_EQ(f.shown(), group);
    // The typed 8 is shown with one decimal and its unit.
    EXPECT_EQ(f.page->grid()->model()->index(0, WORKVALUE).data().toString(), QStringLiteral("8.0 s"));
}

// A value redrawn after a read or an edit whose text is longer than any before gets the room it
// needs; the columns still fill the grid.
TEST(ParameterOverviewPage, ColumnsWidenForALongerValue)
{
    PageFixture f;
    // Shows the page and processes events, so the columns have their laid-out widths before the
    // check.
    f.page->show();
    QApplication::processEvents();
    QTableView* grid = f.page->grid();
    const QString longer = QStringLiteral("3-Wire Initialize with every setting back to its factory value");
    Drive_Prm_Array& d = f.project.currentRecord();
    d.Parameters[3].Selection.Entry_Name(3).Initialise(longer);
    // Before the redraw the Description column is narrower than the new text.
    EXPECT_LT(grid->columnWidth(Description), grid->fontMetrics().horizontalAdvance(longer));
    // The value and the Refresh flag that the test expects to redraw row 2 with the longer text.
    d.Parameters[3].VAL.Initialise(2003);
    d.Parameters[3].Refresh = true;
    f.project.notifyParameterValuesChanged(1);
    EXPECT_EQ(f.page->grid()->model()->index(2, Description).data().toString(), longer);
    EXPECT_GT(grid->columnWidth(Description), grid->fontMetrics().horizontalAdvance(longer));
    int filled = 0;
    // Adds up the widths of the visible columns, which must equal the viewport's width.
    for (int c = 0; c < ParameterColumnCount; ++c)
        filled += grid->isColumnHidden(c) ? 0 : grid->columnWidth(c);
    EXPECT_EQ(filled, grid->viewport()->width());
}

TEST(ParameterOverviewPage, EditLaunchRefusalsAndInitialize)
{
    PageFixture f;
    // Parameter 5 is refused as read-only.
    f.page->display_parameter_group(5);
    EXPECT_EQ(f.prompter.texts().back(),
              QStringLiteral("The selected parameter is read-only and cannot be modified."));

    // The initialize parameter runs the initialize command: offline it is refused.
    f.page->display_parameter_group(6);
    EXPECT_EQ(f.prompter.texts().back(),
              QStringLiteral("Communication has not been established with the drive, click on communication "
                             "setup to go online."));
    // Online with Read_All_After_Online set, so the initialize must be followed by exactly one
    // read-all.
    f.project.currentRecord().CommSettings.Drive_Online = true;
    f.preferences.Read_All_After_Online = true;
    {
        WhenModal<InitializeDriveDialog> set([](InitializeDriveDialog* d) {
            EXPECT_FALSE(d->setButton()->isEnabled()); // the first item is "no initialization"
            auto* combo = d->findChild<QComboBox*>(QStringLiteral("Cmb_6"));
            // Index 2 makes the page write 2003 to parameter 6.
            combo->setCurrentIndex(2);
            EXPECT_TRUE(d->setButton()->isEnabled());
            d->SetButtonClick();
        });
        f.page->InitializeClick();
    }
    EXPECT_EQ(f.singleWrites, (std::vector<std::pair<int, int>>{{6, 2003}}));
    EXPECT_EQ(f.readAlls, 1);
    // Cancelled the next time: nothing of the last use is written.
    {
        WhenModal<InitializeDriveDialog> cancel([](InitializeDriveDialog* d) {
            // Init_Value is back at 0 when the dialog is opened again.
            EXPECT_EQ(d->Init_Value, 0);
            d->reject();
        });
        f.page->InitializeClick();
    }
    // The cancelled use adds no write.
    EXPECT_EQ(f.singleWrites.size(), 1u);

    f.project.setProjectActive(false);
    f.page->InitializeClick();
    EXPECT_EQ(f.prompter.texts().back(), QStringLiteral("There is currently no project active!"));
}

TEST(ParameterOverviewPage, EditOnlineWritesTheEditedParameterAndRedrawsItsRow)
{
    PageFixture f;
    Drive_Prm_Array& d = f.project.currentRecord();
    d.CommSettings.Drive_Online = true;
    d.Parameters[3].Refresh = true; // stale: must not be written
    {
        WhenModal<SingleParameterDialog> edit([](SingleParameterDialog* dialog) {
            EXPECT_TRUE(dialog->writeButton()->isVisible());
            EXPECT_FALSE(dialog->saveButton()->isVisible());
            auto* e = dialog->findChild<QLineEdit*>(QStringLiteral("Edt_1"));
            e->setText(QStringLiteral("12.5"));
            dialog->WriteToDriveClick();
        });
        f.page->display_parameter_group(1);
        EXPECT_TRUE(edit.fired());
    }
    // Only parameter 1 is written, not the stale parameter 3.
    EXPECT_EQ(f.written, (std::vector<std::vector<int>>{{1}}));
    // The value is stored in tenths: 12.5 gives 125, just as 50 shows as 5.0 and 600.0 saves as
    // 6000.
    EXPECT_EQ(d.Parameters[1].VAL.Committed, 125);
    const QAbstractItemModel* m = f.page->grid()->model();
    EXPECT_EQ(m->index(0, WORKVALUE).data().toString(), QStringLiteral("12.5 s"));
}

// Offline only saving is offered, online writing (and saving too with the preference); Enter
// presses the first action shown: Save, or Write where it is the only one.
TEST(ParameterEditDialogs, ButtonsFollowTheLinkAndThePreference)
{
    ScriptedPrompter quiet;
    DriveDatabase database(ProgramFolders{}, quiet); // values set through an unopened database
    struct Case
    {
        bool online;
        bool twoButtons;
        bool write, save;
        const char* enter;
    };
    // Each case gives the link state and the two-button preference, the buttons that must show and
    // the name of the default button.
    const Case cases[] = {
        {false, false, false, true, "SavePrmButton"},
        {false, true, false, true, "SavePrmButton"},
        {true, false, true, false, "WriteToDrive"},
        {true, true, true, true, "SavePrmButton"},
    };
    for (const Case& c : cases) {
        Drive_Prm_Array d;
        BuildDrive(d);
        d.CommSettings.Drive_Online = c.online;
        d.Current_Parameter = 1;
        SingleParameterDialog dialog(database, {[&] { return c.twoButtons; }, {}});
        dialog.FillControls(d);
        dialog.show();
        EXPECT_EQ(dialog.writeButton()->isVisible(), c.write);
        EXPECT_EQ(dialog.saveButton()->isVisible(), c.save);
        // Write is the default only when it is the only button shown; otherwise Save is.
        QPushButton* enter = c.write && !c.save ? dialog.writeButton() : dialog.saveButton();
        EXPECT_TRUE(enter->isDefault()) << c.enter;
        EXPECT_EQ(enter->objectName(), QString::fromLatin1(c.enter));
        // With both buttons shown Write must not be the default; with one, Cancel must not be.
        EXPECT_FALSE((c.write && c.save ? dialog.writeButton()
                                        : dialog.findChild<QPushButton*>(QStringLiteral("CancelButton")))
                         ->isDefault());
        dialog.hide();
    }
}

TEST(ParameterEditDialogs, NumberEditChecksItsTextWithoutTouchingTheProject)
{
    ScriptedPrompter quiet;
    DriveDatabase database(ProgramFolders{}, quiet); // values set through an unopened database
    Drive_Prm_Array d;
    BuildDrive(d);
    d.Current_Parameter = 1;
    SingleParameterDialog dialog(database, {});
    dialog.FillControls(d);
    dialog.show();
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("Edt_1"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("5.0"));
    EXPECT_NE(dialog.findChild<QLabel*>(QStringLiteral("Ext_1")), nullptr);
    // The unit followed by the range, from the minimum to the maximum.
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("Ext_1"))->text(), QStringLiteral("s (0.0 - 600.0)"));

    edit->clear();
    edit->setFocus();
    int dropped = 0;
    // Counts the beeps instead of sounding them.
    dialog.beep = [&dropped] { ++dropped; };
    // The x and the a are dropped, leaving 12.5.
    QTest::keyClicks(edit, QStringLiteral("1x2.a5"));
    EXPECT_EQ(edit->text(), QStringLiteral("12.5")); // letters dropped
    EXPECT_EQ(dropped, 2) << "each with a beep";

    struct Case
    {
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"600", "600.0"},   // at the maximum
        {"600.1", "600.0"}, // just above: the maximum
        {"0", "0.0"},       // at the minimum
        {"-0.1", "0.0"},    // just below: the minimum
        {"abc", "0.0"},     // not a number: the last accepted text of this use
        {"1.2.3", "0.0"},   // not a number either, whatever its digits say
        {"", "0.0"},        {"12.34", "12.3"},
    };
    // The cases run in order on the same edit, so a refused text returns the result of the case
    // before it: after "-0.1" has given "0.0", "abc" gives "0.0" back. "12.34" is cut to one
    // decimal without a beep.
    int beeps = 0;
    dialog.beep = [&beeps] { ++beeps; };
    for (const Case& c : cases) {
        const int before = beeps;
        edit->setText(QString::fromLatin1(c.typed));
        dialog.CheckRange(edit);
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown)) << c.typed;
        // Only a text that is not a number, or an empty one, is refused with a beep; a clamp to a
        // bound is silent.
        const bool refused = QString::fromLatin1(c.typed) == QLatin1String("abc") ||
                             QString::fromLatin1(c.typed) == QLatin1String("1.2.3") || !*c.typed;
        EXPECT_EQ(beeps - before, refused ? 1 : 0) << c.typed << ": a text given back is heard";
    }
    EXPECT_EQ(d.Parameters[1].PREVAL.Committed, 50); // the scratch value is not the project's
    EXPECT_EQ(d.Parameters[1].VAL.Committed, 50);

    // A value above the maximum typed and saved at once: the bound is shown, nothing is saved.
    edit->setFocus();
    edit->setText(QStringLiteral("700"));
    // The first save only clamps 700 to the maximum and keeps the dialog open; the second saves
    // 6000.
    dialog.SavePrmButtonClick();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(edit->text(), QStringLiteral("600.0"));
    EXPECT_FALSE(dialog.Value_Saved);
    dialog.SavePrmButtonClick();
    EXPECT_TRUE(dialog.Value_Saved);
    EXPECT_EQ(d.Parameters[1].VAL.Committed, 6000);

    // No parameter: no page and no save.
    d.Current_Parameter = 0;
    // With Current_Parameter 0 the dialog builds no page and disables saving.
    dialog.FillControls(d);
    EXPECT_EQ(dialog.findChild<QTabWidget*>(QStringLiteral("ParameterTabs"))->count(), 0);
    EXPECT_FALSE(dialog.saveButton()->isEnabled());
}

TEST(ParameterEditDialogs, EditKindsMakeTheirControls)
{
    ScriptedPrompter quiet;
    DriveDatabase database(ProgramFolders{}, quiet); // values set through an unopened database
    Drive_Prm_Array d;
    BuildDrive(d);
    struct Case
    {
        int parameter;
        const char* control;
    };
    // Parameter 1 gets an edit, parameter 3 a combo, and parameter 6, once its SELECTID is 0, an
    // edit.
    for (const Case& c : {Case{1, "Edt_1"}, Case{3, "Cmb_3"}, Case{6, "Edt_6"}}) {
        d.Current_Parameter = c.parameter;
        if (c.parameter == 6)
            d.Parameters[6].SELECTID.Initialise(0); // the "other" kind without a list: a number
        SingleParameterDialog dialog(database, {});
        dialog.FillControls(d);
        dialog.show();
        auto* w = dialog.findChild<QWidget*>(QString::fromLatin1(c.control));
        ASSERT_NE(w, nullptr) << c.control;
        auto* label = dialog.findChild<QLabel*>(QStringLiteral("Label_%1").arg(c.parameter));
        ASSERT_NE(label, nullptr);
        // The control must start at or right of the label's right edge.
        EXPECT_GE(w->x(), label->geometry().right()) << c.control << ": the control stands right of the name";
        dialog.hide();
    }
    d.Current_Parameter = 3;
    SingleParameterDialog dialog(database, {});
    dialog.FillControls(d);
    auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("Cmb_3"));
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentIndex(), 0); // a value in no entry of a fixed list shows its first
    // With 2002 the combo shows its second entry.
    d.Parameters[3].VAL.Initialise(2002);
    dialog.FillControls(d);
    EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("Cmb_3"))->currentIndex(), 1);
}

TEST(ParameterSearchDialogs, SearchAndChoiceRememberTheirState)
{
    // A single dialog is reused for every exec(), so its state carries from one use to the next.
    ParameterSearchDialog search;
    {
        WhenModal<ParameterSearchDialog> type([](ParameterSearchDialog* d) {
            d->searchBox()->setEditText(QStringLiteral("Motor"));
            // Return in the line edit requests the search.
            QTest::keyClick(d->searchBox()->lineEdit(), Qt::Key_Return);
        });
        search.exec();
    }
    EXPECT_TRUE(search.Search_Requested);
    EXPECT_EQ(search.Search_Text, QStringLiteral("Motor"));
    {
        WhenModal<ParameterSearchDialog> again([](ParameterSearchDialog* d) {
            EXPECT_EQ(d->searchBox()->currentText(), QStringLiteral("Motor"));
            // The box opens with the last text; closing it clears Search_Requested.
            d->CloseClick();
        });
        search.exec();
    }
    EXPECT_FALSE(search.Search_Requested);
    {
        WhenModal<ParameterSearchDialog> empty([](ParameterSearchDialog* d) {
            d->searchBox()->setEditText(QString());
            // An empty text still counts as a request, with an empty Search_Text.
            d->SearchButtonClick();
        });
        search.exec();
    }
    EXPECT_TRUE(search.Search_Requested);
    EXPECT_TRUE(search.Search_Text.isEmpty());
    EXPECT_EQ(search.searchBox()->count(), 16);

    // What is typed is searched, as typed: the words of the drop-down are not completed into it.
    const struct
    {
        const char* typed;
        bool enter; // else the Search button
    } typings[] = {{"Accel", true}, {"Re", true}, {"p", false}, {"motor", true}, {"Multi-Step", true}};
    for (const auto& t : typings) {
        WhenModal<ParameterSearchDialog> type([&t](ParameterSearchDialog* d) {
            QLineEdit* edit = d->searchBox()->lineEdit();
            edit->clear();
            QTest::keyClicks(edit, QString::fromLatin1(t.typed));
            if (t.enter)
                QTest::keyClick(edit, Qt::Key_Return);
            else
                d->findChild<QPushButton*>(QStringLiteral("SearchButton"))->click();
        });
        search.exec();
        EXPECT_TRUE(search.Search_Requested) << t.typed;
        EXPECT_EQ(search.Search_Text, QString::fromLatin1(t.typed));
    }

    ModifiedSelectionDialog choice;
    {
        WhenModal<ModifiedSelectionDialog> pick([](ModifiedSelectionDialog* d) {
            // A new dialog starts with selection 0.
            EXPECT_EQ(d->Overview_Selection, 0);
            d->option(3)->setChecked(true);
            d->AcceptClick();
        });
        EXPECT_EQ(choice.exec(), QDialog::Accepted);
    }
    EXPECT_EQ(choice.Overview_Selection, 3);
    {
        WhenModal<ModifiedSelectionDialog> cancel([](ModifiedSelectionDialog* d) {
            EXPECT_TRUE(d->option(3)->isChecked()); // opens with the last choice
            d->option(4)->setChecked(true);
            d->reject();
        });
        // Cancel returns Rejected, leaves the selection at 0 and ticks option 3 again.
        EXPECT_EQ(choice.exec(), QDialog::Rejected);
    }
    EXPECT_EQ(choice.Overview_Selection, 0);
    EXPECT_TRUE(choice.option(3)->isChecked()); // Cancel restores the option ticked at opening
}
