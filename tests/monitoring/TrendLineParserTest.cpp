/*
 * Exercises the trend file line parser, which is fed one line at a time and keeps state between
 * calls. That state includes the section set by the last bracket header, the signals and scaling
 * read so far, a scaling field that may continue on the next line, and the last record's values
 * and time. Each test builds a parser with After, which replays lines in order. It then checks
 * either the code returned for one more line or the fields left in File_Signals, identity and the
 * Record_ members. The number, format and trim helpers are also checked on their own, including
 * under a comma-decimal default locale.
 */
#include "monitoring/TrendLineParser.h"

#include "monitoring/TrendFileFormat.h"
#include "monitoring/TrendText.h"

#include <QLocale>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Each "Sn=" field is 3 + 8 + 1 = 12 characters, so the six values take 72. "TM=09:26:53:589;"
// adds 16 to make 88, while Record84 ends with "TM=09:26:53;", which is 12 characters and makes
// 84.
const QString Record88 = QStringLiteral(
    "S1=   12.50;S2=    3.20;S3=    0.00;S4=-1234.50;S5=    0.00;S6=    0.00;TM=09:26:53:589;");
const QString Record84 =
    QStringLiteral("S1=   12.50;S2=    3.20;S3=    0.00;S4=-1234.50;S5=    0.00;S6=    0.00;TM=09:26:53;");

// A parser that has read the given lines.
TrendLineParser After(const QStringList& lines)
{
    // The codes returned while replaying are ignored; only the state they leave behind matters.
    TrendLineParser p;
    for (const QString& l : lines)
        p.Parse_Trend_Line(l);
    return p;
}

// The signal line before the data header is needed, because a data header in a signal section with
// no signal line yet gives DataBeforeSignals.
const QStringList InData{QStringLiteral("[SIGNALS]"), QStringLiteral("S1=U1-01 Frequency"),
                         QStringLiteral("[TREND RECORDER DATA]")};

// Breaks a record at a known column. Field k starts at column 12·(k−1), so 24 is the "S" of the
// third field, 25 its channel digit, 20 falls inside the second value and 71 is the ";" before
// "TM".
QString WithAt(QString line, int column, QChar c)
{
    line[column] = c;
    return line;
}

} // namespace

