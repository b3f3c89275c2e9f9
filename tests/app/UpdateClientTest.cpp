/*
 * Runs the update client against local HTTP servers that UpdateWorld sets up over a served folder,
 * a program folder and a data folder. Each row of the scenario table changes the served files, a
 * server fault, the proxy or the session. The parameterised test then runs the row through the
 * silent start-up check, a check like "Check Now" and a download, comparing kinds, error codes and
 * causes. Servers a row starts beside the update server go into the file-level extraServers, where
 * the row's verify step can reach them, and TearDown empties it. The remaining tests cover
 * credentials, certificate checking, unwritable program folders, cancelling, time-outs,
 * initialisation, an endlessly refusing proxy and HttpTransfer's cut of long turns.
 */
#include "app/UpdateFixture.h"
#include "app/UpdateStaging.h"
#include "app/UpdateStartupCheck.h"
#include "support/PeakMemory.h"
#include "support/RefusingProxy.h"
#include "support/ScriptedPrompter.h"
#include "support/WriteProtection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpSocket>
#include <QThread>
#include <unistd.h>

namespace {

using Kind = UpdateOutcome::Kind;

// What a check or a download should end with. The code defaults to None, and the cause is compared
// only when given.
struct Expected
{
    Kind kind;
    UpdateError code = UpdateError::None;
    const char* cause = nullptr; // the failure's exact cause, where it matters
};

struct Scenario
{
    const char* name;
    std::function<void(UpdateWorld&)> setup;
    Expected check;
    // By default a row whose check finds an update also expects the download to succeed.
    Expected download = {Kind::Downloaded};
    // Plain HTTP on loopback unless the row tests the HTTPS-only transport.
    NetworkUpdateClient::Transport transport = NetworkUpdateClient::Transport::LoopbackHttpForTests;
    // Checked after the scenario, when it says more than its outcome.
    std::function<void(UpdateWorld&)> verify = nullptr;
};

// What a check and a download may add to the program's memory at most, whatever the server or
// the proxy does (the program itself starts at well under 100 MiB, so it stays under 256 MiB).
constexpr qint64 MemoryGrowthBound = 64 * 1024 * 1024;

// The server paths of the control file and of the database file, used to aim a fault at one of
// them.
const QString Inf = QStringLiteral("/update/ZQA/PLOX/PLOX.INF");
const QString Database = QStringLiteral("/update/ZQA/PLOX/PLOX_STD.PLOXDATA");

// A rule that makes the server answer with the given status and, for a redirect, that Location.
LocalHttpServer::Rule status(int code, const QByteArray& location = {})
{
    LocalHttpServer::Rule r;
    r.fault = LocalHttpServer::Fault::Status;
    r.status = code;
    r.location = location;
    return r;
}

LocalHttpServer::Rule fault(LocalHttpServer::Fault f)
{
    LocalHttpServer::Rule r;
    r.fault = f;
    return r;
}

// A header block of headBytes in all, made of lines of lineBytes, to probe the 64 KiB and 8 KiB
// bounds on either side.
LocalHttpServer::Rule largeHead(int headBytes, int lineBytes)
{
    LocalHttpServer::Rule r = fault(LocalHttpServer::Fault::LargeHead);
    r.headBytes = headBytes;
    r.lineBytes = lineBytes;
    return r;
}

// Publishes a signed control file that lists one file under the given name. The check can then
// only fail on the name, not on the signature.
void badName(UpdateWorld& w, const char* name)
{
    w.publishSignedAnyway(
        UpdateWorld::controlFile(QStringLiteral("0.1.0.3"), {{QString::fromLatin1(name), "x"}}));
}

// Servers a scenario starts beside the update server; they live until the scenario ends.
std::vector<std::unique_ptr<LocalHttpServer>> extraServers;
std::unique_ptr<TempFolder> extraFolder;

// Starts another server over the given folder and keeps it in extraServers so it lives until
// TearDown. A failed listen is recorded as a test failure, but the server is still returned.
LocalHttpServer& extraServer(const QString& folder)
{
    extraServers.push_back(std::make_unique<LocalHttpServer>(folder));
    EXPECT_TRUE(extraServers.back()->listen());
    return *extraServers.back();
}

// A second server acting as proxy. It wants proxyuser/proxypass as proxy login and the update
// credentials as a server, and the given login is saved in the proxy settings the client reads.
LocalHttpServer& useProxy(UpdateWorld& w, const QString& user, const QString& password)
{
    LocalHttpServer& proxy = extraServer(w.root.path());
    proxy.requireBasic(UpdateWorld::User, UpdateWorld::Password);
    proxy.actAsProxy(QStringLiteral("proxyuser"), QStringLiteral("proxypass"));
    ProxySettings p;
    p.Use = true;
    p.Address = QStringLiteral("127.0.0.1");
    p.Port = proxy.port();
    p.User = user;
    p.Password = password;
    w.settings.Save_Proxy_settings(p);
    return proxy;
}

LocalHttpServer& proxyWithItsLogin(UpdateWorld& w)
{
    return useProxy(w, QStringLiteral("proxyuser"), QStringLiteral("proxypass"));
}

// A file of the given name listed in a signed control file and published.
void publishName(UpdateWorld& w, const QString& name)
{
    // Serves and lists the same content, so the listed size and hash match the served file.
    w.serve(name, "named");
    w.publish(QStringLiteral("0.1.0.3"), {{name, "named"}});
}

// Sets the running version and publishes another version listing the new database, so the version
// comparison alone decides the outcome.
void publishVersion(UpdateWorld& w, const char* version, const char* running)
{
    w.session.runningVersion = QString::fromLatin1(running);
    w.publish(QString::fromLatin1(version),
              {{QStringLiteral("PLOX_STD.PLOXDATA"), UpdateWorld::NewDatabase}});
}

// The client gave up on an endless answer close to its bound: what the server handed over is at
// most what the client read plus the sockets' buffers.
void tookLittleOf(const LocalHttpServer& server, qint64 bound)
{
    // The bound plus 2 MiB leaves room for what the kernel's socket buffers hold beyond what the
    // client read.
    EXPECT_GT(server.floodBytes, 0) << "the endless answer was sent";
    EXPECT_LT(server.floodBytes, bound + 2 * 1024 * 1024) << "the client stopped reading in time";
}

const char* const ServerMalformed = "the server's answer was malformed";
const char* const ProxyMalformed = "the proxy server's answer was malformed";

// Built once as a static. The instantiation below takes its size for the parameter range and its
// names for test names, so the order here fixes each test's number.
const std::vector<Scenario>& scenarios()
{
    using F = LocalHttpServer::Fault;
    static const std::vector<Scenario> table = {
        {"one file differs", [](UpdateWorld&) {}, {Kind::Available}},
        {"all files current",
         [](UpdateWorld& w) {
             // With the new database already in the program folder, every listed file matches and
             // nothing is offered.
             UpdateWorld::writeFile(w.program.path(), QStringLiteral("PLOX_STD.PLOXDATA"),
                                    UpdateWorld::NewDatabase);
         },
         {Kind::NotAvailable}},
        {"a listed file missing from the program folder",
         [](UpdateWorld& w) {
             // A listed file that the program folder lacks counts as a difference, so the update
             // is offered.
             w.serve(QStringLiteral("extra.txt"), "extra");
             w.publish(QStringLiteral("0.1.0.3"), {{QStringLiteral("extra.txt"), "extra"}});
         },
         {Kind::Available}},
        // Only a newer version is an update; versions of different lengths compare as if padded
        // with zeros.
        {"same version is no update",
         [](UpdateWorld& w) { publishVersion(w, "0.1.0.2", "0.1.0.2"); },
         {Kind::NotAvailable}},
        {"1.2.0 against a running 1.2 is the same",
         [](UpdateWorld& w) { publishVersion(w, "1.2.0", "1.2"); },
         {Kind::NotAvailable}},
        {"1.2.1 against a running 1.2 is newer",
         [](UpdateWorld& w) { publishVersion(w, "1.2.1", "1.2"); },
         {Kind::Available}},
        {"0.1 against a running 0.1.0.2 is older",
         [](UpdateWorld& w) { publishVersion(w, "0.1", "0.1.0.2"); },
         {Kind::Failed, UpdateError::IncorrectSource}},
        {"slow server", [](UpdateWorld& w) { w.server.setFault(Inf, fault(F::Slow)); }, {Kind::Available}},
        {"no server",
         [](UpdateWorld& w) {
             // Initialises the session again with a control-file URL on a loopback port that
             // nothing listens on.
             w.session.Initialize_AutoUpdate(
                 UpdateBuild::RegistryPath, UpdateBuild::ProductTitle, UpdateWorld::User,
                 UpdateWorld::Password,
                 QStringLiteral("http://127.0.0.1:%1/update/ZQA/PLOX/PLOX.INF").arg(ClosedLoopbackPort()),
                 UpdateBuild::VersionID);
         },
         {Kind::Failed, UpdateError::Connection}},
        {"wrong credentials",
         [](UpdateWorld& w) { w.initialize(QStringLiteral("wrong")); },
         {Kind::Failed, UpdateError::Access}},
        {"forbidden",
         [](UpdateWorld& w) { w.server.setFault(Inf, status(403)); },
         {Kind::Failed, UpdateError::Access}},
        {"missing control file",
         [](UpdateWorld& w) { QFile::remove(w.root.file(UpdateWorld::ControlPath)); },
         {Kind::Failed, UpdateError::NotFound}},
        {"server error",
         [](UpdateWorld& w) { w.server.setFault(Inf, status(500)); },
         {Kind::Failed, UpdateError::Post}},
        {"stalled server",
         [](UpdateWorld& w) {
             // A half-second idle time-out makes the stalled server fail quickly.
             w.session.timeoutMs = 500;
             w.server.setFault(Inf, fault(F::Stall));
         },
         {Kind::Failed, UpdateError::Connection}},
        {"endless control file",
         [](UpdateWorld& w) { w.server.setFault(Inf, fault(F::EndlessBody)); },
         {Kind::Failed, UpdateError::IncorrectSource}},
        {"control file with a lying length",
         [](UpdateWorld& w) { w.server.setFault(Inf, fault(F::LyingLength)); },
         {Kind::Failed, UpdateError::Connection}},
        {"missing signature",
         [](UpdateWorld& w) {
             QFile::remove(w.root.file(UpdateWorld::ControlPath + QStringLiteral(".sig")));
         },
         {Kind::Failed, UpdateError::NotFound}},
        {"bad signature",
         [](UpdateWorld& w) {
             // The served control file gets a changed version while the old signature stays, so
             // verification fails.
             QByteArray control = UpdateWorld::readFile(w.root.file(UpdateWorld::ControlPath));
             w.serve(QStringLiteral("PLOX.INF"), control.replace("0.1.0.3", "0.1.0.4"));
         },
         {Kind::Failed, UpdateError::Signature}},
        {"signed by another key",
         [](UpdateWorld& w) { w.session.publicKey = UpdateSignature::BuiltInPublicKey(); },
         {Kind::Failed, UpdateError::Signature}},
        {"malformed control file",
         [](UpdateWorld& w) { w.publishSignedAnyway("[update]\nformat=1\nversion=1\n[file1]\nname=a\n"); },
         {Kind::Failed, UpdateError::IncorrectSource}},
        {"name ../x",
         [](UpdateWorld& w) { badName(w, "../x"); },
         {Kind::Failed, UpdateError::IncorrectSource}},
        {"name /etc/x",
         [](UpdateWorld& w) { badName(w, "/etc/x"); },
         {Kind::Failed, UpdateError::IncorrectSource}},
        {"name a\\b",
         [](UpdateWorld& w) { badName(w, "a\\b"); },
         {Kind::Failed, UpdateError::IncorrectSource}},
        {"name .x", [](UpdateWorld& w) { badName(w, ".x"); }, {Kind::Failed, UpdateError::IncorrectSource}},
        {"name -x", [](UpdateWorld& w) { badName(w, "-x"); }, {Kind::Failed, UpdateError::IncorrectSource}},
        // The installer's temporary and backup names are 12 characters longer, and a name of the
        // file system holds 255.
        {"a 243-character name fits",
         [](UpdateWorld& w) { publishName(w, QString(243, QLatin1Char('n'))); },
         {Kind::Available}},
        {"a 244-character name does not",
         [](UpdateWorld& w) { publishName(w, QString(244, QLatin1Char('n'))); },
         {Kind::Failed, UpdateError::IncorrectSource}},
        {"a 250-character name in a folder does not",
         [](UpdateWorld& w) { publishName(w, QStringLiteral("help/") + QString(250, QLatin1Char('n'))); },
         {Kind::Failed, UpdateError::IncorrectSource}},
        {"older version",
         [](UpdateWorld& w) {
             w.publish(QStringLiteral("0.1.0.1"),
                       {{QStringLiteral("PLOX_STD.PLOXDATA"), UpdateWorld::NewDatabase}});
         },
         {Kind::Failed, UpdateError::IncorrectSource}},
        {"redirect to another origin",
         [](UpdateWorld& w) {
             // The other server has the same files on another port. A 302 to it changes the
             // origin, which the client must refuse before sending it anything.
             LocalHttpServer& other = extraServer(w.root.path());
             w.server.setFault(Inf, status(302, other.url(UpdateWorld::ControlPath).toEncoded()));
         },
         {Kind::Failed, UpdateError::IncorrectSource},
         {},
         NetworkUpdateClient::Transport::LoopbackHttpForTests,
         [](UpdateWorld&) {
             EXPECT_TRUE(extraServers.at(0)->log.empty()) << "nothing reached the other origin";
         }},
        {"redirect to itself, again and again",
         [](UpdateWorld& w) {
             // The redirect points back at the same URL, so it loops; the expected cause shows the
             // client stops after 5 redirects.
             w.server.setFault(Inf, status(302, w.server.url(UpdateWorld::ControlPath).toEncoded()));
         },
         {Kind::Failed, UpdateError::IncorrectSource, "the server redirected PLOX.INF more than 5 times"}},
        {"a chunk size that is no number",
         [](UpdateWorld& w) { w.server.setFault(Inf, fault(F::BadChunkSize)); },
         {Kind::Failed, UpdateError::Connection, ServerMalformed}},
        {"proxy with its login",
         [](UpdateWorld& w) { proxyWithItsLogin(w); },
         {Kind::Available},
         {Kind::Downloaded},
         NetworkUpdateClient::Transport::LoopbackHttpForTests,
         [](UpdateWorld& w) {
             // Every request went to the proxy, never straight to the server.
             EXPECT_TRUE(w.server.log.empty()) << "everything went through the proxy";
             QByteArray lastLogin = "none";
             // The last tunnel or absolute-URI request must carry the proxy login in Basic form.
             for (const LocalHttpServer::Request& r : extraServers.at(0)->log)
                 if (r.method == "CONNECT" || r.target.startsWith("http:"))
                     lastLogin = r.proxyAuthorization;
             EXPECT_EQ(lastLogin, "Basic " + QByteArray("proxyuser:proxypass").toBase64());
         }},
        {"proxy without a login",
         [](UpdateWorld& w) { useProxy(w, QString(), QString()); },
         {Kind::Failed, UpdateError::Access}},
        {"http without the test transport",
         [](UpdateWorld&) {},
         {Kind::Failed, UpdateError::IncorrectSource},
         {},
         NetworkUpdateClient::Transport::HttpsOnly,
         [](UpdateWorld& w) { EXPECT_TRUE(w.server.log.empty()) << "refused before connecting"; }},
        {"file with another SHA-256",
         [](UpdateWorld& w) { w.serve(QStringLiteral("PLOX_STD.PLOXDATA"), "NEW DATABASE"); },
         {Kind::Available},
         {Kind::Failed, UpdateError::Signature}},
        {"file longer than listed",
         [](UpdateWorld& w) { w.serve(QStringLiteral("PLOX_STD.PLOXDATA"), UpdateWorld::NewDatabase + "!"); },
         {Kind::Available},
         {Kind::Failed, UpdateError::IncorrectSource}},
        {"file shorter than listed",
         [](UpdateWorld& w) { w.serve(QStringLiteral("PLOX_STD.PLOXDATA"), "new"); },
         {Kind::Available},
         {Kind::Failed, UpdateError::IncorrectSource}},
        {"file missing on the server",
         [](UpdateWorld& w) {
             // The check still lists the database, but the download then finds it missing.
             QFile::remove(w.root.file(QStringLiteral("update/ZQA/PLOX/PLOX_STD.PLOXDATA")));
         },
         {Kind::Available},
         {Kind::Failed, UpdateError::NotFound}},
        {"file download stalls",
         [](UpdateWorld& w) {
             // A half-second idle time-out makes the stalled download fail quickly.
             w.session.timeoutMs = 500;
             w.server.setFault(Database, fault(F::Stall));
         },
         {Kind::Available},
         {Kind::Failed, UpdateError::Connection}},
        {"file with a lying length",
         [](UpdateWorld& w) { w.server.setFault(Database, fault(F::LyingLength)); },
         {Kind::Available},
         {Kind::Failed, UpdateError::IncorrectSource}},
        {"endless file",
         [](UpdateWorld& w) { w.server.setFault(Database, fault(F::EndlessBody)); },
         {Kind::Available},
         {Kind::Failed, UpdateError::IncorrectSource},
         NetworkUpdateClient::Transport::LoopbackHttpForTests,
         [](UpdateWorld& w) { tookLittleOf(w.server, UpdateWorld::NewDatabase.size()); }},
        {"endless file listed at 1 MiB",
         [](UpdateWorld& w) {
             // A 1 MiB file is listed but served without end, so the client must stop near 1 MiB
             // plus what the buffers hold.
             const QByteArray big(1024 * 1024, 'b');
             w.serve(QStringLiteral("PLOX_STD.PLOXDATA"), big);
             w.publish(QStringLiteral("0.1.0.3"), {{QStringLiteral("PLOX_STD.PLOXDATA"), big}});
             w.server.setFault(Database, fault(F::EndlessBody));
         },
         {Kind::Available},
         {Kind::Failed, UpdateError::IncorrectSource},
         NetworkUpdateClient::Transport::LoopbackHttpForTests,
         [](UpdateWorld& w) { tookLittleOf(w.server, 1024 * 1024); }},

        // Header blocks are bounded before any signature is looked at: 64 KiB in all, 8 KiB a line.
        {"a header block of 64 KiB",
         [](UpdateWorld& w) { w.server.setFault(Inf, largeHead(64 * 1024, 1024)); },
         {Kind::Available}},
        {"a header block of 64 KiB and a byte",
         [](UpdateWorld& w) { w.server.setFault(Inf, largeHead(64 * 1024 + 1, 1024)); },
         {Kind::Failed, UpdateError::Connection, ServerMalformed}},
        {"a header line of 8 KiB",
         [](UpdateWorld& w) { w.server.setFault(Inf, largeHead(20000, 8192)); },
         {Kind::Available}},
        {"a header line of 8 KiB and a byte",
         [](UpdateWorld& w) { w.server.setFault(Inf, largeHead(20000, 8193)); },
         {Kind::Failed, UpdateError::Connection, ServerMalformed}},
        {"endless headers",
         [](UpdateWorld& w) { w.server.setFault(Inf, fault(F::EndlessHeaders)); },
         {Kind::Failed, UpdateError::Connection, ServerMalformed},
         {},
         NetworkUpdateClient::Transport::LoopbackHttpForTests,
         [](UpdateWorld& w) { tookLittleOf(w.server, 64 * 1024); }},
        {"a header line without end",
         [](UpdateWorld& w) { w.server.setFault(Inf, fault(F::EndlessHeaderLine)); },
         {Kind::Failed, UpdateError::Connection, ServerMalformed},
         {},
         NetworkUpdateClient::Transport::LoopbackHttpForTests,
         [](UpdateWorld& w) { tookLittleOf(w.server, 64 * 1024); }},
        {"endless headers of a listed file",
         [](UpdateWorld& w) { w.server.setFault(Database, fault(F::EndlessHeaders)); },
         {Kind::Available},
         {Kind::Failed, UpdateError::Connection, ServerMalformed},
         NetworkUpdateClient::Transport::LoopbackHttpForTests,
         [](UpdateWorld& w) { tookLittleOf(w.server, 64 * 1024); }},
        {"proxy answering with endless headers",
         [](UpdateWorld& w) { proxyWithItsLogin(w).setProxyFault(fault(F::EndlessHeaders)); },
         {Kind::Failed, UpdateError::Connection, ProxyMalformed},
         {},
         NetworkUpdateClient::Transport::LoopbackHttpForTests,
         [](UpdateWorld&) { tookLittleOf(*extraServers.at(0), 64 * 1024); }},
        {"proxy answering with a header line without end",
         [](UpdateWorld& w) { proxyWithItsLogin(w).setProxyFault(fault(F::EndlessHeaderLine)); },
         {Kind::Failed, UpdateError::Connection, ProxyMalformed},
         {},
         NetworkUpdateClient::Transport::LoopbackHttpForTests,
         [](UpdateWorld&) { tookLittleOf(*extraServers.at(0), 64 * 1024); }},

        // Each call has a deadline however slowly the bytes keep coming.
        {"control file dripping past the check's deadline",
         [](UpdateWorld& w) {
             // checkDeadlineMs bounds the whole check, unlike the idle time-out. A piece every 250
             // ms keeps the connection alive, yet 600 ms pass before the file could end.
             w.session.checkDeadlineMs = 600;
             LocalHttpServer::Rule drip = fault(F::Slow);
             drip.delayMs = 250; // the whole file would take 2 s, no gap is near the idle time-out
             w.server.setFault(Inf, drip);
         },
         {Kind::Failed, UpdateError::Connection, "the update server did not finish within 0.6 seconds"}},
        {"a listed file dripping past the download's deadline",
         [](UpdateWorld& w) {
             // The same bound on a download, through downloadDeadlineMs.
             w.session.downloadDeadlineMs = 600;
             LocalHttpServer::Rule drip = fault(F::Slow);
             drip.delayMs = 250;
             w.server.setFault(Database, drip);
         },
         {Kind::Available},
         {Kind::Failed, UpdateError::Connection, "the update server did not finish within 0.6 seconds"}},
    };
    return table;
}

// The silent check as the program makes it at start-up, with a client of its own; no box ever.
std::optional<bool> RunStartupCheck(UpdateWorld& w, NetworkUpdateClient::Transport transport)
{
    // A client of its own, as the program makes at start-up, apart from the client the scenario
    // checks with next.
    NetworkUpdateClient own(w.session.Transfer_Settings(), transport);
    ScriptedPrompter prompter;
    UpdateStartupCheck startup(w.session, own, prompter);
    std::optional<bool> result;
    // The first connection stores the result and the second quits the loop. exec runs only if
    // finished has not come already during start, because a quit before exec would be lost.
    QObject::connect(&startup, &UpdateStartupCheck::finished, [&](bool a) { result = a; });
    QEventLoop loop;
    QObject::connect(&startup, &UpdateStartupCheck::finished, &loop, &QEventLoop::quit);
    startup.start(nullptr);
    if (!result)
        loop.exec();
    // The start-up check must stay silent whatever the scenario does.
    EXPECT_TRUE(prompter.boxes.empty());
    return result;
}

// Puts kind, code and cause into one line for failure messages.
std::string describe(const UpdateOutcome& o)
{
    return "kind " + std::to_string(int(o.kind)) + " code " + std::to_string(int(o.code)) + " (" +
           o.cause.toStdString() + ")";
}

// Indexed by a position in scenarios(); TearDown empties extraServers so one row's servers never
// outlive it.
class UpdateScenario : public ::testing::TestWithParam<size_t>
{
protected:
    void TearDown() override { extraServers.clear(); }
};

} // namespace

