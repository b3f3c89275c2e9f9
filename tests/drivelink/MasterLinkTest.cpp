/*
 * Drives a ModbusMaster over a real serial link against a simulated drive, with faults injected
 * through the simulator's --fault options, and checks three things: the LinkResult, the dialogs
 * that ScriptedCommErrors records, and the simulator's request and timing log. A dialog's answer
 * has to be queued with errors.answer before the request that will raise it. Tests that loop over
 * cases call connect again on each pass, so each pass ends with CloseDrivePort.
 */
#include "LinkFixture.h"
#include "drivelink/ModbusFrame.h"
#include "support/TempFolder.h"

#include <QThread>

namespace {

using Answer = CommErrorReporter;

// An empty subclass that gives these tests their own suite name while reusing the fixture's drive,
// link and master.
class MasterLink : public LinkFixture
{};

TEST_F(MasterLink, ReadsAndWritesOneRegister)
{
    connect();
    uint16_t value = 0;
    EXPECT_EQ(read(0x0020, value), LinkResult::Ok);
    EXPECT_EQ(value, 0x1234);
    EXPECT_EQ(write(0x0021, 0xBEEF), LinkResult::Ok);
    EXPECT_EQ(read(0x0021, value), LinkResult::Ok);
    EXPECT_EQ(value, 0xBEEF);
    // The offset is added before the frame is built, in 16 bits.
    settings.Register_Offset = 1;
    // With an offset of 1, 0xFFFF + 1 wraps to 0x0000 in 16 bits, so register 0x0000 (0x7777) is
    // read and the frame carries 0x0000.
    EXPECT_EQ(read(0xFFFF, value), LinkResult::Ok);
    EXPECT_EQ(value, 0x7777);

    const auto r = sim.requests();
    // Four requests in order: read of 0x0020, write of 0x0021, read of 0x0021, then the wrapped
    // read.
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].function, 3);
    EXPECT_EQ(r[0].reg, 0x0020);
    EXPECT_EQ(r[1].function, 6);
    EXPECT_EQ(r[1].value, 0xBEEF);
    EXPECT_EQ(r[3].reg, 0x0000);
    EXPECT_TRUE(errors.shown.empty());
}

// One injected reply fault paired with the exact message and cause kind the master must report for
// it.
struct FaultCase
{
    // Option string passed after --fault to the simulator.
    const char* fault;
    bool isWrite;
    const char* message;
    // 1 when no reply arrived at all, 2 when a reply arrived but failed a check.
    int causeKind;
};

// Every reply check as a drive breaks it; retries 2 resends once silently, then asks.
TEST_F(MasterLink, EachFaultyReplyFailsWithItsMessage)
{
    // The last three cases are writes, because only a write reply echoes the register and value
    // that can be checked against the request.
    const FaultCase cases[] = {
        {"kind=noreply", false, "Timeout: No message received from the AX-Series!", 1},
        {"kind=truncate,at=4", false, "Not enough data received from the AX-Series!", 2},
        {"kind=station", false, "Station number returned does not match!", 2},
        {"kind=function", false, "Function number returned does not match!", 2},
        {"kind=count", false, "Number of Bytes Received does not match!", 2},
        {"kind=badcrc", false, "Received CRC does not match!", 2},
        {"kind=exception,code=2", false,
         "Exception code 02 (Illegal Data Address) received from the AX-Series!", 2},
        {"kind=register", true, "Parameter register number received does not match!", 2},
        {"kind=value", true, "Parameter value received does not match!", 2},
        {"kind=badcrc", true, "Received CRC does not match!", 2},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.fault);
        errors.shown.clear();
        connect({QStringLiteral("--fault"), QString::fromLatin1(c.fault)});
        // Aborting the single dialog ends the request as Failed after the two attempts that
        // retries 2 allows.
        errors.answer(Answer::Abort);
        uint16_t value = 0;
        const LinkResult r = c.isWrite ? write(0x0020, 0x0005, 2) : read(0x0020, value, 2);
        EXPECT_EQ(r, LinkResult::Failed);
        // A failed read leaves value at 0, so a broken reply never passes a value back.
        EXPECT_EQ(value, 0);
        ASSERT_EQ(errors.shown.size(), 1u);
        EXPECT_EQ(errors.shown[0].message, QString::fromLatin1(c.message));
        EXPECT_EQ(errors.shown[0].mode, Answer::ErrorMode);
        EXPECT_EQ(errors.shown[0].causeKind, c.causeKind);
        EXPECT_EQ(requestCount(), 2);
        // Station 31 shows as 1F in the log. For a write the log line carries the written value,
        // and for a read a zero data field.
        const QString head = c.isWrite
                                 ? QStringLiteral("-> Addr: 1F,FC: 06,REG: 0020,#: 01,Data: 0005\n\r\n\r")
                                 : QStringLiteral("-> Addr: 1F,FC: 03,REG: 0020,#: 02,Data: 0000\n\r\n\r");
        // With no reply the log holds only the request line; any received reply is appended after
        // "<- [".
        if (c.causeKind == 1) {
            EXPECT_EQ(errors.shown[0].log, head);
        } else {
            EXPECT_TRUE(errors.shown[0].log.startsWith(head + QStringLiteral("<- [")));
        }
        master.CloseDrivePort();
    }
}