TEST(TrendLineParser, EveryCode)
{
    const QStringList signalsSection{QStringLiteral("[SIGNALS]")};
    const QStringList minSection{QStringLiteral("[TREND RECORDER MIN SCALING]")};
    const QStringList maxSection{QStringLiteral("[TREND RECORDER MAX SCALING]")};
    const QStringList unitSection{QStringLiteral("[TREND RECORDER UNITS]")};
    const QStringList infoSection{QStringLiteral("[INFO]")};
    const QStringList projectInfo{QStringLiteral("[PROJECT INFO]")};
    const QStringList userName{QStringLiteral("[USER NAME]")};
    const QStringList fileInfo{QStringLiteral("[FILE INFO]")};
    // After the header and 20 lines, mid(0, 20) holds the header and 19 lines, so the case line is
    // the 20th information line. The full list makes it the 21st, which the parser no longer takes
    // and reports as NoData.
    QStringList twentyInfoLines = infoSection;
    for (int k = 0; k < 20; ++k)
        twentyInfoLines << QStringLiteral("x");

    // Headers count only in exact upper case, though blanks around them are allowed. A record is
    // accepted from 72 characters, which is the six fields without a time; at 71 the last ";" is
    // gone and the line yields Nothing. Time columns: "TM=" sits at 72..74, so the hour is at 75
    // and the minute at 78, where 24 and 60 give BadRecord. Identity sections report even empty
    // lines, while project information ignores them.
    const struct
    {
        const char* what;
        QStringList before;
        QString line;
        TrendLineCode code;
    } cases[] = {
        {"a header", {}, QStringLiteral("[USER NAME]"), TrendLineCode::Nothing},
        {"a header with blanks around", {}, QStringLiteral("  [SIGNALS]  "), TrendLineCode::Nothing},
        {"a header in other letter case is a plain line",
         {},
         QStringLiteral("[Signals]"),
         TrendLineCode::NoData},
        {"the project information header",
         {},
         QStringLiteral("[PROJECT INFO]"),
         TrendLineCode::ProjectInfoHeader},
        {"data header after a signal line", InData.mid(0, 2), QStringLiteral("[TREND RECORDER DATA]"),
         TrendLineCode::Nothing},
        {"data header before any signal line", signalsSection, QStringLiteral("[TREND RECORDER DATA]"),
         TrendLineCode::DataBeforeSignals},
        {"no section", {}, QStringLiteral("PROGRAM  : Corvanel"), TrendLineCode::NoData},
        {"file information", fileInfo, QStringLiteral("DATE     : 3/14/26"), TrendLineCode::NoData},
        {"signal line", signalsSection, QStringLiteral("S1=U1-01 Frequency"), TrendLineCode::SignalLine},
        {"signal off", signalsSection, QStringLiteral("S3=OFF"), TrendLineCode::SignalLine},
        {"decimals line", signalsSection, QStringLiteral("D2=12"), TrendLineCode::SignalLine},
        {"signal line of channel 7", signalsSection, QStringLiteral("S7=x"), TrendLineCode::Nothing},
        {"decimals without a digit", signalsSection, QStringLiteral("D2=x"), TrendLineCode::Nothing},
        {"signal section, 3 characters", signalsSection, QStringLiteral("S1="), TrendLineCode::NoData},
        {"signal section, unknown line", signalsSection, QStringLiteral("X1=abc"), TrendLineCode::Nothing},
        {"minimum line", minSection, QStringLiteral("V1=0.00;V2=-150.00;"), TrendLineCode::Nothing},
        {"minimum line, empty", minSection, QString(), TrendLineCode::NoData},
        {"minimum field with 6 characters after V", minSection, QStringLiteral("V6=0.0;"),
         TrendLineCode::BadMinimum},
        {"minimum field V6=0;", minSection, QStringLiteral("V6=0;"), TrendLineCode::BadMinimum},
        {"minimum of channel 0", minSection, QStringLiteral("V0=0.00;"), TrendLineCode::BadMinimum},
        {"minimum not a number", minSection, QStringLiteral("V1=abcd;"), TrendLineCode::BadMinimum},
        {"minimum NaN", minSection, QStringLiteral("V1=nan;;;"), TrendLineCode::BadMinimum},
        {"maximum line", maxSection, QStringLiteral("Z1=60.00;"), TrendLineCode::Nothing},
        {"maximum infinity", maxSection, QStringLiteral("Z1=inf;;;;"), TrendLineCode::BadMaximum},
        {"units line, empty unit", unitSection, QStringLiteral("U5=;U6=;"), TrendLineCode::Nothing},
        {"units field with 2 characters after U", unitSection, QStringLiteral("U6="),
         TrendLineCode::BadUnits},
        {"record, 88 characters", InData, Record88, TrendLineCode::Record},
        {"record, 84 characters", InData, Record84, TrendLineCode::Record},
        {"record, 72 characters", InData, Record88.left(72), TrendLineCode::Record},
        {"record, 71 characters", InData, Record88.left(71), TrendLineCode::Nothing},
        {"data section, empty line", InData, QString(), TrendLineCode::NoData},
        {"record, S missing", InData, WithAt(Record88, 24, u'X'), TrendLineCode::BadRecord},
        {"record, channels out of order", InData, WithAt(Record88, 25, u'4'), TrendLineCode::BadRecord},
        {"record, ; missing", InData, WithAt(Record88, 71, u':'), TrendLineCode::BadRecord},
        {"record, value no number", InData, WithAt(Record88, 20, u'x'), TrendLineCode::BadRecord},
        {"record, not-a-number value", InData, QString(Record88).replace(3, 8, QStringLiteral("     nan")),
         TrendLineCode::BadRecord},
        {"record, infinite value", InData, QString(Record88).replace(15, 8, QStringLiteral("    -inf")),
         TrendLineCode::BadRecord},
        {"record, blank value", InData, QString(Record88).replace(3, 8, QString(8, u' ')),
         TrendLineCode::BadRecord},
        {"record, hour 24", InData, QString(Record88).replace(75, 2, QStringLiteral("24")),
         TrendLineCode::BadRecord},
        {"record, minute 60", InData, QString(Record84).replace(78, 2, QStringLiteral("60")),
         TrendLineCode::BadRecord},
        {"project information line", projectInfo, QStringLiteral(" \\par"), TrendLineCode::ProjectInfoLine},
        {"project information, empty line", projectInfo, QString(), TrendLineCode::Nothing},
        {"identity line", userName, QStringLiteral("J. Meyer"), TrendLineCode::IdentityLine},
        {"identity, empty line", userName, QString(), TrendLineCode::IdentityLine},
        {"information line", infoSection, QStringLiteral("x"), TrendLineCode::InfoLine},
        {"20th information line", twentyInfoLines.mid(0, 20), QStringLiteral("x"), TrendLineCode::InfoLine},
        {"21st information line", twentyInfoLines, QStringLiteral("x"), TrendLineCode::NoData},
    };
    // Each case gets a fresh parser built from its own before lines, so no section or open field
    // carries over between cases.
    for (const auto& c : cases) {
        TrendLineParser p = After(c.before);
        EXPECT_EQ(p.Parse_Trend_Line(c.line), c.code) << c.what;
    }
}

