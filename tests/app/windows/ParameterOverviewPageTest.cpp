#include "app/windows/ParameterOverviewPage.h"

#include "app/ParameterTableModel.h"
#include "app/Preferences.h"
#include "app/windows/ModalDialog.h"
#include "app/windows/ParameterEditDialogs.h"
#include "app/windows/ParameterSearchDialogs.h"
#include "datamodel/DriveDatabase.h"
#include "datamodel/DriveRecord.h"
#include "datamodel/Project.h"
#include "support/ScriptedPrompter.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// A small drive: groups root, sub-group "A1", category "Motor", "Modified Parameters", an orphan;
// parameters of every edit kind, one hidden, one read-only, and the initialize parameter.
void BuildDrive(Drive_Prm_Array& d)
{
    auto group = [&](const char* name, const char* parent, bool top, bool sub, int id) {
        Parameter_Group_Item* g = d.Groups.add();
        g->Name = QString::fromLatin1(name);
        g->Parent_Name = QString::fromLatin1(parent);
        g->Top_Level = top;
        g->Sub_Group = sub;
        g->GroupID = id;
    };
    group("Parameter Groups TEST", "", true, false, 1);                         // 1
    group("Motor", "parameter groups test", false, false, 7);                   // 2
    group("A1 Basic", "Motor", false, true, 100);                               // 3
    group("Modified Parameters", "Parameter Groups TEST", false, false, 29999); // 4
    group("Lost", "Nowhere", false, false, 8);                                  // 5

    struct P
    {
        const char* constant;
        const char* name;
        int editType;
        int disp;
        int val;
        int def;
        int group;
        int sub;
    };
    const P params[] = {
        {"A1-01", "Acceleration Time", 1, 1, 50, 50, 2, 3},  // 1 number edit
        {"A1-02", "Motor 100% Current", 1, 1, 70, 50, 2, 3}, // 2 differs from default
        {"A1-03", "Stop Method", 2, 1, 1, 0, 2, 3},          // 3 selection list
        {"A1-04", "Hidden", 1, 0, 0, 0, 2, 3},               // 4 DISP 0
        {"A1-05", "Rated_Power", 1, 2, 5, 1, 2, 3},          // 5 read-only
        {"A1-06", "Initialize", 6, 1, 0, 0, 2, 3},           // 6 the initialize parameter
    };
    for (const P& p : params) {
        PRM_Rec* r = d.Parameters.add();
        r->Constant = QString::fromLatin1(p.constant);
        r->ParamName = QString::fromLatin1(p.name);
        r->EditType = p.editType;
        r->In_Groups = true;
        r->TreeGroupIndex = p.group;
        r->TreeSubGroupIndex = p.sub;
        r->ControlDisp = QStringLiteral("1");
        r->Editable = true;
        r->DISP.Initialise(p.disp);
        r->MIN.Initialise(0);
        r->MAX.Initialise(6000);
        r->UnitCoef.Initialise(0.1);
        r->UnitDigit.Initialise(1);
        r->UnitName.Initialise(QStringLiteral("s"));
        r->VAL.Initialise(p.val);
        r->PREVAL.Initialise(p.val);
        r->DEF.Initialise(p.def);
        r->Compare_Value = p.val;
    }
    for (int i : {3, 6}) {
        PRM_Rec& r = d.Parameters[i];
        r.UnitCoef.Initialise(1.0);
        r.UnitDigit.Initialise(0);
        r.UnitName.Initialise(QString());
        r.SELECTID.Initialise(i);
        const char* names[] = {"No Initialize", "2-Wire Initialize", "3-Wire Initialize"};
        r.Selection.Entry_Count.Initialise(3);
        for (int e = 1; e <= 3; ++e) {
            r.Selection.Entry_Name(e).Initialise(QString::fromLatin1(names[e - 1]));
            r.Selection.Entry_Value(e).Initialise(e == 1 ? 0 : 2000 + e);
            r.Selection.Entry_ControlDisp(e).Initialise(QStringLiteral("1"));
        }
        r.MAX.Initialise(3000);
    }
    d.SetSpecialParameter(5, 6);
    d.Control_Method_Index = 1;
}

struct PageFixture
{
    Project project;
    ScriptedPrompter prompter;
    DriveDatabase database{ProgramFolders{}, prompter};
    Preferences preferences;
    std::vector<std::vector<int>> written;
    std::vector<std::pair<int, int>> singleWrites;
    int readAlls = 0;
    std::unique_ptr<ParameterOverviewPage> page;

    PageFixture()
    {
        prompter.allowUnqueuedOk = true;
        BuildDrive(project.currentRecord());
        project.setProjectActive(true);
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
        page->resize(1100, 600);
        project.notifyDriveRecordRebuilt(1);
    }

