/*
 * Tests SingleInstance, where the first start in a folder serves a local socket and emits received
 * for each text a later start hands over. The helpers send from a worker thread while the test
 * thread pumps events, because the server runs on this thread's event loop. The cases cover folder
 * permissions, a stale lock, a folder that cannot be made, malformed frames, argument joining and
 * the size limit.
 */
#include "platform/SingleInstance.h"

#include "support/TempFolder.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSysInfo>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Runs a hand-over from another thread (as a second process would) while this one serves it.
bool handOverFromElsewhere(SingleInstance& later, const QString& text)
{
    // handOver blocks the worker, with a 3000 ms limit, while the server needs this thread's
    // events, so without the loop the two would wait on each other until the limit ran out.
    // delivered is read only after wait, and the last processEvents delivers anything still
    // queued.
    bool delivered = false;
    QThread* sender = QThread::create([&] { delivered = later.handOver(text, 3000); });
    sender->start();
    while (!sender->isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    sender->wait();
    delete sender;
    QCoreApplication::processEvents();
    return delivered;
}

// Sends raw bytes to the running instance, as a broken or hostile client might.
void sendRaw(const QString& socketPath, const QByteArray& bytes)
{
    // A raw socket bypasses handOver's own checks, so malformed bytes reach the server; the short
    // wait for a reply keeps the connection open while the server reads.
    QThread* sender = QThread::create([&] {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(2000)) {
            socket.write(bytes);
            socket.waitForBytesWritten(2000);
            socket.waitForReadyRead(300);
        }
    });
    sender->start();
    while (!sender->isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    sender->wait();
    delete sender;
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// QDataStream writes the quint32 big-endian by default, giving four bytes before the payload; the
// length is passed separately so a frame can claim a size its payload lacks.
QByteArray frame(const QByteArray& payload, quint32 length)
{
    QByteArray f;
    QDataStream out(&f, QIODevice::WriteOnly);
    out << length;
    return f + payload;
}

} // namespace

TEST(SingleInstance, ALaterStartHandsItsTextToTheRunningOne)
{
    TempFolder temp;
    const QString folder = temp.path() + QStringLiteral("/run");
    SingleInstance first(folder);
    ASSERT_EQ(first.start(), SingleInstance::Role::First);
    // Group-read, other-read and other-write must all be clear on the folder the first start
    // makes.
    EXPECT_EQ(QFile::permissions(folder) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
    QStringList received;
    QObject::connect(&first, &SingleInstance::received, [&](const QString& t) { received << t; });

    SingleInstance later(folder);
    ASSERT_EQ(later.start(), SingleInstance::Role::Second);
    EXPECT_TRUE(handOverFromElsewhere(later, QStringLiteral("/home/engineer/Pump Station 3.PLOXProj")));
    EXPECT_TRUE(handOverFromElsewhere(later, QStringLiteral("/home/engineer/Fan Ö.PLOXProj")));
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received[0], QStringLiteral("/home/engineer/Pump Station 3.PLOXProj"));
    EXPECT_EQ(received[1], QStringLiteral("/home/engineer/Fan Ö.PLOXProj"));
}

TEST(SingleInstance, ALockLeftByADeadProgramDoesNotKeepTheNextStartOut)
{
    TempFolder temp;
    const QString folder = temp.path() + QStringLiteral("/run");
    QDir().mkpath(folder);
    {
        // A lock file naming a process that does not exist, and its socket file left behind.
        QFile lock(folder + QStringLiteral("/corvanel.lock"));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        // The block closes both files before start runs; the lock holds a process number, a name
        // and this machine's host name.
        lock.write("999999999\ncorvanel\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        QFile stale(folder + QStringLiteral("/corvanel.socket"));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    SingleInstance next(folder);
    EXPECT_EQ(next.start(), SingleInstance::Role::First);
    QStringList received;
    QObject::connect(&next, &SingleInstance::received, [&](const QString& t) { received << t; });
    SingleInstance later(folder);
    ASSERT_EQ(later.start(), SingleInstance::Role::Second);
    EXPECT_TRUE(handOverFromElsewhere(later, QStringLiteral("/x.PLOXProj")));
    EXPECT_EQ(received.size(), 1);
}

TEST(SingleInstance, AFolderThatCannotBeMadeStartsTheProgramNormally)
{
    TempFolder temp;
    // A plain file where a folder is needed makes creating file/run fail, yet start still reports
    // First.
    QFile blocker(temp.path() + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SingleInstance instance(temp.path() + QStringLiteral("/file/run"));
    EXPECT_EQ(instance.start(), SingleInstance::Role::First);
}

TEST(SingleInstance, OversizedOrGarbledHandOversAreDropped)
{
    TempFolder temp;
    const QString folder = temp.path() + QStringLiteral("/run");
    SingleInstance first(folder);
    ASSERT_EQ(first.start(), SingleInstance::Role::First);
    QStringList received;
    QObject::connect(&first, &SingleInstance::received, [&](const QString& t) { received << t; });

    SingleInstance later(folder);
    ASSERT_EQ(later.start(), SingleInstance::Role::Second);
    // MaxHandOverBytes + 1 ASCII letters is one byte over the limit in UTF-8, so handOver fails
    // before sending.
    const QString tooLong(SingleInstance::MaxHandOverBytes + 1, QLatin1Char('a'));
    EXPECT_FALSE(later.handOver(tooLong, 500)) << "refused before sending";

    // The frames are a header one byte over the limit, a matching length over bytes 0xff 0xfe that
    // UTF-8 never uses, and two bytes, shorter than the four-byte header.
    sendRaw(first.socketPath(), frame("abc", SingleInstance::MaxHandOverBytes + 1)); // lying length
    sendRaw(first.socketPath(), frame("\xff\xfe/x", 4));                             // not UTF-8
    sendRaw(first.socketPath(), QByteArray("\x00\x00", 2));                          // cut short
    EXPECT_EQ(received.size(), 0);

    // The server still serves a good hand-over afterwards.
    EXPECT_TRUE(handOverFromElsewhere(later, QStringLiteral("/y.PLOXProj")));
    EXPECT_EQ(received.size(), 1);
}

TEST(SingleInstance, ArgumentsAreJoinedWithBlanksAndMadeAbsolute)
{
    struct Case
    {
        QStringList arguments;
        QString expected;
    };
    // Arguments join with single spaces and resolve against "/work/site": none gives an empty
    // string, an absolute first argument keeps its root, and "../up.PLOXProj" becomes
    // "/work/up.PLOXProj".
    const Case cases[] = {
        {{}, QString()},
        {{QStringLiteral("Pump.PLOXProj")}, QStringLiteral("/work/site/Pump.PLOXProj")},
        {{QStringLiteral("My"), QStringLiteral("Pump.PLOXProj")},
         QStringLiteral("/work/site/My Pump.PLOXProj")},
        {{QStringLiteral("/abs/A"), QStringLiteral("B.PLOXProj")}, QStringLiteral("/abs/A B.PLOXProj")},
        {{QStringLiteral("../up.PLOXProj")}, QStringLiteral("/work/up.PLOXProj")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SingleInstance::joinArguments(c.arguments, QStringLiteral("/work/site")), c.expected)
            << c.arguments.join(QLatin1Char('|')).toStdString();
}

// The largest hand-over the sender allows arrives whole, also when it is made of multi-byte
// characters; one byte more is refused.
TEST(SingleInstance, AHandOverOfTheLargestAllowedSizeArrivesWhole)
{
    TempFolder temp;
    const QString folder = temp.path() + QStringLiteral("/run");
    SingleInstance first(folder);
    ASSERT_EQ(first.start(), SingleInstance::Role::First);
    QStringList received;
    QObject::connect(&first, &SingleInstance::received, [&](const QString& t) { received << t; });
    SingleInstance later(folder);
    ASSERT_EQ(later.start(), SingleInstance::Role::Second);

    const qsizetype max = SingleInstance::MaxHandOverBytes;
    // largest is "/" plus max - 1 letters, max bytes; wide is max / 2 two-byte letters, also max
    // bytes, as checked after the loop; justBelow is max - 1 bytes.
    const QString largest = QStringLiteral("/") + QString(max - 1, QLatin1Char('p'));
    const QString wide(max / 2, QChar(0x00D6)); // "Ö", two bytes each
    const QString justBelow = largest.left(max - 1);
    for (const QString& text : {largest, wide, justBelow}) {
        received.clear();
        SCOPED_TRACE(text.toUtf8().size());
        EXPECT_TRUE(handOverFromElsewhere(later, text));
        ASSERT_EQ(received.size(), 1);
        EXPECT_EQ(received[0], text);
    }
    ASSERT_EQ(largest.toUtf8().size(), max);
    ASSERT_EQ(wide.toUtf8().size(), max);
    received.clear();
    // One letter more gives max + 1 bytes, which is refused and emits nothing.
    EXPECT_FALSE(handOverFromElsewhere(later, largest + QLatin1Char('p')));
    EXPECT_TRUE(received.isEmpty());
}
