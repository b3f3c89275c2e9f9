/*
 * Checks how a parsed XHTML report template is filled from a ReportDocument. Field texts come out
 * escaped. Elements found by id are hidden, shown, given rich content or pictures, or coloured.
 * Row and heading blocks repeat once per document entry. Page blocks stay in the body for one-file
 * output but become a separate header and footer for paged output. Each test writes its template
 * inline, fills it through the helpers below and checks only what the filled text must or must not
 * contain. Loading errors and the nesting limit are checked by the message they give.
 */
#include "platform/ReportTemplate.h"

#include "support/TempFolder.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Parses a template held in memory under the name test.html. A parse failure is recorded with the
// parser's own message, so callers must pass a template that parses.
ReportTemplate parsed(const QByteArray& xhtml)
{
    QString error;
    auto t = ReportTemplate::parse(xhtml, QStringLiteral("test.html"), &error);
    EXPECT_TRUE(t.has_value()) << error.toStdString();
    return std::move(*t);
}

// Fills the template as one file and returns only the body text. Pictures default to an empty
// source, which is only enough where the document sets no picture.
QString oneFile(const QByteArray& xhtml, const ReportDocument& doc,
                const ReportTemplate::PictureSource& pictures = {})
{
    return parsed(xhtml).fill(doc, ReportTemplate::Output::OneFile, pictures).body;
}

} // namespace

TEST(ReportTemplate, FieldTextsAreTextNeverMarkup)
{
    struct Case
    {
        QString text;
        QString shown;
    };
    // Each text is filled between brackets, so the check sees exactly what replaced
    // {{ProjectName}}. Markup characters and quotes become entities, and both \n and \r\n become a
    // single <br>. A text that looks like a placeholder stays literal, and non-ASCII characters
    // stay as characters.
    const Case cases[] = {
        {QStringLiteral("<b>Pump & Fan</b>"), QStringLiteral("&lt;b&gt;Pump &amp; Fan&lt;/b&gt;")},
        {QStringLiteral("line 1\nline 2\r\nline 3"), QStringLiteral("line 1<br>line 2<br>line 3")},
        {QStringLiteral("\"quoted\""), QStringLiteral("&quot;quoted&quot;")},
        {QStringLiteral("{{Other}}"), QStringLiteral("{{Other}}")}, // a field's text is not a template
        {QStringLiteral("é € 中"), QStringLiteral("é € 中")},
        {QString(), QString()},
    };
    for (const Case& c : cases) {
        ReportDocument doc;
        doc.setField(QStringLiteral("ProjectName"), c.text);
        // Other is set so that the {{Other}} case would show "other" if a field's text were filled
        // a second time.
        doc.setField(QStringLiteral("Other"), QStringLiteral("other"));
        const QString html = oneFile("<html><body><p id=\"p\">[{{ProjectName}}]</p></body></html>", doc);
        EXPECT_TRUE(html.contains(QLatin1Char('[') + c.shown + QLatin1Char(']'))) << html.toStdString();
    }
}

TEST(ReportTemplate, NamesMatchAsTheProgramSetsThem)
{
    struct Case
    {
        QString set;
        ReportNameMatch match;
        QString used;
        bool found;
    };
    // A name set with IgnoreCase is found in any case in the template. One set with Exact is found
    // only in the same case. A longer name that merely starts with the set name does not match.
    const Case cases[] = {
        {QStringLiteral("PRINTFOOTER"), ReportNameMatch::IgnoreCase, QStringLiteral("PrintFooter"), true},
        {QStringLiteral("PRINTFOOTER"), ReportNameMatch::IgnoreCase, QStringLiteral("printfooter"), true},
        {QStringLiteral("PrintFooter"), ReportNameMatch::Exact, QStringLiteral("PrintFooter"), true},
        {QStringLiteral("PrintFooter"), ReportNameMatch::Exact, QStringLiteral("PRINTFOOTER"), false},
        {QStringLiteral("ModelNumber"), ReportNameMatch::Exact, QStringLiteral("ModelNumber2"), false},
    };
    for (const Case& c : cases) {
        ReportDocument doc;
        // The field and the hidden state use the same matching, so a single name decides both
        // checks below.
        doc.setField(c.set, QStringLiteral("TEXT"), c.match);
        doc.setHidden(c.set, true, c.match);
        // The name appears twice: as a placeholder, where a match shows TEXT, and as an element
        // id, where a match removes "object". Found therefore means TEXT is present and object is
        // absent.
        const QByteArray xhtml = "<html><body><p>{{" + c.used.toUtf8() + "}}</p><p id=\"" + c.used.toUtf8() +
                                 "\">object</p></body></html>";
        const QString html = oneFile(xhtml, doc);
        EXPECT_EQ(html.contains(QLatin1String("TEXT")), c.found) << c.used.toStdString();
        EXPECT_EQ(html.contains(QLatin1String("object")), !c.found) << c.used.toStdString();
    }
}

