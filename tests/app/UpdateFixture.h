#pragma once

#include "app/AutoUpdateSettings.h"
#include "app/NetworkUpdateClient.h"
#include "app/UpdateSession.h"
#include "app/UpdateSignature.h"
#include "app/UpdateStaging.h"
#include "platform/SettingsBackend.h"
#include "support/LocalHttpServer.h"
#include "support/TempFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>

// An update server on loopback with a published update, a program folder, the user's data folder
// and the update set up to use them.
class UpdateWorld
{
public:
    static inline const QString User = QStringLiteral("VNXOKEMXXH_QIJ_SMP");
    static inline const QString Password = QStringLiteral("RENEWS_KQP_MFG");
    // Files offered with `serve` land in this control file's folder, so their names in the control
    // file are relative to it.
    static inline const QString ControlPath = QStringLiteral("update/ZQA/PLOX/PLOX.INF");
    // The old and new databases differ while Welcome is the same on both sides. A check therefore
    // offers only the database.
    static inline const QByteArray OldDatabase = "old database";
    static inline const QByteArray NewDatabase = "new database";
    static inline const QByteArray Welcome = "<p>Welcome</p>";

    // programFolder: a program folder made elsewhere (holding the old files) instead of a new one.
    explicit UpdateWorld(const QString& programFolder = {})
        : programPath(programFolder.isEmpty() ? program.path() : programFolder)
    {
        // `EXPECT` rather than `ASSERT`: a failed listen is recorded but construction continues.
        EXPECT_TRUE(server.listen());
        server.requireBasic(User, Password);
        // Only a fresh program folder is filled. One passed in must already hold the old files.
        if (programFolder.isEmpty())
            writeProgram(program.path());
        serve(QStringLiteral("PLOX_STD.PLOXDATA"), NewDatabase);
        serve(QStringLiteral("help/Welcome.htm"), Welcome);
        serve(QStringLiteral("whatsnew.txt"), "Faster reads.\n");
        serve(QStringLiteral("license.txt"), "Use at your own risk.\n");
        // The extra head adds whatsnew and eula keys naming the two text files served just above.
        publish(QStringLiteral("0.1.0.3"),
                {{QStringLiteral("PLOX_STD.PLOXDATA"), NewDatabase},
                 {QStringLiteral("help/Welcome.htm"), Welcome}},
                "whatsnew=whatsnew.txt\neula=license.txt\n");
        settings.Save_AutoUpdate_Check_Setting(true);
        initialize(Password);
        // This public key pairs with the private key the signing tool and `publishSignedAnyway`
        // use.
        session.publicKey = UpdateSignature::publicKeyFromPem(fixture("test-public.pem"));
        session.timeoutMs = 3000;
    }

    // The program folder's files before the update.
    static void writeProgram(const QString& folder)
    {
        writeFile(folder, QStringLiteral("PLOX_STD.PLOXDATA"), OldDatabase);
        writeFile(folder, QStringLiteral("help/Welcome.htm"), Welcome);
    }