    std::vector<QString> shown() const
    {
        std::vector<QString> out;
        const QAbstractItemModel* m = page->grid()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out.push_back(m->index(r, ParameterNumber).data().toString());
        return out;
    }
    QTreeWidgetItem* node(const QString& name) const
    {
        const auto found = page->groupTree()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }
    void select(const QString& name) { page->groupTree()->setCurrentItem(node(name)); }
};

using Rows = std::vector<QString>;

} // namespace

TEST(ParameterOverviewPage, TreeGroupsAndModifiedParameters)
{
    PageFixture f;
    QTreeWidget* tree = f.page->groupTree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("Parameter Groups TEST"));
    EXPECT_EQ(f.node(QStringLiteral("Lost")), nullptr); // orphan left out
    ASSERT_NE(f.node(QStringLiteral("A1 Basic")), nullptr);
    EXPECT_EQ(f.node(QStringLiteral("A1 Basic"))->parent(), f.node(QStringLiteral("Motor")));
    EXPECT_EQ(f.shown(), (Rows{"A1-01", "A1-02", "A1-03", "A1-05", "A1-06"}));
    EXPECT_EQ(f.page->masterCaption(), QStringLiteral("Parameter Groups TEST"));

    f.select(QStringLiteral("A1 Basic"));
    EXPECT_EQ(f.shown().size(), 5u);
    EXPECT_EQ(f.page->masterCaption(), QStringLiteral("Parameter Groups TEST")); // kept from the rebuild

    // Before a compare: the working values against the default, without a question.
    f.select(QStringLiteral("Modified Parameters"));
    EXPECT_EQ(f.shown(), (Rows{"A1-02", "A1-03"}));
    EXPECT_EQ(f.page->Modified_Mode, 2);

    // After a compare the choice is asked; Cancel keeps the grid.
    f.select(QStringLiteral("Motor"));
    f.page->show_drive_setting_overview();
    f.project.currentRecord().Parameters[1].Compare_Value = 99;
    f.page->refreshOverview(); // nothing flagged: the row keeps its drive text
    {
        WhenModal<ModifiedSelectionDialog> cancel([](ModifiedSelectionDialog* d) { d->reject(); });
        f.select(QStringLiteral("Modified Parameters"));
        EXPECT_TRUE(cancel.fired());
    }
    EXPECT_EQ(f.shown(), (Rows{"A1-01", "A1-02", "A1-03", "A1-05", "A1-06"}));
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
    f.select(QStringLiteral("A1 Basic"));
    EXPECT_EQ(f.shown().size(), 5u);
    {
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
    EXPECT_FALSE(f.page->Regroup_On_Click);
    f.page->ParameterGroupTreeClick(true);
    EXPECT_EQ(f.shown().size(), 5u);

    f.project.setProjectActive(false);
    f.page->FindParametersClick();
    EXPECT_EQ(f.prompter.texts().back(), QStringLiteral("There is currently no project active!"));
}

TEST(ParameterOverviewPage, EditLaunchRefusalsAndInitialize)
{
    PageFixture f;
    f.page->display_parameter_group(5);
    EXPECT_EQ(f.prompter.texts().back(),
              QStringLiteral("The selected parameter is read-only and cannot be modified."));

    // The initialize parameter runs the initialize command: offline it is refused.
    f.page->display_parameter_group(6);
    EXPECT_EQ(f.prompter.texts().back(),
              QStringLiteral("Communication has not been established with the drive, click on communication "
                             "setup to go online."));
    f.project.currentRecord().CommSettings.Drive_Online = true;
    f.preferences.Read_All_After_Online = true;
    {
        WhenModal<InitializeDriveDialog> set([](InitializeDriveDialog* d) {
            EXPECT_FALSE(d->setButton()->isEnabled()); // the first item is "no initialization"
            auto* combo = d->findChild<QComboBox*>(QStringLiteral("Cmb_6"));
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
            EXPECT_EQ(d->Init_Value, 0);
            d->reject();
        });
        f.page->InitializeClick();
    }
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
    EXPECT_EQ(f.written, (std::vector<std::vector<int>>{{1}}));
    EXPECT_EQ(d.Parameters[1].VAL.Committed, 125);
    EXPECT_EQ(d.Parameters[1].Compare_Value, 125);
    const QAbstractItemModel* m = f.page->grid()->model();
    EXPECT_EQ(m->index(0, WORKVALUE).data().toString(), QStringLiteral("12.5 s"));
}

