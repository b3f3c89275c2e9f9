/*
 * Builds a test harness for parameter transfers: a project with one drive record of five
 * parameters, a hand-filled catalogue of two series, a simulated drive reached over a serial link,
 * and recorders that stand in for the status window, identity changes, scan results and the
 * project's signals. SetUp fills the catalogue and the record and routes every register operation
 * the master attempts into attempts. Each test then calls connect with a register map, usually
 * from axDrive, runs a transfer, and compares requests() or onTheWire(), the recorders' vectors
 * and values() with what it expects. Members are constructed in declaration order, so master comes
 * after link and errors, registers after master and project, and transfers after everything it
 * takes by reference. TearDown closes the drive port so the next test opens its own link.
 */
#pragma once

#include "ScriptedCommErrors.h"
#include "datamodel/DriveDatabase.h"
#include "datamodel/Project.h"
#include "datamodel/SeriesCatalogue.h"
#include "drivelink/DriveIdentification.h"
#include "drivelink/DriveIdentityChanges.h"
#include "drivelink/DriveRegisters.h"
#include "drivelink/ModbusMaster.h"
#include "drivelink/ParameterTransfers.h"
#include "drivelink/QtSerialLink.h"
#include "drivelink/ScanResultsView.h"
#include "drivelink/TransferStatus.h"
#include "support/DriveSim.h"
#include "support/DriveSimLink.h"
#include "support/RecordingProgress.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>
#include <vector>

// The project's announcements as calls in order ("enable 0", "rebuilt 1", "values 1", ...).
class RecordingHooks
{
public:
    // Each of the four signals appends one string, with the drive number formatted by
    // std::to_string, so drive 1 rebuilding its record gives "rebuilt 1". The lambdas capture
    // this.
    explicit RecordingHooks(Project& project)
    {
        QObject::connect(&project, &Project::enable_menu_functions,
                         [this](bool enable) { calls.push_back(enable ? "enable 1" : "enable 0"); });
        QObject::connect(&project, &Project::driveRecordRebuilt,
                         [this](int drive) { calls.push_back("rebuilt " + std::to_string(drive)); });
        QObject::connect(&project, &Project::parameterValuesChanged,
                         [this](int drive) { calls.push_back("values " + std::to_string(drive)); });
        QObject::connect(&project, &Project::identityChanged,
                         [this](int drive) { calls.push_back("identity " + std::to_string(drive)); });
    }
    // Kept in the order the signals were emitted, so a test can check both which announcements
    // came and their sequence.
    std::vector<std::string> calls;
};

// The "Data Transfer" window for tests; abortAt sets the abort request when the bar reaches it.
class ScriptedTransferStatus : public TransferStatus
{
public:
    // Clears abort at each start, so an abort triggered in an earlier transfer does not stop the
    // next one; totals and texts collect one entry per start.
    void StartTransferStatus(int total, const QString& text) override
    {
        totals.push_back(total);
        texts.push_back(text);
        abort = false;
        visible = true;
    }
    // Every position is recorded, and abort is raised only when the bar lands exactly on abortAt;
    // with abortAt left at -1, no bar position in these tests matches. With abortAt = 1, the abort
    // is raised as the bar reaches 1 and is seen by the next Abort_Requested call.
    void SetBar(int done) override
    {
        bars.push_back(done);
        if (done == abortAt)
            abort = true;
    }
    // Counting hides lets a test check that the window was closed, and visible must be false after
    // any transfer ends, whether it succeeded or not.
    void HideTransferStatus() override
    {
        visible = false;
        ++hides;
    }
    bool Abort_Requested() const override { return abort; }

    std::vector<int> totals;
    std::vector<QString> texts;
    std::vector<int> bars;
    int hides = 0;
    // -1 means no abort; a test sets the bar position at which the user "presses" abort.
    int abortAt = -1;
    bool abort = false;
    bool visible = false;
};

