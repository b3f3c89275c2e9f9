/*
 * Writes each document in a table of named cases with WriteRtf, reads it back with ReadRtf and
 * ReadRtfText, and requires the same document. It also checks the written RTF line by line:
 * CRLF-separated printable ASCII, within RtfMaxLineLength, never blank or starting with a space,
 * and ending either in text without a trailing space or in a control word closed by its space.
 * LastToken decides how a line ends. A second test pins the exact bytes RtfEscapeText gives.
 */
#include "RichTextFixtures.h"
#include "platform/RtfReader.h"
#include "platform/RtfWriter.h"

#include <QRegularExpression>
#include <cctype>
#include <functional>
#include <gtest/gtest.h>

namespace {

// What a line of RTF ends with: text, a control word (closed by its space or not) or a control
// symbol (\\, \{, \}, \'hh and the like). A line starts at a token's start.
enum class LineEnd
{
    Text,
    Word,
    WordAndSpace,
    Symbol,
};

// Walks the line token by token and keeps only the last token's kind, since each character first
// resets the result to Text. "\\par x" ends in Text because 'x' follows the word, "\\b0 " gives
// WordAndSpace, and "a\\'3f" gives Symbol.
LineEnd LastToken(const QByteArray& line)
{
    LineEnd last = LineEnd::Text;
    for (qsizetype i = 0; i < line.size(); ++i) {
        last = LineEnd::Text;
        if (line[i] != '\\' || i + 1 >= line.size())
            continue;
        const char next = line[i + 1];
        if (std::isalpha(static_cast<unsigned char>(next))) {
            ++i;
            while (i + 1 < line.size() &&
                   (std::isalnum(static_cast<unsigned char>(line[i + 1])) || line[i + 1] == '-'))
                ++i;
            last = LineEnd::Word;
            if (i + 1 < line.size() && line[i + 1] == ' ') {
                ++i;
                last = LineEnd::WordAndSpace;
            }
        } else {
            i += next == '\'' ? 3 : 1;
            last = LineEnd::Symbol;
        }
    }
    return last;
}

// Paragraphs with a Windows path after 0 to 199 letters, so that a backslash falls at every place
// where a line may end.
RichTextDocument windowsPaths()
{
    RichTextDocument d = DocumentOf({});
    for (int i = 0; i < 200; ++i)
        d.paragraphs.push_back(
            ParagraphOf({TextRun(QString(i, QLatin1Char('p')) + QStringLiteral(" C:\\Old\\{New} \\\\x\\"))}));
    return d;
}

struct RoundTripCase
{
    const char* name;
    std::function<RichTextDocument()> make;
};

RichTextDocument formats()
{
    RichTextRun italic = TextRun(QStringLiteral(" italic"));
    italic.italic = true;
    RichTextRun underlined = TextRun(QStringLiteral(" underlined"));
    underlined.underline = true;
    RichTextRun all = TextRun(QStringLiteral(" all three"));
    all.bold = all.italic = all.underline = true;
    return DocumentOf({ParagraphOf({TextRun(QStringLiteral("plain ")),
                                    BoldRun(TextRun(QStringLiteral("bold"))), italic, underlined, all})});
}

RichTextDocument sizesAndFonts()
{
    RichTextRun small = TextRun(QStringLiteral("small"));
    small.halfPoints = 16;
    RichTextRun huge = TextRun(QStringLiteral("huge"));
    huge.halfPoints = 144;
    RichTextRun odd = TextRun(QStringLiteral("half"));
    odd.halfPoints = 21;
    RichTextRun mono = TextRun(QStringLiteral("mono"));
    mono.fontFamily = QStringLiteral("Courier New");
    RichTextRun named = TextRun(QStringLiteral("named \u00e9"));
    // Braces and a semicolon are RTF syntax inside the font table, and the name also holds a
    // non-ASCII letter, so all of them must be escaped and read back.
    named.fontFamily = QStringLiteral("Caf\u00e9 {Sans}; Bold");
    return DocumentOf({ParagraphOf({small, huge, odd}), ParagraphOf({mono, named})});
}

RichTextDocument colours()
{
    RichTextRun red = TextRun(QStringLiteral("red"));
    red.colour = RichColour{255, 0, 0};
    RichTextRun black = TextRun(QStringLiteral("black"));
    // Explicit black sits beside a run with no colour, so the two must stay distinct after
    // reading; red comes twice, the second time bold.
    black.colour = RichColour{0, 0, 0};
    RichTextRun automatic = TextRun(QStringLiteral("automatic"));
    RichTextRun red2 = TextRun(QStringLiteral("red again"));
    red2.colour = RichColour{255, 0, 0};
    red2.bold = true;
    return DocumentOf({ParagraphOf({red, black, automatic, red2})});
}

RichTextDocument alignments()
{
    RichTextDocument d = DocumentOf({});
    for (RichAlignment a :
         {RichAlignment::Left, RichAlignment::Centre, RichAlignment::Right, RichAlignment::Justify}) {
        RichTextParagraph p = ParagraphOf({TextRun(QStringLiteral("aligned"))});
        p.alignment = a;
        d.paragraphs.push_back(p);
    }
    RichTextParagraph indented = ParagraphOf({TextRun(QStringLiteral("hanging"))});
    indented.leftIndent = 720;
    indented.rightIndent = 360;
    // A negative first-line indent gives a hanging indent, so negative values must survive too.
    indented.firstLineIndent = -360;
    d.paragraphs.push_back(indented);
    return d;
}

RichTextDocument manyParagraphs()
{
    RichTextDocument d = DocumentOf({});
    // Each text carries its number, so a lost or repeated paragraph fails the comparison.
    for (int i = 0; i < 10000; ++i)
        d.paragraphs.push_back(ParagraphOf({TextRun(QStringLiteral("Paragraph %1 of the notes").arg(i))}));
    return d;
}

const RoundTripCase roundTripCases[] = {
    {"plain",
     [] { return DocumentOf({ParagraphOf({TextRun(QStringLiteral("Drive commissioned in May."))})}); }},
    {"bold italic underline", formats},
    {"sizes and fonts", sizesAndFonts},
    {"colours", colours},
    {"alignment and indents", alignments},
    {"non-ASCII",
     [] {
         // Holds a character outside the BMP, stored as a surrogate pair, next to a no-break space
         // and a non-breaking hyphen.
         return DocumentOf({ParagraphOf({TextRun(QStringLiteral("caf\u00e9 \u20ac5 \u65e5\u672c\u8a9e "
                                                                "\U0001F600 \u00a0\u2011x"))})});
     }},
    {"RTF syntax as text",
     [] {
         return DocumentOf({ParagraphOf({TextRun(QStringLiteral("\\par {braces} \\'41 \\u65 a\\"))}),
                            ParagraphOf({TextRun(QStringLiteral("[DEVICE END]"))}),
                            ParagraphOf({TextRun(QStringLiteral("[PROJECT INFO]"))})});
     }},
    {"tabs, line breaks and spaces",
     [] {
         // The 450 letters offer no space to break at, and the 300 spaces offer nothing else.
         return DocumentOf({ParagraphOf({TextRun(QStringLiteral("  two leading\tTab\nnext line   "))}),
                            ParagraphOf({TextRun(QString(300, QLatin1Char(' ')))}),
                            ParagraphOf({TextRun(QString(450, QLatin1Char('x')) + QStringLiteral(" end"))})});
     }},
    {"empty paragraphs",
     [] {
         return DocumentOf(
             {ParagraphOf({}), ParagraphOf({TextRun(QStringLiteral("between"))}), ParagraphOf({})});
     }},
    {"empty document", [] { return DocumentOf({ParagraphOf({})}); }},
    {"no default font",
     [] {
         RichTextDocument d = DocumentOf({ParagraphOf({TextRun(QStringLiteral("x"))})});
         d.defaultFont.clear();
         return d;
     }},
    {"10,000 paragraphs", manyParagraphs},
    {"Windows paths at every place", windowsPaths},
    {"long font name and run with no place to end a line",
     [] {
         RichTextRun run = TextRun(QStringLiteral("\u00aa").repeated(90));
         run.fontFamily = QStringLiteral("\u00d8").repeated(60);
         return DocumentOf({ParagraphOf({run})});
     }},
    {"backslashes and spaces only",
     [] {
         return DocumentOf({ParagraphOf({TextRun(QString(300, QLatin1Char('\\')))}),
                            ParagraphOf({TextRun(QStringLiteral("\\ ").repeated(150))}),
                            ParagraphOf({TextRun(QStringLiteral("\u00e9").repeated(100))})});
     }},
};

class RtfRoundTrip : public ::testing::TestWithParam<RoundTripCase>
{};

TEST_P(RtfRoundTrip, ReadsBackTheSameDocumentFromAsciiLines)
{
    const RichTextDocument document = GetParam().make();
    const QByteArray rtf = WriteRtf(document);

    const RtfReadResult back = ReadRtf(rtf);
    EXPECT_TRUE(back.isRtf);
    EXPECT_TRUE(back.skipped.isEmpty()) << back.skipped.join(u',').toStdString();
    // Comparing whole documents catches lost formatting as well as lost text; any skipped entries
    // are printed on failure.
    EXPECT_EQ(back.document, document);
    // The project file holds the text as a string: read from it, the result is the same.
    EXPECT_EQ(ReadRtfText(QString::fromLatin1(rtf)).document, document);

    // ASCII lines, none empty or blank, none longer than the limit, none ending inside a control
    // word or an escape or after a control symbol, and every control word at a line's end closed by
    // its space.
    ASSERT_TRUE(rtf.endsWith('}'));
    // The closing-brace check above means the last piece is the final line, not an empty piece
    // after a trailing break, which the blank-line check would reject.
    const QList<QByteArray> lines = rtf.split('\n');
    for (const QByteArray& line : lines) {
        const QByteArray text = line.endsWith('\r') ? line.chopped(1) : line;
        // Compares addresses, so only the list's final element is exempt from the CR rule.
        if (&line != &lines.back()) {
            ASSERT_TRUE(line.endsWith('\r')) << text.constData();
        }
        EXPECT_FALSE(text.trimmed().isEmpty());
        EXPECT_LE(text.size(), RtfMaxLineLength);
        // char may be signed, so bytes above 0x7f appear negative and fail the lower bound.
        for (char c : text)
            ASSERT_TRUE(c >= 0x20 && c < 0x7f) << int(c);
        EXPECT_FALSE(text.startsWith(' ')) << text.constData();
        // A line ending after a symbol, in a bare control word, or in a trailing space fails here.
        const LineEnd end = LastToken(text);
        EXPECT_TRUE(end == LineEnd::WordAndSpace || (end == LineEnd::Text && !text.endsWith(' ')))
            << text.constData();
    }
}

// gtest parameter names may hold only letters, digits and underscores, so everything else is
// removed: "10,000 paragraphs" becomes "10000paragraphs".
INSTANTIATE_TEST_SUITE_P(Documents, RtfRoundTrip, ::testing::ValuesIn(roundTripCases), [](const auto& info) {
    QString name = QString::fromLatin1(info.param.name);
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QString());
    return name.toStdString();
});

TEST(RtfEscapeText, EscapesSyntaxAndEverythingOutsideAscii)
{
    const struct
    {
        QString text;
        QByteArray rtf;
    } cases[] = {
        {QStringLiteral("plain text"), "plain text"},
        {QStringLiteral("a\\b{c}d"), "a\\\\b\\{c\\}d"},
        {QStringLiteral("\u00e9t\u00e9"), "\\u233\\'3ft\\u233\\'3f"},
        {QStringLiteral("\u20ac"), "\\u8364\\'3f"},
        {QStringLiteral("\uffff"), "\\u-1\\'3f"},
        {QStringLiteral("\U0001F600"), "\\u-10179\\'3f\\u-8704\\'3f"},
        {QStringLiteral("tab\tline\nsep\u2028"), "tab\\tab line\\line sep\\line "},
        {QStringLiteral("bell\a cr\r nul") + QChar(0) + QStringLiteral("del\x7f"), "bell cr nuldel"},
        {QString(QChar(0xd800)) + QStringLiteral("lone"), "lone"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RtfEscapeText(c.text), c.rtf) << c.text.toStdString();
}

} // namespace
