#pragma once

#include "app/AutoUpdateSettings.h"
#include "app/Preferences.h"
#include "app/UpdateSession.h"
#include "app/windows/Program.h"
#include "datamodel/SettingsSection.h"
#include "platform/SettingsBackend.h"
#include "support/FakeMailSender.h"
#include "support/FakeSerialLink.h"
#include "support/FakeSerialPorts.h"
#include "support/RecordingDocumentOpener.h"
#include "support/ScriptedPrompter.h"
#include "support/TempFolder.h"

#include <QFile>
#include <memory>

// The program on a copy of the standard database in a temporary program folder, with an
// in-memory settings store (no disclaimer, the update's first-start page seen, no update check),
// a scripted prompter and a serial link of the test's own.
struct ProgramFixture
{
    ProgramFixture()
    {
        QFile::copy(QStringLiteral(CORVANEL_PROGRAM_DIR "/PLOX_STD.PLOXDATA"),
                    programFolder.file(QStringLiteral("PLOX_STD.PLOXDATA")));
        SettingsSection s(settings);
        s.Path = PreferencesKey;
        s.WriteBool(QStringLiteral("PRG"), QStringLiteral("ShowDisclaimer"), false);
        s.WriteString(AutoUpdateSettings::NotificationSection, QStringLiteral("FirstTimeStartID"),
                      UpdateBuild::VersionID);
        s.WriteBool(AutoUpdateSettings::NotificationSection, QStringLiteral("UpdateNotification"), false);
    }

    // Builds the program; false when the database did not open.
    bool assemble()
    {
        program = std::make_unique<Program>(Program::Environment{
            settings, prompter, link, ports, ProgramFolders{programFolder.path(), tempFolder.path()},
            dataFolder.path(), dataFolder.file(QStringLiteral("corvanel.lock")), &opener, &mail});
        return program->assemble();
    }

    TempFolder programFolder;
    TempFolder tempFolder;
    TempFolder dataFolder;
    MemorySettingsBackend settings;
    ScriptedPrompter prompter;
    FakeSerialLink link;
    FakeSerialPorts ports;
    RecordingDocumentOpener opener;
    FakeMailSender mail;
    std::unique_ptr<Program> program;
};
