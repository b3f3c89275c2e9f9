/*
 * Loads an HTML report layout as XML into a tree and fills it from a ReportDocument. parse keeps
 * elements, attributes and text, and splits "{{Name}}" placeholders out of text and attribute
 * values. It takes data-repeat, data-page, data-paged and hidden as instructions rather than
 * output. arrange then moves page blocks aside, gathers style and script text, and groups each
 * parent's repeated blocks into one Rows node. fill walks the tree with an Emitter that writes
 * escaped values, honours hidden settings, fill colours, rich blocks and pictures, and expands
 * Rows once per document row.
 */
#include "platform/ReportTemplate.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamEntityResolver>
#include <QXmlStreamReader>
#include <cmath>
#include <vector>

namespace {

// A piece of text: literal text or a "{{Name}}" placeholder.
struct Segment
{
    bool placeholder = false;
    QString text;
};
using Segments = std::vector<Segment>;

// Example: "a {{ Name }} b" gives the literal "a ", the placeholder "Name" and the literal " b". A
// "{{" without a later "}}" stays literal, and empty text gives no segments.
Segments splitPlaceholders(const QString& text)
{
    Segments out;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(QLatin1String("{{"), pos);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1String("}}"), open + 2);
        if (open < 0 || close < 0) {
            out.push_back({false, text.mid(pos)});
            break;
        }
        if (open > pos)
            out.push_back({false, text.mid(pos, open - pos)});
        out.push_back({true, text.mid(open + 2, close - open - 2).trimmed()});
        pos = close + 2;
    }
    return out;
}