TEST(TrendLineParser, SignalsTakeNameDecimalsAndOff)
{
    // S3 is first named and then set to OFF, which must clear both its name and its recorded flag.
    // The 50-character S2 name checks the length cut.
    TrendLineParser p =
        After({QStringLiteral("[SIGNALS]"), QStringLiteral("S2=") + QString(50, u'n'),
               QStringLiteral("D2=12"), QStringLiteral("S3=U1-06 DC bus"), QStringLiteral("S3=OFF")});
    // File_Signals is zero-based while line channel numbers start at 1, so index 1 is S2.
    EXPECT_TRUE(p.File_Signals[1].recorded);
    EXPECT_EQ(p.File_Signals[1].name, QString(40, u'n')) << "names are kept up to 40 characters";
    EXPECT_EQ(p.File_Signals[1].decimals, 1) << "D2=12 gives one decimal";
    EXPECT_FALSE(p.File_Signals[2].recorded);
    EXPECT_TRUE(p.File_Signals[2].name.isEmpty());
    EXPECT_EQ(p.File_Signals[0], TrendSignal{}) << "an untouched channel keeps its defaults";
}

// The writer writes 0..9 decimals; the reader takes the one digit after "=", so a longer number
// gives its first digit and anything else is no decimals line.
TEST(TrendLineParser, DecimalsTakeOneDigit)
{
    // D0 and D7 lie outside channels 1..6 and give Nothing, like a sign or a non-digit after "=".
    struct Case
    {
        const char* line;
        TrendLineCode code;
        int decimals;
    } cases[] = {
        {"D2=0", TrendLineCode::SignalLine, 0},  {"D2=9", TrendLineCode::SignalLine, 9},
        {"D2=10", TrendLineCode::SignalLine, 1}, {"D2=12", TrendLineCode::SignalLine, 1},
        {"D2=-1", TrendLineCode::Nothing, 0},    {"D2=x", TrendLineCode::Nothing, 0},
        {"D0=5", TrendLineCode::Nothing, 0},     {"D7=5", TrendLineCode::Nothing, 0},
    };
    for (const Case& c : cases) {
        TrendLineParser p = After({QStringLiteral("[SIGNALS]")});
        EXPECT_EQ(p.Parse_Trend_Line(QString::fromLatin1(c.line)), c.code) << c.line;
        // Every rejected line leaves the default of 0 decimals in place.
        EXPECT_EQ(p.File_Signals[1].decimals, c.decimals) << c.line;
    }
}

TEST(TrendLineParser, ScalingAndUnitFields)
{
    // The minimum line mixes blanks around a field with a comma decimal. Z3 is split across two
    // lines, "12.5000" and "0;", which join to 12.50000 and give 12.5.
    TrendLineParser p = After({
        QStringLiteral("[TREND RECORDER MIN SCALING]"),
        QStringLiteral("V1=0.00;V2=-150.00;V3=1,5;  V4=7.25  ;"),
        QStringLiteral("[TREND RECORDER MAX SCALING]"),
        QStringLiteral("Z1=60.00;Z2=800.00;"),
        QStringLiteral("Z3=12.5000"), // a field may run on over the line end
        QStringLiteral("0;"),
        QStringLiteral("[TREND RECORDER UNITS]"),
        QStringLiteral("U1=Hz;U2=averyverylongunit;U6=;"),
    });
    EXPECT_EQ(p.File_Signals[0].minimum, 0.0);
    EXPECT_EQ(p.File_Signals[1].minimum, -150.0);
    EXPECT_EQ(p.File_Signals[2].minimum, 1.5) << "a comma is a decimal separator";
    EXPECT_EQ(p.File_Signals[3].minimum, 7.25);
    EXPECT_EQ(p.File_Signals[0].maximum, 60.0);
    EXPECT_EQ(p.File_Signals[1].maximum, 800.0);
    EXPECT_EQ(p.File_Signals[2].maximum, 12.5);
    // Channel 5 gets no Z field, so its maximum keeps the default.
    EXPECT_EQ(p.File_Signals[4].maximum, 100.0) << "the default";
    EXPECT_EQ(p.File_Signals[0].unit, QStringLiteral("Hz"));
    // "averyverylongunit" keeps only its first ten characters, "averyveryl".
    EXPECT_EQ(p.File_Signals[1].unit, QStringLiteral("averyveryl")) << "units are kept up to 10 characters";
    EXPECT_TRUE(p.File_Signals[5].unit.isEmpty());

    // A header ends an open field.
    TrendLineParser q = After({QStringLiteral("[TREND RECORDER MIN SCALING]"), QStringLiteral("V1=0.0"),
                               QStringLiteral("[TREND RECORDER MIN SCALING]")});
    // After the repeated header, the leftover "0;" does not produce BadMinimum and V2 is still
    // read; channel 1's minimum remains 0.
    EXPECT_EQ(q.Parse_Trend_Line(QStringLiteral("0;V2=5.00;")), TrendLineCode::Nothing);
    EXPECT_EQ(q.File_Signals[0].minimum, 0.0);
    EXPECT_EQ(q.File_Signals[1].minimum, 5.0);
}

