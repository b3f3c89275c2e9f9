/*
 * Renders the rich-text model as HTML text for reports. Each paragraph is a p element whose inline
 * style carries its alignment and its twip indents converted to pixels. Each run is a span with
 * its font, size, weight, slant, underline and colour. Run text passes through escaped and font
 * names through fontName before they enter the markup. RtfTextToHtml reads RTF or plain text with
 * the RTF reader and sends the resulting document down the same path.
 */
#include "platform/RichTextHtml.h"

#include "platform/RtfReader.h"

namespace {

// CSS pixels (1/96 inch): the unit every HTML reader takes for margins, Qt's included.
QString pixels(int twips)
{
    // A twip is 1/1440 inch and a CSS pixel is 1/96 inch, so there are 15 twips per pixel: a
    // 720-twip indent gives 48px.
    return QString::number(twips / 15.0, 'g', 8) + QStringLiteral("px");
}

// The four markup characters become entities and a newline becomes <br/>. Spaces and tabs pass
// through unchanged, and the paragraph's white-space:pre-wrap keeps them.
QString escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += QStringLiteral("&amp;");
            break;
        case u'<':
            out += QStringLiteral("&lt;");
            break;
        case u'>':
            out += QStringLiteral("&gt;");
            break;
        case u'"':
            out += QStringLiteral("&quot;");
            break;
        case u'\n':
            out += QStringLiteral("<br/>");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Removes quotes and semicolons so the name cannot close the single-quoted value or the
// declaration, and removes angle brackets and ampersands as well. A name of Times"New Roman gives
// 'TimesNew Roman'.
QString fontName(const QString& family)
{
    QString name = family;
    name.remove(QLatin1Char('\'')).remove(QLatin1Char('"')).remove(QLatin1Char(';'));
    name.remove(QLatin1Char('<')).remove(QLatin1Char('>')).remove(QLatin1Char('&'));
    return QLatin1Char('\'') + name + QLatin1Char('\'');
}

} // namespace

QString RichTextToHtml(const RichTextDocument& document)
{
    // Indexed by RichAlignment's value, so the order must match the enum: Left, Centre, Right,
    // Justify.
    static const char* const alignments[] = {"left", "center", "right", "justify"};
    QString html;
    for (const RichTextParagraph& p : document.paragraphs) {
        // The alignment goes as attribute too: not every HTML reader takes "justify" from the style.
        const QLatin1String alignment(alignments[int(p.alignment)]);
        html += QStringLiteral("<p align=\"") + alignment +
                QStringLiteral("\" style=\"margin-top:0;margin-bottom:0;white-space:pre-wrap;text-align:") +
                alignment;
        if (p.leftIndent != 0)
            html += QStringLiteral(";margin-left:") + pixels(p.leftIndent);
        if (p.rightIndent != 0)
            html += QStringLiteral(";margin-right:") + pixels(p.rightIndent);
        if (p.firstLineIndent != 0)
            html += QStringLiteral(";text-indent:") + pixels(p.firstLineIndent);
        // An empty paragraph keeps its height with a line break; the Qt-only property tells the
        // report's own HTML reader that the break is no text.
        if (p.runs.empty()) {
            html += QStringLiteral(";-qt-paragraph-type:empty\"><br/></p>");
            continue;
        }
        html += QStringLiteral("\">");
        for (const RichTextRun& run : p.runs) {
            QString style;
            // A run with no family falls back to the document's default font. When both are empty,
            // no font-family is written.
            const QString family = run.fontFamily.isEmpty() ? document.defaultFont : run.fontFamily;
            if (!family.isEmpty())
                style += QStringLiteral("font-family:") + fontName(family) + QLatin1Char(';');
            // Half-points become points: 24 gives 12pt and 21 gives 10.5pt.
            style += QStringLiteral("font-size:") + QString::number(run.halfPoints / 2.0, 'g', 6) +
                     QStringLiteral("pt;");
            if (run.bold)
                style += QStringLiteral("font-weight:bold;");
            if (run.italic)
                style += QStringLiteral("font-style:italic;");
            if (run.underline)
                style += QStringLiteral("text-decoration:underline;");
            // Each channel is written as two lowercase hex digits: (255, 128, 0) gives #ff8000.
            if (run.colour)
                style += QStringLiteral("color:#%1%2%3;")
                             .arg(run.colour->red, 2, 16, QLatin1Char('0'))
                             .arg(run.colour->green, 2, 16, QLatin1Char('0'))
                             .arg(run.colour->blue, 2, 16, QLatin1Char('0'));
            html += QStringLiteral("<span style=\"") + style + QStringLiteral("\">") + escaped(run.text) +
                    QStringLiteral("</span>");
        }
        html += QStringLiteral("</p>");
    }
    return html;
}

QString RtfTextToHtml(const QString& information)
{
    return RichTextToHtml(ReadRtfText(information).document);
}
