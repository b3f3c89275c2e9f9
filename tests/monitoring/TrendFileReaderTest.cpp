/*
 * Tests reading trend recorder files. Scan_Trend_File walks the bytes once, checking sections,
 * signals, scaling and units and counting the records. Load_Trend_Data then turns the scan into
 * per-channel value arrays, with times anchored on a given file date. Files are built with the
 * shared writer and format helpers, or by hand from Head() and Record(), so cases can splice in
 * bad lines, cut the file short or change line ends and encodings. Each failure carries a kind and
 * a line that TrendReadMessage and ShowTrendReadFailure turn into texts and boxes.
 */
#include "monitoring/TrendFileReader.h"

#include "TrendFixtures.h"
#include "monitoring/TrendFileFormat.h"
#include "monitoring/TrendMessages.h"
#include "monitoring/TrendText.h"
#include "support/RecordingProgress.h"
#include "support/ScriptedPrompter.h"
#include "support/TempFolder.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace TrendFixtures;

namespace {

const QDate FileDate(2026, 3, 14);
const QDateTime Start(FileDate, QTime(9, 26, 53, 589));

TrendTime At(QDate date, QTime time)
{
    // TrendTime counts microseconds since the epoch: UTC milliseconds times 1000.
    return QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch() * 1000;
}

// The header part of a file: signals on channels 1 and 4, then the data header.
QByteArray Head()
{
    // Only channels 1 and 4 carry a signal; the V, Z and U lines give each channel's minimum,
    // maximum and unit.
    return "[FILE INFO]\r\n\r\n[SIGNALS]\r\n\r\nS1=U1-01 Frequency\r\nD1=2\r\nS2=OFF\r\nS3=OFF\r\nS4=U1-06 "
           "DC bus\r\n"
           "D4=0\r\nS5=OFF\r\nS6=OFF\r\n\r\n[TREND RECORDER MIN "
           "SCALING]\r\n\r\nV1=0.00;V2=0.00;V3=0.00;V4=-150.00;"
           "V5=0.00;V6=0.00;\r\n\r\n[TREND RECORDER MAX SCALING]\r\n\r\nZ1=60.00;Z2=0.00;Z3=0.00;Z4=800.00;"
           "Z5=0.00;Z6=0.00;\r\n\r\n[TREND RECORDER UNITS]\r\n\r\nU1=Hz;U2=;U3=;U4=V;U5=;U6=;\r\n\r\n"
           "[TREND RECORDER DATA]\r\n";
}
constexpr int HeadLines = 26; // lines of Head()

QByteArray Record(double v1, double v4, const QTime& time, bool milliseconds = true)
{
    // The other four channels are written as 0.
    QByteArray r = FormatTrendRecord({v1, 0, 0, v4, 0, 0}, time);
    if (!milliseconds)
        r = r.left(83) + ";";
    return r + "\r\n";
}

struct Loaded
{
    TrendScan scan;
    TrendRecords records;
    TrendReadFailure failure;
    bool ok = false;
};

Loaded Load(const QByteArray& bytes, QDate date = FileDate)
{
    Loaded l;
    // Loading runs only when the scan passed; failure keeps the first refusal from either step.
    l.ok = Scan_Trend_File(bytes, l.scan, l.failure) && Load_Trend_Data(l.scan, date, l.records, l.failure);
    return l;
}

} // namespace