// Identity changes as calls in order; each answers with its flag and, when given a project, sets
// the record's index as the scripts would.
class RecordedChanges : public DriveIdentityChanges
{
public:
    // Left null, the changes are only recorded; given a project, a successful change also writes
    // the index into that drive's record.
    Project* project = nullptr;
    bool PrepareDriveData(int row) override
    {
        calls.push_back("prepare " + std::to_string(row));
        return prepareOk;
    }
    bool ChangeInitMode(int row, int index) override
    {
        return record("init", row, index, initOk, &Drive_Prm_Array::Init_Mode_Index);
    }
    bool ChangeControlMethod(int row, int index) override
    {
        return record("control", row, index, controlOk, &Drive_Prm_Array::Control_Method_Index);
    }
    bool ChangeDriveModel(int row, int index) override
    {
        return record("model", row, index, modelOk, &Drive_Prm_Array::Model_Index);
    }

    std::vector<std::string> calls;
    bool prepareOk = true, initOk = true, controlOk = true, modelOk = true;

private:
    // The pointer to member chooses which index of the record is set, so the three change methods
    // share one body. For example, ChangeDriveModel(1, 2) with modelOk true appends "model 1 2"
    // and sets Model_Index of record 1 to 2; with the flag false, only the call is recorded and
    // the method returns false.
    bool record(const char* what, int row, int index, bool ok, int Drive_Prm_Array::*field)
    {
        calls.push_back(std::string(what) + " " + std::to_string(row) + " " + std::to_string(index));
        if (ok && project)
            project->record(row).*field = index;
        return ok;
    }
};

// Each shown result is stored as four strings in the order series, version, model, control method.
class RecordedScanResults : public ScanResultsView
{
public:
    void ShowDriveScanResults(const QString& series, const QString& version, const QString& model,
                              const QString& controlMethod) override
    {
        shown.push_back({series, version, model, controlMethod});
    }
    std::vector<std::vector<QString>> shown;
};

// Two series in the catalogue and a drive record of five parameters on a simulated drive.
// Series 1 "AX": identification 0x0100 = 0x1234, version 0x0101 (100, 101), model 0x0102 (kVA 4, 7),
// control method 0x0103 (0 V/f, 2 Vector), initialization mode 0x0104 (0, 1), auto-dependency
// register 0x0105. Series 2 "BX": identification 0x0100 = 0x2222, no control-method or
// initialization-mode register. Parameters P1..P5 at 0x0201..0x0205, value 10 x n, range 0..1000.
class TransferFixture : public ::testing::Test
{
protected:
    // AX is added first, so index 1 of the series list is AX and index 2 is BX. The record's
    // indices of 1 select the first entry of each list: version 100, the 4kW model, V/f (value 0)
    // and the Standard initialization mode. These match what axDrive reports by default, so an
    // unmodified record identifies as the drive that is attached.
    void SetUp() override
    {
        addSeries("AX", "AX-Series", 0x1234, 0x0103, 0x0104);
        addSeries("BX", "BX Compact", 0x2222, 0, 0);
        Drive_Prm_Array& d = record();
        d.Series_Index = 1;
        d.Version_Index = 1;
        d.Model_Index = 1;
        d.Control_Method_Index = 1;
        d.Init_Mode_Index = 1;
        for (int n = 1; n <= 5; ++n) {
            PRM_Rec* p = d.Parameters.add();
            p->Constant = QStringLiteral("P%1").arg(n);
            p->ParamName = QStringLiteral("Setting %1").arg(n);
            // P1 is at 0x0201 and P5 at 0x0205, the same registers that axDrive fills.
            p->Address = 0x0200 + n;
            p->Size = 2;
            p->In_Groups = true;
            // With Dispflg 1 and DISP 1, every parameter is one that write all sends; tests clear
            // one or the other to leave a parameter out. With Changeflg 0, each parameter may be
            // written only while the drive is stopped.
            p->ControlDisp = QStringLiteral("11");
            p->Dispflg = 1;
            p->Changeflg = 0;
            p->DISP.Initialise(1);
            p->MIN.Initialise(0);
            p->MAX.Initialise(1000);
            // The project values are P1 = 10 through P5 = 50, the same as axDrive's defaults and
            // the values parameterWrites expects.
            p->VAL.Initialise(10 * n);
            p->Refresh = false;
        }
        // The run-state monitor is bit 0 of 0x0300. Transfers read it as "r 0300", and axDrive's
        // status argument sets it; a status of 1 makes the drive report that it is running.
        MON_Rec* run = d.Monitors.add();
        run->Address = 0x0300;
        run->BitPosition = 0;
        // Every slot is -1 except slot 5, which names monitor 1.
        d.Status_Monitor.fill(-1);
        d.Status_Monitor[5] = 1;
        // The device name is the series' Display_Name, or an empty string when the record's
        // Series_Index has no catalogue entry; for AX, this gives the "AX-Series" seen in status
        // texts.
        registers.deviceName = [this](const Drive_Prm_Array& r) {
            const Drive_Series_Rec* s = database.Catalogue.Series_List.find(r.Series_Index);
            return s ? s->Display_Name : QString();
        };
        // A settle time of zero means opening the port adds no wait to the tests.
        master.openSettleTime = std::chrono::milliseconds(0);
        // Formats each attempt before it is sent: reads as "r 0101", and every other function as a
        // write, such as "w 0105=0001", with four hex digits each. The 32-byte buffer holds the
        // longest form, which is 11 characters.
        master.attempted = [this](uint8_t function, uint16_t reg, uint16_t data) {
            char text[32];
            if (function == ModbusFrame::ReadHolding)
                std::snprintf(text, sizeof text, "r %04X", reg);
            else
                std::snprintf(text, sizeof text, "w %04X=%04X", reg, data);
            attempts.emplace_back(text);
        };
        // Identification reports its scan results and progress into the recorders, so tests can
        // read them back.
        transfers.scanResults = &scanResults;
        transfers.identificationProgress = &progress;
    }