    static QByteArray fixture(const char* name)
    {
        QFile f(QStringLiteral(CORVANEL_SOURCE_DIR "/tests/fixtures/update/") + QString::fromLatin1(name));
        // A missing fixture yields empty bytes rather than a failure.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QString privateKeyFile()
    {
        return QStringLiteral(CORVANEL_SOURCE_DIR "/tests/fixtures/update/test-private.pem");
    }

    static void writeFile(const QString& root, const QString& name, const QByteArray& bytes)
    {
        const QString path = root + QLatin1Char('/') + name;
        // Parent folders are made first so that nested names such as "help/Welcome.htm" can be
        // written.
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        // In a void helper, `ASSERT` returns early on failure, so nothing is written.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // A staged update in the staging folder: the files and their manifest, as a download leaves them.
    static void stage(const QString& staging, const std::vector<std::pair<QString, QByteArray>>& files)
    {
        QString why;
        ASSERT_TRUE(UpdateStaging::makeEmpty(staging, &why)) << why.toStdString();
        std::vector<UpdateFileEntry> entries;
        for (const auto& [name, bytes] : files) {
            writeFile(UpdateStaging::filesFolder(staging), name, bytes);
            // The manifest holds the raw SHA-256 bytes, not hex, as `UpdateFileEntry` expects.
            entries.push_back(
                {name, bytes.size(), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256)});
        }
        ASSERT_TRUE(UpdateStaging::writeManifest(staging, entries, &why));
    }
    static QByteArray readFile(const QString& path)
    {
        QFile f(path);
        // "<missing>" keeps an absent file distinct from an empty one in comparisons.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Every file below a folder with its bytes.
    static std::map<QString, QByteArray> snapshot(const QString& root)
    {
        std::map<QString, QByteArray> files;
        // Hidden files are included so that backups such as ".update-old.corvanel" show up in
        // snapshots.
        QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Keys are relative paths in a sorted map, so two snapshots compare equal regardless
            // of iteration order.
            files[QDir(root).relativeFilePath(path)] = readFile(path);
        }
        return files;
    }

    void initialize(const QString& password)
    {
        session.Initialize_AutoUpdate(UpdateBuild::RegistryPath, UpdateBuild::ProductTitle, User, password,
                                      server.url(ControlPath).toString(), UpdateBuild::VersionID);
    }

    // A file the server offers below the update folder.
    void serve(const QString& name, const QByteArray& bytes)
    {
        writeFile(root.path(), QStringLiteral("update/ZQA/PLOX/") + name, bytes);
    }

    static QByteArray controlFile(const QString& version,
                                  const std::vector<std::pair<QString, QByteArray>>& files,
                                  const QByteArray& extraHead = {})
    {
        // `extraHead` goes after the version line and before any file section, so its keys belong
        // to `[update]`.
        QByteArray text = "[update]\nformat=1\nversion=" + version.toUtf8() + "\n" + extraHead;
        int n = 0;
        for (const auto& [name, bytes] : files)
            text += "[file" + QByteArray::number(++n) + "]\nname=" + name.toUtf8() +
                    "\nsize=" + QByteArray::number(bytes.size()) +
                    "\nsha256=" + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + "\n";
        return text;
    }

    // Publishes a control file signed by the publisher's tool.
    void publish(const QString& version, const std::vector<std::pair<QString, QByteArray>>& files,
                 const QByteArray& extraHead = {})
    {
        serve(QStringLiteral("PLOX.INF"), controlFile(version, files, extraHead));
        const QString path = root.path() + QLatin1Char('/') + ControlPath;
        // The external signing tool must exit with 0; a control file it cannot read would make
        // this fail.
        ASSERT_EQ(QProcess::execute(QStringLiteral(CORVANEL_UPDATESIGN), {privateKeyFile(), path}), 0);
    }
    // Publishes any bytes with a valid signature (the tool refuses a control file it cannot read).
    void publishSignedAnyway(const QByteArray& bytes)
    {
        serve(QStringLiteral("PLOX.INF"), bytes);
        // Signs in-process, so even a malformed control file carries a valid signature.
        serve(QStringLiteral("PLOX.INF.sig"), UpdateSignature::sign(bytes, fixture("test-private.pem")));
    }

    TempFolder root;    // what the server publishes
    TempFolder program; // the program folder (unless one was given)
    QString programPath;
    TempFolder data; // the user's private data folder
    LocalHttpServer server{root.path()};
    MemorySettingsBackend store;
    AutoUpdateSettings settings{store};
    UpdateSession session{settings, programPath, data.path()};
};

// What one client call ended with.
struct UpdateOutcome
{
    enum Kind
    {
        Available,
        NotAvailable,
        Downloaded,
        TextsReady,
        Failed,
        NoAnswer,
    };
    // `NoAnswer` stays when the guard timer ends the wait before any result signal arrives.
    Kind kind = NoAnswer;
    UpdateError code = UpdateError::None;
    QString cause;
    QString whatsNew, license;
};

// Runs one client call and waits (bounded) for its answer.
inline UpdateOutcome RunUpdateStep(UpdateClient& client, const std::function<void()>& call,
                                   int limitMs = 20000)
{
    UpdateOutcome outcome;
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    // The single-shot guard bounds the wait to `limitMs` by quitting the loop.
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The handlers write into `outcome` by reference. They are disconnected before returning so
    // that a later signal never reaches this finished frame.
    auto c1 = QObject::connect(&client, &UpdateClient::checked, &loop, [&](bool available) {
        outcome.kind = available ? UpdateOutcome::Available : UpdateOutcome::NotAvailable;
        loop.quit();
    });
    auto c2 = QObject::connect(&client, &UpdateClient::downloaded, &loop, [&] {
        outcome.kind = UpdateOutcome::Downloaded;
        loop.quit();
    });
    auto c3 =
        QObject::connect(&client, &UpdateClient::textsReady, &loop, [&](const QString& w, const QString& l) {
            outcome.kind = UpdateOutcome::TextsReady;
            outcome.whatsNew = w;
            outcome.license = l;
            loop.quit();
        });
    auto c4 =
        QObject::connect(&client, &UpdateClient::failed, &loop, [&](UpdateError code, const QString& cause) {
            outcome.kind = UpdateOutcome::Failed;
            outcome.code = code;
            outcome.cause = cause;
            loop.quit();
        });
    guard.start(limitMs);
    // The call may emit its result synchronously. The loop is entered only if nothing has arrived
    // yet; otherwise it would wait for the guard.
    call();
    if (outcome.kind == UpdateOutcome::NoAnswer)
        loop.exec();
    for (const auto& c : {c1, c2, c3, c4})
        QObject::disconnect(c);
    return outcome;
}
