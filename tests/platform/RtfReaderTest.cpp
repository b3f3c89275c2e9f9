/*
 * Checks ReadRtf and ReadRtfText against RTF as various writers produce it. Covered are special
 * characters, Unicode escapes and their fallbacks, bytes decoded by the document's or the font's
 * code page, the model of paragraphs and runs built from formatting words, the list of skipped
 * kinds of content, and limits on depth, numbers and size. Most tests are tables pairing input
 * with expected text, runs or skipped list, and each failure prints its input. Input that is not
 * RTF is read as plain text, and malformed RTF still gives a document.
 */
#include "platform/RtfReader.h"

#include "RichTextFixtures.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

// Plain text only, for cases where formatting and the skipped list do not matter.
QString textOf(const QByteArray& rtf)
{
    return ReadRtf(rtf).document.plainText();
}

TEST(RtfReader, ReadsWhatOtherWritersPutAroundText)
{
    const struct
    {
        QByteArray rtf;
        QString text;
    } cases[] = {
        {"{\\rtf1 Hello}", QStringLiteral("Hello")},
        {"{\\rtf Hello}", QStringLiteral("Hello")},
        {"\xef\xbb\xbf \r\n\t{\\rtf1 Hello}", QStringLiteral("Hello")},
        {"{\\rtf1 a\\par b\\line c\\tab d\\\r\ne}", QStringLiteral("a\nb\nc\td\ne")},
        {"{\\rtf1 \\\\ \\{ \\}}", QStringLiteral("\\ { }")},
        {"{\\rtf1 \\bullet\\endash\\emdash\\lquote\\rquote\\ldblquote\\rdblquote|\\~|\\_|op\\-tional}",
         QStringLiteral("\u2022\u2013\u2014\u2018\u2019\u201c\u201d|\u00a0|\u2011|optional")},
        {"{\\rtf1 a\\cell b\\cell\\row c}", QStringLiteral("a\tb\t\nc")},
        {"{\\rtf1 {\\listtext 1.\\tab}one {\\pntext \\'b7\\tab}two}", QStringLiteral("1.\tone \u00b7\ttwo")},
        {"{\\rtf1 see {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt the manual}}.}",
         QStringLiteral("see the manual.")},
        {"{\\rtf1 a{\\*\\unknowndest hidden}b\\unknownword c}", QStringLiteral("abc")},
        {"{\\rtf1\\uc1 caf\\u233\\'e9!}", QStringLiteral("caf\u00e9!")},
        {"{\\rtf1 \\u-3913?}", QStringLiteral("\uf0b7")},
        {"{\\rtf1 \\u-10179?\\u-8704?!}", QStringLiteral("\U0001F600!")},
        {"{\\rtf1 \\u55357\\'3f\\u56832\\'3f}", QStringLiteral("\U0001F600")},
        {"{\\rtf1 \\u-10179?x}", QStringLiteral("\ufffdx")},
        {"{\\rtf1 \\u-8704?x}", QStringLiteral("\ufffdx")},
        {"{\\rtf1\\uc2\\u8364\\'80\\'80x}", QStringLiteral("\u20acx")},
        {"{\\rtf1\\uc0\\u8364 x}", QStringLiteral("\u20acx")},
        {"{\\rtf1{\\uc2\\u8364 ab}\\u8364 ab}", QStringLiteral("\u20ac\u20acb")},
        {"{\\rtf1{\\uc3\\u8364 a}bc}", QStringLiteral("\u20acbc")},
        {"{\\rtf1\\u8364\\par x}", QStringLiteral("\u20acx")},
        {"{\\rtf1\\u8364\r\n?x}", QStringLiteral("\u20acx")},
    };
    for (const auto& c : cases) {
        const RtfReadResult r = ReadRtf(c.rtf);
        EXPECT_TRUE(r.isRtf) << c.rtf.constData();
        EXPECT_EQ(r.document.plainText(), c.text) << c.rtf.constData();
    }
}