    // Closing the port here keeps a link opened by one test from carrying over into the next.
    void TearDown() override { master.CloseDrivePort(); }

    Drive_Prm_Array& record() { return project.record(1); }
    const Drive_Prm_Array& record() const { return project.record(1); }

    // Every series shares addresses 0x0100 to 0x0102 for identification, version and model; key is
    // the value the identification register must hold. A control or init address of 0 gives the
    // series no such register, as BX has. Each series gets versions 100 and 101, models of 4 and 7
    // kVA, control methods with values 0 and 2, and init modes 0 and 1, in that order.
    void addSeries(const char* name, const char* display, int key, int control, int init)
    {
        Drive_Series_Rec* s = database.Catalogue.Series_List.add();
        s->SeriesName = QString::fromLatin1(name);
        s->Display_Name = QString::fromLatin1(display);
        s->InvMemoAdr = 0x0100;
        s->InvMemoKey = key;
        s->softwareversion_address = 0x0101;
        s->Invmodel_address = 0x0102;
        s->ctrlmethod_address = control;
        s->Initmode_address = init;
        for (int v : {100, 101}) {
            Inverter_Flash_Version_Rec* r = s->Versions.add();
            r->Version = v;
            r->Version_Text = QStringLiteral("V%1").arg(v);
        }
        for (int kva : {4, 7}) {
            Inverter_Model_Rec* m = s->Models.add();
            m->kVAval = kva;
            m->Model_Text = QStringLiteral("%1kW").arg(kva);
        }
        for (auto [value, text] : {std::pair{0, "V/f"}, std::pair{2, "Vector"}}) {
            Inverter_Control_Method_Rec* c = s->Control_Methods.add();
            c->DataValue = value;
            c->InitName = QString::fromLatin1(text);
        }
        for (auto [value, text] : {std::pair{0, "Standard"}, std::pair{1, "Region B"}}) {
            Inverter_Initmode_Rec* m = s->Init_Modes.add();
            m->VerMin = value;
            m->InitName = QString::fromLatin1(text);
        }
    }