TEST(TrendFileReader, RecordingComesBackFromTheFile)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("rec.TMP"));
    // Records written through this clock carry the times Start + 100 ms, + 200 ms and so on, as
    // checked below.
    TrendFileWriter writer(Clock(Start, 100));
    const TrendRecordingInfo info = SampleInfo();
    ASSERT_TRUE(writer.Write_Trend_Header(path, info).ok());
    const std::vector<std::array<double, 6>> written{
        {12.5, 3.2, 0, -1234.5, 0, 0}, {60, 12.5, 0, 799.99, 0, 0}, {-0.001, 0.05, 0, 123456.7, 0, 0}};
    for (const auto& v : written)
        ASSERT_TRUE(writer.Write_Trend_Record(v, SampleRanges()).ok());
    writer.Close_Trend_Record_File();

    const Loaded l = Load(ReadBytes(path));
    ASSERT_TRUE(l.ok) << TrendReadMessage(l.failure).toStdString();
    EXPECT_EQ(l.scan.identity.File_Project_Name, info.projectName);
    EXPECT_EQ(l.scan.identity.File_User_Name, info.userName);
    EXPECT_EQ(l.scan.identity.File_Drive_Series, info.seriesName);
    EXPECT_EQ(l.scan.identity.File_Software_Version, info.versionText);
    EXPECT_EQ(l.scan.identity.File_Drive_Model, info.modelText);
    EXPECT_EQ(l.scan.identity.File_Control_Method, info.controlMethodText);
    // Project info comes back as a list of lines, so it is joined with CRLF to compare with the
    // text that was written.
    EXPECT_EQ(l.scan.projectInfo.join(QStringLiteral("\r\n")), info.projectInfo);

    const auto ranges = SampleRanges();
    for (int n = 0; n < 6; ++n) {
        const TrendSignal& s = l.scan.File_Signals[n];
        EXPECT_EQ(s.recorded, info.channels[n].hasSignal) << n;
        EXPECT_EQ(s.name, info.channels[n].name) << n;
        // Decimals come back without sign: a negative decimals value is read as its absolute
        // value.
        EXPECT_EQ(s.decimals, std::abs(info.channels[n].decimals)) << n;
        // Units and ranges are checked only for recorded channels.
        if (s.recorded) {
            EXPECT_EQ(s.unit, info.channels[n].unitName) << n;
            EXPECT_EQ(s.minimum, ranges[n].minimum) << n;
            EXPECT_EQ(s.maximum, ranges[n].maximum) << n;
        }
    }
    ASSERT_EQ(l.records.times.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(l.records.times[k], At(FileDate, Start.time().addMSecs(int(k + 1) * 100))) << k;
        for (int n = 0; n < 6; ++n)
            EXPECT_NEAR(l.records.values[n][k], written[k][n], 0.051) << k << n;
    }
    EXPECT_EQ(l.records.values[0][2], 0.0) << "-0.001 is written as 0.00";
    EXPECT_EQ(l.records.values[3][2], 123456.7) << "written with one decimal";
}

TEST(TrendFileReader, HeaderTextsAsValuesSurvive)
{
    for (const QLatin1StringView header : TrendFileFormat::Headers) {
        for (const QString& value : {QString(header), QStringLiteral("  ") + header + QStringLiteral(" "),
                                     QChar(TrendFileFormat::ValueEscape) + QString(header)}) {
            TrendRecordingInfo info = SampleInfo();
            info.projectName = info.userName = info.seriesName = info.versionText = info.modelText =
                info.controlMethodText = value;
            // The empty line inside the project info must come back as an empty entry, not end the
            // section.
            info.projectInfo = QStringLiteral("first\r\n") + value + QStringLiteral("\r\n\r\nlast");
            const QByteArray bytes = FormatTrendHeader(info, QStringLiteral("x")) +
                                     FormatTrendScaling(info, SampleRanges()) + Record(1, 2, QTime(10, 0));
            const Loaded l = Load(bytes);
            ASSERT_TRUE(l.ok) << value.toStdString() << ": " << TrendReadMessage(l.failure).toStdString();
            const TrendIdentity& id = l.scan.identity;
            for (const QString* s :
                 {&id.File_Project_Name, &id.File_User_Name, &id.File_Drive_Series, &id.File_Software_Version,
                  &id.File_Drive_Model, &id.File_Control_Method})
                EXPECT_EQ(*s, value);
            EXPECT_EQ(l.scan.projectInfo,
                      QStringList({QStringLiteral("first"), value, QString(), QStringLiteral("last")}));
        }
    }
}