TEST(TrendLineParser, RecordsAndTheirTimes)
{
    // InData leaves the parser in the data section with one signal line seen, so records are
    // accepted.
    TrendLineParser p = After(InData);
    ASSERT_EQ(p.Parse_Trend_Line(Record84), TrendLineCode::Record);
    // 9·3600 + 26·60 + 53 = 34013 s, which is 34013000 ms; Record88 then adds 589 ms.
    EXPECT_EQ(p.Record_Time_Ms, (9 * 3600 + 26 * 60 + 53) * 1000);
    EXPECT_FALSE(p.Record_Has_Milliseconds);
    const std::array<double, 6> values{12.5, 3.2, 0, -1234.5, 0, 0};
    EXPECT_EQ(p.Record_Values, values);

    ASSERT_EQ(p.Parse_Trend_Line(Record88), TrendLineCode::Record);
    EXPECT_EQ(p.Record_Time_Ms, (9 * 3600 + 26 * 60 + 53) * 1000 + 589);
    EXPECT_TRUE(p.Record_Has_Milliseconds);

    // A record of another length keeps the time before it.
    ASSERT_EQ(p.Parse_Trend_Line(QString(Record88.left(80)).replace(3, 8, QStringLiteral("   -1,50"))),
              TrendLineCode::Record);
    EXPECT_EQ(p.Record_Time_Ms, (9 * 3600 + 26 * 60 + 53) * 1000 + 589);
    EXPECT_EQ(p.Record_Values[0], -1.5) << "a comma is a decimal separator";
}

TEST(TrendLineParser, IdentityTakesTheLastNonEmptyLine)
{
    // The empty line after " second " does not clear it, and the blanks around it are kept.
    TrendLineParser p = After({QStringLiteral("[PROJECT NAME]"), QString(), QStringLiteral("first"),
                               QStringLiteral(" second "), QString(), QStringLiteral("[DRIVE MODEL]"),
                               QStringLiteral("5.5 kW")});
    EXPECT_EQ(p.identity.File_Project_Name, QStringLiteral(" second ")) << "untrimmed";
    EXPECT_EQ(p.identity.File_Drive_Model, QStringLiteral("5.5 kW"));
}

TEST(TrendLineParser, NumbersUnderACommaDecimalLocale)
{
    // The default locale is restored at the end so that later tests run under their usual locale.
    // Parsing and formatting must not follow the default locale: a point or a comma is read as the
    // decimal separator, a thousands separator is rejected, and output uses a point.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    double v = 0;
    EXPECT_TRUE(ParseTrendNumber(u"  -1234.50", v));
    EXPECT_EQ(v, -1234.5);
    EXPECT_TRUE(ParseTrendNumber(u"12,5", v));
    EXPECT_EQ(v, 12.5);
    EXPECT_FALSE(ParseTrendNumber(u"1.234,5", v)) << "no thousands separators";
    EXPECT_EQ(FormatTrendValue(-1234.5), QStringLiteral("-1234.50"));
    EXPECT_EQ(FormatTrendScale(7.5), QStringLiteral("7.50"));
    QLocale::setDefault(saved);
}

// Only space characters are stripped, never tabs; empty and all-blank inputs give an empty view.
TEST(TrendLineParser, Trims)
{
    const struct
    {
        const char16_t* text;
        const char16_t* leading;
        const char16_t* trailing;
    } cases[] = {
        {u"", u"", u""},
        {u"   ", u"", u""},
        {u"  a b  ", u"a b  ", u"  a b"},
        {u"\ta\t", u"\ta\t", u"\ta\t"}, // blanks only, not tabs
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Trim_Leading_Spaces(c.text), QStringView(c.leading));
        EXPECT_EQ(Trim_Trailing_Spaces(c.text), QStringView(c.trailing));
    }
}