TEST_F(MasterLink, RetriesDecideSilentResendsAndTheDialog)
{
    struct Case
    {
        int retries;
        int requests;
        size_t dialogs;
    };
    // Retries counts total attempts: 0 sends one request and fails with no dialog, while 2 or 3
    // send that many requests and then show one dialog.
    for (const Case c : {Case{0, 1, 0}, Case{2, 2, 1}, Case{3, 3, 1}}) {
        SCOPED_TRACE(c.retries);
        errors.shown.clear();
        connect({QStringLiteral("--fault"), QStringLiteral("kind=noreply")});
        // An answer is queued only when a dialog is expected, so no unused answer carries into the
        // next case.
        if (c.dialogs)
            errors.answer(Answer::Abort);
        uint16_t value = 9;
        EXPECT_EQ(read(0x0020, value, c.retries), LinkResult::Failed);
        EXPECT_EQ(requestCount(), c.requests);
        EXPECT_EQ(errors.shown.size(), c.dialogs);
        master.CloseDrivePort();
    }
}

TEST_F(MasterLink, ADriveThatAnswersTheSecondAttemptNeedsNoDialog)
{
    // on=1 limits the fault to the first request, so the silent resend gets the reply.
    connect({QStringLiteral("--fault"), QStringLiteral("kind=noreply,on=1")});
    uint16_t value = 0;
    EXPECT_EQ(read(0x0020, value, 2), LinkResult::Ok);
    EXPECT_EQ(value, 0x1234);
    EXPECT_EQ(requestCount(), 2);
    EXPECT_TRUE(errors.shown.empty());
}

TEST_F(MasterLink, RetryShowsTheDialogAgainUntilAbort)
{
    connect({QStringLiteral("--fault"), QStringLiteral("kind=noreply")});
    // Two silent attempts come first, and each Retry then resends once more before asking again: 2
    // + 1 + 1 = 4 requests and three dialogs.
    errors.answer(Answer::Retry).answer(Answer::Retry).answer(Answer::Abort);
    uint16_t value = 0;
    EXPECT_EQ(read(0x0020, value, 2), LinkResult::Failed);
    EXPECT_EQ(errors.shown.size(), 3u);
    EXPECT_EQ(requestCount(), 4);
}

TEST_F(MasterLink, RetryThatSucceedsEndsWell)
{
    // Requests 1 and 2 (the first attempt and its silent resend) go unanswered, so one dialog
    // appears, and the Retry's request 3 succeeds.
    connect({QStringLiteral("--fault"), QStringLiteral("kind=noreply,on=1-2")});
    errors.answer(Answer::Retry);
    uint16_t value = 0;
    EXPECT_EQ(read(0x0020, value, 2), LinkResult::Ok);
    EXPECT_EQ(value, 0x1234);
    EXPECT_EQ(errors.shown.size(), 1u);
}