TEST(RtfReader, DecodesBytesInTheCodePageOfTheFontOrTheDocument)
{
    const struct
    {
        QByteArray rtf;
        QString text;
    } cases[] = {
        {"{\\rtf1\\ansi caf\\'e9 \\'80 \\'81|\\'8d}", QStringLiteral("caf\u00e9 \u20ac \ufffd|\ufffd")},
        {"{\\rtf1\\ansi caf\xe9 \x80}", QStringLiteral("caf\u00e9 \u20ac")},
        {"{\\rtf1\\ansi\\ansicpg1251 \\'cf\xf0}", QStringLiteral("\u041f\u0440")},
        {"{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0 \\'cf}",
         QStringLiteral("\u00cf")},
        {"{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset1 Arial;}}\\f0 \\'cf}",
         QStringLiteral("\u041f")},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset204 Arial Cyr;}}\\f0 \\'cf}", QStringLiteral("\u041f")},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset161 Arial;}}\\f0 \\'e1}", QStringLiteral("\u03b1")},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset238 Arial;}}\\f0 \\'9a}", QStringLiteral("\u0161")},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset128 Mincho;}}\\f1 \\'82\\'a0\\'83A\\'95\\\\}",
         QStringLiteral("\u3042\u30a2\u8868")},
        {"{\\rtf1\\ansi{\\fonttbl{\\f1\\fcharset128 Mincho;}}\\f1 \\'82}", QStringLiteral("\ufffd")},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset134 Song;}}\\f0 \\'c4\\'e3}", QStringLiteral("\u4f60")},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset129 Gulim;}}\\f0 \\'c7\\'d1}", QStringLiteral("\ud55c")},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset136 Ming;}}\\f0 \\'a4\\'a4}", QStringLiteral("\u4e2d")},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}{\\f1\\'b7}\\'b7}",
         QStringLiteral("\u2022\u00b7")},
        {"{\\rtf1\\ansi\\ansicpg99999 a\\'cf}", QStringLiteral("a\ufffd")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textOf(c.rtf), c.text) << c.rtf.constData();
}

TEST(RtfReader, TextFromAStringKeepsItsCharactersAndDecodesOnlyEscapes)
{
    // From a QString, characters already present stay as they are whatever \ansicpg says; only \'
    // escapes go through the code page.
    EXPECT_EQ(
        ReadRtfText(QStringLiteral("{\\rtf1\\ansicpg1251 caf\u00e9 \u20ac \\'cf}")).document.plainText(),
        QStringLiteral("caf\u00e9 \u20ac \u041f"));
}

TEST(RtfReader, TextThatIsNotRtfIsPlainText)
{
    const struct
    {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"Commissioned in May", QStringLiteral("Commissioned in May")},
        {"caf\xc3\xa9\r\nline two\nthree\rfour", QStringLiteral("caf\u00e9\nline two\nthree\nfour")},
        {"caf\xe9 \x80", QStringLiteral("caf\u00e9 \u20ac")},
        {"\xef\xbb\xbfwith mark", QStringLiteral("with mark")},
        {"{\\rt not quite", QStringLiteral("{\\rt not quite")},
        {"x{\\rtf1 late}", QStringLiteral("x{\\rtf1 late}")},
        {"", QString()},
    };
    for (const auto& c : cases) {
        const RtfReadResult r = ReadRtf(c.bytes);
        EXPECT_FALSE(r.isRtf) << c.bytes.constData();
        EXPECT_TRUE(r.skipped.isEmpty());
        EXPECT_EQ(r.document.plainText(), c.text) << c.bytes.constData();
    }
}