// Each scenario through the silent start-up check, a check as "Check Now" makes it, and the
// download: what each ends with, that the program folder never changes, and that nothing staged
// is left after a failure.
TEST_P(UpdateScenario, CheckStartupCheckAndDownload)
{
    const Scenario& s = scenarios()[GetParam()];
    SCOPED_TRACE(s.name);
    // Resets the peak, so the memory bound measures this row alone.
    PeakMemory::reset();
    const qint64 memoryBefore = PeakMemory::residentBytes();
    UpdateWorld w;
    s.setup(w);
    // The program folder is snapshotted before anything runs and compared at the end.
    const auto before = UpdateWorld::snapshot(w.program.path());

    // The start-up check: the same answer, never a box.
    const std::optional<bool> atStart = RunStartupCheck(w, s.transport);
    ASSERT_TRUE(atStart.has_value());
    // The start-up check answers true exactly when the row's check expects Available, and it sets
    // Update_Available to match.
    EXPECT_EQ(*atStart, s.check.kind == Kind::Available);
    EXPECT_EQ(w.session.Update_Available, s.check.kind == Kind::Available);

    // Clears the start-up check's requests, so verify steps judge only the check and the download.
    w.server.log.clear();
    NetworkUpdateClient client(w.session.Transfer_Settings(), s.transport);
    const UpdateOutcome checked = RunUpdateStep(client, [&] { client.check(); });
    EXPECT_EQ(checked.kind, s.check.kind) << describe(checked);
    EXPECT_EQ(checked.code, s.check.code) << describe(checked);
    // Every failure must carry a cause, whether or not the row names it.
    if (checked.kind == Kind::Failed) {
        EXPECT_FALSE(checked.cause.isEmpty());
    }
    if (s.check.cause) {
        EXPECT_EQ(checked.cause, QString::fromLatin1(s.check.cause));
    }

    if (checked.kind == Kind::Available) {
        // An Available answer must come with at least one file, and the download asks for every
        // file offered.
        ASSERT_FALSE(client.filesToUpdate().empty());
        QStringList names;
        for (const UpdateFileEntry& f : client.filesToUpdate())
            names << f.name;
        std::vector<std::tuple<QString, qint64, qint64>> progress;
        // Records every progress report, so each position can be checked against the listed size
        // and the last report checked for completeness.
        QObject::connect(
            &client, &UpdateClient::fileProgress,
            [&](const QString& n, qint64 size, qint64 pos) { progress.emplace_back(n, size, pos); });
        const UpdateOutcome downloaded = RunUpdateStep(client, [&] { client.download(names); });
        EXPECT_EQ(downloaded.kind, s.download.kind) << describe(downloaded);
        EXPECT_EQ(downloaded.code, s.download.code) << describe(downloaded);
        if (s.download.cause) {
            EXPECT_EQ(downloaded.cause, QString::fromLatin1(s.download.cause));
        }
        for (const auto& [name, size, position] : progress)
            EXPECT_LE(position, size) << name.toStdString() << ": never more than the listed size";
        if (downloaded.kind == Kind::Downloaded) {
            std::vector<UpdateFileEntry> staged;
            QString why;
            // The staging folder's manifest must list exactly the files downloaded.
            EXPECT_TRUE(UpdateStaging::readManifest(client.stagingFolder(), &staged, &why))
                << why.toStdString();
            EXPECT_EQ(staged.size(), size_t(names.size()));
            ASSERT_FALSE(progress.empty());
            EXPECT_EQ(std::get<1>(progress.back()), std::get<2>(progress.back())) << "the bar ends full";
            // Staging goes under the data folder, leaving the program folder untouched.
            EXPECT_TRUE(client.stagingFolder().startsWith(w.data.path()));
        } else {
            EXPECT_FALSE(QFileInfo::exists(client.stagingFolder()))
                << "a failed download leaves nothing staged";
        }
    }
    EXPECT_EQ(UpdateWorld::snapshot(w.program.path()), before) << "the program folder is never touched";
    if (s.verify)
        s.verify(w);
    // Growth is measured from the resident size before the row to the peak during it.
    EXPECT_LT(PeakMemory::peakBytes() - memoryBefore, MemoryGrowthBound) << "memory the scenario took";
}

