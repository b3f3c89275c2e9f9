/*
 * Round-trips a rich-text project description through a project file. A document with styled,
 * centred, non-Latin and very long runs is written as RTF into Drive_Net.Project_Info and saved
 * with WriteProjectFile. The data is then cleared and loaded again by two ReadProjectFile calls,
 * with 0 and then 1 as the fourth argument. The stored text must come back unchanged and parse to
 * the same document with nothing skipped. The fixture only adds a temporary folder that holds the
 * saved file.
 */
#include "DriveDataFixture.h"
#include "datamodel/DriveDatabase.h"
#include "datamodel/PrepareDriveData.h"
#include "datamodel/ProjectFile.h"
#include "platform/RichTextFixtures.h"
#include "platform/RtfReader.h"
#include "platform/RtfWriter.h"
#include "support/TempFolder.h"

namespace {

class ProjectInformationFile : public DriveDataTest
{
protected:
    TempFolder files;
};

// Information written by the RTF writer survives the project file, which keeps it as lines and
// drops empty ones.
TEST_F(ProjectInformationFile, RichInformationReadsBackAsTheSameDocument)
{
    ASSERT_TRUE(OpenFixture());
    Select(1, QStringLiteral("AX"), 102);
    ASSERT_TRUE(PrepareDriveData(d(), false, db(), prompter));

    RichTextRun red = BoldRun(TextRun(QStringLiteral("checked")));
    red.colour = RichColour{200, 0, 0};
    RichTextRun big = TextRun(QStringLiteral("caf\u00e9 \u20ac \u65e5\u672c \U0001F600"));
    big.halfPoints = 36;
    big.fontFamily = QStringLiteral("Courier New");
    RichTextParagraph centred = ParagraphOf({TextRun(QStringLiteral("[DEVICE END]"))});
    centred.alignment = RichAlignment::Centre;
    const RichTextDocument document = DocumentOf(
        {ParagraphOf({TextRun(QStringLiteral("Motor ")), red, TextRun(QStringLiteral(" \\ {ok}\tdone"))}),
         ParagraphOf({}), centred, ParagraphOf({big}),
         ParagraphOf({TextRun(QString(450, QLatin1Char('x')) + QStringLiteral("  end "))}), ParagraphOf({})});
    // fromLatin1 turns each byte of the writer's output into one character, so the string compared
    // at the end is exactly those bytes.
    const QString info = QString::fromLatin1(WriteRtf(document));
    Drive_Net.Project_Info = info;

    const QString path = files.file(QStringLiteral("info.PLOXProj"));
    ASSERT_TRUE(WriteProjectFile(Drive_Net, db().Catalogue, path, prompter));
    ClearProjectData(Drive_Net);
    ASSERT_TRUE(ReadProjectFile(project, db(), path, 0, prompter, progress));
    ASSERT_TRUE(ReadProjectFile(project, db(), path, 1, prompter, progress));

    EXPECT_EQ(Drive_Net.Project_Info, info);
    const RtfReadResult back = ReadRtfText(Drive_Net.Project_Info);
    EXPECT_TRUE(back.skipped.isEmpty());
    EXPECT_EQ(back.document, document);
}

} // namespace
