/*
 * Tests drive identification against a simulated drive. IdentifyConnectedDrive matches the values
 * of registers 0x0100 to 0x0104 against the catalogue's series, and ScanDriveSerialSetup pushes
 * the series, version, model, control method and init mode it finds into a setup view. TestCom's
 * repeated reads and the reporting of lost, late or damaged replies are tested too.
 * RecordedSelection stands in for the setup window and records every selection, progress value and
 * button state in order. A parameterized drill runs each fault kind against each identification
 * register, with one attempt and with three.
 */
#include "TransferFixture.h"
#include "platform/BusyGuard.h"

#include <algorithm>
#include <map>
#include <ostream>

namespace {

using S = std::vector<std::string>;
namespace T = IdentificationText;

// The setup window's lists as calls in order ("series 1", "version 2", ...).
class RecordedSelection : public DriveSelectionView
{
public:
    // Keeps the series it was given so that selectedSeries() returns the last selection, as the
    // window's list would.
    void selectSeries(int s) override
    {
        calls.push_back("series " + std::to_string(s));
        series = s;
    }
    void selectVersion(int v) override { calls.push_back("version " + std::to_string(v)); }
    void selectModel(int m) override { calls.push_back("model " + std::to_string(m)); }
    void selectControlMethod(int c) override { calls.push_back("control " + std::to_string(c)); }
    void selectInitMode(int i) override { calls.push_back("init " + std::to_string(i)); }
    int selectedSeries() const override { return series; }
    void setTestBar(int percent) override { bars.push_back(percent); }
    void enableButtons(bool enable) override { enabled.push_back(enable); }
    void storeFormSettings() override { ++stores; }

