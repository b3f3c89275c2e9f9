/*
 * Converts the rich-text model to a QTextDocument and back. SetTextDocument clears the target and
 * writes each paragraph as one block through a single cursor inside one edit block;
 * FromTextDocument walks the blocks and their fragments back into paragraphs and runs. Indents
 * pass through TwipsPerPixel in both directions, so 300 twips become 20 px and then 300 twips
 * again, and alignment maps through toQt and fromQt.
 */
#include "platform/windows/RichTextEditing.h"

#include <QColor>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>

namespace {

// Indents are kept in twips; the document lays out in pixels of 1/96 inch.
constexpr double TwipsPerPixel = 15.0;

// Left falls through to AlignLeft.
Qt::Alignment toQt(RichAlignment a)
{
    switch (a) {
    case RichAlignment::Centre:
        return Qt::AlignHCenter;
    case RichAlignment::Right:
        return Qt::AlignRight;
    case RichAlignment::Justify:
        return Qt::AlignJustify;
    case RichAlignment::Left:
        break;
    }
    return Qt::AlignLeft;
}

RichAlignment fromQt(Qt::Alignment a)
{
    // The flags are tested in the order centre, right, justify; an alignment with none of them,
    // such as AlignLeft, reads as Left.
    if (a & Qt::AlignHCenter)
        return RichAlignment::Centre;
    if (a & Qt::AlignRight)
        return RichAlignment::Right;
    if (a & Qt::AlignJustify)
        return RichAlignment::Justify;
    return RichAlignment::Left;
}

QTextBlockFormat blockFormat(const RichTextParagraph& p)
{
    QTextBlockFormat f;
    f.setAlignment(toQt(p.alignment));
    // For example, 720 twips divided by 15 gives a 48 px margin.
    f.setLeftMargin(p.leftIndent / TwipsPerPixel);
    f.setRightMargin(p.rightIndent / TwipsPerPixel);
    f.setTextIndent(p.firstLineIndent / TwipsPerPixel);
    return f;
}

QTextCharFormat charFormat(const RichTextRun& run, const QString& defaultFamily)
{
    QTextCharFormat f;
    // When both the run's and the given family are empty, no family is set and the document's
    // default font applies.
    const QString family = run.fontFamily.isEmpty() ? defaultFamily : run.fontFamily;
    if (!family.isEmpty())
        f.setFontFamilies({family});
    // Sizes are in half points: 24 gives 12 pt.
    f.setFontPointSize(run.halfPoints / 2.0);
    f.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(run.italic);
    f.setFontUnderline(run.underline);
    // Without a colour the foreground stays unset, so the text keeps the document's text colour.
    if (run.colour)
        f.setForeground(QColor(run.colour->red, run.colour->green, run.colour->blue));
    return f;
}

int twips(double pixels)
{
    // Rounded to the nearest twip: 48.2 px times 15 is 723.
    return int(std::lround(pixels * TwipsPerPixel));
}

} // namespace

void SetTextDocument(QTextDocument& target, const RichTextDocument& document)
{
    // When the model names no default font, the target keeps the default font it had.
    target.clear();
    if (!document.defaultFont.isEmpty()) {
        QFont font = target.defaultFont();
        font.setFamilies({document.defaultFont});
        target.setDefaultFont(font);
    }
    QTextCursor cursor(&target);
    cursor.beginEditBlock();
    bool first = true;
    for (const RichTextParagraph& p : document.paragraphs) {
        RichTextRun empty;
        // The block's own character format follows the paragraph's first run, or a default run
        // when the paragraph is empty, so an empty paragraph still gets a size.
        const QTextCharFormat blockChars = charFormat(p.runs.empty() ? empty : p.runs.front(), {});
        // A cleared document already holds one empty block, so the first paragraph reuses it
        // instead of leaving an empty paragraph at the top.
        if (first)
            cursor.setBlockFormat(blockFormat(p));
        else
            cursor.insertBlock(blockFormat(p), blockChars);
        cursor.setBlockCharFormat(blockChars);
        first = false;
        for (const RichTextRun& run : p.runs) {
            QString text = run.text;
            // A '\n' given to insertText would start a new block; the line separator keeps the
            // break inside the paragraph.
            text.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
            cursor.insertText(text, charFormat(run, {}));
        }
    }
    cursor.endEditBlock();
}

RichTextDocument FromTextDocument(const QTextDocument& document)
{
    RichTextDocument out;
    // Runs whose first family equals this one are stored without a font name.
    out.defaultFont = document.defaultFont().family();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        RichTextParagraph p;
        const QTextBlockFormat bf = block.blockFormat();
        p.alignment = fromQt(bf.alignment());
        p.leftIndent = twips(bf.leftMargin());
        p.rightIndent = twips(bf.rightMargin());
        p.firstLineIndent = twips(bf.textIndent());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat cf = fragment.charFormat();
            RichTextRun run;
            run.text = fragment.text();
            run.text.replace(QChar(QChar::LineSeparator), QLatin1Char('\n'));
            // A fragment that held only objects becomes a run with empty text.
            run.text.remove(QChar(QChar::ObjectReplacementCharacter)); // images and other objects
            const QStringList families = cf.fontFamilies().toStringList();
            if (!families.isEmpty() && families.front() != out.defaultFont)
                run.fontFamily = families.front();
            const double size = cf.fontPointSize();
            // A size of 0 or less means no explicit size and gives the default; 10.5 pt becomes 21
            // half points.
            run.halfPoints = size > 0 ? int(std::lround(size * 2)) : RichTextRun::DefaultHalfPoints;
            // Any weight from DemiBold up counts as bold.
            run.bold = cf.fontWeight() >= QFont::DemiBold;
            run.italic = cf.fontItalic();
            run.underline = cf.fontUnderline();
            // NoBrush means the fragment sets no colour of its own, so the run's colour stays
            // empty.
            if (cf.foreground().style() != Qt::NoBrush) {
                const QColor c = cf.foreground().color();
                run.colour = RichColour{c.red(), c.green(), c.blue()};
            }
            p.append(run);
        }
        // A QTextDocument always has at least one block, so even an empty document gives one
        // paragraph.
        out.paragraphs.push_back(std::move(p));
    }
    return out;
}