TEST(TrendFileReader, RefusalsNameTheirReasonAndLine)
{
    const QByteArray good = Head() + Record(1, 2, QTime(10, 0)) + Record(3, 4, QTime(10, 0, 0, 100));
    const int firstRecord = HeadLines + 1;
    QByteArray badValue = Record(3, 4, QTime(10, 0, 0, 100)).trimmed();
    // The 'x' spoils a value inside the second record.
    badValue[20] = 'x';
    // Replaces one 1-based line, adding back the CR that splitting on LF leaves at the end of each
    // line.
    auto replaceLine = [&](int line, const QByteArray& text) {
        QList<QByteArray> lines = good.split('\n');
        lines[line - 1] = text + "\r";
        return lines.join('\n');
    };
    const struct
    {
        const char* what;
        QByteArray bytes;
        TrendReadError kind;
        int line;
        QString message;
    } cases[] = {
        {"malformed record", replaceLine(firstRecord + 1, badValue), TrendReadError::BadRecord,
         firstRecord + 1, QStringLiteral("Error Trend Recorder data , line : 28!")},
        {"bad time", replaceLine(firstRecord, Record(1, 2, QTime(10, 0)).replace("10:00", "10:61").trimmed()),
         TrendReadError::BadRecord, firstRecord,
         QStringLiteral("Error Trend Recorder data , line : 27!\n") + TrendMessages::BadTime},
        {"bad units", replaceLine(24, "U1=Hz;U2"), TrendReadError::BadUnits, 24,
         QStringLiteral("Error Trend Recorder Unit Value line : 24!")},
        {"bad minimum", replaceLine(16, "V1=0.00;V6=0;"), TrendReadError::BadMinimum, 16,
         QStringLiteral("Error Trend Recorder Minimum Scaling Value line : 16!")},
        {"bad maximum", replaceLine(20, "Z1=x.00;"), TrendReadError::BadMaximum, 20,
         QStringLiteral("Error Trend Recorder Maximum Scaling Value line : 20!")},
        {"data before signals", "[SIGNALS]\r\n[TREND RECORDER DATA]\r\nS1=OFF\r\n",
         TrendReadError::DataBeforeSignals, 2,
         QStringLiteral(" Signal Information position is now in the correct position!")},
        {"no signal lines", "[FILE INFO]\r\n\r\n[PROJECT NAME]\r\n\r\nPump\r\n",
         TrendReadError::SignalsMissing, 0, QStringLiteral("Signal information missing!")},
        {"line over 64 KiB", replaceLine(2, QByteArray(65537, 'x')), TrendReadError::LineTooLong, 2,
         QStringLiteral("Error Trend Recorder data , line : 2!\nThe line is longer than 65536 bytes.")},
    };
    for (const auto& c : cases) {
        const Loaded l = Load(c.bytes);
        EXPECT_FALSE(l.ok) << c.what;
        EXPECT_EQ(l.failure.kind, c.kind) << c.what;
        EXPECT_EQ(l.failure.line, c.line) << c.what;
        EXPECT_EQ(TrendReadMessage(l.failure), c.message) << c.what;
    }
    // At the limit a line is read.
    const Loaded longest = Load(replaceLine(2, QByteArray(65536, 'x')));
    // 65536 bytes is the longest line accepted; one byte more is refused as LineTooLong.
    EXPECT_TRUE(longest.ok) << TrendReadMessage(longest.failure).toStdString();
}

TEST(TrendFileReader, FilesWithoutRecordsOrRecordedChannels)
{
    // A head without records scans, but loading refuses it with the no-information message.
    Loaded l = Load(Head());
    EXPECT_FALSE(l.ok);
    EXPECT_EQ(l.scan.recordCount, 0) << "the scan itself passes";
    EXPECT_EQ(TrendReadMessage(l.failure), QStringLiteral("DATA FILE CONTAINS NO INFORMATION!"));

    QByteArray allOff = Head() + Record(1, 2, QTime(10, 0));
    // Every channel is OFF, so loading refuses with NoRecordedSignal although a record is present.
    allOff.replace("S1=U1-01 Frequency", "S1=OFF").replace("S4=U1-06 DC bus", "S4=OFF");
    l = Load(allOff);
    EXPECT_FALSE(l.ok);
    EXPECT_EQ(l.failure.kind, TrendReadError::NoRecordedSignal);
}

TEST(TrendFileReader, RecordsWithoutMillisecondsAreSpacedAMillionthOfADay)
{
    const Loaded l = Load(Head() + Record(1, 2, QTime(10, 0, 5), false) +
                          Record(3, 4, QTime(10, 0, 5), false) + Record(5, 6, QTime(10, 0, 6), false));
    ASSERT_TRUE(l.ok) << TrendReadMessage(l.failure).toStdString();
    EXPECT_FALSE(l.scan.hasMilliseconds);
    const TrendTime first = At(FileDate, QTime(10, 0, 5));
    // Each time is the first record's time plus k millionths of a day (86400 µs), so the third
    // record lands at first + 172800 µs although its own stamp is one second later.
    EXPECT_EQ(l.records.times, (std::vector<TrendTime>{first, first + 86400, first + 2 * 86400}));
    EXPECT_EQ(l.records.values[3][2], 6.0);
}