// These elements have no content and no end tag in HTML, so the emitter writes only their start
// tag.
bool isVoidElement(const QString& name)
{
    static const char* const names[] = {"area",  "base", "br",   "col",    "embed", "hr", "img",
                                        "input", "link", "meta", "source", "track", "wbr"};
    for (const char* n : names)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The content of these elements is kept as raw text and is never split into placeholders or
// escaped.
bool isRawTextElement(const QString& name)
{
    return name.compare(QLatin1String("style"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("script"), Qt::CaseInsensitive) == 0;
}

// The entities an HTML author types that XML does not declare.
class HtmlEntities : public QXmlStreamEntityResolver
{
public:
    // Maps a fixed set of HTML entity names to one character each. Any other name gets an empty
    // result, which the reader reports as an entity reference that parse refuses.
    QString resolveUndeclaredEntity(const QString& name) override
    {
        static const struct
        {
            const char* name;
            char16_t c;
        } table[] = {{"nbsp", 0xA0},    {"copy", 0xA9},    {"reg", 0xAE},     {"trade", 0x2122},
                     {"deg", 0xB0},     {"micro", 0xB5},   {"middot", 0xB7},  {"plusmn", 0xB1},
                     {"times", 0xD7},   {"ndash", 0x2013}, {"mdash", 0x2014}, {"hellip", 0x2026},
                     {"bull", 0x2022},  {"euro", 0x20AC},  {"laquo", 0xAB},   {"raquo", 0xBB},
                     {"lsquo", 0x2018}, {"rsquo", 0x2019}, {"ldquo", 0x201C}, {"rdquo", 0x201D}};
        for (const auto& e : table)
            if (name == QLatin1String(e.name))
                return QString(QChar(e.c));
        return {};
    }
};

} // namespace

// An Element node carries a name, attributes and children; a Text node carries segments; a Rows
// node only groups the repeated blocks of one parent.
struct ReportTemplateNode
{
    enum class Kind
    {
        Element,
        Text,
        Rows, // the row blocks of one parent, expanded per row
    };
    Kind kind = Kind::Element;
    QString name;
    std::vector<std::pair<QString, Segments>> attributes;
    Segments text;
    QString rawText; // style and script content, copied as it stands
    std::vector<ReportTemplateNode> children;
    QString id;
    // Holds the data-repeat value: "heading" in any case marks the block for heading rows, and any
    // other value marks it for data rows.
    QString repeat;
    // Holds the data-page value: "header" in any case puts the block in the page header, and any
    // other non-empty value puts it in the footer.
    QString page;
    bool hiddenByDefault = false;
    bool paged = false;
    bool hasCharset = false; // a meta element naming the character set
};

// The parsed layout: the body tree without its page blocks, the page header and footer blocks, and
// the collected text of every style and script element.
struct ReportTemplate::Tree
{
    ReportTemplateNode root;
    std::vector<ReportTemplateNode> header;
    std::vector<ReportTemplateNode> footer;
    QString css;
};

namespace {

using Node = ReportTemplateNode;

// Takes the page blocks out of the tree and gathers each parent's row blocks into one Rows node.
void arrange(Node& node, ReportTemplate::Tree& tree)
{
    // Children are rebuilt into kept, so moved page blocks and grouped rows leave no gaps.
    std::vector<Node> kept;
    kept.reserve(node.children.size());
    int rowsAt = -1;
    for (Node& child : node.children) {
        // Script text is collected along with style text, and the element itself still stays in
        // the tree.
        if (child.kind == Node::Kind::Element && isRawTextElement(child.name))
            tree.css += child.rawText + QLatin1Char('\n');
        // A page block is arranged before it moves, so rows inside it are grouped too.
        if (!child.page.isEmpty()) {
            arrange(child, tree);
            (child.page.compare(QLatin1String("header"), Qt::CaseInsensitive) == 0 ? tree.header
                                                                                   : tree.footer)
                .push_back(std::move(child));
            continue;
        }
        if (!child.repeat.isEmpty()) {
            arrange(child, tree);
            // The Rows node sits where the first repeated child was, and later repeated children
            // join it even with other children in between: for A, row1, B, row2, kept becomes A,
            // Rows(row1, row2), B.
            if (rowsAt < 0) {
                rowsAt = static_cast<int>(kept.size());
                Node rows;
                rows.kind = Node::Kind::Rows;
                kept.push_back(std::move(rows));
            }
            kept[static_cast<size_t>(rowsAt)].children.push_back(std::move(child));
            continue;
        }
        arrange(child, tree);
        kept.push_back(std::move(child));
    }
    node.children = std::move(kept);
}

QString readError(const QString& fileName, const QString& reason)
{
    return QStringLiteral("The report layout \"%1\" cannot be used: %2").arg(fileName, reason);
}

} // namespace

ReportTemplate::ReportTemplate() : tree_(std::make_unique<Tree>()) {}
ReportTemplate::~ReportTemplate() = default;
ReportTemplate::ReportTemplate(ReportTemplate&&) noexcept = default;
ReportTemplate& ReportTemplate::operator=(ReportTemplate&&) noexcept = default;

// A missing file and one that cannot be opened get different messages; both use the path with
// native separators.
std::optional<ReportTemplate> ReportTemplate::load(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.exists()) {
        if (error)
            *error =
                QStringLiteral("The report layout \"%1\" was not found.").arg(QDir::toNativeSeparators(path));
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = readError(QDir::toNativeSeparators(path), file.errorString());
        return std::nullopt;
    }
    return parse(file.readAll(), QDir::toNativeSeparators(path), error);
}

namespace {

constexpr size_t MaxLayoutNesting = 200;

} // namespace

