#pragma once

#include "app/AutoUpdateSettings.h"
#include "app/Preferences.h"
#include "app/UpdateSession.h"
#include "app/windows/MainWindow.h"
#include "app/windows/Program.h"
#include "datamodel/ParameterAccess.h"
#include "datamodel/Project.h"
#include "datamodel/SeriesCatalogue.h"
#include "datamodel/SettingsSection.h"
#include "drivelink/CommSettingsForm.h"
#include "drivelink/QtSerialLink.h"
#include "platform/SettingsBackend.h"
#include "support/DriveSim.h"
#include "support/FakeMailSender.h"
#include "support/FakeSerialLink.h"
#include "support/FakeSerialPorts.h"
#include "support/RecordingDocumentOpener.h"
#include "support/ScriptedPrompter.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <memory>

// Records every modal window that shows while it lives (its objectName, or its class when it has
// none) and closes each one as Escape would; progress windows pass.
class ModalCloser
{
public:
    ModalCloser()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || !w->isVisible() || w == last_ || passed.contains(w->objectName()))
                return;
            last_ = w;
            seen.push_back(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                     : w->objectName());
            if (onModal)
                onModal(w);
            if (!w->isVisible()) { // onModal closed it its own way
            } else if (auto* d = qobject_cast<QDialog*>(w)) {
                d->reject();
            } else {
                w->close();
            }
            last_ = nullptr;
        });
        timer_.start(5);
    }
    ModalCloser(const ModalCloser&) = delete;
    ModalCloser& operator=(const ModalCloser&) = delete;

    std::function<void(QWidget*)> onModal;
    QStringList seen;
    // Progress windows, which a transfer shows and hides itself.
    QStringList passed{QStringLiteral("StatusDlg")};

private:
    QTimer timer_;
    QWidget* last_ = nullptr;
};

// The in-memory store, counting the writes that reach it.
class CountingSettings : public MemorySettingsBackend
{
public:
    bool setValue(const QString& key, const QString& name, const QString& text) override
    {
        ++writes;
        return MemorySettingsBackend::setValue(key, name, text);
    }
    int writes = 0;
};

// The program on a copy of the standard database in a temporary program folder, with an
// in-memory settings store (no disclaimer, the update's first-start page seen, no update check, no
// project information after a load, no scan results dialog), a scripted prompter and a serial link
// of the test's own.
struct ProgramFixture
{
    ProgramFixture()
    {
        // The program folder as the build makes it: the database, the report layouts, the history,
        // the series pictures.
        const QDir built(QStringLiteral(CORVANEL_PROGRAM_DIR));
        for (const QString& name : built.entryList({QStringLiteral("*.PLOXDATA"), QStringLiteral("*.html"),
                                                    QStringLiteral("*.rtf"), QStringLiteral("*.png")},
                                                   QDir::Files))
            QFile::copy(built.filePath(name), programFolder.file(name));
        SettingsSection s(settings);
        s.Path = PreferencesKey;
        s.WriteBool(QStringLiteral("PRG"), QStringLiteral("ShowDisclaimer"), false);
        s.WriteBool(QStringLiteral("PRG"), QStringLiteral("L8"), false);
        s.WriteBool(QStringLiteral("PRG"), QStringLiteral("L12"), false);
        s.WriteString(AutoUpdateSettings::NotificationSection, QStringLiteral("FirstTimeStartID"),
                      UpdateBuild::VersionID);
        s.WriteBool(AutoUpdateSettings::NotificationSection, QStringLiteral("UpdateNotification"), false);
    }

    // Builds the program; false when the database did not open.
    bool assemble()
    {
        program = std::make_unique<Program>(Program::Environment{
            settings, *boxes, *serial, ports, ProgramFolders{programFolder.path(), tempFolder.path()},
            dataFolder.path(), dataFolder.file(QStringLiteral("corvanel.lock")), &opener, &mail});
        return program->assemble();
    }
    // Builds and shows it, as main() does.
    bool start()
    {
        if (!assemble())
            return false;
        program->show(QString());
        return true;
    }

    MainWindow& window() { return *program->mainWindow(); }
    Project& project() { return *program->project(); }

    // Opens a copy of the standard database's smoke project (TVC, software 1010) the way the open
    // command does; true when it is open.
    bool openProject(const QString& name = QStringLiteral("Pump"))
    {
        const QString file = tempFolder.file(name + QStringLiteral(".PLOXProj"));
        QFile::remove(file);
        QFile::copy(QStringLiteral(CORVANEL_SOURCE_DIR "/tests/fixtures/standard-smoke.PLOXProj"), file);
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        window().projects().OpenFile(file);
        return project().Project_Active;
    }