// With retries 1 the bad CRC raises the dialog after the first attempt.
TEST_F(MasterLink, IgnoreKeepsThePassedValueAndThePreferenceFails)
{
    connect({QStringLiteral("--fault"), QStringLiteral("kind=badcrc")});
    errors.answer(Answer::Ignore);
    uint16_t value = 0x0BAD;
    EXPECT_EQ(read(0x0020, value, 1), LinkResult::Ignored);
    // Ignore returns Ignored and leaves the caller's value as it was passed in.
    EXPECT_EQ(value, 0x0BAD);
    errors.answer(Answer::Ignore);
    EXPECT_EQ(write(0x0020, 1, 1), LinkResult::Ignored);
    // Ignored by preference: no value was read, so the request failed.
    errors.answer(Answer::IgnoredByPreference);
    EXPECT_EQ(read(0x0020, value, 1), LinkResult::Failed);
    // An ignore by preference resets value to 0, unlike an interactive Ignore.
    EXPECT_EQ(value, 0);
}

TEST_F(MasterLink, EchoSuppressionWithALineEcho)
{
    connect({QStringLiteral("--fault"), QStringLiteral("kind=echo")}, true);
    settings.Echo_Suppression = true;
    uint16_t value = 0;
    EXPECT_EQ(read(0x0020, value), LinkResult::Ok);
    EXPECT_EQ(value, 0x1234);
    EXPECT_EQ(write(0x0021, 7), LinkResult::Ok);
    EXPECT_TRUE(errors.shown.empty());
}

// With suppression on, the master drops the first bytes as the expected echo, which leaves too few
// bytes for a reply.
TEST_F(MasterLink, EchoSuppressionWithoutALineEchoFindsTooFewBytes)
{
    connect({}, true);
    settings.Echo_Suppression = true;
    errors.answer(Answer::Abort);
    uint16_t value = 0;
    EXPECT_EQ(read(0x0020, value, 1), LinkResult::Failed);
    ASSERT_EQ(errors.shown.size(), 1u);
    EXPECT_EQ(errors.shown[0].message, QStringLiteral("Not enough data received from the AX-Series!"));
}

TEST_F(MasterLink, ALineEchoWithoutSuppressionIsNamed)
{
    // Without suppression, a reply identical to the request is recognized as a line echo and named
    // as such.
    connect({QStringLiteral("--fault"), QStringLiteral("kind=echo")});
    errors.answer(Answer::Abort);
    uint16_t value = 0;
    EXPECT_EQ(read(0x0020, value, 1), LinkResult::Failed);
    ASSERT_EQ(errors.shown.size(), 1u);
    EXPECT_EQ(errors.shown[0].message,
              QStringLiteral("The request came back as sent (line echo): enable Echo Back Suppression!"));
    // A write is confirmed by the drive's copy behind the echo.
    EXPECT_EQ(write(0x0021, 9), LinkResult::Ok);
    EXPECT_EQ(sim.requests().back().value, 9);
}

TEST_F(MasterLink, AWriteIsNeverConfirmedByItsOwnEcho)
{
    // Every frame is echoed, and function 6 writes get no drive reply, so only the write's echo
    // comes back.
    connect({QStringLiteral("--fault"), QStringLiteral("kind=echo"), QStringLiteral("--fault"),
             QStringLiteral("kind=noreply,fc=6")});
    errors.answer(Answer::Abort);
    uint16_t value = 0;
    EXPECT_EQ(read(0x0020, value, 1), LinkResult::Failed); // learns that the line echoes
    errors.answer(Answer::Abort);
    // A write reply is a copy of its request, so the echo alone would pass every check. The master
    // refuses it once it knows the line echoes.
    EXPECT_EQ(write(0x0021, 9, 1), LinkResult::Failed);
    ASSERT_EQ(errors.shown.size(), 2u);
    EXPECT_EQ(errors.shown[1].message,
              QStringLiteral("Only the echo of the request was received, no reply from the AX-Series!"));
}

