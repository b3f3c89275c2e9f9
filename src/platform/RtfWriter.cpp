#include "platform/RtfWriter.h"

#include <QList>

namespace {

// One piece of output that must stay on one line.
struct Piece
{
    QByteArray text;
    bool space = false; // a text space, written escaped where it would start or end a line
};

using Pieces = QList<Piece>;

void addWord(Pieces& out, const QByteArray& word)
{
    out.append({word + ' ', false});
}

template <typename Sink> void escapeEach(QStringView text, Sink&& sink)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            sink(QByteArray(1, '\\') + char(c), false);
        } else if (c == u'\t') {
            sink(QByteArrayLiteral("\\tab "), false);
        } else if (c == u'\n' || c == 0x2028) {
            sink(QByteArrayLiteral("\\line "), false);
        } else if (c < 0x20 || c == 0x7f) {
            continue; // other control characters have no meaning in a text
        } else if (c < 0x80) {
            sink(QByteArray(1, char(c)), c == u' ');
        } else {
            // \u takes a signed 16-bit number; the \'3f after it is what a reader without
            // Unicode shows instead (a plain "?" would be read as part of a following word by some).
            QByteArray piece;
            const bool pair =
                QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate();
            const qsizetype units = pair ? 2 : 1;
            for (qsizetype k = 0; k < units; ++k) {
                const char16_t unit = text[i + k].unicode();
                if (QChar::isSurrogate(unit) && !pair)
                    break; // a lone half is no character
                piece += "\\u" + QByteArray::number(int(static_cast<int16_t>(unit))) + "\\'3f";
            }
            i += units - 1;
            if (!piece.isEmpty())
                sink(piece, false);
        }
    }
}

void addText(Pieces& out, QStringView text)
{
    escapeEach(text, [&](const QByteArray& piece, bool space) { out.append({piece, space}); });
}

// A ";" ends a font's name in the font table, so one inside the name goes as its escape.
void addFontName(Pieces& out, QStringView name)
{
    escapeEach(name, [&](const QByteArray& piece, bool space) {
        out.append({piece == ";" ? QByteArrayLiteral("\\'3b") : piece, space});
    });
}

QByteArray colourWord(const RichColour& c)
{
    return "\\red" + QByteArray::number(c.red) + "\\green" + QByteArray::number(c.green) + "\\blue" +
           QByteArray::number(c.blue) + ';';
}

// Lays pieces out in lines. A text space that would end or start a line is written as \'20, so
// that no line ends or starts blank and nothing depends on how a line's edge is trimmed.
QByteArray layOut(const Pieces& pieces)
{
    static const QByteArray escapedSpace = QByteArrayLiteral("\\'20");
    // Room for turning a trailing space into its escape.
    constexpr int softLimit = RtfMaxLineLength - 3;
    QByteArray out;
    QByteArray line;
    bool lastIsSpace = false;
    auto endLine = [&] {
        if (lastIsSpace) {
            line.chop(1);
            line += escapedSpace;
        }
        out += line;
        out += "\r\n";
        line.clear();
        lastIsSpace = false;
    };
    for (const Piece& piece : pieces) {
        QByteArray text = piece.text;
        if (!line.isEmpty() && line.size() + text.size() > softLimit)
            endLine();
        if (piece.space && line.isEmpty())
            text = escapedSpace;
        line += text;
        lastIsSpace = piece.space && text.size() == 1;
    }
    if (!line.isEmpty())
        endLine();
    // No line end after the last line: the project file gives the text back without one.
    out.chop(2);
    return out;
}

} // namespace

QByteArray RtfEscapeText(QStringView text)
{
    QByteArray out;
    escapeEach(text, [&](const QByteArray& piece, bool) { out += piece; });
    return out;
}

QByteArray WriteRtf(const RichTextDocument& document)
{
    // Font 0 is the document's default; other families and every colour get an entry in order of use.
    QList<QString> fonts{document.defaultFont};
    QList<RichColour> colours;
    for (const RichTextParagraph& p : document.paragraphs)
        for (const RichTextRun& run : p.runs) {
            if (!run.fontFamily.isEmpty() && !fonts.contains(run.fontFamily))
                fonts.append(run.fontFamily);
            if (run.colour && !colours.contains(*run.colour))
                colours.append(*run.colour);
        }

    Pieces pieces;
    pieces.append({QByteArrayLiteral("{\\rtf1 "), false});
    for (const char* word : {"\\ansi", "\\ansicpg1252", "\\deff0", "\\uc1"})
        addWord(pieces, word);
    pieces.append({QByteArrayLiteral("{\\fonttbl "), false});
    for (qsizetype i = 0; i < fonts.size(); ++i) {
        pieces.append({"{\\f" + QByteArray::number(i) + ' ', false});
        addWord(pieces, "\\fnil");
        addWord(pieces, "\\fcharset0");
        addFontName(pieces, fonts[i]);
        pieces.append({QByteArrayLiteral(";}"), false});
    }
    pieces.append({QByteArrayLiteral("}"), false});
    // Entry 0 is left empty: it stands for the automatic colour.
    pieces.append({QByteArrayLiteral("{\\colortbl ;"), false});
    for (const RichColour& c : colours)
        pieces.append({colourWord(c), false});
    pieces.append({QByteArrayLiteral("}"), false});

    static const char* const alignments[] = {"\\ql", "\\qc", "\\qr", "\\qj"};
    for (size_t i = 0; i < document.paragraphs.size(); ++i) {
        const RichTextParagraph& p = document.paragraphs[i];
        if (i > 0)
            addWord(pieces, "\\par");
        addWord(pieces, "\\pard");
        addWord(pieces, alignments[int(p.alignment)]);
        if (p.leftIndent != 0)
            addWord(pieces, "\\li" + QByteArray::number(p.leftIndent));
        if (p.rightIndent != 0)
            addWord(pieces, "\\ri" + QByteArray::number(p.rightIndent));
        if (p.firstLineIndent != 0)
            addWord(pieces, "\\fi" + QByteArray::number(p.firstLineIndent));
        for (const RichTextRun& run : p.runs) {
            addWord(pieces, "\\plain");
            const qsizetype font = run.fontFamily.isEmpty() ? 0 : fonts.indexOf(run.fontFamily);
            addWord(pieces, "\\f" + QByteArray::number(font));
            addWord(pieces, "\\fs" + QByteArray::number(run.halfPoints));
            if (run.bold)
                addWord(pieces, "\\b");
            if (run.italic)
                addWord(pieces, "\\i");
            if (run.underline)
                addWord(pieces, "\\ul");
            if (run.colour)
                addWord(pieces, "\\cf" + QByteArray::number(colours.indexOf(*run.colour) + 1));
            addText(pieces, run.text);
        }
    }
    pieces.append({QByteArrayLiteral("}"), false});
    return layOut(pieces);
}