TEST(ParameterEditDialogs, ButtonsFollowTheLinkAndThePreference)
{
    ScriptedPrompter quiet;
    DriveDatabase database(ProgramFolders{}, quiet); // values set through an unopened database
    struct Case
    {
        bool online;
        bool twoButtons;
        bool write, save;
        int writeLeft;
    };
    const Case cases[] = {
        {false, false, false, true, -1},
        {false, true, false, true, -1},
        {true, false, true, false, 409},
        {true, true, true, true, 208},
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
        if (c.write) {
            EXPECT_EQ(dialog.writeButton()->x(), c.writeLeft);
        }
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
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("Ext_1"))->text(), QStringLiteral("s (0.0 - 600.0)"));

    edit->clear();
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("1x2.a5"));
    EXPECT_EQ(edit->text(), QStringLiteral("12.5")); // letters dropped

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
        {"12.34", "12.3"},
    };
    for (const Case& c : cases) {
        edit->setText(QString::fromLatin1(c.typed));
        dialog.CheckRange(edit);
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown)) << c.typed;
    }
    EXPECT_EQ(d.Parameters[1].PREVAL.Committed, 50); // the scratch value is not the project's
    EXPECT_EQ(d.Parameters[1].VAL.Committed, 50);

    // A value above the maximum typed and saved at once: the bound is shown, nothing is saved.
    edit->setFocus();
    edit->setText(QStringLiteral("700"));
    dialog.SavePrmButtonClick();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(edit->text(), QStringLiteral("600.0"));
    EXPECT_FALSE(dialog.Value_Saved);
    dialog.SavePrmButtonClick();
    EXPECT_TRUE(dialog.Value_Saved);
    EXPECT_EQ(d.Parameters[1].VAL.Committed, 6000);

    // No parameter: no page and no save.
    d.Current_Parameter = 0;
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
        int left;
    };
    for (const Case& c : {Case{1, "Edt_1", 410}, Case{3, "Cmb_3", 420}, Case{6, "Edt_6", 410}}) {
        d.Current_Parameter = c.parameter;
        if (c.parameter == 6)
            d.Parameters[6].SELECTID.Initialise(0); // the "other" kind without a list: a number
        SingleParameterDialog dialog(database, {});
        dialog.FillControls(d);
        auto* w = dialog.findChild<QWidget*>(QString::fromLatin1(c.control));
        ASSERT_NE(w, nullptr) << c.control;
        EXPECT_EQ(w->x(), c.left) << c.control;
        EXPECT_NE(dialog.findChild<QLabel*>(QStringLiteral("Label_%1").arg(c.parameter)), nullptr);
    }
    d.Current_Parameter = 3;
    SingleParameterDialog dialog(database, {});
    dialog.FillControls(d);
    auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("Cmb_3"));
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentIndex(), 0); // a value in no entry of a fixed list shows its first
    d.Parameters[3].VAL.Initialise(2002);
    dialog.FillControls(d);
    EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("Cmb_3"))->currentIndex(), 1);
}

TEST(ParameterSearchDialogs, SearchAndChoiceRememberTheirState)
{
    ParameterSearchDialog search;
    {
        WhenModal<ParameterSearchDialog> type([](ParameterSearchDialog* d) {
            d->searchBox()->setEditText(QStringLiteral("Motor"));
            QTest::keyClick(d->searchBox()->lineEdit(), Qt::Key_Return);
        });
        search.exec();
    }
    EXPECT_TRUE(search.Search_Requested);
    EXPECT_EQ(search.Search_Text, QStringLiteral("Motor"));
    {
        WhenModal<ParameterSearchDialog> again([](ParameterSearchDialog* d) {
            EXPECT_EQ(d->searchBox()->currentText(), QStringLiteral("Motor"));
            d->CloseClick();
        });
        search.exec();
    }
    EXPECT_FALSE(search.Search_Requested);
    {
        WhenModal<ParameterSearchDialog> empty([](ParameterSearchDialog* d) {
            d->searchBox()->setEditText(QString());
            d->SearchButtonClick();
        });
        search.exec();
    }
    EXPECT_TRUE(search.Search_Requested);
    EXPECT_TRUE(search.Search_Text.isEmpty());
    EXPECT_EQ(search.searchBox()->count(), 16);

    ModifiedSelectionDialog choice;
    {
        WhenModal<ModifiedSelectionDialog> pick([](ModifiedSelectionDialog* d) {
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
        EXPECT_EQ(choice.exec(), QDialog::Rejected);
    }
    EXPECT_EQ(choice.Overview_Selection, 0);
    EXPECT_TRUE(choice.option(3)->isChecked()); // Cancel restores the option ticked at opening
}