TEST_F(MasterLink, ASplitReplyCountsInsideTheWindowOnly)
{
    // The first request's reply pauses 120 ms after its third byte and still completes in the
    // window. The second pauses 400 ms, so only three bytes count.
    connect({QStringLiteral("--fault"), QStringLiteral("kind=split,at=3,ms=120,on=1"),
             QStringLiteral("--fault"), QStringLiteral("kind=split,at=3,ms=400,on=2")});
    uint16_t value = 0;
    EXPECT_EQ(read(0x0020, value), LinkResult::Ok);
    EXPECT_EQ(value, 0x1234);
    errors.answer(Answer::Abort);
    EXPECT_EQ(read(0x0020, value, 1), LinkResult::Failed);
    ASSERT_EQ(errors.shown.size(), 1u);
    EXPECT_EQ(errors.shown[0].message, QStringLiteral("Not enough data received from the AX-Series!"));
    // The log shows exactly the three bytes received before the pause: station, function and byte
    // count.
    EXPECT_TRUE(errors.shown[0].log.endsWith(QStringLiteral("<- [1F] [03] [02] ")));
}

TEST_F(MasterLink, ALateReplyIsNeverTakenForTheNextOne)
{
    // Only reads of register 0x20 are answered 300 ms late, which makes the first read time out.
    connect({QStringLiteral("--fault"), QStringLiteral("kind=late,ms=300,reg=0x20")});
    uint16_t value = 0;
    EXPECT_EQ(read(0x0020, value), LinkResult::Failed);
    // The late value of 0x0020 arrives while the next request would go out.
    EXPECT_EQ(read(0x0021, value), LinkResult::Ok);
    EXPECT_EQ(value, 0x0042);
    const auto log = sim.log();
    double lateReplyEnd = 0;
    double secondRequest = 0;
    // The first REP entry is the late reply, since no earlier request was answered.
    for (const auto& e : log) {
        if (e.kind == QLatin1String("REP") && lateReplyEnd == 0)
            lateReplyEnd = e.time;
        if (e.kind == QLatin1String("REQ") && e.reg == 0x21)
            secondRequest = e.time;
    }
    // The second request goes out at least 100 ms after the late reply finished, so the stray
    // bytes cannot be read as its answer.
    EXPECT_GE(secondRequest - lateReplyEnd, 0.1);
}

// A scan moves on to the next station at once: a drive alone on its line answers its own station
// right after a request for another, and a late reply is refused by the station it does not name.
TEST_F(MasterLink, AnotherStationIsAskedAtOnceAndRefusesALateReply)
{
    // on=2 delays only the drive's second answer, which is the second read of station 31.
    connect({QStringLiteral("--fault"), QStringLiteral("kind=late,ms=400,on=2")});
    uint16_t value = 0;
    auto readAt = [&](int station, int retries) {
        CommSettings other = settings;
        other.Station_Address = station;
        return master.ReadDriveRegister(other, 0x0020, value, QStringLiteral("AX-Series"), retries);
    };
    EXPECT_EQ(readAt(32, 0), LinkResult::Failed); // nobody there
    EXPECT_EQ(readAt(31, 0), LinkResult::Ok);
    EXPECT_EQ(value, 0x1234);

    // The delayed answer is still on its way when the next request is sent.
    EXPECT_EQ(readAt(31, 0), LinkResult::Failed); // answered 400 ms late
    // Station 33 is asked within the late reply's reach, and refuses it.
    errors.answer(Answer::Abort);
    // The late reply naming station 31 arrives during station 33's window. With retries 1 the
    // mismatch raises the dialog, which is aborted.
    EXPECT_EQ(readAt(33, 1), LinkResult::Failed);
    ASSERT_EQ(errors.shown.size(), 1u);
    EXPECT_EQ(errors.shown[0].message, QStringLiteral("Station number returned does not match!"));
    EXPECT_EQ(value, 0);
    EXPECT_EQ(readAt(31, 0), LinkResult::Ok);
    EXPECT_EQ(value, 0x1234);

    // OTHER entries are requests the simulator saw for stations other than 31: one to 32 and one
    // to 33.
    int others = 0;
    for (const auto& e : sim.log())
        others += e.kind == QLatin1String("OTHER");
    EXPECT_EQ(others, 2);
    // Only the three requests to station 31 count as the drive's requests.
    EXPECT_EQ(requestCount(), 3);
}