    S calls;
    std::vector<int> bars;
    std::vector<bool> enabled;
    // Starts at 1, so selectedSeries() returns 1 before any selection is made.
    int series = 1;
    int stores = 0;
};

class Identification : public TransferFixture
{
protected:
    // The master's Setup_Settings is copied from the drive record so that the window port opens
    // with the same settings the identification uses. ASSERT stops the test if that port does not
    // open.
    void connectWindowPort(const QString& map, const QStringList& options = {})
    {
        connect(map, options);
        master.Setup_Settings = record().CommSettings;
        ASSERT_TRUE(master.OpenDrivePort());
    }
    // Built on the base fixture's master, catalogue and prompter, which are constructed before
    // this derived class's members.
    DriveIdentifier identifier{master, database.Catalogue, prompter};
    RecordedSelection view;
};

// One row: the values the simulated drive answers with (key, version, kva, control, init), then
// the expected identification result, identity and message, then the expected view selections,
// scan result and scan message.
struct IdentifyCase
{
    const char* name;
    int key, version, kva, control, init;
    bool identified;
    DriveIdentity found;
    QString message;
    S scanSelections;
    bool scanned;
    QString scanMessage;
};

TEST_F(Identification, TableOfDrives)
{
    // In the rows with an unknown control method or init mode, identification still succeeds with
    // a message, while the scan fails and leaves out that selection. Key 0x2222 gives series 2,
    // and the scan still selects control 1 and init 1 although the drive answers 9 for both.
    const std::vector<IdentifyCase> cases = {
        {"exact",
         0x1234,
         101,
         7,
         2,
         1,
         true,
         {1, 2, 2, 2, 2},
         {},
         S{"series 1", "version 2", "model 2", "control 2", "init 2"},
         true,
         {}},
        {"unknown version",
         0x1234,
         102,
         7,
         2,
         1,
         false,
         {},
         T::UnknownVersion,
         S{"series 1", "model 2", "control 2", "init 2"},
         false,
         T::UnknownVersion},
        {"unknown model",
         0x1234,
         100,
         9,
         2,
         1,
         false,
         {},
         T::UnknownModel,
         S{"series 1", "version 1", "control 2", "init 2"},
         false,
         T::UnknownModel},
        {"unknown control method",
         0x1234,
         100,
         4,
         5,
         1,
         true,
         {1, 1, 1, 0, 2},
         T::UnknownControlMethod,
         S{"series 1", "version 1", "model 1", "init 2"},
         false,
         T::UnknownControlMethod},
        {"unknown initialization mode",
         0x1234,
         100,
         4,
         0,
         6,
         true,
         {1, 1, 1, 1, -1},
         T::UnknownInitMode,
         S{"series 1", "version 1", "model 1", "control 1"},
         false,
         T::UnknownInitMode},
        {"no control or initialization register",
         0x2222,
         100,
         4,
         9,
         9,
         true,
         {2, 1, 1, 1, 0},
         {},
         S{"series 2", "version 1", "model 1", "control 1", "init 1"},
         true,
         {}},
        {"unknown key", 0x4444, 100, 4, 0, 0, false, {}, T::NoSeries, S{}, false, T::NoSeries},
    };
    // Each row connects a new simulated drive and clears the recorded boxes and calls, so nothing
    // from the last row is counted.
    for (const IdentifyCase& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.boxes.clear();
        view.calls.clear();
        connectWindowPort(axDrive(c.key, c.version, c.kva, c.control, c.init));
        DriveIdentity found;
        // Ok is queued only for rows that expect a box, and the texts check below compares the
        // whole list of shown boxes.
        if (!c.message.isEmpty())
            prompter.answer(Prompter::Ok);
        EXPECT_EQ(identifier.IdentifyConnectedDrive(record().CommSettings, found, nullptr), c.identified);
        if (c.identified) {
            EXPECT_EQ((std::vector<int>{found.series, found.version, found.model, found.controlMethod,
                                        found.initMode}),
                      (std::vector<int>{c.found.series, c.found.version, c.found.model, c.found.controlMethod,
                                        c.found.initMode}));
        }
        EXPECT_EQ(prompter.texts(),
                  c.message.isEmpty() ? std::vector<QString>{} : std::vector<QString>{c.message});

        prompter.boxes.clear();
        if (!c.scanMessage.isEmpty())
            prompter.answer(Prompter::Ok);
        EXPECT_EQ(identifier.ScanDriveSerialSetup(view, nullptr), c.scanned);
        EXPECT_EQ(view.calls, c.scanSelections);
        EXPECT_EQ(prompter.texts(),
                  c.scanMessage.isEmpty() ? std::vector<QString>{} : std::vector<QString>{c.scanMessage});
        // On every row the buttons are disabled first and enabled again at the end, whether the
        // scan passed or failed, and the progress bar returns to 0.
        EXPECT_EQ(view.enabled, (std::vector<bool>{false, true}));
        EXPECT_EQ(view.bars.back(), 0);
        view.enabled.clear();
        // Stops the simulator so that the next row can start its own.
        sim.stop();
    }
}

// One late, lost or damaged reply to one identification register, met by an identification with
// one attempt or with three: with attempts left it decides nothing; with none left the register
// is told as unreadable, nothing is said of a drive this program would not know or that would not
// match the project, and nothing is written.
struct Drill
{
    const char* fault; // the drivesim rule, for the first read of the register
    int reg;
    int attempts;
};

// Lets gtest print a Drill readably, with the register in hex, for example "kind=noreply at 102, 3
// attempts".
void PrintTo(const Drill& d, std::ostream* os)
{
    *os << d.fault << " at " << std::hex << d.reg << std::dec << ", " << d.attempts << " attempts";
}

class IdentificationDrill : public Identification, public ::testing::WithParamInterface<Drill>
{
protected:
    // The register's own message, with the cable advice.
    static QString unreadable(int reg)
    {
        // Maps each identification register to the message used when it cannot be read.
        static const std::map<int, QString> named{{0x0100, T::NoSeries},
                                                  {0x0101, T::ScanVersionFailed},
                                                  {0x0102, T::ScanModelFailed},
                                                  {0x0103, T::ScanControlMethodFailed},
                                                  {0x0104, T::ScanInitModeFailed}};
        // at() throws for an address that is not in the map. Drills only use 0x0100 to 0x0104.
        return T::Unreadable(named.at(reg), CommErrorReporter::NothingReceived);
    }
    // The register is formatted in decimal, so register 0x0102 with "kind=noreply" becomes
    // "kind=noreply,fc=3,reg=258,on=1".
    QStringList options() const
    {
        return {
            QStringLiteral("--fault"),
            QStringLiteral("%1,fc=3,reg=%2,on=1").arg(QLatin1String(GetParam().fault)).arg(GetParam().reg)};
    }
    // True if any box claims that a drive is not supported or does not match, which a read failure
    // must never cause.
    static bool anyClaim(const std::vector<QString>& texts)
    {
        return std::any_of(texts.begin(), texts.end(), [](const QString& t) {
            return t.contains(QLatin1String("not supported")) || t.contains(QLatin1String("does not match"));
        });
    }
    bool anyWrite() const
    {
        const S sent = requests();
        // Requests read as strings such as "r 0100". One that starts with 'w' is a write.
        return std::any_of(sent.begin(), sent.end(), [](const std::string& r) { return r[0] == 'w'; });
    }
};

TEST_P(IdentificationDrill, WriteAll)
{
    const Drill& d = GetParam();
    // With three attempts the single faulty reply is retried, so the operation goes on as if
    // nothing had failed.
    const bool attemptsLeft = d.attempts > 1;
    connect(axDrive(), options());
    transfers.Identifier().attempts = d.attempts;
    if (attemptsLeft)
        prompter.answer(Prompter::Yes); // "Overwrite AX parameters?"
    else
        prompter.allowUnqueuedOk = true;
    // The write succeeds only when attempts remain. The fault never reaches the error reporter,
    // and is shown only through the prompter.
    EXPECT_EQ(transfers.WriteAllParameters(1, 0), attemptsLeft);
    EXPECT_TRUE(errors.shown.empty());
    const std::vector<QString> texts = prompter.texts();
    EXPECT_FALSE(anyClaim(texts));
    if (attemptsLeft) {
        EXPECT_EQ(texts, (std::vector<QString>{QStringLiteral("Overwrite AX parameters?")}));
        EXPECT_TRUE(anyWrite());
        return;
    }
    // With one attempt there are exactly two boxes: the register's unreadable message, then the
    // notice that nothing was written.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], unreadable(d.reg));
    EXPECT_TRUE(texts[1].startsWith(QStringLiteral("No parameter was written to the drive.")))
        << texts[1].toStdString();
    EXPECT_FALSE(anyWrite());
}

TEST_P(IdentificationDrill, Connect)
{
    const Drill& d = GetParam();
    const bool attemptsLeft = d.attempts > 1;
    connectWindowPort(axDrive(), options());
    identifier.attempts = d.attempts;
    prompter.allowUnqueuedOk = true;
    DriveIdentity found;
    // With attempts left, the drive is identified as all ones, which is the simulated drive's
    // default identity.
    EXPECT_EQ(identifier.ScanDriveSerialSetup(view, nullptr, &found), attemptsLeft);
    EXPECT_TRUE(errors.shown.empty());
    if (attemptsLeft) {
        EXPECT_TRUE(prompter.boxes.empty());
        EXPECT_EQ(
            (std::vector<int>{found.series, found.version, found.model, found.controlMethod, found.initMode}),
            (std::vector<int>{1, 1, 1, 1, 1}));
    } else {
        EXPECT_EQ(prompter.texts(), std::vector<QString>{unreadable(d.reg)});
    }
}

std::vector<Drill> drills()
{
    std::vector<Drill> out;
    // Three fault kinds, five registers and two attempt counts give thirty instances.
    for (const char* fault : {"kind=delay,ms=700", "kind=noreply", "kind=badcrc"})
        for (int reg = 0x0100; reg <= 0x0104; ++reg)
            for (int attempts : {1, 3})
                out.push_back({fault, reg, attempts});
    return out;
}

std::string drillName(const ::testing::TestParamInfo<Drill>& info)
{
    static const char* const registers[] = {"Series", "Version", "Model", "ControlMethod", "InitMode"};
    const std::string fault = info.param.fault;
    const std::string kind = fault.find("delay") != std::string::npos     ? "Late"
                             : fault.find("noreply") != std::string::npos ? "Lost"
                                                                          : "BadCrc";
    // reg minus 0x0100 indexes the names, so 0x0102 with "kind=noreply" and 3 attempts gives
    // "LostModelAttempts3".
    return kind + registers[info.param.reg - 0x0100] + "Attempts" + std::to_string(info.param.attempts);
}

INSTANTIATE_TEST_SUITE_P(OneFaultyReply, IdentificationDrill, ::testing::ValuesIn(drills()), drillName);

TEST_F(Identification, TheFirstSeriesThatMatchesFullyIsKept)
{
    // Series 2 answers with the key of series 1 too; series 1 knows no version 101 here.
    database.Catalogue.Series_List[2].InvMemoKey = 0x1234;
    // Series 1 now fails on the version, so identification must go on to series 2. The requests
    // show series 1 reading 0100 and 0101, then series 2 reading 0100, 0101 and 0102.
    database.Catalogue.Series_List[1].Versions[2].Version = 111;
    connectWindowPort(axDrive(0x1234, 101, 4, 0, 0));
    DriveIdentity found;
    EXPECT_TRUE(identifier.IdentifyConnectedDrive(record().CommSettings, found, &progress));
    EXPECT_EQ(found.series, 2);
    EXPECT_EQ(found.version, 2);
    EXPECT_TRUE(prompter.boxes.empty());
    EXPECT_EQ(requests(), (S{"r 0100", "r 0101", "r 0100", "r 0101", "r 0102"}));

    // Both series match fully: the first one stays, and nothing further is read.
    database.Catalogue.Series_List[1].Versions[2].Version = 101;
    // The scan stops at series 1 once it matches fully, so it selects series 1. The progress bar
    // goes 0, 50, then back to 0.
    EXPECT_TRUE(identifier.ScanDriveSerialSetup(view, nullptr));
    EXPECT_EQ(view.calls, (S{"series 1", "version 2", "model 1", "control 1", "init 1"}));
    EXPECT_EQ(view.bars, (std::vector<int>{0, 50, 0}));
}

// A drive that never answers is a series that could not be read, with the cable advice; the
// register both series share is asked its two attempts once, not again for the second series.
TEST_F(Identification, ASilentDriveIsAnUnreadableSeries)
{
    connectWindowPort(axDrive(), {QStringLiteral("--fault"), QStringLiteral("kind=noreply")});
    prompter.answer(Prompter::Ok);
    DriveIdentity found;
    EXPECT_FALSE(identifier.IdentifyConnectedDrive(record().CommSettings, found, &progress));
    EXPECT_EQ(prompter.texts(),
              (std::vector<QString>{T::Unreadable(T::NoSeries, CommErrorReporter::NothingReceived)}));
    EXPECT_EQ(prompter.boxes[0].kind, Prompter::Kind::Error);
    EXPECT_TRUE(errors.shown.empty());
    EXPECT_EQ(requests(), (S{"r 0100", "r 0100"}));
    // The progress dialog's maximum is set once, to 2, and the dialog is hidden again when the
    // identification fails.
    EXPECT_EQ(progress.maxima, (std::vector<int>{2}));
    EXPECT_FALSE(progress.visible);
}

// A drive that refuses the identification register has answered: it is a series this program does
// not know, and the register is not asked again.
TEST_F(Identification, ARefusedIdentificationRegisterIsAnUnknownSeries)
{
    connectWindowPort(axDrive(),
                      {QStringLiteral("--fault"), QStringLiteral("kind=exception,reg=0x0100,code=2")});
    prompter.answer(Prompter::Ok);
    DriveIdentity found;
    EXPECT_FALSE(identifier.IdentifyConnectedDrive(record().CommSettings, found, nullptr));
    EXPECT_EQ(prompter.texts(), (std::vector<QString>{T::NoSeries}));
    EXPECT_EQ(requests(), (S{"r 0100", "r 0100"})) << "once for each series";
}

TEST_F(Identification, ScanReadFailuresAreCommunicationFailures)
{
    // The model does not answer: its message with the cable advice, and nothing about a model this
    // program would not know, for its value was never read.
    connectWindowPort(axDrive(), {QStringLiteral("--fault"), QStringLiteral("kind=noreply,reg=0x0102")});
    prompter.answer(Prompter::Ok);
    EXPECT_FALSE(identifier.ScanDriveSerialSetup(view, nullptr));
    EXPECT_EQ(prompter.texts(),
              (std::vector<QString>{T::Unreadable(T::ScanModelFailed, CommErrorReporter::NothingReceived)}));

    // The initialization mode does not answer: a link failure, not a drive this program lacks.
    sim.stop();
    prompter.boxes.clear();
    connectWindowPort(axDrive(), {QStringLiteral("--fault"), QStringLiteral("kind=noreply,reg=0x0104")});
    prompter.answer(Prompter::Ok);
    EXPECT_FALSE(identifier.ScanDriveSerialSetup(view, nullptr));
    EXPECT_EQ(prompter.texts(), (std::vector<QString>{T::Unreadable(T::ScanInitModeFailed,
                                                                    CommErrorReporter::NothingReceived)}));
    EXPECT_EQ(prompter.boxes[0].kind, Prompter::Kind::Error);
}

// With a port that cannot be opened, the scan shows exactly one notice through the error reporter.
// It still toggles the buttons off and on, and calls storeFormSettings twice.
TEST_F(Identification, APortInUseShowsTheNoticeAndReenablesTheButtons)
{
    master.Setup_Settings.Medium = 0;
    master.Setup_Settings.Port_Name = QStringLiteral("/nonexistent/port");
    EXPECT_FALSE(identifier.ScanDriveSerialSetup(view, nullptr));
    ASSERT_EQ(errors.shown.size(), 1u);
    EXPECT_EQ(errors.shown[0].causeKind, 6);
    EXPECT_EQ(errors.shown[0].mode, CommErrorReporter::NoticeMode);
    EXPECT_EQ(view.enabled, (std::vector<bool>{false, true}));
    EXPECT_EQ(view.stores, 2);

    // TestCom on the same unopenable port adds one more notice.
    identifier.TestCom(view);
    EXPECT_EQ(errors.shown.size(), 2u);
}

TEST_F(Identification, TestReadsTheIdentificationRegisterTenTimes)
{
    connectWindowPort(axDrive());
    identifier.TestCom(view);
    // Ten reads of 0x0100, with the bar moving in steps of 10 from 0 to 100. The port is left open
    // afterwards.
    EXPECT_EQ(requests(), S(10, "r 0100"));
    EXPECT_EQ(view.bars, (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    EXPECT_TRUE(master.Port_Open);

    sim.stop();
    view.bars.clear();
    // The rule "on=3-" drops every reply from the third read on. After two good reads (bar 20),
    // the third fails, Abort is chosen, and the bar resets to 0.
    connectWindowPort(axDrive(), {QStringLiteral("--fault"), QStringLiteral("kind=noreply,on=3-")});
    errors.answer(CommErrorReporter::Abort);
    identifier.TestCom(view);
    EXPECT_EQ(view.bars, (std::vector<int>{0, 10, 20, 0}));
    EXPECT_EQ(errors.shown.back().message, QStringLiteral("Timeout: No message received from the Drive!"));
}

TEST_F(Identification, AScanIsRefusedWhileAnotherLongOperationRuns)
{
    connectWindowPort(axDrive());
    // While another BusyGuard exists, neither the scan nor TestCom sends any request.
    const BusyGuard other;
    EXPECT_FALSE(identifier.ScanDriveSerialSetup(view, nullptr));
    identifier.TestCom(view);
    EXPECT_TRUE(requests().empty());
}

} // namespace
