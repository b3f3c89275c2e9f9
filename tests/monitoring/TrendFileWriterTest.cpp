/*
 * Checks the trend file writer and its value and header formatting, using the TrendFixtures
 * helpers for a stepping clock, sample header info, channel ranges, byte reads and a date mask.
 * Each writer test writes a header first and then records, because a record without an open header
 * fails. Record count, open state and file size are read back after each step. Formatted values
 * are fed back to the reader's number parser so that writer and reader agree. A write-protected
 * folder and a file size limit force errors that must come back as result statuses rather than as
 * counted records.
 */
#include "monitoring/TrendFileWriter.h"

#include "TrendFixtures.h"
#include "monitoring/TrendFileFormat.h"
#include "monitoring/TrendText.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"
#include "support/WriteProtection.h"

#include <QDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace TrendFixtures;

namespace {

// One fixed start moment for every clock keeps the record times in the written file reproducible.
// Only the date line depends on the locale, and the golden compare masks it.
const QDateTime Start(QDate(2026, 3, 14), QTime(9, 26, 53, 589));

} // namespace

TEST(TrendFileWriter, HeaderAndTwoRecordsMatchTheGoldenFile)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("rec.TMP"));
    // Each reading of this clock is 250 ms after the one before, so successive times in the file
    // differ; the golden file holds exactly the times that result.
    TrendFileWriter writer(Clock(Start, 250));
    ASSERT_TRUE(writer.Write_Trend_Header(path, SampleInfo()).ok());
    EXPECT_TRUE(writer.Record_File_Open());

    // Before the first record the file ends after the signal lines.
    const QByteArray headerOnly = ReadBytes(path);
    EXPECT_TRUE(headerOnly.endsWith("S6=OFF\r\n\r\n"));
    // The scaling and data sections are not part of the header: they appear only once the first
    // record is written.
    EXPECT_FALSE(headerOnly.contains("[TREND RECORDER"));

    ASSERT_TRUE(writer.Write_Trend_Record({12.5, 3.2, 0, -1234.5, 0, 0}, SampleRanges()).ok());
    ASSERT_TRUE(writer.Write_Trend_Record({60, 12.5, 0, 799.99, 0, 0}, SampleRanges()).ok());
    EXPECT_EQ(writer.Trend_Record_Count(), 2);
    writer.Close_Trend_Record_File();
    EXPECT_FALSE(writer.Record_File_Open());

    const QByteArray golden = ReadBytes(QStringLiteral(CORVANEL_SOURCE_DIR "/tests/fixtures/golden.PLOXTR"));
    ASSERT_FALSE(golden.isEmpty());
    // Only the date text is masked, so every other byte must match, including the CR LF line ends
    // and the record times.
    EXPECT_EQ(MaskDate(ReadBytes(path)), golden);
}

TEST(TrendFileWriter, ValuesFitTheirEightColumns)
{
    // The field is always eight columns wide. Decimals drop from 2 to 1 to 0 as the magnitude
    // grows, and values beyond the field clamp to 99999999 or -9999999. For example, 9999999.9
    // would need nine columns at one decimal, so it is written with none and rounds to 10000000.
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        double value;
        const char* text;
    } cases[] = {
        {0, "    0.00"},
        {12.5, "   12.50"},
        {-1234.5, "-1234.50"},
        {99999.99, "99999.99"}, // the largest with 2 decimals
        {100000, "100000.0"},   // just beyond: 1 decimal
        {123456.7, "123456.7"},
        {-9999.99, "-9999.99"},
        {-10000, "-10000.0"},
        {9999999.9, "10000000"}, // beyond 1 decimal: 0
        {99999999, "99999999"},  // the largest the field holds
        {100000000, "99999999"}, // just beyond: clamped
        {1e9, "99999999"},
        {-9999999, "-9999999"},  // the smallest
        {-10000000, "-9999999"}, // just beyond: clamped
        {-0.001, "    0.00"},    // no minus sign on a zero
        {std::nan(""), "    0.00"},
        {inf, "99999999"},
        {-inf, "-9999999"},
    };
    for (const auto& c : cases) {
        const QString text = FormatTrendValue(c.value);
        EXPECT_EQ(text, QLatin1String(c.text)) << c.value;
        double back = 0;
        // Even clamped and zeroed texts must parse, or files from this writer would be rejected by
        // the reader.
        EXPECT_TRUE(ParseTrendNumber(text, back)) << "the reader takes what the writer writes: " << c.text;
    }
}