// Builds the tree with a stack of open elements whose bottom is the root: each start tag appends a
// child to the top element and is pushed, and each end tag pops. Any reader error, including one
// raised here, drops the result and reports the line and column.
std::optional<ReportTemplate> ReportTemplate::parse(const QByteArray& bytes, const QString& fileName,
                                                    QString* error)
{
    ReportTemplate result;
    HtmlEntities entities;
    QXmlStreamReader xml(bytes);
    xml.setEntityResolver(&entities);
    std::vector<Node*> stack{&result.tree_->root};
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            // A layout is a page of a few levels; a deeper one is refused before it can exhaust
            // the stack of the functions that walk the tree.
            if (stack.size() > MaxLayoutNesting) {
                // With the root plus 200 open elements on the stack, the next element is refused;
                // the raised error makes atEnd true, so the loop ends.
                xml.raiseError(QStringLiteral("elements nested more than %1 deep").arg(MaxLayoutNesting));
                break;
            }
            Node& parent = *stack.back();
            parent.children.emplace_back();
            Node& n = parent.children.back();
            n.name = xml.name().toString();
            for (const QXmlStreamAttribute& a : xml.attributes()) {
                const QString name = a.qualifiedName().toString();
                const QString value = a.value().toString();
                // These four attributes are instructions: only their value or presence is kept,
                // and they are never written back out.
                if (name == QLatin1String("data-repeat"))
                    n.repeat = value.isEmpty() ? QStringLiteral("row") : value;
                else if (name == QLatin1String("data-page"))
                    n.page = value;
                else if (name == QLatin1String("data-paged"))
                    n.paged = true;
                else if (name == QLatin1String("hidden"))
                    n.hiddenByDefault = true;
                else {
                    // id also stays an ordinary attribute, so the output keeps it while lookups
                    // use it as the object name.
                    if (name == QLatin1String("id"))
                        n.id = value;
                    // A charset attribute in any letter case marks the element, and element()
                    // later drops such meta elements.
                    if (name.compare(QLatin1String("charset"), Qt::CaseInsensitive) == 0)
                        n.hasCharset = true;
                    n.attributes.emplace_back(name, splitPlaceholders(value));
                }
            }
            stack.push_back(&n);
            break;
        }
        case QXmlStreamReader::EndElement:
            stack.pop_back();
            break;
        case QXmlStreamReader::Characters: {
            Node& parent = *stack.back();
            // Inside style or script, text accumulates unsplit; elsewhere each chunk of characters
            // becomes its own Text node.
            if (isRawTextElement(parent.name)) {
                parent.rawText += xml.text();
                break;
            }
            Node t;
            t.kind = Node::Kind::Text;
            t.text = splitPlaceholders(xml.text().toString());
            parent.children.push_back(std::move(t));
            break;
        }
        case QXmlStreamReader::EntityReference:
            xml.raiseError(QStringLiteral("unknown entity &%1;").arg(xml.name()));
            break;
        default:
            break;
        }
    }
    if (xml.hasError()) {
        if (error)
            *error = readError(fileName, QStringLiteral("%1 (line %2, column %3).")
                                             .arg(xml.errorString())
                                             .arg(xml.lineNumber())
                                             .arg(xml.columnNumber()));
        return std::nullopt;
    }
    arrange(result.tree_->root, *result.tree_);
    return result;
}

namespace {

class Emitter
{
public:
    // Writes HTML for nodes into out. inPageBlock is set while header or footer blocks are
    // written. There, {{Page}} and {{Pages}} become page tokens in paged output and vanish in
    // one-file output. row_ points at the document row being expanded, so placeholders can name
    // its columns.
    Emitter(const ReportDocument& document, ReportTemplate::Output output,
            const ReportTemplate::PictureSource& pictures, const ReportTemplate::Tree& tree, QString& out)
        : doc_(document), output_(output), pictures_(pictures), tree_(tree), out_(out)
    {}

    bool inPageBlock = false;

    void nodes(const std::vector<Node>& list)
    {
        for (const Node& n : list)
            node(n);
    }