    // The fake link answers as the project's drive would: its identification registers and every
    // parameter and monitor register with the project's values.
    void serveProjectDrive()
    {
        const Drive_Prm_Array& d = project().currentRecord();
        const Drive_Series_Rec& s = program->database().Catalogue.Series_List[d.Series_Index];
        const auto put = [this](int reg, int value) {
            if (reg > 0)
                link.registers[static_cast<uint16_t>(reg)] = static_cast<uint16_t>(value & 0xFFFF);
        };
        for (const PRM_Rec& p : d.Parameters)
            put(p.Address, p.VAL.Committed);
        for (const MON_Rec& m : d.Monitors)
            put(m.Address, 0);
        put(s.InvMemoAdr, s.InvMemoKey);
        put(s.softwareversion_address, s.Versions[d.Version_Index].Version);
        put(s.Invmodel_address, s.Models[d.Model_Index].kVAval);
        if (s.ctrlmethod_address)
            put(s.ctrlmethod_address, s.Control_Methods[d.Control_Method_Index].DataValue);
        if (s.Initmode_address && d.Init_Mode_Index > 0)
            put(s.Initmode_address, s.Init_Modes[d.Init_Mode_Index].VerMin);
        link.station = d.CommSettings.Station_Address;
    }
    // The real serial link, with the stored link settings pointing at the simulated drive's port
    // (station 31, 9600 baud, no transmission delay); call before assemble().
    void useSimulatedDrive(const QString& port)
    {
        serial = &realPort;
        SettingsSection comm(settings);
        comm.Path = CommSettingsKeys::Path;
        comm.WriteString(CommSettingsKeys::Serial, QStringLiteral("DEVICE"), port);
        comm.WriteInteger(CommSettingsKeys::Serial, QStringLiteral("ADDRESS"), 31);
        comm.WriteInteger(CommSettingsKeys::Serial, QStringLiteral("BAUDRATE"), 2);
        comm.WriteInteger(CommSettingsKeys::Serial, QStringLiteral("TRANSMISSION_DELAY"), 0);
    }

    // Starts the simulated drive of the standard database's TVC series (with the faults given) and
    // the program on its port, then builds a project for it the way a new user does: "Read
    // Parameters" with no project scans the stored port, builds the project, goes online and reads.
    // True when the drive is online then.
    bool readFromSimulatedDrive(DriveSim& sim, const QStringList& faults = {})
    {
        QStringList options{QStringLiteral("--database"),
                            programFolder.file(QStringLiteral("PLOX_STD.PLOXDATA")),
                            QStringLiteral("--series"), QStringLiteral("TVC")};
        for (const QString& fault : faults)
            options << QStringLiteral("--fault") << fault;
        if (!sim.start(options))
            return false;
        useSimulatedDrive(sim.path());
        prompter.allowUnqueuedOk = true;
        if (!start())
            return false;
        ModalCloser chooser; // the start-up task chooser, should it show
        window().action(Command::ReadParameters)->trigger();
        return project().Project_Active && project().currentRecord().CommSettings.Drive_Online;
    }

    // A number parameter of the current drive without a list or a script, below its maximum, that the
    // user may edit; 0 when there is none.
    int plainParameter()
    {
        const Drive_Prm_Array& d = project().currentRecord();
        for (int i = 1; i <= d.Parameter_Count(); ++i) {
            const PRM_Rec& p = d.Parameters[i];
            if (p.In_Groups && p.DISP.Committed == 1 && !p.Has_Script &&
                p.Selection.Entry_Count.Committed == 0 && p.EditType % 1000 != 6 &&
                p.VAL.Committed < p.MAX.Committed && IsParameterAccessible(d, i, false))
                return i;
        }
        return 0;
    }

    // As "Connect to Drive / Go Online" leaves it: the serial medium, online.
    void goOnline()
    {
        project().currentRecord().CommSettings.Medium = 0;
        project().setDriveOnline(project().Current_Drive, true);
    }

    TempFolder programFolder;
    TempFolder tempFolder;
    TempFolder dataFolder;
    CountingSettings settings;
    ScriptedPrompter prompter;
    Prompter* boxes = &prompter; // the program's message boxes
    FakeSerialLink link;
    QtSerialLink realPort;
    SerialLink* serial = &link;
    FakeSerialPorts ports;
    RecordingDocumentOpener opener;
    FakeMailSender mail;
    std::unique_ptr<Program> program;
};