// The user's remedy for a slow drive: a Response Delay beyond the reply window lengthens it.
TEST_F(MasterLink, AResponseDelayBeyondTheWindowLengthensIt)
{
    struct Case
    {
        int responseDelay;
        int windowMs;
        bool readsTheSlowDrive; // one that answers 400 ms late
    };
    // The window is 250 ms up to a delay of 250, then equals the delay: 1 → 250, 251 → 251, 600 →
    // 600. Only a window above 400 ms reads the slow drive.
    for (const Case c : {Case{1, 250, false}, Case{250, 250, false}, Case{251, 251, false},
                         Case{600, 600, true}, Case{2000, 2000, true}}) {
        SCOPED_TRACE(c.responseDelay);
        settings.Response_Delay = c.responseDelay;
        EXPECT_EQ(master.ReplyWindow(settings).count(), c.windowMs);
        if (c.windowMs == 251 || c.windowMs == 2000)
            continue; // the window's length is all these add
        connect({QStringLiteral("--fault"), QStringLiteral("kind=late,ms=400")});
        uint16_t value = 0;
        EXPECT_EQ(read(0x0020, value), c.readsTheSlowDrive ? LinkResult::Ok : LinkResult::Failed);
        EXPECT_EQ(value, c.readsTheSlowDrive ? 0x1234 : 0);
        master.CloseDrivePort();
    }
}

TEST_F(MasterLink, AFloodFailsOneRequestAndTheLinkRecovers)
{
    // More noise in front of the reply than the reply buffer holds fails the request; a flood behind
    // a good reply may or may not reach the buffer before the reply is judged. Either way the next
    // request gets its own value.
    for (const char* fault : {"kind=garbage,n=3000,on=1", "kind=flood,n=5000,on=1"}) {
        SCOPED_TRACE(fault);
        connect({QStringLiteral("--fault"), QString::fromLatin1(fault)});
        uint16_t value = 0;
        const LinkResult first = read(0x0020, value);
        // Noise larger than the reply buffer must fail the first read. A flood behind the reply
        // may or may not, so its value is checked only on success.
        if (QByteArray(fault).startsWith("kind=garbage")) {
            EXPECT_EQ(first, LinkResult::Failed);
        } else if (first == LinkResult::Ok) {
            EXPECT_EQ(value, 0x1234);
        }
        // The second read gets 0x0042, not leftover bytes from the first request's noise.
        EXPECT_EQ(read(0x0021, value), LinkResult::Ok);
        EXPECT_EQ(value, 0x0042);
        master.CloseDrivePort();
    }
}

TEST_F(MasterLink, ThePauseBeforeEachRequestIsKept)
{
    struct Case
    {
        int transmissionDelay;
        int parityIndex;
        double minimumGap;
    };
    // 3.5 characters at 9600 baud: 3.65 ms of 10-bit characters, 4.01 ms of 11-bit ones (parity).
    for (const Case c : {Case{0, 0, 0.00364}, Case{0, 2, 0.00401}, Case{30, 0, 0.030}}) {
        SCOPED_TRACE(testing::Message() << c.transmissionDelay << " ms, parity " << c.parityIndex);
        // Parity is set before connect opens the port, and the simulator is started with the
        // matching parity letter.
        settings.Parity_Index = c.parityIndex;
        connect({QStringLiteral("--parity"), QString::fromLatin1(c.parityIndex ? "E" : "N")});
        settings.Transmission_Delay = c.transmissionDelay;
        uint16_t value = 0;
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(read(0x0020, value), LinkResult::Ok);
        const auto log = sim.log();
        double lastReply = -1;
        // Four reads give three gaps, since the first request has no reply before it.
        int gaps = 0;
        for (const auto& e : log) {
            if (e.kind == QLatin1String("REP"))
                lastReply = e.time;
            else if (e.kind == QLatin1String("REQ") && lastReply >= 0) {
                EXPECT_GE(e.time - lastReply, c.minimumGap);
                ++gaps;
            }
        }
        EXPECT_EQ(gaps, 3);
        master.CloseDrivePort();
    }
}

