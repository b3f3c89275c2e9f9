/*
 * Covers small program-wide helpers: integer rounding half away from zero with clamping, file name
 * cleaning, the file-error warning, the choice and use of number separators, and the location of
 * the program and temporary folders.
 */
#include "datamodel/FileErrors.h"
#include "datamodel/FileNames.h"
#include "datamodel/NumberFormat.h"
#include "datamodel/ProgramFolders.h"
#include "datamodel/Rounding.h"
#include "support/ScriptedPrompter.h"

#include <QFileInfo>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

TEST(RoundHalfAway, Table)
{
    struct Case
    {
        double in;
        int out;
    };
    // Ties go away from zero, -0.0 gives 0, values beyond the int range and both infinities clamp
    // to the int limits, and NaN gives 0.
    const Case cases[] = {
        {2.5, 3},
        {-2.5, -3},
        {2.4, 2},
        {-2.6, -3},
        {0.5, 1},
        {-0.5, -1},
        {1.4999, 1},
        {0.0, 0},
        {-0.0, 0},
        {7.0, 7},
        {-7.49, -7},
        {2147483646.5, 2147483647},
        {1e300, std::numeric_limits<int>::max()},
        {-1e300, std::numeric_limits<int>::min()},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<int>::max()},
        {-std::numeric_limits<double>::infinity(), std::numeric_limits<int>::min()},
        {std::nan(""), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundHalfAway(c.in), c.out) << c.in;
}

TEST(MakeValidFileName, ReplacesEveryForbiddenCharacterAndLeavesTheArgument)
{
    // The name is const and compared after the call, showing MakeValidFileName returns a new
    // string and leaves its argument untouched.
    const QString name = QStringLiteral("a/b:c");
    EXPECT_EQ(MakeValidFileName(name), QStringLiteral("a_b_c"));
    EXPECT_EQ(name, QStringLiteral("a/b:c"));
    EXPECT_EQ(MakeValidFileName(QStringLiteral("\"*/:<>?\\|")), QStringLiteral("_________"));
    // Spaces, points, brackets and non-ASCII letters are allowed and kept as they are.
    EXPECT_EQ(MakeValidFileName(QStringLiteral("Pump 3. line (Ä)")), QStringLiteral("Pump 3. line (Ä)"));
}

TEST(CheckFileError, ShowsTheWarningOnlyForAnError)
{
    ScriptedPrompter prompter;
    // Code 0 means no error: false and no box. Any other code, here 5, gives true after one
    // warning with only an Ok button.
    EXPECT_FALSE(CheckFileError(0, prompter));
    EXPECT_TRUE(prompter.boxes.empty());
    // The answer is queued before the box is raised, so the prompter can reply without user input.
    prompter.answer(Prompter::Ok);
    EXPECT_TRUE(CheckFileError(5, prompter));
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].text, QStringLiteral("FILE ERROR!"));
    EXPECT_EQ(prompter.boxes[0].kind, Prompter::Kind::Warning);
    EXPECT_EQ(prompter.boxes[0].buttons, Prompter::Buttons(Prompter::Ok));
}

TEST(NumberFormat, SameSeparatorsFallBackToPointAndComma)
{
    struct Case
    {
        QChar dec, thou, wantDec, wantThou;
    };
    // When both separators are the same character the result falls back to point and comma;
    // distinct pairs, including a no-break space for thousands, are kept.
    const Case cases[] = {
        {u',', u',', u'.', u','},
        {u'.', u'.', u'.', u','},
        {u',', u'.', u',', u'.'},
        {u'.', u',', u'.', u','},
        {u',', QChar(0xA0), u',', QChar(0xA0)},
    };
    for (const Case& c : cases) {
        const NumberFormat f = ChooseNumberFormat(c.dec, c.thou);
        EXPECT_EQ(f.Decimal, c.wantDec);
        EXPECT_EQ(f.Thousands, c.wantThou);
    }
}

TEST(NumberFormat, FormatsAndParsesWithTheProgramSeparators)
{
    const NumberFormat comma = ChooseNumberFormat(u',', u'.');
    // Grouping appears only when the fourth argument is true; 1234567.25 at one decimal rounds up
    // to 1.234.567,3, and -0.125 at no decimals keeps its sign as "-0".
    EXPECT_EQ(FormatLocalNumber(comma, 1234.5, 2), QStringLiteral("1234,50"));
    EXPECT_EQ(FormatLocalNumber(comma, 1234567.25, 1, true), QStringLiteral("1.234.567,3"));
    EXPECT_EQ(FormatLocalNumber(comma, -0.125, 0), QStringLiteral("-0"));
    bool ok = false;
    // Parsing accepts thousands separators; a trailing letter, as in "12a", sets ok to false.
    EXPECT_DOUBLE_EQ(ParseLocalNumber(comma, QStringLiteral("1.234,75"), &ok), 1234.75);
    EXPECT_TRUE(ok);
    ParseLocalNumber(comma, QStringLiteral("12a"), &ok);
    EXPECT_FALSE(ok);
}

TEST(Variables, ProgramFolders)
{
    const ProgramFolders folders = LocateProgramFolders();
    const QString& ExeFolder = folders.ExeFolder;
    const QString& TempFolder = folders.TempFolder;
    EXPECT_FALSE(ExeFolder.isEmpty());
    EXPECT_FALSE(ExeFolder.endsWith(QLatin1Char('/')));
    ASSERT_FALSE(TempFolder.isEmpty());
    EXPECT_FALSE(TempFolder.endsWith(QLatin1Char('/')));
    const QFileInfo temp(TempFolder);
    EXPECT_TRUE(temp.isDir());
    // Private to the user: nobody else may read or plant files there.
    EXPECT_EQ(temp.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                    QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
    // Kept across restarts: the same folder again, with what it held.
    QFile keep(TempFolder + QStringLiteral("/keep.tmp"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    // A second lookup must give the same path and leave the file written into it in place.
    EXPECT_EQ(GetTempFolder(), TempFolder);
    EXPECT_TRUE(QFile::exists(TempFolder + QStringLiteral("/keep.tmp")));
    // The test file is removed so the folder is left as it was found.
    QFile::remove(TempFolder + QStringLiteral("/keep.tmp"));
}