TEST(ReportTemplate, ObjectsAreHiddenShownFilledAndColouredByName)
{
    const QByteArray xhtml =
        "<html><head><style>td { padding: 2px; }</style></head><body>"
        "<p id=\"Hide\">hide-me <b>inner</b></p>"
        "<p id=\"Shown\" hidden=\"hidden\">shown-by-program</p>"
        "<p id=\"StaysHidden\" hidden=\"hidden\">stays-hidden</p>"
        "<div id=\"UserInfo\">placeholder text</div>"
        "<div id=\"CHART01\">no chart</div>"
        "<table><tr><td id=\"IS1\" style=\"width:10px\">lamp</td><td id=\"IS2\">x</td></tr></table>"
        "<p>kept</p></body></html>";
    ReportDocument doc;
    // Hiding removes the element together with its content, which is why the inner <b> text must
    // vanish as well.
    doc.setHidden(QStringLiteral("Hide"));
    // Passing false removes the hidden attribute the template gave, so the element is shown.
    // StaysHidden keeps its attribute and is dropped from the output.
    doc.setHidden(QStringLiteral("Shown"), false);
    // Only the body content of the given HTML replaces the element's content. Its head and title
    // are left out.
    doc.setRichBlock(
        QStringLiteral("UserInfo"),
        QStringLiteral("<html><head><title>t</title></head><body><p><b>Bold info</b></p></body></html>"));
    // The size 25.4 x 12.7 becomes width 96 and height 48 in the expected img tag. Each unit is
    // scaled by 96/25.4, as for millimetres at 96 pixels per inch.
    doc.setPicture(QStringLiteral("CHART01"), {QSizeF(25.4, 12.7), {}});
    // IS1 already has a style attribute, so the colour is appended to it after a semicolon. IS2
    // has no style, so it gets a new style attribute plus a bgcolor attribute with the same
    // colour.
    doc.setFillColour(QStringLiteral("IS1"), {0, 255, 0});
    doc.setFillColour(QStringLiteral("IS2"), {255, 0, 0});
    // The picture source returns the src for a named picture. Appending the name lets the check
    // see which picture was requested.
    const QString html = oneFile(xhtml, doc, [](const QString& name, const ReportPicture&) {
        return QStringLiteral("data:image/png;base64,") + name;
    });

    EXPECT_FALSE(html.contains(QLatin1String("hide-me")));
    EXPECT_FALSE(html.contains(QLatin1String("inner")));
    EXPECT_TRUE(html.contains(QLatin1String("shown-by-program")));
    EXPECT_FALSE(html.contains(QLatin1String("stays-hidden")));
    // No hidden attribute survives: shown elements lose it, and hidden elements are removed whole.
    EXPECT_FALSE(html.contains(QLatin1String("hidden=")));
    EXPECT_TRUE(html.contains(QLatin1String("<div id=\"UserInfo\"><p><b>Bold info</b></p></div>")))
        << html.toStdString();
    EXPECT_FALSE(html.contains(QLatin1String("<title>t</title>")));
    EXPECT_TRUE(html.contains(QLatin1String(
        "<img src=\"data:image/png;base64,CHART01\" width=\"96\" height=\"48\" alt=\"CHART01\">")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(QLatin1String("style=\"width:10px;background-color:#00ff00\"")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(
        QLatin1String("<td id=\"IS2\" style=\"background-color:#ff0000\" bgcolor=\"#ff0000\">")));
    // The template's head style is carried over unchanged.
    EXPECT_TRUE(html.contains(QLatin1String("<style>td { padding: 2px; }</style>")));
    EXPECT_TRUE(html.contains(QLatin1String("<p>kept</p>")));
}

TEST(ReportTemplate, RowBlocksRepeatPerRowWithHeadingsFromTheirOwnBlock)
{
    const QByteArray xhtml =
        "<html><body><table><thead><tr><th>Title</th><th id=\"Value2Label\">V2</th></tr></thead>"
        "<tr data-repeat=\"heading\"><td colspan=\"2\"><b>{{TITLE}}</b></td></tr>"
        "<tr data-repeat=\"row\"><td>{{title}}</td><td id=\"Value2Field\">{{value2}}</td>"
        "<td>{{Value}}|{{info}}</td></tr>"
        "</table><p>{{value}} outside rows is a field</p></body></html>";
    ReportDocument doc;
    // Columns name the row placeholders in order, so each addRow cell fills title, value, value2
    // and info in turn. Inside a row block, {{Value}} takes the row's value cell, not the field
    // set below, and names match in any case. The heading block's {{TITLE}} takes the heading
    // text.
    doc.setColumns(
        {QStringLiteral("title"), QStringLiteral("value"), QStringLiteral("value2"), QStringLiteral("info")});
    doc.setField(QStringLiteral("value"), QStringLiteral("FIELD"));
    doc.addHeading(QStringLiteral("Group <A>"));
    doc.addRow({QStringLiteral("A1-01 Language"), QStringLiteral("1"), QStringLiteral("x"),
                QStringLiteral("English")});
    // With only the title given, value and info are empty, so that cell shows just "|".
    doc.addRow({QStringLiteral("A1-02 Short")}); // missing cells are empty
    doc.addHeading(QStringLiteral("Group B"));
    // Hiding by id works both inside a repeated row (Value2Field) and in the thead (Value2Label).
    // So neither the V2 label nor any value2 cell appears, and r1's cells run directly from title
    // to value|info.
    doc.setHidden(QStringLiteral("Value2Field"));
    doc.setHidden(QStringLiteral("Value2Label"));

    const QString html = oneFile(xhtml, doc);
    const qsizetype h1 = html.indexOf(QLatin1String("<b>Group &lt;A&gt;</b>"));
    const qsizetype r1 = html.indexOf(QLatin1String("<td>A1-01 Language</td><td>1|English</td>"));
    const qsizetype r2 = html.indexOf(QLatin1String("<td>A1-02 Short</td><td>|</td>"));
    const qsizetype h2 = html.indexOf(QLatin1String("<b>Group B</b>"));
    // Headings and rows must keep the order in which they were added.
    EXPECT_TRUE(h1 >= 0 && h1 < r1 && r1 < r2 && r2 < h2) << html.toStdString();
    EXPECT_FALSE(html.contains(QLatin1String("V2")));
    // The repeated copies lose their data-repeat attribute, which is also why they count as plain
    // <tr> below.
    EXPECT_FALSE(html.contains(QLatin1String("data-repeat")));
    EXPECT_EQ(html.count(QLatin1String("<tr>")), 5); // header, two headings, two rows
    EXPECT_TRUE(html.contains(QLatin1String("<p>FIELD outside rows is a field</p>")));
}

TEST(ReportTemplate, WithoutARowBlockOrHeadingBlock)
{
    ReportDocument doc;
    doc.setColumns({QStringLiteral("title")});
    doc.addHeading(QStringLiteral("Heading"));
    doc.addRow({QStringLiteral("Row")});
    // Headings fall back to the row block.
    EXPECT_TRUE(oneFile("<html><body><p data-repeat=\"row\">{{title}}</p></body></html>", doc)
                    .contains(QLatin1String("<p>Heading</p><p>Row</p>")));
    // A template with no row block, and one that uses none of the names: still a report.
    const QString none = oneFile("<html><body><h1>Only a title</h1></body></html>", doc);
    // Without a row block, headings and rows are written nowhere, but the rest of the template is
    // kept.
    EXPECT_TRUE(none.contains(QLatin1String("<h1>Only a title</h1>")));
    EXPECT_FALSE(none.contains(QLatin1String("Row")));
}

TEST(ReportTemplate, PageBlocksRepeatOnPagesAndStandOnceInOneFile)
{
    // The footer block comes before the body and the header block after it, and the template
    // declares iso-8859-1.
    const QByteArray xhtml = "<html><head><meta charset=\"iso-8859-1\"/></head><body>"
                             "<div data-page=\"footer\">{{PRINTFOOTER}}<span data-paged=\"\"> Page {{Page}} "
                             "of {{Pages}}</span></div>"
                             "<p>body text</p>"
                             "<div data-page=\"header\">{{ReportTitle}}</div></body></html>";
    ReportDocument doc;
    // The field's own text carries the page-number token. Both outputs below must drop that token;
    // only tokens that come from {{Page}} and {{Pages}} survive.
    doc.setField(QStringLiteral("PRINTFOOTER"), QStringLiteral("Footer") + ReportPageNumberToken);
    doc.setField(QStringLiteral("ReportTitle"), QStringLiteral("Title"));
    const ReportTemplate t = parsed(xhtml);

    // In one-file output the header goes first and the footer last, whatever their template order.
    // The data-paged span is left out, taking "Page ... of ..." with it.
    const FilledReport file = t.fill(doc, ReportTemplate::Output::OneFile, {});
    const qsizetype title = file.body.indexOf(QLatin1String("Title"));
    const qsizetype text = file.body.indexOf(QLatin1String("body text"));
    const qsizetype footer = file.body.indexOf(QLatin1String("Footer"));
    EXPECT_TRUE(title >= 0 && title < text && text < footer) << file.body.toStdString();
    EXPECT_FALSE(file.body.contains(QLatin1String("Page")));
    // The template's charset declaration is replaced, leaving exactly one, in utf-8.
    EXPECT_EQ(file.body.count(QLatin1String("charset")), 1);
    EXPECT_TRUE(file.body.contains(QLatin1String("<meta charset=\"utf-8\">")));
    EXPECT_FALSE(file.body.contains(ReportPageNumberToken));

    // Paged output takes both page blocks out of the body and returns them separately. The
    // data-page and data-paged attributes are stripped, and {{Page}} and {{Pages}} become the
    // page-number and page-count tokens.
    const FilledReport paged = t.fill(doc, ReportTemplate::Output::Paged, {});
    EXPECT_FALSE(paged.body.contains(QLatin1String("Title")));
    EXPECT_FALSE(paged.body.contains(QLatin1String("Footer")));
    EXPECT_EQ(paged.pageHeader, QStringLiteral("<div>Title</div>"));
    EXPECT_EQ(paged.pageFooter, QStringLiteral("<div>Footer<span> Page ") + ReportPageNumberToken +
                                    QStringLiteral(" of ") + ReportPageCountToken +
                                    QStringLiteral("</span></div>"));
}

TEST(ReportTemplate, UnusableFilesNameTheFileAndTheReason)
{
    TempFolder folder;
    struct Case
    {
        QByteArray bytes; // empty: no file at all
        QString expected;
    };
    // Each case gives text the message must contain: a missing file, a parse error with its line,
    // the name of an unknown entity, and a well-formed text that is not a layout.
    const Case cases[] = {
        {QByteArray(), QStringLiteral("was not found")},
        {"<html><body><p>unclosed</body></html>", QStringLiteral("line 1")},
        {"<html><body>\n<p>&unknownentity;</p></body></html>", QStringLiteral("unknownentity")},
        {"not a layout", QStringLiteral("cannot be used")},
    };
    for (const Case& c : cases) {
        // The missing case uses a path in the folder that was never written.
        const QString path = c.bytes.isEmpty() ? folder.file(QStringLiteral("MISSING.html"))
                                               : folder.write(QStringLiteral("BROKEN.html"), c.bytes);
        QString error;
        // load reads from a path, and in every case its message must include the file's name.
        EXPECT_FALSE(ReportTemplate::load(path, &error).has_value());
        EXPECT_TRUE(error.contains(QFileInfo(path).fileName())) << error.toStdString();
        EXPECT_TRUE(error.contains(c.expected)) << error.toStdString();
    }
    // HTML entities an author types are known.
    const QString ok = oneFile("<html><body><p>a&nbsp;b&deg;&amp;</p></body></html>", ReportDocument());
    EXPECT_TRUE(ok.contains(QStringLiteral("a\u00a0b\u00b0&amp;"))) << ok.toStdString();
}

// Layouts a fuzzer made: a body inside a page block, and elements nested without end. Each is
// filled or refused at once, never by running out of stack.
TEST(ReportTemplate, StrangeNestingEndsWithAReportOrAMessage)
{
    // A whole html document nested inside a footer block still fills. The body text is shown, and
    // the footer's text appears exactly once.
    const QString filled = oneFile("<html><body><p>main</p><div data-page=\"footer\"><html><body><p>foot</p>"
                                   "</body></html></div></body></html>",
                                   ReportDocument());
    EXPECT_TRUE(filled.contains(QStringLiteral("main")));
    EXPECT_EQ(filled.count(QStringLiteral("foot")), 1) << filled.toStdString();

    for (int depth : {198, 199}) { // with html and body: 200 levels, and one more
        QByteArray deep = "<html><body>";
        for (int i = 0; i < depth; ++i)
            deep += "<div>";
        for (int i = 0; i < depth; ++i)
            deep += "</div>";
        deep += "</body></html>";
        QString error;
        const bool accepted = ReportTemplate::parse(deep, QStringLiteral("deep.html"), &error).has_value();
        // The limit counts html and body, so 198 divs make 200 levels and are accepted, while 199
        // are refused with a message naming the limit.
        EXPECT_EQ(accepted, depth + 2 <= 200) << depth;
        if (!accepted) {
            EXPECT_TRUE(error.contains(QStringLiteral("nested more than 200"))) << error.toStdString();
        }
    }
}