TEST(RtfReader, BuildsTheModelFromFormattingWords)
{
    const RtfReadResult r =
        ReadRtf("{\\rtf1\\deff1{\\fonttbl{\\f0\\froman Times;}{\\f1 Arial;}{\\f2 Arial;}}"
                "{\\colortbl\\red9\\green9\\blue9;\\red255\\green0\\blue0;;}"
                "\\pard\\qc\\li720\\ri-10\\fi-360 x\\f0 y\\f2 z{\\b\\i\\ul\\cf1\\fs40 w}\\b0 v\\par"
                "\\qr\\cf0 a\\cf2 b\\cf7 c\\ul d\\ulnone e\\uldb f\\ul0 g\\b\\plain h\\par"
                "\\pard j}");
    ASSERT_EQ(r.document.paragraphs.size(), 3u);
    EXPECT_EQ(r.document.defaultFont, QStringLiteral("Arial"));

    const RichTextParagraph& first = r.document.paragraphs[0];
    EXPECT_EQ(first.alignment, RichAlignment::Centre);
    EXPECT_EQ(first.leftIndent, 720);
    EXPECT_EQ(first.rightIndent, -10);
    EXPECT_EQ(first.firstLineIndent, -360);
    ASSERT_EQ(first.runs.size(), 5u);
    EXPECT_EQ(first.runs[0].text, QStringLiteral("x"));
    EXPECT_EQ(first.runs[0].fontFamily, QString()); // the default font
    // Without \fs the size is 24 half-points.
    EXPECT_EQ(first.runs[0].halfPoints, 24);
    EXPECT_EQ(first.runs[1].fontFamily, QStringLiteral("Times"));
    EXPECT_EQ(first.runs[2].text, QStringLiteral("z")); // a second entry of the default font's name
    EXPECT_EQ(first.runs[2].fontFamily, QString());
    const RichTextRun& w = first.runs[3];
    EXPECT_EQ(w.text, QStringLiteral("w"));
    EXPECT_TRUE(w.bold && w.italic && w.underline);
    EXPECT_EQ(w.halfPoints, 40);
    EXPECT_EQ(w.colour, (RichColour{255, 0, 0}));
    // The group ended: "v" is back in the format before it.
    EXPECT_EQ(first.runs[4].text, QStringLiteral("v"));
    EXPECT_TRUE(first.runs[4].sameFormat(first.runs[0]));

    // Colour 0 is automatic even where the table defines it; entries without components and
    // indexes beyond the table are automatic too.
    const RichTextParagraph& second = r.document.paragraphs[1];
    EXPECT_EQ(second.alignment, RichAlignment::Right);
    EXPECT_EQ(second.leftIndent, 720); // no \pard: the paragraph format carries over
    EXPECT_EQ(second.plainText(), QStringLiteral("abcdefgh"));
    for (const RichTextRun& run : second.runs)
        EXPECT_FALSE(run.colour.has_value()) << run.text.toStdString();
    QString underlined;
    for (const RichTextRun& run : second.runs)
        if (run.underline)
            underlined += run.text;
    EXPECT_EQ(underlined, QStringLiteral("df"));
    EXPECT_FALSE(second.runs.back().bold); // \plain

    const RichTextParagraph& third = r.document.paragraphs[2];
    // \pard resets the paragraph format to left alignment and no indents.
    EXPECT_EQ(third.alignment, RichAlignment::Left);
    EXPECT_EQ(third.leftIndent, 0);
}

TEST(RtfReader, BoldOffAfterAGroupIsReadInItsOwnRun)
{
    // Runs are a, b, c, d and e with bold off, on, off, on and off. Text after a group must start
    // a new run even though the group's end restored the format it started with.
    const RtfReadResult r = ReadRtf("{\\rtf1 a{\\b b}c\\b d\\b0 e}");
    ASSERT_EQ(r.document.paragraphs.size(), 1u);
    const auto& runs = r.document.paragraphs[0].runs;
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[1].text, QStringLiteral("b"));
    EXPECT_TRUE(runs[1].bold);
    EXPECT_FALSE(runs[2].bold);
    EXPECT_TRUE(runs[3].bold);
    EXPECT_FALSE(runs[4].bold);
}