    // The drive's registers: an AX drive (version 100, kVA 4, V/f, standard) unless told otherwise,
    // with the parameters at 10 x n unless values are given.
    static QString axDrive(int key = 0x1234, int version = 100, int kva = 4, int control = 0, int init = 0,
                           std::vector<int> values = {10, 20, 30, 40, 50}, int status = 0)
    {
        // One line per register, as address, value and access. 0x0105 is the read-write
        // auto-dependency register holding 0x0055, the value that a restore writes back. 0x0900
        // and 0x0910 are the read-write registers the transfers write 0 to: the end command and,
        // inside the bracket, the unlock.
        QString map = QStringLiteral("0x0100 %1 ro\n0x0101 %2 ro\n0x0102 %3 ro\n0x0103 %4 ro\n0x0104 %5 ro\n"
                                     "0x0105 0x0055 rw\n0x0300 %6 ro\n0x0900 0 rw\n0x0910 0 rw\n")
                          .arg(key)
                          .arg(version)
                          .arg(kva)
                          .arg(control)
                          .arg(init)
                          .arg(status);
        // Parameter registers are numbered from 0x0201 in four hex digits with leading zeros; n =
        // 2 gives "0x0203 30 rw" for the default values.
        for (size_t n = 0; n < values.size(); ++n)
            map += QStringLiteral("0x%1 %2 rw\n")
                       .arg(0x0201 + static_cast<int>(n), 4, 16, QLatin1Char('0'))
                       .arg(values[n]);
        return map;
    }

    // Starts the drive and puts drive 1 online on it (9600 baud, station 31).
    void connect(const QString& map, const QStringList& options = {})
    {
        // Cleared on every connection, so requests() covers only what was asked after this call,
        // even in tests that reconnect inside a loop.
        attempts.clear();
        // A failed ASSERT here returns only from connect, and the calling test goes on.
        ASSERT_TRUE(sim.startWithMap(map, options));
        CommSettings& c = record().CommSettings;
        PointAtDriveSim(c, sim, 2);
        // Tests that need an offline drive clear this after connect.
        c.Drive_Online = true;
    }

    // The register operations the transfers asked the link for, an attempt each, as "r 0101" and
    // "w 0105=0001". On the wire a read may cover neighbouring registers as well (onTheWire()).
    std::vector<std::string> requests() const { return attempts; }

    // The requests that reached the drive, as "r 0101", "r 0100..2" (a read of two registers) and
    // "w 0105=0001".
    std::vector<std::string> onTheWire() const
    {
        // Function 3 is the Modbus read of holding registers. For reads, the event's value is the
        // register count, and a count of 1 is printed without the "..n" suffix; for writes, value
        // is the data written.
        std::vector<std::string> out;
        for (const DriveSim::Event& e : sim.requests()) {
            char text[32];
            if (e.function == 3 && e.value > 1)
                std::snprintf(text, sizeof text, "r %04X..%d", e.reg, e.value);
            else if (e.function == 3)
                std::snprintf(text, sizeof text, "r %04X", e.reg);
            else
                std::snprintf(text, sizeof text, "w %04X=%04X", e.reg, e.value);
            out.emplace_back(text);
        }
        return out;
    }

    // The reads that identify an AX drive, in order: identification, version, model, control
    // method and initialization mode.
    static std::vector<std::string> identifiedAx()
    {
        return {"r 0100", "r 0101", "r 0102", "r 0103", "r 0104"};
    }
    // a is taken by value, so join builds a new list without touching its arguments.
    static std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    // The project's committed values, as opposed to the drive's column (Compare_Value). Tests use
    // it to show that a write leaves the project's values as they were.
    std::vector<int> values() const
    {
        std::vector<int> out;
        for (int n = 1; n <= record().Parameter_Count(); ++n)
            out.push_back(record().Parameters[n].VAL.Committed);
        return out;
    }

    Project project;
    DriveSim sim;
    QtSerialLink link;
    ScriptedCommErrors errors;
    ModbusMaster master{link, errors};
    // Filled by master.attempted and cleared by connect.
    std::vector<std::string> attempts;
    DriveRegisters registers{master, project.Drive_Net};
    // Tests queue its answers before a transfer and read back the texts and boxes it showed.
    ScriptedPrompter prompter;
    // Not connected: the catalogue is filled by hand, and values are set through its services.
    DriveDatabase database{ProgramFolders{}, prompter};
    ScriptedTransferStatus status;
    RecordedChanges changes;
    RecordedScanResults scanResults;
    RecordingProgress progress;
    RecordingHooks hooks{project};
    ParameterTransfers transfers{project, database, master, registers, status, prompter, changes};
};
