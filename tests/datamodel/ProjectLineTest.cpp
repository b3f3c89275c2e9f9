/*
 * Checks the line-level rules of the project file: which lines are section headers, how a line is
 * trimmed, and how a parameter line is split into Parameter_Data. A parameter line has the form
 * NAME=value; followed by TAG:value; pairs, and the cases also cover which inputs are rejected.
 */
#include "datamodel/ProjectLine.h"

#include <gtest/gtest.h>

// Headers match only in upper case and only when nothing but blanks, tabs or a carriage return
// surround the bracketed text; unknown or empty text gives None.
TEST(ProjectLine, ClassifiesHeadersExactly)
{
    EXPECT_EQ(ClassifyProjectLine(QStringLiteral("[PARAMETERS]")), ProjectSection::Parameters);
    EXPECT_EQ(ClassifyProjectLine(QStringLiteral("  [DEVICE START]\t\r")), ProjectSection::DeviceStart);
    EXPECT_EQ(ClassifyProjectLine(QStringLiteral("[INITIALIZATION MODE]")),
              ProjectSection::InitializationMode);
    EXPECT_EQ(ClassifyProjectLine(QStringLiteral("[PROJECT INFO]")), ProjectSection::ProjectInfo);
    EXPECT_EQ(ClassifyProjectLine(QStringLiteral("[parameters]")), ProjectSection::None);
    EXPECT_EQ(ClassifyProjectLine(QStringLiteral("[FILE INFO]")), ProjectSection::None);
    EXPECT_EQ(ClassifyProjectLine(QStringLiteral("[PARAMETERS] x")), ProjectSection::None);
    EXPECT_EQ(ClassifyProjectLine(QString()), ProjectSection::None);
    // The control character and blank in front are removed, while the trailing blank survives
    // because the DEL character after it is kept.
    EXPECT_EQ(TrimProjectLine(QStringLiteral("\x01 A1-00=1; \x7f")), QStringLiteral("A1-00=1; \x7f"));
}

TEST(ProjectLine, ParsesParameterLines)
{
    struct Case
    {
        const char* line;
        bool ok;
        const char* name;
        int value;
        int def; // -1 when DEF is absent
    };
    // Values span the full int range: 2147483647 and -2147483648 parse, and one more is rejected
    // both as the value and as a tag. A leading '+' is refused and a non-ASCII name is accepted.
    const Case cases[] = {
        {"A1-00=0;", true, "A1-00", 0, -1},
        {"C1-01=100;DEF:100;DFL:1;DTY:0;MAX:6000;MIN:0;PRV:100;SID:0;UID:5;", true, "C1-01", 100, 100},
        {"C1-01=-5;DEF:7xyz", false, "", 0, 0},       // a tag without its terminator is no tag
        {"C1-01=-5;DEF:7;xyz", true, "C1-01", -5, 7}, // other characters behind a tag are skipped
        {"C1-01=5;garbage", false, "", 0, 0},         // only other characters behind the ";"
        {"C1-01=5;ABC:1;", false, "", 0, 0},          // unknown tag
        {"C1-01=5;def:1;", false, "", 0, 0},          // lower-case tag is no tag at all
        {"C1-01=5;def:1;DEF:2;", true, "C1-01", 5, 2},
        {"C1-01 = 5;", false, "", 0, 0}, // blanks around "="
        {"C1-01=5", false, "", 0, 0},    // missing ";"
        {"=5;", false, "", 0, 0},        // no name
        {"C1-01=2147483647;MIN:-2147483648;", true, "C1-01", 2147483647, -1},
        {"C1-01=2147483648;", false, "", 0, 0},
        {"C1-01=1;MAX:2147483648;", false, "", 0, 0},
        {"C1-01=1;DEF:1;DEF:3;", true, "C1-01", 1, 3}, // a repeated tag keeps its last value
        {"Ä1-00=3;", true, "Ä1-00", 3, -1},
        {"C1-01=+5;", false, "", 0, 0},
    };
    for (const Case& c : cases) {
        Parameter_Data d;
        d.Present.fill(true); // a parsed line starts with every tag cleared
        const bool ok = ParseParameterLine(QString::fromUtf8(c.line), d);
        EXPECT_EQ(ok, c.ok) << c.line;
        // The expected name and values of a failing case are never read.
        if (!ok || !c.ok)
            continue;
        EXPECT_EQ(d.Name, QString::fromUtf8(c.name)) << c.line;
        EXPECT_EQ(d.Value, c.value) << c.line;
        // Only DEF, slot 0, is checked per case; the other tag slots are covered by the next test.
        EXPECT_EQ(d.Present[0], c.def != -1) << c.line;
        if (c.def != -1) {
            EXPECT_EQ(d.Tag[0], c.def) << c.line;
        }
    }
}

TEST(ProjectLine, EveryTagLandsInItsSlot)
{
    Parameter_Data d;
    // Tags written from UID down to DEF with values 8 to 1 show that the slot order is DEF, DFL,
    // DTY, MAX, MIN, PRV, SID, UID, whatever order the line uses.
    ASSERT_TRUE(
        ParseParameterLine(QStringLiteral("X=1;UID:8;SID:7;PRV:6;MIN:5;MAX:4;DTY:3;DFL:2;DEF:1;"), d));
    for (int i = 0; i < ProjectFileFormat::TagCount; ++i) {
        EXPECT_TRUE(d.Present[static_cast<size_t>(i)]);
        EXPECT_EQ(d.Tag[static_cast<size_t>(i)], i + 1);
    }
}
