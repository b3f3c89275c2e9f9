// The program: one instance per user, the program assembled (see Program), and the orderly and
// the abrupt ends.
#include "app/AppException.h"
#include "app/ProjectRecovery.h"
#include "app/windows/MainWindow.h"
#include "app/windows/Program.h"
#include "app/windows/ProgramApplication.h"
#include "app/windows/ProgramUpdate.h"
#include "datamodel/ProgramFolders.h"
#include "drivelink/QtSerialLink.h"
#include "platform/SettingsBackend.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignals.h"
#include "platform/windows/MessageBoxPrompter.h"

#include <QDir>
#include <QMessageBox>
#include <cstdlib>

int main(int argc, char* argv[])
{
    ProgramApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tervane"));
    QCoreApplication::setApplicationName(QStringLiteral("Corvanel"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Tervane Corvanel"));

    // From here on an exception that reaches the event loop ends the program after a box; a
    // modified project is kept in a recovery file first.
    Program* running = nullptr;
    app.setExceptionHandler([&running](const QString& message) {
        const QString recovery = running && running->project()
                                     ? ProjectRecovery(*running->project(), running->database().Catalogue,
                                                       ProjectRecovery::DefaultFolder())
                                           .keep()
                                     : QString();
        QMessageBox::critical(nullptr, QStringLiteral("Tervane Corvanel"),
                              AppExceptionText(message, recovery));
        std::_Exit(EXIT_FAILURE);
    });

    // One program per user: a later start hands its file over and ends.
    SingleInstance instance(SingleInstance::defaultFolder());
    const QString arguments = SingleInstance::joinArguments(app.arguments().mid(1), QDir::currentPath());
    if (instance.start() == SingleInstance::Role::Second) {
        instance.handOver(arguments);
        return 0;
    }

    // An update install cut short by a crash or a power cut is settled before anything reads the
    // program folder.
    const QString updateData = ProgramUpdate::DefaultDataFolder();
    const ProgramFolders folders = LocateProgramFolders();
    ProgramUpdate::RecoverInterruptedInstall(updateData, folders.ExeFolder);

    // The user's settings file, which every window with stored settings uses.
    QSettingsBackend settingsStore;
    MessageBoxPrompter prompter(QStringLiteral("Tervane Corvanel"));
    QtSerialLink serial;
    QtSerialPortEnumerator serialPorts;
    Program program({settingsStore, prompter, serial, serialPorts, folders, updateData, instance.lockPath()});
    running = &program;
    if (!program.assemble())
        return 0;

    MainWindow& window = *program.mainWindow();
    QObject::connect(&instance, &SingleInstance::received, &window, &MainWindow::queueHandOver);
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &window,
                     &MainWindow::terminationRequested);

    program.show(arguments);
    if (!window.terminated()) // a termination request during the start-up has ended it already
        app.exec();
    return 0;
}