TEST(TrendFileReader, KeepsFiftyThousandRecords)
{
    QByteArray bytes = Head();
    // The scan counts all MaxRecords + 10 records, but loading keeps only the first MaxRecords.
    const int total = TrendFileFormat::MaxRecords + 10;
    for (int k = 0; k < total; ++k)
        bytes += Record(k, -k / 1000.0, QTime(1, 0).addMSecs(k * 50));
    const Loaded l = Load(bytes);
    ASSERT_TRUE(l.ok) << TrendReadMessage(l.failure).toStdString();
    EXPECT_EQ(l.scan.recordCount, total);
    ASSERT_EQ(l.records.times.size(), size_t(TrendFileFormat::MaxRecords));
    // The last record kept has index MaxRecords - 1, and its channel 1 value equals that index.
    EXPECT_EQ(l.records.values[0].back(), TrendFileFormat::MaxRecords - 1);
    EXPECT_EQ(l.records.times.back(),
              At(FileDate, QTime(1, 0).addMSecs((TrendFileFormat::MaxRecords - 1) * 50)));
}

TEST(TrendFileReader, RecordingPastMidnightEndsOnTheFileDate)
{
    // Going from 23:59:59.900 to 00:00:00.100 is one day crossing and going from 23:00 to 00:30 is
    // another; the last record falls on the file date, so the recording begins two days before it.
    const Loaded l =
        Load(Head() + Record(1, 0, QTime(23, 59, 59, 900)) + Record(2, 0, QTime(23, 59, 59, 900)) +
                 Record(3, 0, QTime(0, 0, 0, 100)) + Record(4, 0, QTime(23, 0)) + Record(5, 0, QTime(0, 30)),
             FileDate);
    ASSERT_TRUE(l.ok) << TrendReadMessage(l.failure).toStdString();
    EXPECT_EQ(l.scan.dayCrossings, 2);
    const QDate d0 = FileDate.addDays(-2);
    EXPECT_EQ(l.records.times,
              (std::vector<TrendTime>{At(d0, QTime(23, 59, 59, 900)), At(d0, QTime(23, 59, 59, 900)),
                                      At(d0.addDays(1), QTime(0, 0, 0, 100)), At(d0.addDays(1), QTime(23, 0)),
                                      At(FileDate, QTime(0, 30))}));
}

TEST(TrendFileReader, AcceptsCommasLineEndsAndEncodingsPerLine)
{
    QByteArray bytes = Head();
    // Comma decimals and LF-only line ends must both be accepted.
    bytes.replace("V4=-150.00;", "V4=-150,50;").replace("\r\n", "\n");
    // One line is Windows-1252 and one UTF-8; each line is decoded on its own.
    bytes.replace("[FILE INFO]",
                  "[PROJECT NAME]\n\nPumpe M\xfchle\n[USER NAME]\n\nJ\xc3\xbcrgen\n[FILE INFO]");
    // A record written by hand with comma decimals, followed by one from the formatter, so both
    // spellings appear in one file.
    bytes += "S1=   12,50;S2=    0,00;S3=    0,00;S4= -150,25;S5=    0,00;S6=    0,00;TM=10:00:00:000;\n";
    bytes += Record(3, 4, QTime(10, 0, 1));
    const Loaded l = Load(bytes);
    ASSERT_TRUE(l.ok) << TrendReadMessage(l.failure).toStdString();
    EXPECT_EQ(l.scan.identity.File_Project_Name, QStringLiteral("Pumpe M\u00fchle")) << "Windows-1252 line";
    EXPECT_EQ(l.scan.identity.File_User_Name, QStringLiteral("J\u00fcrgen")) << "UTF-8 line";
    EXPECT_EQ(l.scan.File_Signals[3].minimum, -150.5);
    EXPECT_EQ(l.records.values[0][0], 12.5);
    EXPECT_EQ(l.records.values[3][0], -150.25);
    EXPECT_EQ(l.records.values[3][1], 4.0);
}

TEST(TrendFileReader, FileCutShortKeepsItsCompleteRecords)
{
    const QByteArray complete = Head() + Record(1, 2, QTime(10, 0)) + Record(3, 4, QTime(10, 0, 1));
    // Four ways a file can end in the middle of a record; each must keep the two complete records.
    const QByteArray cut[] = {
        complete + Record(5, 6, QTime(10, 0, 2)).left(40),   // a record cut in the middle
        complete + Record(5, 6, QTime(10, 0, 2)).chopped(1), // ... just before its LF
        complete + QByteArray(4096, '\0'),                   // zeros after a power cut
        complete + Record(5, 6, QTime(10, 0, 2)).left(30) + QByteArray(512, '\0'),
    };
    for (const QByteArray& bytes : cut) {
        const Loaded l = Load(bytes);
        ASSERT_TRUE(l.ok) << TrendReadMessage(l.failure).toStdString();
        EXPECT_EQ(l.records.values[0], (std::vector<double>{1, 3}));
    }

    // A write cut short by a full disk leaves a file that loads with every record before the cut.
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("rec.TMP"));
    TrendFileWriter writer(Clock(Start, 100));
    ASSERT_TRUE(writer.Write_Trend_Header(path, SampleInfo()).ok());
    for (int k = 0; k < 3; ++k)
        ASSERT_TRUE(writer.Write_Trend_Record({double(k), 0, 0, 0, 0, 0}, SampleRanges()).ok());
    QByteArray bytes = ReadBytes(path);
    // A partial record appended behind the writer's output, like a write that stopped when the
    // disk was full.
    bytes += FormatTrendRecord({9, 9, 9, 9, 9, 9}, QTime(10, 0)).left(50);
    const Loaded l = Load(bytes);
    ASSERT_TRUE(l.ok) << TrendReadMessage(l.failure).toStdString();
    EXPECT_EQ(l.records.values[0], (std::vector<double>{0, 1, 2}));
}