TEST(TrendFileWriter, DecimalsAreOneDigit)
{
    const struct
    {
        int digits;
        const char* line;
    } cases[] = {{0, "D1=0"}, {-1, "D1=1"}, {9, "D1=9"}, {10, "D1=9"}, {-12, "D1=9"}};
    for (const auto& c : cases) {
        TrendRecordingInfo info;
        info.channels[0] = {true, QStringLiteral("U1-01 Frequency"), c.digits, QStringLiteral("Hz")};
        // The trailing CR LF in the expected text keeps a longer digit string such as "D1=10" from
        // matching.
        EXPECT_TRUE(FormatTrendHeader(info, QStringLiteral("x")).contains(QByteArray(c.line) + "\r\n"))
            << c.digits;
    }
}

TEST(TrendFileWriter, StopsAtFiftyThousandRecords)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("rec.TMP"));
    TrendFileWriter writer(Clock(Start));
    ASSERT_TRUE(writer.Write_Trend_Header(path, SampleInfo()).ok());
    for (int k = 1; k <= TrendFileFormat::MaxRecords; ++k)
        ASSERT_TRUE(writer.Write_Trend_Record({double(k), 0, 0, 0, 0, 0}, SampleRanges()).ok()) << k;
    const qint64 size = QFileInfo(path).size();
    // The record past the limit reports Full and changes neither the count nor the file size.
    EXPECT_EQ(writer.Write_Trend_Record({1, 2, 3, 4, 5, 6}, SampleRanges()).status, TrendWriteStatus::Full);
    EXPECT_EQ(writer.Trend_Record_Count(), TrendFileFormat::MaxRecords);
    EXPECT_EQ(QFileInfo(path).size(), size) << "nothing is written beyond the limit";
}

TEST(TrendFileWriter, FailuresComeBackAsResults)
{
    TempFolder folder;
    const QString locked = folder.file(QStringLiteral("locked"));
    // The folder must exist before WriteProtection can make it unwritable; platforms where that
    // fails skip the test.
    QDir().mkpath(locked);
    {
        WriteProtection protection(locked);
        if (!protection.active())
            GTEST_SKIP() << "cannot make a folder unwritable here";
        TrendFileWriter writer(Clock(Start));
        const TrendWriteResult r =
            writer.Write_Trend_Header(locked + QStringLiteral("/rec.TMP"), SampleInfo());
        EXPECT_EQ(r.status, TrendWriteStatus::FileError);
        EXPECT_FALSE(r.reason.isEmpty());
        EXPECT_FALSE(writer.Record_File_Open());
        // With no open file, a record is rejected as FileError even when its value list is empty.
        EXPECT_EQ(writer.Write_Trend_Record({}, SampleRanges()).status, TrendWriteStatus::FileError)
            << "no record without a header";
    }

    // The disk fills up inside the scaling sections: no record is counted.
    const QString path = folder.file(QStringLiteral("rec.TMP"));
    TrendFileWriter writer(Clock(Start));
    ASSERT_TRUE(writer.Write_Trend_Header(path, SampleInfo()).ok());
    const qint64 header = QFileInfo(path).size();
    // Only 40 bytes fit past the header, which is less than the scaling sections the first record
    // writes. The write therefore fails before any record line is complete.
    WithFileSizeLimit(header + 40, [&] {
        EXPECT_EQ(writer.Write_Trend_Record({1, 2, 3, 4, 5, 6}, SampleRanges()).status,
                  TrendWriteStatus::FileError);
    });
    EXPECT_EQ(writer.Trend_Record_Count(), 0);

    // ... or inside a record: the records before it are counted, the cut one is not.
    ASSERT_TRUE(writer.Write_Trend_Header(path, SampleInfo()).ok());
    for (int k = 0; k < 3; ++k)
        ASSERT_TRUE(writer.Write_Trend_Record({1, 2, 3, 4, 5, 6}, SampleRanges()).ok());
    // Fifty bytes past the third record is enough to start the fourth record line but not to
    // finish it.
    WithFileSizeLimit(QFileInfo(path).size() + 50, [&] {
        EXPECT_EQ(writer.Write_Trend_Record({1, 2, 3, 4, 5, 6}, SampleRanges()).status,
                  TrendWriteStatus::FileError);
    });
    EXPECT_EQ(writer.Trend_Record_Count(), 3);
    // The count holds only the three complete records even though the partial fourth is on disk.
    EXPECT_FALSE(ReadBytes(path).endsWith("\r\n")) << "the cut record is in the file, unterminated";
}
