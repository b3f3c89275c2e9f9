/*
 * Supplies test doubles and a gtest fixture for parameter-value tests. FakeStatusWindow records
 * every status text, bar position, show, pump and popup parent it receives, and FakeConfirmer
 * keeps each list of rows it is shown and answers with its accept flag. ValueFixture::SetUp clears
 * the global series and unit lists, adds one series for drive 1, installs the fake parameter
 * database and points the global ScriptChanges at the fake window and dialog. TearDown clears the
 * lists, the database pointer and ScriptChanges again. Tests then build drive 1's parameters with
 * addParameter, setScript, setEntries and makeSpecial, which count parameters from 1.
 */
#pragma once

#include "datamodel/ParameterAccess.h"
#include "datamodel/ParameterChange.h"
#include "datamodel/ParameterLookups.h"
#include "datamodel/Project.h"
#include "datamodel/SeriesCatalogue.h"
#include "datamodel/StatusWindow.h"
#include "platform/BusyGuard.h"
#include "support/FakeParameterDatabase.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <vector>

// The drive database window as tests see it.
class FakeStatusWindow : public StatusWindow
{
public:
    // Keeps the latest text for statusText and every text in call order, so a test can check the
    // sequence of messages as well as the last one.
    void setStatusText(const QString& text) override
    {
        status = text;
        statusTexts.push_back(text);
    }
    void setMaximum(int m) override { maximum = m; }
    void setPosition(int p) override
    {
        position = p;
        positions.push_back(p);
    }
    // step moves the position without appending to positions; only setPosition adds to that
    // history.
    void step(int by) override { position += by; }
    void show() override
    {
        visible = true;
        ++shows;
    }
    void hide() override { visible = false; }
    // Notes whether BusyGuard reported busy at the most recent pump, so a test can check that
    // pumping happens inside a busy section.
    void pump() override
    {
        ++pumps;
        busyAtPump = BusyGuard::isBusy();
    }
    bool isVisible() const override { return visible; }
    QString statusText() const override { return status; }
    void setPopupParent(PopupParent parent) override { parents.push_back(parent); }

    // Starts at "-", the text the real window's label shows before any status is set.
    QString status = QStringLiteral("-");
    std::vector<QString> statusTexts;
    std::vector<int> positions;
    std::vector<PopupParent> parents;
    int maximum = 0;
    int position = 0;
    int shows = 0;
    int pumps = 0;
    bool visible = false;
    bool busyAtPump = false;
};

// Answers the "Related Parameters" dialog and keeps the rows it was shown.
class FakeConfirmer : public ChangeConfirmer
{
public:
    // Each call is stored even when the answer is no; the answer is the accept flag, true unless a
    // test changes it.
    bool ConfirmChanges(const std::vector<ChangeListRow>& rows) override
    {
        shown.push_back(rows);
        return accept;
    }
    bool accept = true;
    std::vector<std::vector<ChangeListRow>> shown;
};

// Drive 1 emptied, a catalogue of one series, and the fake database tables, window and dialog installed.
class ValueFixture : public ::testing::Test
{
protected:
    // Index 1 points drive 1 at the single series added below, which becomes entry 1 of the
    // emptied Series_List.
    void SetUp() override
    {
        record().Series_Index = 1;
        record().Control_Method_Index = 1;
        // The lists are global, so clearing them keeps series and units left by another test from
        // showing up here.
        Series_List.clear();
        Unit_List.clear();
        series = Series_List.add();
        series->SeriesName = QStringLiteral("TEST");
        series->Wizard = 9;
        SetParameterDatabase(&database);
        // ScriptChanges is reset to its default before Window and Dialog are set, so no other
        // field survives from an earlier test.
        ScriptChanges = {};
        ScriptChanges.Window = &window;
        ScriptChanges.Dialog = &dialog;
    }
    void TearDown() override
    {
        Series_List.clear();
        Unit_List.clear();
        // The pointer is cleared because the database member is destroyed with the fixture.
        SetParameterDatabase(nullptr);
        ScriptChanges = {};
    }