TEST(TrendFileReader, ProgressAndAbort)
{
    QByteArray bytes = Head();
    for (int k = 0; k < 5000; ++k)
        bytes += Record(k, 0, QTime(1, 0).addMSecs(k * 10));
    RecordingProgress progress;
    TrendScan scan;
    TrendReadFailure failure;
    ASSERT_TRUE(Scan_Trend_File(bytes, scan, failure, &progress));
    EXPECT_EQ(progress.position, 100);
    // A full scan of 5000 records reports 100 and pumps at least four times along the way.
    EXPECT_GE(progress.pumps, 4);

    bool abort = false;
    // The pump callback sets abort once progress reaches 40, and the scan sees the flag at its
    // next check.
    progress.onPump = [&] { abort = progress.position >= 40; };
    EXPECT_FALSE(Scan_Trend_File(bytes, scan, failure, &progress, &abort));
    EXPECT_EQ(failure.kind, TrendReadError::Aborted);
    EXPECT_LT(progress.position, 100);
    // An abort has no message, so nothing is shown for it.
    EXPECT_TRUE(TrendReadMessage(failure).isEmpty());
}

TEST(TrendFileReader, FailuresShowTheirBox)
{
    ScriptedPrompter prompter;
    // Three answers for three boxes; the abort shows none.
    prompter.answer(Prompter::Cancel).answer(Prompter::Ok).answer(Prompter::Ok);
    ShowTrendReadFailure({TrendReadError::BadUnits, 7, {}}, prompter);
    ShowTrendReadFailure({TrendReadError::SignalsMissing, 0, {}}, prompter);
    ShowTrendReadFailure({TrendReadError::FileError, 0, QStringLiteral("Permission denied")}, prompter);
    ShowTrendReadFailure({TrendReadError::Aborted, 0, {}}, prompter);
    ASSERT_EQ(prompter.boxes.size(), 3u);
    // A failure with a line asks for confirmation with Ok and Cancel, missing signals is an error,
    // and a file error is a warning with the system text on a second line.
    EXPECT_EQ(prompter.boxes[0].kind, Prompter::Kind::Confirmation);
    EXPECT_EQ(prompter.boxes[0].buttons, Prompter::Ok | Prompter::Cancel);
    EXPECT_EQ(prompter.boxes[1].kind, Prompter::Kind::Error);
    EXPECT_EQ(prompter.boxes[2].kind, Prompter::Kind::Warning);
    EXPECT_EQ(prompter.boxes[2].text, QStringLiteral("TREND RECORDER DATA FILE ERROR!\nPermission denied"));
}

TEST(TrendFileReader, RoundTripUnderACommaDecimalLocale)
{
    const QLocale saved;
    // The German locale uses comma decimals, yet the writer must still write points.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QByteArray bytes = FormatTrendHeader(SampleInfo(), QStringLiteral("14.03.26")) +
                             FormatTrendScaling(SampleInfo(), SampleRanges()) +
                             Record(-1234.5, 7.25, QTime(10, 0));
    // The locale is restored before the assertions, so a failing check cannot leave it changed for
    // other tests.
    QLocale::setDefault(saved);
    EXPECT_FALSE(bytes.contains("-1234,50"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Reading also runs under the German default and must still parse the points.
    const Loaded l = Load(bytes);
    QLocale::setDefault(saved);
    ASSERT_TRUE(l.ok) << TrendReadMessage(l.failure).toStdString();
    EXPECT_EQ(l.records.values[0][0], -1234.5);
    EXPECT_EQ(l.scan.File_Signals[3].minimum, -150.0);
}