TEST(RtfReader, NotesSkippedContentButNotMetadata)
{
    const struct
    {
        QByteArray rtf;
        QStringList skipped;
    } cases[] = {
        {"{\\rtf1{\\*\\generator Writer 2.0;}{\\info{\\title T}{\\author A}}"
         "{\\fonttbl{\\f0{\\*\\panose 020b}{\\*\\falt Helv}Arial;}}{\\colortbl;\\red1\\green2\\blue3;}"
         "{\\stylesheet{\\s0 Normal;}}{\\*\\themedata 504b}{\\*\\empty}"
         "{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}} text}",
         {}},
        // Padding after the last brace is no content; text there is.
        {QByteArray("{\\rtf1 a}\r\n \t\0\0\r\n", 17), {}},
        {"{\\rtf1 first {\\b bold}} second\\par}", {QStringLiteral("text after its end")}},
        {"{\\rtf1 a}\r\n{\\pict 89}", {QStringLiteral("text after its end")}},
        {"{\\rtf1 a}\r\n.", {QStringLiteral("text after its end")}},
        {"{\\rtf1 a{\\pict\\pngblip 8950}b}", {QStringLiteral("pictures")}},
        {"{\\rtf1 a{\\*\\shppict{\\pict 8950}}{\\nonshppict{\\pict 8950}}b}", {QStringLiteral("pictures")}},
        {"{\\rtf1 a{\\object{\\*\\objdata 0105}{\\result x}}b}", {QStringLiteral("objects")}},
        {"{\\rtf1 a\\bin3 {}}b}", {QStringLiteral("binary data")}},
        {"{\\rtf1 a{\\*\\mynotes words}b}", {QStringLiteral("other content")}},
        {"{\\rtf1 a{\\*\\mynotes \\'20 }b}", {}},
        {"{\\rtf1 {\\header top}{\\footnote note}a}",
         {QStringLiteral("headers and footers"), QStringLiteral("notes and comments")}},
        {"{\\rtf1 a{\\b b", {QStringLiteral("the end of the text, which is missing")}},
    };
    for (const auto& c : cases) {
        const RtfReadResult r = ReadRtf(c.rtf);
        EXPECT_EQ(r.skipped, c.skipped) << c.rtf.constData();
    }
    // What was shown stays readable around what was skipped.
    EXPECT_EQ(textOf("{\\rtf1 a\\bin3 {}}b}"), QStringLiteral("ab"));
    // Text after the document's closing brace is reported, not shown.
    EXPECT_EQ(textOf("{\\rtf1 first {\\b bold}} second\\par}"), QStringLiteral("first bold"));
    // When the end is missing, the text read so far is still shown.
    EXPECT_EQ(textOf("{\\rtf1 a{\\b b"), QStringLiteral("ab"));
}

TEST(RtfReader, AByteCodeCutShortIsAReplacementNeverItsDigitAsALetter)
{
    const QString broken = QStringLiteral("incomplete character codes");
    const QString end = QStringLiteral("the end of the text, which is missing");
    const struct
    {
        QByteArray rtf;
        QString text;
        QStringList skipped;
    } cases[] = {
        {"{\\rtf1 Caf\\'e9}", QStringLiteral("Caf\u00e9"), {}},
        {"{\\rtf1 Caf\\'e9a}", QStringLiteral("Caf\u00e9a"), {}},
        {"{\\rtf1 Caf\\'e}", QStringLiteral("Caf\ufffd"), {broken}},
        {"{\\rtf1 Caf\\'ex}", QStringLiteral("Caf\ufffdx"), {broken}},
        {"{\\rtf1 Caf\\'zz}", QStringLiteral("Caf\ufffdzz"), {broken}},
        {"{\\rtf1 Caf\\'e", QStringLiteral("Caf\ufffd"), {broken, end}},
        {"{\\rtf1 Caf\\'", QStringLiteral("Caf\ufffd"), {broken, end}},
        // A fallback after \u is not shown, whole or cut.
        {"{\\rtf1 Caf\\u233\\'e}", QStringLiteral("Caf\u00e9"), {}},
        // Nor is anything in a skipped part.
        {"{\\rtf1 a{\\*\\mynotes \\'e}b}", QStringLiteral("ab"), {}},
    };
    for (const auto& c : cases) {
        const RtfReadResult r = ReadRtf(c.rtf);
        EXPECT_EQ(r.document.plainText(), c.text) << c.rtf.constData();
        EXPECT_EQ(r.skipped, c.skipped) << c.rtf.constData();
    }
}