// Test names are the index and the scenario name with every non-alphanumeric character turned into
// "_", for example "5_1_2_1_against_a_running_1_2_is_newer".
INSTANTIATE_TEST_SUITE_P(Update, UpdateScenario, ::testing::Range(size_t(0), scenarios().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             std::string name = std::to_string(info.param) + "_";
                             for (const char* c = scenarios()[info.param].name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST(UpdateClient, CredentialsGoOnlyToTheServerAndTheTextsArrive)
{
    UpdateWorld w;
    NetworkUpdateClient client(w.session.Transfer_Settings(),
                               NetworkUpdateClient::Transport::LoopbackHttpForTests);
    ASSERT_EQ(RunUpdateStep(client, [&] { client.check(); }).kind, Kind::Available);
    const UpdateOutcome texts = RunUpdateStep(client, [&] { client.fetchTexts(); });
    ASSERT_EQ(texts.kind, Kind::TextsReady) << describe(texts);
    EXPECT_EQ(texts.whatsNew, QStringLiteral("Faster reads.\n"));
    EXPECT_EQ(texts.license, QStringLiteral("Use at your own risk.\n"));
    // A check followed by fetchTexts asks for exactly four paths, in this order: the control file,
    // its signature and the two text files.
    ASSERT_EQ(w.server.paths(),
              (QStringList{Inf, Inf + QStringLiteral(".sig"), QStringLiteral("/update/ZQA/PLOX/whatsnew.txt"),
                           QStringLiteral("/update/ZQA/PLOX/license.txt")}));
    for (const auto& r : w.server.log) {
        // Every request carried the update login and the client's user agent.
        EXPECT_EQ(r.authorization,
                  "Basic " + (UpdateWorld::User + ':' + UpdateWorld::Password).toUtf8().toBase64());
        EXPECT_EQ(r.userAgent, NetworkUpdateClient::userAgent().toUtf8());
    }

    // A redirect to another port never reaches it, so the credentials stay with the server.
    LocalHttpServer other(w.root.path());
    ASSERT_TRUE(other.listen());
    // A redirect to another port is another origin, so the check ends as IncorrectSource and the
    // other server logs nothing.
    w.server.setFault(Inf, status(302, other.url(UpdateWorld::ControlPath).toEncoded()));
    EXPECT_EQ(RunUpdateStep(client, [&] { client.check(); }).code, UpdateError::IncorrectSource);
    EXPECT_TRUE(other.log.empty());

    // Only the files asked for are fetched, and only those the check offered.
    w.server.clearFaults();
    ASSERT_EQ(RunUpdateStep(client, [&] { client.check(); }).kind, Kind::Available);
    // A file the check did not offer is refused with Other.
    EXPECT_EQ(RunUpdateStep(client, [&] { client.download({QStringLiteral("help/Welcome.htm")}); }).code,
              UpdateError::Other);
}

// The transfer checks the server's certificate: a server that names itself correctly but whose
// certificate no trusted authority signed gets no request, and the check ends as a failed
// connection (a client that skipped the check would read the server's page and fail otherwise).
TEST(UpdateClient, AServerWhoseCertificateNoAuthoritySignedIsRefused)
{
    TempFolder tls;
    ASSERT_EQ(QProcess::execute(QStringLiteral("openssl"),
                                {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                                 QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                                 QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                                 QStringLiteral("-keyout"), tls.file(QStringLiteral("key.pem")),
                                 QStringLiteral("-out"), tls.file(QStringLiteral("cert.pem")),
                                 QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                                 QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                                 QStringLiteral("-days"), QStringLiteral("2")}),
              0);
    // A free loopback port for the openssl server; the test stops if none came back.
    const quint16 port = ClosedLoopbackPort();
    ASSERT_NE(port, 0);
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QStringLiteral("openssl"),
                 {QStringLiteral("s_server"), QStringLiteral("-accept"),
                  QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("-cert"),
                  tls.file(QStringLiteral("cert.pem")), QStringLiteral("-key"),
                  tls.file(QStringLiteral("key.pem")), QStringLiteral("-www"), QStringLiteral("-quiet")});
    ASSERT_TRUE(server.waitForStarted());
    bool listening = false;
    // Polls up to 100 times, with a 100 ms connect and a 50 ms pause, until the server accepts
    // connections.
    for (int i = 0; i < 100 && !listening; ++i) {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, port);
        listening = s.waitForConnected(100);
        if (!listening)
            QThread::msleep(50);
    }
    ASSERT_TRUE(listening) << "openssl s_server did not start";

    UpdateWorld w;
    UpdateServerSettings settings = w.session.Transfer_Settings();
    // Aims the control file at the openssl server over https, using the HTTPS-only transport.
    settings.controlFile = QUrl(QStringLiteral("https://127.0.0.1:%1").arg(port) + Inf);
    NetworkUpdateClient client(settings, NetworkUpdateClient::Transport::HttpsOnly);
    const UpdateOutcome o = RunUpdateStep(client, [&] { client.check(); });
    EXPECT_EQ(o.kind, Kind::Failed) << describe(o);
    EXPECT_EQ(o.code, UpdateError::Connection) << describe(o);
    // Kills the server and waits so no process outlives the test.
    server.kill();
    server.waitForFinished();
}

namespace {

// What a user who cannot write the program folder meets: the update is found, at start-up and by
// a check, with the reason it cannot be installed, and nothing is downloaded.
void expectFoundButNotDownloaded(UpdateWorld& w)
{
    // The reason names the program folder's path.
    const QString blocker = QStringLiteral("the program folder %1 cannot be written").arg(w.programPath);
    EXPECT_EQ(RunStartupCheck(w, NetworkUpdateClient::Transport::LoopbackHttpForTests), true);
    EXPECT_EQ(w.session.Install_Blocker, blocker) << "the status bar's label only";

    NetworkUpdateClient client(w.session.Transfer_Settings(),
                               NetworkUpdateClient::Transport::LoopbackHttpForTests);
    ASSERT_EQ(RunUpdateStep(client, [&] { client.check(); }).kind, Kind::Available);
    EXPECT_EQ(client.installBlocker(), blocker);
    // Clears the log so the download can be shown to send no request.
    w.server.log.clear();
    const UpdateOutcome o =
        RunUpdateStep(client, [&] { client.download({QStringLiteral("PLOX_STD.PLOXDATA")}); });
    // The download is refused with FileReplace, and no staging folder is made.
    EXPECT_EQ(o.code, UpdateError::FileReplace) << describe(o);
    EXPECT_TRUE(w.server.log.empty()) << "nothing is downloaded that cannot be installed";
    EXPECT_FALSE(QFileInfo::exists(client.stagingFolder()));
}

} // namespace

// An installed program: its folder belongs to someone else. The real check runs as a user who may
// not write there: a protected folder for this user and, when the test runs as root (who may write
// anywhere), this test again as "nobody" against a folder of root's.
TEST(UpdateClient, AnUpdateTheUserCannotInstallIsFoundButNotDownloaded)
{
    // When this variable is set, this process is the child started below as another user. It tests
    // the folder it was given and returns.
    const QString foreign = qEnvironmentVariable("CORVANEL_TEST_FOREIGN_PROGRAM_FOLDER");
    if (!foreign.isEmpty()) {
        UpdateWorld w(foreign);
        expectFoundButNotDownloaded(w);
        return;
    }
    {
        UpdateWorld w;
        // WriteProtection makes the folder unwritable for this user where it can. When it cannot,
        // active() is false and that part is skipped.
        WriteProtection locked(w.programPath);
        if (locked.active()) {
            SCOPED_TRACE("a protected folder");
            expectFoundButNotDownloaded(w);
        }
    }
    // Only root can start the child as another user.
    if (::geteuid() != 0)
        return;
    TempFolder installed;
    UpdateWorld::writeProgram(installed.path());
    // Owner may read, write and enter; group and others may only read and enter. The folder
    // belongs to root, so the child can see it but not write to it.
    QFile::setPermissions(installed.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                QFile::ExeOther);
    // The child reruns only this test, through a gtest filter built from the current test's suite
    // and name.
    const ::testing::TestInfo* self = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess asNobody;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CORVANEL_TEST_FOREIGN_PROGRAM_FOLDER"), installed.path());
    asNobody.setProcessEnvironment(environment);
    asNobody.setProcessChannelMode(QProcess::MergedChannels);
    // setpriv runs the test binary with the real and effective user and group set to 65534 and no
    // supplementary groups.
    asNobody.start(QStringLiteral("setpriv"),
                   {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                    QStringLiteral("--clear-groups"), QStringLiteral("--"),
                    QCoreApplication::applicationFilePath(),
                    QStringLiteral("--gtest_filter=%1.%2")
                        .arg(QLatin1String(self->test_suite_name()), QLatin1String(self->name()))});
    if (!asNobody.waitForStarted())
        GTEST_SKIP() << "setpriv is not installed";
    ASSERT_TRUE(asNobody.waitForFinished(60000));
    EXPECT_EQ(asNobody.exitCode(), 0) << asNobody.readAll().toStdString();
    // The installed folder's snapshot must still have two entries after the child ran.
    EXPECT_EQ(UpdateWorld::snapshot(installed.path()).size(), 2u);
}

TEST(UpdateClient, CancelStopsWithoutASignalAndRemovesTheStaging)
{
    UpdateWorld w;
    // Pieces come 200 ms apart, leaving time to cancel after the first one.
    LocalHttpServer::Rule slow = fault(LocalHttpServer::Fault::Slow);
    slow.delayMs = 200;
    w.server.setFault(Database, slow);
    NetworkUpdateClient client(w.session.Transfer_Settings(),
                               NetworkUpdateClient::Transport::LoopbackHttpForTests);
    ASSERT_EQ(RunUpdateStep(client, [&] { client.check(); }).kind, Kind::Available);
    // Cancels on the first report with bytes received.
    QObject::connect(&client, &UpdateClient::fileProgress, [&](const QString&, qint64, qint64 pos) {
        if (pos > 0)
            client.cancel();
    });
    // A cancelled download sends no outcome signal, so the step ends as NoAnswer once its 1500
    // limit passes.
    const UpdateOutcome o = RunUpdateStep(
        client, [&] { client.download({QStringLiteral("PLOX_STD.PLOXDATA")}); }, 1500);
    EXPECT_EQ(o.kind, Kind::NoAnswer);
    EXPECT_FALSE(QFileInfo::exists(client.stagingFolder()));
    // The client is free again.
    EXPECT_EQ(RunUpdateStep(client, [&] { client.check(); }).kind, Kind::Available);
}

TEST(UpdateClient, StartupCheckGivesUpAfterItsTimeOut)
{
    UpdateWorld w;
    // A one-minute session time-out, so only the start-up check's own 300 ms time-out can end the
    // wait.
    w.session.timeoutMs = 60000;
    w.server.setFault(Inf, fault(LocalHttpServer::Fault::Stall));
    NetworkUpdateClient client(w.session.Transfer_Settings(),
                               NetworkUpdateClient::Transport::LoopbackHttpForTests);
    ScriptedPrompter prompter;
    UpdateStartupCheck startup(w.session, client, prompter);
    startup.setTimeoutMs(300);
    std::optional<bool> result;
    QEventLoop loop;
    QObject::connect(&startup, &UpdateStartupCheck::finished, [&](bool a) {
        result = a;
        loop.quit();
    });
    // Ends the loop after 10 seconds if finished never comes, so the test cannot hang.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    startup.start(nullptr);
    // start returns at once, and the check goes on in the background.
    EXPECT_TRUE(startup.running()) << "the start goes on while the server is asked";
    loop.exec();
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(*result);
    EXPECT_TRUE(prompter.boxes.empty());
}

TEST(UpdateClient, StartupCheckFirstStartAndSwitchedOff)
{
    UpdateWorld w;
    NetworkUpdateClient client(w.session.Transfer_Settings(),
                               NetworkUpdateClient::Transport::LoopbackHttpForTests);
    ScriptedPrompter prompter;
    std::vector<bool> results;

    // Not set up: the box, no check.
    UpdateSession unset(w.settings, w.program.path(), w.data.path());
    UpdateStartupCheck notInitialized(unset, client, prompter);
    QObject::connect(&notInitialized, &UpdateStartupCheck::finished, [&](bool a) { results.push_back(a); });
    // Lets that box be answered with Ok without a queued answer.
    prompter.allowUnqueuedOk = true;
    notInitialized.start([] { ADD_FAILURE() << "no first-start page"; });
    EXPECT_EQ(prompter.texts(), std::vector<QString>{QStringLiteral("Automatic Update Not Initialized!")});

    // First start of this version with the check off (an empty store): the page, then no check.
    MemorySettingsBackend fresh;
    AutoUpdateSettings freshSettings(fresh);
    UpdateSession session(freshSettings, w.program.path(), w.data.path());
    session.Initialize_AutoUpdate(UpdateBuild::RegistryPath, UpdateBuild::ProductTitle, UpdateWorld::User,
                                  UpdateWorld::Password, w.server.url(UpdateWorld::ControlPath).toString(),
                                  UpdateBuild::VersionID);
    ASSERT_TRUE(session.Update_Initialized);
    // An empty store reads as a first start, with the start-up check off.
    EXPECT_TRUE(freshSettings.First_Start);
    EXPECT_FALSE(freshSettings.Check_On_Startup);
    UpdateStartupCheck startup(session, client, prompter);
    QObject::connect(&startup, &UpdateStartupCheck::finished, [&](bool a) { results.push_back(a); });
    int pages = 0;
    w.server.log.clear();
    // The first-start page runs once. results then holds false from both start-up checks, and the
    // server saw no request.
    startup.start([&] { ++pages; });
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(results, (std::vector<bool>{false, false}));
    EXPECT_TRUE(w.server.log.empty());
}

TEST(UpdateSession, InitializationNeedsAllSixTextsAndTheDatabaseMayNameItsControlFile)
{
    UpdateWorld w;
    const QString url = w.server.url(UpdateWorld::ControlPath).toString();
    const QString six[6] = {
        UpdateBuild::RegistryPath, UpdateBuild::ProductTitle, UpdateWorld::User, UpdateWorld::Password, url,
        UpdateBuild::VersionID};
    // Blanks each of the six arguments in turn; any single empty one leaves the session
    // uninitialised.
    for (int blank = 0; blank < 6; ++blank) {
        QString args[6];
        std::copy(std::begin(six), std::end(six), args);
        args[blank].clear();
        UpdateSession s(w.settings, w.program.path(), w.data.path());
        s.Initialize_AutoUpdate(args[0], args[1], args[2], args[3], args[4], args[5]);
        EXPECT_FALSE(s.Update_Initialized) << blank;
    }
    UpdateSession s(w.settings, w.program.path(), w.data.path());
    s.Initialize_AutoUpdate(six[0], six[1], six[2], six[3], six[4], six[5]);
    EXPECT_TRUE(s.Update_Initialized);
    // Initialising again with an unusable address clears the flag once more.
    s.Initialize_AutoUpdate(six[0], six[1], six[2], six[3], QStringLiteral("not an address"), six[5]);
    EXPECT_FALSE(s.Update_Initialized);

    const struct
    {
        const char* name;
        const char* url;
    } cases[] = {
        {"PLOX.INF", "https://u.example/update/ZQA/PLOX/PLOX.INF"},
        {"Drives 2.INF", "https://u.example/update/ZQA/PLOX/Drives%202.INF"},
        {"sub/X.INF", "https://u.example/update/ZQA/PLOX/sub/X.INF"},
        {"../X.INF", ""},
        {"/etc/x", ""},
        {"x?y=1", ""},
        {"http://elsewhere/x", ""},
        {"", ""},
    };
    // ControlFileUrl joins the base and a relative name, percent-encoding a space. A name that
    // climbs out, is absolute, carries a query, is a full URL, or is empty gives an empty string.
    for (const auto& c : cases)
        EXPECT_EQ(
            UpdateBuild::ControlFileUrl(QStringLiteral("https://u.example/"), QString::fromLatin1(c.name)),
            QString::fromLatin1(c.url))
            << c.name;
}

namespace {

// The longest time the event loop went without a turn while it was watched, measured by a timer
// that asks for a turn every 10 ms.
class LoopWatch
{
public:
    // Each tick records the time since the previous tick and restarts the clock. A held event loop
    // therefore shows up as one long gap.
    LoopWatch()
    {
        QObject::connect(&tick_, &QTimer::timeout,
                         [this] { longest_ = std::max(longest_, since_.restart()); });
        tick_.start(10);
        since_.start();
    }
    // Also counts the gap still open since the last tick, so a hold at the very end is not missed.
    qint64 longestGapMs() const { return std::max(longest_, since_.elapsed()); }

private:
    QTimer tick_;
    QElapsedTimer since_;
    qint64 longest_ = 0;
};

// The update set up to go through the proxy, with a login (which the proxy refuses) or without one
// (libcurl then reads the refusal's body to the end on its own, to be ready to log in).
void throughProxy(UpdateWorld& w, quint16 port, bool withLogin)
{
    ProxySettings p;
    p.Use = true;
    p.Address = QStringLiteral("127.0.0.1");
    p.Port = port;
    // Without a login, the proxy settings carry empty user and password.
    if (withLogin) {
        p.User = QStringLiteral("proxyuser");
        p.Password = QStringLiteral("proxypass");
    }
    w.settings.Save_Proxy_settings(p);
}

// Turns the event loop until `done` holds or limitMs passed.
bool waitFor(const std::function<bool()>& done, int limitMs = 10000)
{
    QElapsedTimer t;
    t.start();
    // Each round processes events for up to 20 ms before checking done again. The final done()
    // counts a success that came in the last round.
    while (!done() && t.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

const char* const RefusedLogin = "HTTP 407: the proxy server refused the login";

} // namespace

// A proxy that refuses the tunnel and then never stops sending, as a check makes it ("Check Now")
// and as the start-up check makes it: the refusal is told as soon as its head has come, with the
// proxy's status, the deadlines and Cancel act, and the event loop is never held for more than
// 200 ms, not even when only the bound on libcurl's turns is left to end the refusal.
TEST(UpdateClient, AProxyThatNeverStopsRefusingHoldsNeitherTheCheckNorTheEventLoop)
{
    using Mode = RefusingProxy::Mode;
    // One row per way the refusal can end: by its own answer, a deadline, a time-out, Cancel, or
    // the bound on libcurl's turns.
    const struct
    {
        const char* name;
        Mode mode;
        bool withLogin;
        bool atStartup;
        bool cancel;            // Cancel once the refusal is under way
        const char* failure;    // how a check ends by itself
        int status = 407;       // the proxy's refusal
        bool refusalCut = true; // off: the refusal is not ended at its head (Check Now only)
    } cases[] = {
        {"Check Now, endless body", Mode::EndlessBody, false, false, false, RefusedLogin},
        {"Check Now, endless body, with a login", Mode::EndlessBody, true, false, false, RefusedLogin},
        {"start-up check, endless body", Mode::EndlessBody, false, true, false, nullptr},
        {"Check Now, dripping head, its deadline", Mode::DrippingHead, false, false, false,
         "the update server did not finish within 0.6 seconds"},
        {"Check Now, dripping head, Cancel", Mode::DrippingHead, false, false, true, nullptr},
        {"start-up check, dripping head, its time-out", Mode::DrippingHead, false, true, false, nullptr},
        // The server behind the proxy never answered: its status is not the one told.
        {"Check Now, endless body, 403", Mode::EndlessBody, false, false, false,
         "the proxy server refused the connection (HTTP 403)", 403},
        {"Check Now, endless body, 502", Mode::EndlessBody, false, false, false,
         "the proxy server refused the connection (HTTP 502)", 502},
        {"Check Now, endless body, the turns' bound alone", Mode::EndlessBody, false, false, false,
         "the proxy server kept sending without an answer", 407, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateWorld w;
        // The proxy refuses every tunnel with the row's status, either dripping its head or
        // sending an endless body.
        RefusingProxy proxy(c.mode, c.status);
        ASSERT_TRUE(proxy.listen());
        throughProxy(w, proxy.port(), c.withLogin);
        // The dripping-head rows need a 600 ms deadline to match the expected cause. The others
        // get 10 s, so the deadline does not decide them.
        w.session.checkDeadlineMs = c.mode == Mode::DrippingHead ? 600 : 10000;
        // Started before the check, so every gap during it is measured.
        LoopWatch watch;
        if (c.atStartup) {
            NetworkUpdateClient client(w.session.Transfer_Settings(),
                                       NetworkUpdateClient::Transport::LoopbackHttpForTests);
            ScriptedPrompter prompter;
            UpdateStartupCheck startup(w.session, client, prompter);
            // The dripping-head start-up row relies on its 500 ms time-out; the others get 10 s.
            startup.setTimeoutMs(c.mode == Mode::DrippingHead ? 500 : 10000);
            std::optional<bool> result;
            QObject::connect(&startup, &UpdateStartupCheck::finished, [&](bool a) { result = a; });
            startup.start(nullptr);
            EXPECT_TRUE(waitFor([&] { return result.has_value(); }, 15000));
            EXPECT_EQ(result, std::optional<bool>(false));
            EXPECT_TRUE(prompter.boxes.empty());
        } else if (c.cancel) {
            NetworkUpdateClient client(w.session.Transfer_Settings(),
                                       NetworkUpdateClient::Transport::LoopbackHttpForTests);
            // A one-minute deadline, configured into the client, so only Cancel can end this row.
            w.session.checkDeadlineMs = 60000;
            client.configure(w.session.Transfer_Settings());
            bool answered = false;
            QObject::connect(&client, &UpdateClient::checked, [&] { answered = true; });
            QObject::connect(&client, &UpdateClient::failed, [&] { answered = true; });
            client.check();
            // Waits until more than 200 bytes of the refusal were sent, so Cancel comes while it
            // is under way.
            ASSERT_TRUE(waitFor([&] { return proxy.sentBytes() > 200; }));
            client.cancel();
            // The proxy must see its connection closed.
            EXPECT_TRUE(waitFor([&] { return proxy.serving() == 0; })) << "the connection is closed";
            QCoreApplication::processEvents();
            EXPECT_FALSE(answered) << "a cancelled check says nothing";
        } else {
            NetworkUpdateClient client(w.session.Transfer_Settings(),
                                       NetworkUpdateClient::Transport::LoopbackHttpForTests);
            // Turning off the cut at the refusal's head leaves only the bound on libcurl's turns
            // to end it, which gives the "kept sending" cause.
            client.transferForTests().setProxyRefusalCutForTests(c.refusalCut);
            const UpdateOutcome o = RunUpdateStep(client, [&] { client.check(); });
            EXPECT_EQ(o.kind, Kind::Failed) << describe(o);
            EXPECT_EQ(o.cause, QString::fromLatin1(c.failure));
        }
        EXPECT_GE(proxy.refusals(), 1);
        EXPECT_LT(watch.longestGapMs(), 200) << "the event loop was held";
        EXPECT_LT(proxy.sentBytes(), 4 * 1024 * 1024) << "the endless refusal was not read on";
        // The update server behind the proxy must never have been reached.
        EXPECT_TRUE(w.server.log.empty()) << "nothing got past the proxy";
    }
}

// libcurl's turns on a clock of the test's, each reading a second after the one before: a turn that
// sets a connection up may take as long as it takes (a secure handshake loads the trusted
// certificates in one), while a turn spent reading an answer is cut once it is too long.
TEST(HttpTransfer, OnlyATurnThatReadsAnAnswerIsCutForItsLength)
{
    TempFolder files;
    files.write(QStringLiteral("file.txt"), "the answer");
    LocalHttpServer server(files.path());
    ASSERT_TRUE(server.listen());
    const struct
    {
        const char* name;
        bool longUntilRequested; // the long turns: until the server has the request, or after
        HttpTransfer::Result result;
        const char* cause;
    } cases[] = {
        {"long turns while it sets up", true, HttpTransfer::Result::Complete, ""},
        {"long turns while it reads the answer", false, HttpTransfer::Result::NoProgress,
         "the server kept sending without an answer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.log.clear();
        HttpTransfer transfer;
        qint64 now = 0;
        // Each reading advances the fake clock by a second, either until the server has logged the
        // request or only after it. That makes either the set-up turns or the reading turns look
        // long.
        transfer.setClockForTests([&] {
            if (server.log.empty() == c.longUntilRequested)
                now += 1000;
            return now;
        });
        HttpTransfer::Request request;
        request.url = server.url(QStringLiteral("file.txt"));
        request.bodyLimit = 1000;
        QByteArray body;
        std::optional<HttpTransfer::Answer> answer;
        QObject::connect(&transfer, &HttpTransfer::finished,
                         [&](const HttpTransfer::Answer& a) { answer = a; });
        // Appends each piece to body and returns true so the transfer goes on.
        transfer.start(request, [&](const char* data, qint64 size) {
            body.append(data, size);
            return true;
        });
        ASSERT_TRUE(waitFor([&] { return answer.has_value(); }));
        EXPECT_EQ(answer->result, c.result) << answer->cause.toStdString();
        EXPECT_EQ(answer->cause, QString::fromLatin1(c.cause));
        // Exactly one request was made, so a cut turn does not lead to a retry.
        EXPECT_EQ(server.log.size(), 1u);
        // Only the complete row reaches the body: status 200 and the file's exact text.
        if (c.result == HttpTransfer::Result::Complete) {
            EXPECT_EQ(answer->status, 200);
            EXPECT_EQ(body, QByteArray("the answer"));
        }
    }
}
