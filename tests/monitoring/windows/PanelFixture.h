/*
 * Fixture that fills drive record 1 of an active project with eight monitors, one alarm and two
 * drive series, and gives the fake reader a matching entry for each monitor. Derived fixtures
 * construct their dialogs as members before SetUp runs, so the dialogs only see this data once a
 * test shows or uses them. waitFor spins the Qt event loop until a condition holds, for tests
 * whose work finishes asynchronously.
 */
#pragma once

#include "datamodel/Project.h"
#include "datamodel/SeriesCatalogue.h"
#include "monitoring/FakeMonitorReader.h"
#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <gtest/gtest.h>

// Drive 1 of the project with a few monitors (three signals, two I/O bits, two fault-history
// monitors and the RUN lamp's monitor), a series list that names it, and a fake link to it.
class PanelFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        project.Project_Active = true;
        Drive_Prm_Array& d = record();
        d.Database_File = QStringLiteral("PLOX_STD.PLOXDATA");
        // Arguments are constant, name, group, display type, minimum, maximum, unit coefficient,
        // digits, unit and address; monitors are appended in order, so this one is monitor 1.
        addMonitor("U1-01", "Output Frequency", 1, 0, 0, 600, 0.1, 1, "Hz", 1);
        addMonitor("U1-02", "Output Current", 1, 0, 0, 2000, 0.1, 1, "A", 2);
        addMonitor("U1-03", "Output Voltage", 1, 0, 0, 480, 1, 0, "V", 3);
        addMonitor("U1-10", "Input Terminal S1", 3, 6, 0, 1, 1, 0, "", 4);
        addMonitor("U1-11", "Output Terminal M1", 4, 6, 0, 1, 1, 0, "", 5);
        addMonitor("U2-01", "Current Fault", 2, 9, 0, 0xFFFF, 1, 0, "", 6);
        addMonitor("U2-02", "Previous Fault", 2, 9, 0, 0xFFFF, 1, 0, "", 7);
        addMonitor("U1-20", "Drive Status", 8, 6, 0, 0xFFFF, 1, 0, "", 8);
        // Only the first status lamp (RUN) has a monitor, number 8 "Drive Status"; -1 leaves the
        // other five without one.
        d.Status_Monitor = {8, -1, -1, -1, -1, -1};
        ALARM_Rec* a = d.Alarms.add();
        *a = {12, QStringLiteral("Overcurrent"), QStringLiteral("oC")};
        // Monitors are indexed from 1. Each reader entry spans 0 to MaxRange times the coefficient
        // and reads 10 times its number; for example, monitor 2 spans 0 to 200 A and reads 20.0.
        for (int m = 1; m <= d.Monitor_Count(); ++m) {
            FakeMonitorReader::Monitor& f =
                reader.add(m, 0, d.Monitors[m].MaxRange * d.Monitors[m].UnitCoef.Committed,
                           d.Monitors[m].UnitDigit.Committed, d.Monitors[m].UnitName, 10.0 * m);
            f.info.Constant = d.Monitors[m].Constant;
        }
        addSeries("TVC", "1010", "5.5kW, 400V, A");
        addSeries("TVH", "1010", "5.5kW, 400V, A"); // another series with the same texts
        // Indices are 1-based, selecting series "TVC" with its only version and model, which the
        // report test expects as "TVC 5.5kW, 400V, A".
        d.Series_Index = 1;
        d.Version_Index = 1;
        d.Model_Index = 1;
        prompter.allowUnqueuedOk = true;
    }

    Drive_Prm_Array& record() { return project.record(1); }

    void addMonitor(const char* constant, const char* name, int group, int dispType, int minimum, int maximum,
                    double coef, int digits, const char* unit, int address)
    {
        MON_Rec* m = record().Monitors.add();
        m->Constant = QString::fromLatin1(constant);
        m->MonName = QString::fromLatin1(name);
        m->GroupID = group;
        m->DispType = dispType;
        m->MinRange = minimum;
        m->MaxRange = maximum;
        m->UnitCoef.Committed = coef;
        m->UnitDigit.Committed = digits;
        m->UnitName = QString::fromLatin1(unit);
        m->Address = address;
    }

    void addSeries(const char* name, const char* version, const char* model)
    {
        Drive_Series_Rec* s = series.add();
        s->SeriesName = QString::fromLatin1(name);
        s->Versions.add()->Version_Text = QString::fromLatin1(version);
        s->Models.add()->Model_Text = QString::fromLatin1(model);
    }

    // Processes events in slices of up to 5 ms until done() holds or the deadline passes. It
    // returns done() once more, so a condition met right at the deadline still counts.
    template <typename Pred> static bool waitFor(Pred done, int ms = 10000)
    {
        QDeadlineTimer deadline(ms);
        while (!done() && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        return done();
    }

    Project project;
    FakeMonitorReader reader;
    ScriptedPrompter prompter;
    RecordList<Drive_Series_Rec> series{100};
};