    Drive_Prm_Array& record() { return project.record(1); }
    const Drive_Prm_Array& record() const { return project.record(1); }
    Project project;

    // A shown parameter with raw range 0..1000, value 0, unit coefficient 1 and no decimals, that is
    // available in control method 1 at every access level.
    PRM_Rec& addParameter(const QString& constant, int address = 0)
    {
        // Parameters are appended to drive 1, so the first call yields index 1, the second index
        // 2, and so on.
        PRM_Rec& p = *record().Parameters.add();
        p.Constant = constant;
        p.ParamName = QStringLiteral("Name of ") + constant;
        p.Address = address;
        p.Size = 2;
        p.In_Groups = true;
        p.ControlDisp = QStringLiteral("1111");
        // Every value field starts at 0 except MAX at 1000 and UnitCoef, DISPTYPE and DISP at 1.
        p.MIN.Initialise(0);
        p.MAX.Initialise(1000);
        p.VAL.Initialise(0);
        p.PREVAL.Initialise(0);
        p.DEF.Initialise(0);
        p.UnitCoef.Initialise(1);
        p.DISPTYPE.Initialise(1);
        p.DISP.Initialise(1);
        p.Refresh = false;
        return p;
    }
    // Compares addresses, so it finds this very record rather than one with equal content; a
    // record not in drive 1 gives -1.
    int indexOf(const PRM_Rec& p) const
    {
        for (int i = 1; i <= record().Parameter_Count(); ++i)
            if (&record().Parameters[i] == &p)
                return i;
        return -1;
    }
    // Makes p the drive's special parameter with that fixed_id.
    void makeSpecial(PRM_Rec& p, int fixedId)
    {
        p.fixed_id = fixedId;
        // Only the slot whose id in SpecialParameterIds equals fixedId receives p's index; an id
        // not in that list sets p.fixed_id alone. p must already be in drive 1, or -1 is stored.
        for (size_t i = 0; i < Drive_Prm_Array::SpecialParameterIds.size(); ++i)
            if (Drive_Prm_Array::SpecialParameterIds[i] == fixedId)
                record().Special_Parameter[i] = indexOf(p);
    }
    // Gives p a dependency script: a title line and the lines given.
    static void setScript(PRM_Rec& p, const QStringList& lines)
    {
        // The title line comes first and lines are joined with CRLF; with no lines, B1-01 gets
        // "TITLE OF B1-01" followed by one CRLF.
        p.DependScript = QStringLiteral("TITLE OF ") + p.Constant + QStringLiteral("\r\n") +
                         lines.join(QStringLiteral("\r\n"));
        p.Has_Script = true;
    }
    struct Entry
    {
        QString name;
        int value;
        QString controlDisp = QStringLiteral("1111");
    };
    static void setEntries(PRM_Rec& p, const std::vector<Entry>& entries)
    {
        // Entries are numbered from 1 in the given order and Entry_Count is set last to how many
        // were written; an empty vector gives a count of 0.
        int i = 0;
        for (const Entry& e : entries) {
            ++i;
            p.Selection.Entry_Name(i).Initialise(e.name);
            p.Selection.Entry_Value(i).Initialise(e.value);
            p.Selection.Entry_ControlDisp(i).Initialise(e.controlDisp);
        }
        p.Selection.Entry_Count.Initialise(i);
    }

    // The series of drive 1 (factory access value 9); tests add its lists and units.
    Drive_Series_Rec* series = nullptr;
    // Each call appends one entry to the series' list.
    void addModel(int kVAval) { series->Models.add()->kVAval = kVAval; }
    void addControlMethod(int value) { series->Control_Methods.add()->DataValue = value; }
    void addInitMode(int value) { series->Init_Modes.add()->VerMin = value; }
    void addUnit(int id, const QString& name, const QString& unit, double coef, int digits)
    {
        UnitData* u = Unit_List.add();
        u->UnitID = id;
        u->UnitName = name;
        u->Unit = unit;
        u->UnitCoef = coef;
        u->UnitDigit = digits;
    }
    FakeParameterDatabase database;
    FakeStatusWindow window;
    FakeConfirmer dialog;
    bool factoryMode = false;
};