    void node(const Node& n)
    {
        switch (n.kind) {
        case Node::Kind::Text:
            segments(n.text, false);
            return;
        case Node::Kind::Rows:
            rows(n);
            return;
        case Node::Kind::Element:
            element(n);
            return;
        }
    }

private:
    void element(const Node& n)
    {
        if (n.paged && output_ == ReportTemplate::Output::OneFile)
            return;
        // A setting in the document beats the template's hidden attribute, and without one the
        // attribute alone decides. A hidden element is skipped together with its content.
        const std::optional<bool> set = n.id.isEmpty() ? std::nullopt : doc_.hidden(n.id);
        if (set ? *set : n.hiddenByDefault)
            return;
        const bool isMeta = n.name.compare(QLatin1String("meta"), Qt::CaseInsensitive) == 0;
        if (isMeta && n.hasCharset)
            return; // ours is written at the head's start
        const std::optional<ReportColour> colour = n.id.isEmpty() ? std::nullopt : doc_.fillColour(n.id);

        out_ += QLatin1Char('<') + n.name;
        bool styled = false;
        for (const auto& [name, value] : n.attributes) {
            out_ += QLatin1Char(' ') + name + QLatin1String("=\"");
            segments(value, true);
            // A fill colour is appended to an existing style attribute's value, or a style
            // attribute is added when there is none; bgcolor is written in either case.
            if (colour && name.compare(QLatin1String("style"), Qt::CaseInsensitive) == 0) {
                out_ += QLatin1String(";background-color:") + colour->css();
                styled = true;
            }
            out_ += QLatin1Char('"');
        }
        if (colour) {
            if (!styled)
                out_ += QLatin1String(" style=\"background-color:") + colour->css() + QLatin1Char('"');
            out_ += QLatin1String(" bgcolor=\"") + colour->css() + QLatin1Char('"');
        }
        out_ += QLatin1Char('>');
        // A void element gets only its start tag; any children it has are not written.
        if (isVoidElement(n.name))
            return;

        const bool isHead = n.name.compare(QLatin1String("head"), Qt::CaseInsensitive) == 0;
        const bool isBody = n.name.compare(QLatin1String("body"), Qt::CaseInsensitive) == 0;
        // The charset meta goes first in the head and replaces any charset meta the layout had.
        if (isHead)
            out_ += QLatin1String("<meta charset=\"utf-8\">");
        // A page block holds page content only: a body inside one does not bring the page blocks
        // along again (that would never end).
        const bool framesPage = isBody && output_ == ReportTemplate::Output::OneFile && !inPageBlock;
        // In one-file output the header blocks follow the body's start tag and the footer blocks
        // come just before its end tag.
        if (framesPage)
            pageBlock(tree_.header);

        const QString* rich = n.id.isEmpty() ? nullptr : doc_.richBlock(n.id);
        const ReportPicture* picture = n.id.isEmpty() ? nullptr : doc_.picture(n.id);
        // Content comes from a single source, checked in this order: raw style or script text, the
        // document's rich block, its picture, then the template's children.
        if (isRawTextElement(n.name))
            out_ += n.rawText;
        else if (rich)
            out_ += HtmlBodyContent(*rich);
        else if (picture)
            image(n.id, *picture);
        else
            nodes(n.children);

        if (framesPage)
            pageBlock(tree_.footer);
        out_ += QLatin1String("</") + n.name + QLatin1Char('>');
    }

    void pageBlock(const std::vector<Node>& block)
    {
        // The outer value is restored afterwards, so leaving a page block nested in another keeps
        // the flag set.
        const bool outer = inPageBlock;
        inPageBlock = true;
        nodes(block);
        inPageBlock = outer;
    }

    // Sizes are converted to CSS pixels: 50 mm gives 50 / 25.4 * 96 = 188.98, rounded to 189. The
    // src stays empty when there is no picture source.
    void image(const QString& name, const ReportPicture& picture)
    {
        // CSS pixels are 1/96 inch.
        const auto px = [](double mm) { return QString::number(std::lround(mm / 25.4 * 96.0)); };
        out_ += QLatin1String("<img src=\"") +
                EscapeReportHtml(pictures_ ? pictures_(name, picture) : QString()) +
                QLatin1String("\" width=\"") + px(picture.sizeMm.width()) + QLatin1String("\" height=\"") +
                px(picture.sizeMm.height()) + QLatin1String("\" alt=\"") + EscapeReportHtml(name) +
                QLatin1String("\">");
    }

    // Uses the first heading block and the first other block of the group. A heading row goes
    // through the heading block when one exists, and every other row through the row block; a row
    // with no fitting block is skipped.
    void rows(const Node& n)
    {
        const Node* rowBlock = nullptr;
        const Node* headingBlock = nullptr;
        for (const Node& c : n.children) {
            if (!headingBlock && c.repeat.compare(QLatin1String("heading"), Qt::CaseInsensitive) == 0)
                headingBlock = &c;
            else if (!rowBlock && c.repeat.compare(QLatin1String("heading"), Qt::CaseInsensitive) != 0)
                rowBlock = &c;
        }
        for (const ReportRow& r : doc_.rows()) {
            const Node* block = r.heading && headingBlock ? headingBlock : rowBlock;
            if (!block)
                continue;
            row_ = &r;
            // Only in paged output does a heading row ask for the keep-with-next token.
            markHeading_ = block == headingBlock && output_ == ReportTemplate::Output::Paged;
            element(*block);
            markHeading_ = false;
            row_ = nullptr;
        }
    }