TEST_F(MasterLink, NoFrameGoesToBroadcastOrMissingStations)
{
    connect();
    uint16_t value = 0;
    // Broadcast station 0, 255 and 300 are all refused for both reads and writes.
    for (int station : {0, 255, 300}) {
        settings.Station_Address = station;
        EXPECT_EQ(read(0x0020, value), LinkResult::Failed);
        EXPECT_EQ(write(0x0020, 1), LinkResult::Failed);
    }
    settings.Station_Address = 31;
    // A set Request_Block, and a Medium of 1, each refuse the read before anything is sent.
    settings.Request_Block = 1;
    EXPECT_EQ(read(0x0020, value), LinkResult::Failed);
    settings.Request_Block = 0;
    settings.Medium = 1;
    EXPECT_EQ(read(0x0020, value), LinkResult::Failed);
    // The pause gives any frame that did go out time to reach the simulator before the count of
    // zero is checked.
    QThread::msleep(50);
    EXPECT_EQ(requestCount(), 0);
}

TEST_F(MasterLink, AMissingPortAndAPortInUse)
{
    // A zero settle time keeps the failing open from waiting.
    master.openSettleTime = std::chrono::milliseconds(0);
    master.Setup_Settings.Medium = 0;
    TempFolder folder;
    // A path in an empty temporary folder, so no device exists there.
    master.Setup_Settings.Port_Name = folder.file(QStringLiteral("no-such-port"));
    EXPECT_FALSE(master.OpenDrivePort());
    // Kind 1 marks the failed open, which also leaves the port closed and the drive offline.
    EXPECT_EQ(master.Comm_Error_Kind, 1);
    EXPECT_FALSE(master.Port_Open);
    EXPECT_FALSE(master.Setup_Settings.Drive_Online);
    // The setup window reports a port it cannot open with the notice of kind 6.
    master.Comm_Error_Kind = Answer::PortUnavailable;
    EXPECT_EQ(master.ShowCommErrorKind(), Answer::Abort);
    ASSERT_EQ(errors.shown.size(), 1u);
    EXPECT_EQ(errors.shown[0].mode, Answer::NoticeMode);
    EXPECT_EQ(errors.shown[0].causeKind, Answer::PortUnavailable);
    // The notice for this kind carries no message text.
    EXPECT_TRUE(errors.shown[0].message.isEmpty());

    connect();
    QtSerialLink other;
    // While the master holds the simulator's port, a second link cannot open it.
    EXPECT_FALSE(other.open(sim.path(), 9600, SerialLink::Parity::None));

    // USB is refused without opening anything.
    master.Setup_Settings.Medium = 2;
    EXPECT_FALSE(master.OpenDrivePort());
    // Medium 2 fails without any open attempt, and Comm_Error_Kind is left at 0.
    EXPECT_EQ(master.Comm_Error_Kind, 0);
}

TEST_F(MasterLink, AHangUpEndsTheRequestAndShowsThePortErrorOnce)
{
    // on=2 hangs up the line at the second request, after a first read that succeeds.
    connect({QStringLiteral("--fault"), QStringLiteral("kind=hangup,on=2")});
    uint16_t value = 0;
    EXPECT_EQ(read(0x0020, value, 2), LinkResult::Ok);
    EXPECT_EQ(read(0x0020, value, 2), LinkResult::Failed);
    ASSERT_EQ(errors.shown.size(), 1u);
    EXPECT_EQ(errors.shown[0].mode, Answer::NoticeMode);
    EXPECT_EQ(errors.shown[0].causeKind, Answer::PortUnavailable);
    EXPECT_FALSE(master.Port_Open);
    EXPECT_FALSE(master.Setup_Settings.Drive_Online);
    // Once the port is closed, further reads and writes fail without showing the port notice
    // again.
    EXPECT_EQ(read(0x0020, value, 2), LinkResult::Failed);
    EXPECT_EQ(write(0x0020, 1, 2), LinkResult::Failed);
    EXPECT_EQ(errors.shown.size(), 1u);
}

} // namespace