TEST(RtfReader, FixturesFromOtherWriters)
{
    {
        const RtfReadResult r = ReadRtf(RtfFixture("editor-small.rtf"));
        // The first two fixtures must read with nothing skipped. The skipped list is joined into
        // the failure message.
        EXPECT_TRUE(r.skipped.isEmpty()) << r.skipped.join(u',').toStdString();
        EXPECT_EQ(r.document.defaultFont, QStringLiteral("Calibri"));
        EXPECT_EQ(r.document.plainText(), QStringLiteral("Motor checked on site, cable not replaced.\n"
                                                         "\u2022\tFan cleaned\nDone\n"));
        const RichTextParagraph& first = r.document.paragraphs[0];
        ASSERT_EQ(first.runs.size(), 5u);
        EXPECT_EQ(first.runs[0].halfPoints, 22);
        EXPECT_TRUE(first.runs[1].bold);
        EXPECT_EQ(first.runs[3].colour, (RichColour{255, 0, 0}));
        EXPECT_EQ(r.document.paragraphs[1].leftIndent, 720);
        EXPECT_EQ(r.document.paragraphs[1].firstLineIndent, -360);
        EXPECT_EQ(r.document.paragraphs[1].runs[0].fontFamily, QStringLiteral("Symbol"));
        EXPECT_EQ(r.document.paragraphs[2].alignment, RichAlignment::Centre);
        EXPECT_TRUE(r.document.paragraphs[2].runs[0].underline);
    }
    {
        const RtfReadResult r = ReadRtf(RtfFixture("processor-full.rtf"));
        EXPECT_TRUE(r.skipped.isEmpty()) << r.skipped.join(u',').toStdString();
        EXPECT_EQ(r.document.defaultFont, QStringLiteral("Times New Roman"));
        EXPECT_EQ(r.document.plainText(),
                  QStringLiteral("Commissioning\n"
                                 "Drive \u201cTVC\u201d set up \u2013 see the manual\u00a0(p.\u00a04).\n"
                                 "\u041f\u0440\u0438\u0432\u043e\u0434\n"
                                 "Speed\t1450 rpm\t\n"
                                 "End\u2019s note\u2014ok\n"));
        const RichTextParagraph& heading = r.document.paragraphs[0];
        EXPECT_TRUE(heading.runs[0].bold);
        EXPECT_EQ(heading.runs[0].halfPoints, 32);
        EXPECT_EQ(heading.runs[0].fontFamily, QStringLiteral("Arial"));
        EXPECT_EQ(r.document.paragraphs[1].alignment, RichAlignment::Justify);
        EXPECT_EQ(r.document.paragraphs[2].runs[0].fontFamily, QStringLiteral("Courier Cyr"));
        // The link text comes from the field result and must keep its underline and blue colour.
        bool linkSeen = false;
        for (const RichTextRun& run : r.document.paragraphs[1].runs)
            if (run.text == QStringLiteral("the manual")) {
                linkSeen = true;
                EXPECT_TRUE(run.underline);
                EXPECT_EQ(run.colour, (RichColour{0, 0, 255}));
            }
        EXPECT_TRUE(linkSeen);
    }
    {
        const RtfReadResult r = ReadRtf(RtfFixture("pictures.rtf"));
        // Pictures, objects and binary data leave no text, hence the double spaces in the expected
        // text.
        EXPECT_EQ(r.document.plainText(), QStringLiteral("Before after  and  bytes.\n"));
        // The file ends in words after its last brace: not shown, so said.
        EXPECT_EQ(r.skipped,
                  (QStringList{QStringLiteral("pictures"), QStringLiteral("objects"),
                               QStringLiteral("binary data"), QStringLiteral("text after its end")}));
    }
}

