// The setup window connects to the simulated drive of the standard database, read-all fills the
// new project from the drive, and write-all writes an edited project back.
#include "datamodel/DatabaseRecord.h"
#include "datamodel/DriveDatabase.h"
#include "datamodel/ParameterValue.h"
#include "datamodel/Project.h"
#include "datamodel/SeriesCatalogue.h"
#include "drivelink/DriveIdentityChanges.h"
#include "drivelink/DriveRegisters.h"
#include "drivelink/LinkPreferences.h"
#include "drivelink/ModbusMaster.h"
#include "drivelink/ParameterTransfers.h"
#include "drivelink/QtSerialLink.h"
#include "drivelink/ScriptedCommErrors.h"
#include "drivelink/windows/DataTransferDialog.h"
#include "drivelink/windows/DriveSetupDialog.h"
#include "drivelink/windows/ScanResultsDialog.h"
#include "platform/SettingsBackend.h"
#include "support/DriveSim.h"
#include "support/FakeSerialPorts.h"
#include "support/FixtureDatabases.h"
#include "support/ScriptedPrompter.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A parameter the project may take any value of its range for: no list, no script, no identity role.
int plainParameter(const Drive_Prm_Array& d, int after = 0)
{
    // Walks the writable parameters in order and returns the first index above after that
    // qualifies; VAL below MAX keeps VAL + 1 within range, and MIN of at least 0 keeps the value
    // non-negative for the uint16_t writes.
    for (int index : ParameterTransfers::WritableParameters(d)) {
        const PRM_Rec& p = d.Parameters[index];
        if (index > after && !p.Has_Script && p.Selection.Entry_Count.Committed == 0 && p.fixed_id == 0 &&
            p.MIN.Committed >= 0 && p.VAL.Committed < p.MAX.Committed)
            return index;
    }
    // 0 means nothing was found; callers assert a positive index.
    return 0;
}

TEST(EndToEnd, ConnectReadAllAndWriteAllThroughTheWindows)
{
    // The folder starts with no files; QFile::copy fails if the target already exists, so the copy
    // is the only database.
    FixtureProgramFolder folder{FixtureProgramFolder::Files::None};
    const QString database = folder.file(QStringLiteral("PLOX_STD.PLOXDATA"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(CORVANEL_PROGRAM_DIR "/PLOX_STD.PLOXDATA"), database));
    ScriptedPrompter prompter;
    prompter.allowUnqueuedOk = true;
    // The database is opened through the prompter and then keeps it for its own messages.
    ASSERT_EQ(folder.Open(prompter), DatabaseOpenResult::Opened);
    DriveDatabase& drives = folder.database;
    drives.SetPrompter(prompter);

    DriveSim sim;
    // The simulated drive serves the same copied database file.
    ASSERT_TRUE(sim.start({QStringLiteral("--database"), database}));

    QtSerialLink link;
    ScriptedCommErrors errors;
    ModbusMaster master(link, errors);
    // With no settle time, opening the port adds no wait.
    master.openSettleTime = std::chrono::milliseconds(0);
    Project project;
    DatabaseIdentityChanges changes(project, drives, prompter);
    DriveRegisters registers(master, project.Drive_Net);
    // Devices are named from the series list; an unknown series index gives an empty name.
    registers.deviceName = [&drives](const Drive_Prm_Array& d) {
        const Drive_Series_Rec* s = drives.Catalogue.Series_List.find(d.Series_Index);
        return s ? s->Display_Name : QString();
    };
    DataTransferDialog status(nullptr, prompter);
    LinkFlags preferences;
    ScanResultsDialog results(preferences, folder.settings);
    FakeSerialPorts ports;
    DriveSetupDialog setup(project, drives, master, changes, prompter, preferences, folder.settings, ports);
    ParameterTransfers transfers(project, drives, master, registers, status, prompter, changes);
    transfers.scanResults = &results;
    // The results dialog shows for each transfer; the user closes it.
    int resultsShown = 0;
    // A transfer does not go on while the results dialog is open, so this timer polls every 5 ms,
    // closes it and counts each showing.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (results.isVisible()) {
            ++resultsShown;
            results.CloseButton->click();
        }
    });
    closer.start(5);

    // A new project: the setup window scans the drive and goes online.
    QTimer::singleShot(0, &setup, [&] {
        setup.Comport_Selection->setEditText(sim.path());
        setup.Baudrate_Selection->setCurrentIndex(2);
        setup.Comm_Address_Selection->setText(QStringLiteral("31"));
        setup.Transmission_Delay_Comm->setText(QStringLiteral("0"));
        setup.ScanDrive->click();
        if (setup.isVisible())
            setup.CancelButton->click();
    });
    ASSERT_EQ(setup.Change_drive_setup(1, false), DriveSetupResult::RebuildNeeded);
    Drive_Prm_Array& d = project.record(1);
    ASSERT_TRUE(d.CommSettings.Drive_Online);
    // PrepareDriveData loads the drive's parameter list, which plainParameter then searches.
    ASSERT_TRUE(changes.PrepareDriveData(1));
    ASSERT_GT(d.Parameter_Count(), 0);

    // The drive holds a value the project does not know yet.
    const int first = plainParameter(d);
    ASSERT_GT(first, 0);
    // The register is written directly on the drive, bypassing the project, so read-all has a
    // difference to bring in.
    const int driveValue = d.Parameters[first].VAL.Committed + 1;
    ASSERT_EQ(master.WriteDriveRegister(d.CommSettings, static_cast<uint16_t>(d.Parameters[first].Address),
                                        static_cast<uint16_t>(driveValue), QString(), 0),
              LinkResult::Ok);

    // Read-all takes the drive's value into the project, marks the drive modified and hides the
    // status window when done.
    ASSERT_TRUE(transfers.ReadAllParameters(1, 0));
    EXPECT_EQ(d.Parameters[first].VAL.Committed, driveValue);
    EXPECT_TRUE(d.Drive_Modified);
    EXPECT_FALSE(status.isVisible());

    // An edited value goes back to the drive.
    const int second = plainParameter(d, first);
    ASSERT_GT(second, 0);
    const int edited = d.Parameters[second].VAL.Committed + 1;
    ASSERT_EQ(SetParameterValue(drives, d, second, edited, false), SetOk);
    // Answers the overwrite question that WriteAllParameters asks; its text is checked below.
    prompter.answer(Prompter::Yes);
    // Only requests logged after this count show what write-all sent.
    const size_t before = sim.requests().size();
    ASSERT_TRUE(transfers.WriteAllParameters(1, 0));
    EXPECT_EQ(prompter.texts().back(), QStringLiteral("Overwrite ") +
                                           drives.Catalogue.Series_List[d.Series_Index].SeriesName +
                                           QStringLiteral(" parameters?"));
    const std::vector<DriveSim::Event> log = sim.requests();
    ASSERT_GT(log.size(), before);
    // Function 6 is the Modbus single-register write; write-all ends with one to register 0x0900.
    EXPECT_EQ(log.back().function, 6);
    EXPECT_EQ(log.back().reg, 0x0900);
    uint16_t value = 0;
    // Reading the register back confirms that the drive now holds the edited value.
    ASSERT_EQ(master.ReadDriveRegister(d.CommSettings, static_cast<uint16_t>(d.Parameters[second].Address),
                                       value, QString(), 0),
              LinkResult::Ok);
    EXPECT_EQ(value, edited);
    EXPECT_EQ(resultsShown, 2);
    // No communication error was shown during the whole run.
    EXPECT_TRUE(errors.shown.empty());

    // Closes the port while the simulated drive is still running.
    master.CloseDrivePort();
}

} // namespace