    void segments(const Segments& list, bool attribute)
    {
        for (const Segment& s : list) {
            // The mark goes into the heading's first text, never between a row and its cells.
            if (markHeading_ && !attribute && (s.placeholder || !s.text.trimmed().isEmpty())) {
                // Blank literal text is passed over, so the token goes once, just before the first
                // visible text or placeholder.
                out_ += ReportKeepWithNextToken;
                markHeading_ = false;
            }
            if (!s.placeholder) {
                out_ += EscapeReportHtml(s.text);
                continue;
            }
            // Page and Pages are special only inside page blocks and only in exactly this case;
            // elsewhere they are ordinary field names.
            if (inPageBlock && s.text == QLatin1String("Page")) {
                if (output_ == ReportTemplate::Output::Paged)
                    out_ += ReportPageNumberToken;
                continue;
            }
            if (inPageBlock && s.text == QLatin1String("Pages")) {
                if (output_ == ReportTemplate::Output::Paged)
                    out_ += ReportPageCountToken;
                continue;
            }
            value(placeholder(s.text), attribute);
        }
    }

    // Inside a row, a matching column wins over a field of the same name, and a column past the
    // row's last cell gives empty text. A name that is neither a column nor a field gives empty
    // text.
    QString placeholder(const QString& name) const
    {
        if (row_) {
            const int column = doc_.columnIndex(name);
            if (column >= 0)
                return column < row_->cells.size() ? row_->cells[column] : QString();
        }
        const QString* text = doc_.field(name);
        return text ? *text : QString();
    }

    // Tokens are stripped from document text, so a value cannot insert page marks. Escaping comes
    // before "\n" becomes "<br>", so the tag survives: "a<b\r\nc" gives "a&lt;b<br>c". In
    // attributes, line breaks stay as they are.
    void value(QString text, bool attribute)
    {
        text.remove(ReportPageNumberToken);
        text.remove(ReportPageCountToken);
        text.remove(ReportKeepWithNextToken);
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text = EscapeReportHtml(text);
        if (!attribute)
            text.replace(QLatin1Char('\n'), QLatin1String("<br>"));
        out_ += text;
    }

    const ReportDocument& doc_;
    ReportTemplate::Output output_;
    const ReportTemplate::PictureSource& pictures_;
    const ReportTemplate::Tree& tree_;
    QString& out_;
    const ReportRow* row_ = nullptr;
    bool markHeading_ = false;
};

} // namespace

// The body output begins with a doctype. In paged output the header and footer blocks are also
// written separately, each by an emitter already marked as inside a page block; in one-file output
// they appear only inside the body.
FilledReport ReportTemplate::fill(const ReportDocument& document, Output output,
                                  const PictureSource& pictures) const
{
    FilledReport result;
    result.css = tree_->css;
    result.body.reserve(4096 + static_cast<qsizetype>(document.rows().size()) * 256);
    result.body += QLatin1String("<!DOCTYPE html>\n");
    Emitter body(document, output, pictures, *tree_, result.body);
    body.nodes(tree_->root.children);
    if (output == Output::Paged) {
        Emitter header(document, output, pictures, *tree_, result.pageHeader);
        header.inPageBlock = true;
        header.nodes(tree_->header);
        Emitter footer(document, output, pictures, *tree_, result.pageFooter);
        footer.inPageBlock = true;
        footer.nodes(tree_->footer);
    }
    return result;
}

QString ReportTemplatePath(const QString& programFolder, const QString& templateName)
{
    return programFolder + QLatin1Char('/') + templateName + QLatin1String(".html");
}

QString EscapeReportHtml(const QString& text)
{
    return text.toHtmlEscaped();
}

// Returns what lies between the end of the first "<body" tag and the last "</body>", so
// "<html><body class=x>Hi</body></html>" gives "Hi". Without "<body" the whole text is returned,
// without the tag's closing ">" nothing is returned, and without "</body>" everything to the end
// is returned.
QString HtmlBodyContent(const QString& html)
{
    const qsizetype open = html.indexOf(QLatin1String("<body"), 0, Qt::CaseInsensitive);
    if (open < 0)
        return html;
    const qsizetype start = html.indexOf(QLatin1Char('>'), open);
    if (start < 0)
        return {};
    const qsizetype end = html.lastIndexOf(QLatin1String("</body>"), -1, Qt::CaseInsensitive);
    return html.mid(start + 1, (end > start ? end : html.size()) - start - 1);
}
