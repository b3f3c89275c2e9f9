/*
 * Tests the conversion between the RichTextDocument model and Qt's QTextDocument. SetTextDocument
 * loads a model into an editor document, and FromTextDocument must read back an equal model.
 * Formats the model cannot hold must be dropped while their text stays. HTML from RichTextToHtml
 * and RtfTextToHtml must read back in Qt with the same text and paragraph formats.
 */
#include "platform/windows/RichTextEditing.h"

#include "platform/RichTextFixtures.h"
#include "platform/RichTextHtml.h"
#include "platform/RtfReader.h"

#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// Covers run colour, bold, italic, font family, size in half points and underline. It also has an
// empty paragraph, a tab and a line break inside a run, and left, right and negative first-line
// indents. Its text includes accents, CJK characters, one character outside the Basic Multilingual
// Plane, and text that looks like markup.
RichTextDocument Sample()
{
    RichTextRun red = BoldRun(TextRun(QStringLiteral("red")));
    red.colour = RichColour{255, 0, 0};
    RichTextRun black = TextRun(QStringLiteral("black"));
    black.colour = RichColour{0, 0, 0};
    black.italic = true;
    RichTextRun mono = TextRun(QStringLiteral("mono"));
    mono.fontFamily = QStringLiteral("Courier New");
    mono.halfPoints = 19;
    mono.underline = true;
    RichTextParagraph indented = ParagraphOf({TextRun(QStringLiteral("tab\there\nbreak"))});
    indented.alignment = RichAlignment::Justify;
    indented.leftIndent = 720;
    indented.rightIndent = 15;
    indented.firstLineIndent = -360;
    RichTextParagraph centred =
        ParagraphOf({TextRun(QStringLiteral("caf\u00e9 \u65e5\u672c \U0001F600 <b>&amp;"))});
    centred.alignment = RichAlignment::Centre;
    RichTextParagraph right = ParagraphOf({mono});
    right.alignment = RichAlignment::Right;
    return DocumentOf({ParagraphOf({TextRun(QStringLiteral("auto ")), red, black}), ParagraphOf({}), indented,
                       centred, right});
}

TEST(RichTextEditing, TheModelSurvivesTheEditorsDocument)
{
    // Also round-trips a document of one empty paragraph and two documents read from RTF fixtures.
    for (const RichTextDocument& document :
         {Sample(), DocumentOf({ParagraphOf({})}), ReadRtf(RtfFixture("editor-small.rtf")).document,
          ReadRtf(RtfFixture("processor-full.rtf")).document}) {
        QTextDocument editor;
        SetTextDocument(editor, document);
        EXPECT_EQ(FromTextDocument(editor), document);
    }
}

TEST(RichTextEditing, ImagesAndUnknownFormatsAreLeftOut)
{
    QTextDocument editor;
    // Strike-through, a background colour and an image have no place in the model. The text of the
    // first two stays, and the image adds no character.
    editor.setHtml(QStringLiteral("<p><s>struck</s> <span style=\"background:yellow\">marked</span>"
                                  "<img src=\"nothing.png\"/> end</p>"));
    const RichTextDocument model = FromTextDocument(editor);
    EXPECT_EQ(model.plainText(), QStringLiteral("struck marked end"));
}

TEST(RichTextHtml, TheHtmlShowsTheSameTextAndFormats)
{
    const RichTextDocument document = Sample();
    QTextDocument shown;
    shown.setDefaultFont(QFont(QStringLiteral("Arial")));
    shown.setHtml(RichTextToHtml(document));
    const RichTextDocument back = FromTextDocument(shown);
    ASSERT_EQ(back.paragraphs.size(), document.paragraphs.size());
    EXPECT_EQ(back.plainText(), document.plainText());
    // Alignment and the left and first-line indents are compared for every paragraph. Runs are
    // compared only for paragraphs 0 and 4, which carry the colour, weight, italic, font and size
    // formats.
    for (size_t i = 0; i < document.paragraphs.size(); ++i) {
        EXPECT_EQ(back.paragraphs[i].alignment, document.paragraphs[i].alignment) << i;
        EXPECT_EQ(back.paragraphs[i].leftIndent, document.paragraphs[i].leftIndent) << i;
        EXPECT_EQ(back.paragraphs[i].firstLineIndent, document.paragraphs[i].firstLineIndent) << i;
    }
    EXPECT_EQ(back.paragraphs[0].runs, document.paragraphs[0].runs);
    EXPECT_EQ(back.paragraphs[4].runs, document.paragraphs[4].runs);

    // Information that is plain text goes the same way.
    EXPECT_EQ(RtfTextToHtml(QStringLiteral("a <b>\r\nc")).count(QStringLiteral("<p ")), 2);
    EXPECT_TRUE(RtfTextToHtml(QStringLiteral("a <b>")).contains(QStringLiteral("a &lt;b&gt;")));
}

} // namespace