TEST(RtfReader, LimitsAtAndJustBeyond)
{
    // The text sits at group depth d counting the \rtf1 group: d - 1 braces open before "deep" and
    // close after it.
    auto nested = [](int depth) {
        QByteArray rtf = "{\\rtf1 ";
        rtf += QByteArray(depth - 1, '{') + "deep" + QByteArray(depth - 1, '}') + " after}";
        return rtf;
    };
    // At RtfMaxGroupDepth nothing is reported. One level deeper, or far deeper, still shows all
    // the text, but "groups nested too deep" is reported.
    for (int depth : {RtfMaxGroupDepth, RtfMaxGroupDepth + 1, 100000}) {
        const RtfReadResult r = ReadRtf(nested(depth));
        EXPECT_EQ(r.document.plainText(), QStringLiteral("deep after")) << depth;
        EXPECT_EQ(r.skipped.contains(QStringLiteral("groups nested too deep")), depth > RtfMaxGroupDepth)
            << depth;
    }

    // Parameters beyond int range clamp to INT_MAX or INT_MIN rather than wrapping, and the text
    // after them still reads.
    const struct
    {
        QByteArray parameter;
        int value;
    } parameters[] = {
        {"2147483647", INT_MAX},  {"2147483648", INT_MAX},  {"99999999999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN}, {"-2147483649", INT_MIN},
    };
    for (const auto& p : parameters) {
        const RtfReadResult r = ReadRtf("{\\rtf1\\li" + p.parameter + " x}");
        ASSERT_EQ(r.document.paragraphs.size(), 1u);
        EXPECT_EQ(r.document.paragraphs[0].leftIndent, p.value) << p.parameter.constData();
        EXPECT_EQ(r.document.plainText(), QStringLiteral("x"));
    }

    // "{\rtf1 " is 7 bytes and "}" is 1, so RtfMaxInputSize - 8 letters make the input exactly the
    // limit. One byte more is refused as a whole, with a message and no paragraphs.
    QByteArray largest = "{\\rtf1 " + QByteArray(RtfMaxInputSize - 8, 'a') + '}';
    ASSERT_EQ(largest.size(), RtfMaxInputSize);
    const RtfReadResult accepted = ReadRtf(largest);
    EXPECT_FALSE(accepted.refused);
    EXPECT_EQ(accepted.document.plainText().size(), RtfMaxInputSize - 8);
    largest.append(' ');
    const RtfReadResult refused = ReadRtf(largest);
    EXPECT_TRUE(refused.refused);
    EXPECT_FALSE(refused.message.isEmpty());
    EXPECT_TRUE(refused.document.paragraphs.empty());
    // A string one character over the limit is refused by ReadRtfText as well.
    EXPECT_TRUE(ReadRtfText(QString(RtfMaxInputSize + 1, QLatin1Char('a'))).refused);
}

TEST(RtfReader, MalformedInputGivesADocument)
{
    // Cut-off escapes, out-of-range and huge parameters, too many or too few braces, and control
    // words with 1000 letters or 1000 digits: each must still be taken as RTF and give at least
    // one paragraph.
    const QByteArray inputs[] = {
        "{\\rtf1",
        "{\\rtf1\\",
        "{\\rtf1\\'",
        "{\\rtf1\\'4",
        "{\\rtf1\\'zz x}",
        "{\\rtf1\\u",
        "{\\rtf1\\u-1",
        "{\\rtf1\\u-1 x}",
        "{\\rtf1\\u-99999999999 x}",
        "{\\rtf1\\bin",
        "{\\rtf1\\bin999999999 x}",
        "{\\rtf1\\bin-5 x}",
        "{\\rtf1\\uc999999999\\u65 xyz}",
        "{\\rtf1\\uc-3\\u65 x}",
        "{\\rtf1 a}}}}}",
        "{\\rtf1{{{{{",
        "{\\rtf1{\\fonttbl{\\f0",
        "{\\rtf1{\\colortbl\\red999\\green-5;}\\cf1 x}",
        "{\\rtf1\\deff-1\\f-7\\fs-3\\fs0 x}",
        "{\\rtf1\\" + QByteArray(1000, 'a') + "1 x}",
        "{\\rtf1\\fs" + QByteArray(1000, '9') + " x}",
        "{\\rtf1 " + QByteArray(200000, '{'),
        "{\\rtf1 " + QByteArray(200000, '}'),
        "{\\rtf1\\*\\*\\*{\\*}{\\*\\}}",
    };
    for (const QByteArray& input : inputs) {
        const RtfReadResult r = ReadRtf(input);
        EXPECT_TRUE(r.isRtf) << input.left(40).constData();
        EXPECT_FALSE(r.document.paragraphs.empty()) << input.left(40).constData();
    }
    // \u-1 is U+FFFF; the "x" is its fallback and skipped.
    EXPECT_EQ(textOf("{\\rtf1\\u-1 x}"), QString(QChar(0xffff)));

    // Every cut of a real document reads, says that its end is missing, and shows a start of it.
    const QByteArray whole = RtfFixture("processor-full.rtf");
    const QString full = ReadRtf(whole).document.plainText();
    // Cuts are taken at every 7th length from 5, stopping before the last three bytes. Each cut
    // must report the missing end, and its first three characters must match the start of the full
    // text.
    for (qsizetype cut = 5; cut < whole.size() - 3; cut += 7) {
        const RtfReadResult r = ReadRtf(whole.left(cut));
        EXPECT_TRUE(r.skipped.contains(QStringLiteral("the end of the text, which is missing"))) << cut;
        const QString shown = r.document.plainText();
        EXPECT_TRUE(full.startsWith(shown.left(3))) << cut;
    }
}

} // namespace
