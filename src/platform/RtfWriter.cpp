#include "platform/RtfWriter.h"

#include <QList>

namespace {

// One piece of output that must stay on one line.
struct Piece
{
    QByteArray text;
    bool space = false; // a text space, written escaped where it would start a line
    // Ends with a control symbol (\\, \{, \}, \'hh): no line may end after it, because readers
    // differ on a line end that follows one (some take "\\" and the line end for a paragraph).
    bool symbolAtEnd = false;
};

using Pieces = QList<Piece>;

void addWord(Pieces& out, const QByteArray& word)
{
    out.append({word + ' '});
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

// Whether a piece of escaped text ends with a control symbol rather than a letter or a control
// word closed by its space.
bool endsWithSymbol(const QByteArray& piece)
{
    const qsizetype n = piece.size();
    const bool symbol = n >= 2 && piece.at(n - 2) == '\\';                              // \\ \{ \}
    const bool byteCode = n >= 4 && piece.at(n - 4) == '\\' && piece.at(n - 3) == '\''; // \'hh
    return symbol || byteCode;
}

void addText(Pieces& out, QStringView text)
{
    escapeEach(text, [&](const QByteArray& piece, bool space) {
        out.append({piece, space, endsWithSymbol(piece)});
    });
}

// A ";" ends a font's name in the font table, so one inside the name goes as its escape.
void addFontName(Pieces& out, QStringView name)
{
    escapeEach(name, [&](const QByteArray& piece, bool space) {
        const QByteArray text = piece == ";" ? QByteArrayLiteral("\\'3b") : piece;
        out.append({text, space, endsWithSymbol(text)});
    });
}

QByteArray colourWord(const RichColour& c)
{
    return "\\red" + QByteArray::number(c.red) + "\\green" + QByteArray::number(c.green) + "\\blue" +
           QByteArray::number(c.blue) + ';';
}

// Lays pieces out in lines. A line ends only after a piece that a reader cannot take together
// with the line end: a letter, a control word closed by its space, or a brace; never after a text
// space (the line would end blank for whoever trims it) or a control symbol. A text space that
// starts a line is written as \'20. Where a whole line offers no such place, an empty group "{}"
// closes it.
QByteArray layOut(const Pieces& pieces)
{
    static const QByteArray escapedSpace = QByteArrayLiteral("\\'20");
    static const QByteArray emptyGroup = QByteArrayLiteral("{}");
    // Room for the escape of a leading space and for an empty group at the end.
    constexpr qsizetype softLimit = RtfMaxLineLength - 5;
    QByteArray out;
    QList<Piece> line;
    qsizetype length = 0;
    const auto sizeOf = [](const Piece& p, bool first) { return first && p.space ? 4 : p.text.size(); };
    const auto breaksAfter = [](const Piece& p) { return !p.space && !p.symbolAtEnd; };
    const auto write = [&](qsizetype count, bool closeGroup) {
        for (qsizetype i = 0; i < count; ++i)
            out += i == 0 && line[i].space ? escapedSpace : line[i].text;
        if (closeGroup)
            out += emptyGroup;
        out += "\r\n";
        line.remove(0, count);
        length = 0;
        for (qsizetype i = 0; i < line.size(); ++i)
            length += sizeOf(line[i], i == 0);
    };
    for (const Piece& piece : pieces) {
        while (!line.isEmpty() && length + piece.text.size() > softLimit) {
            qsizetype cut = line.size();
            while (cut > 0 && !breaksAfter(line[cut - 1]))
                --cut;
            if (cut > 0)
                write(cut, false);
            else
                write(line.size(), true);
        }
        length += sizeOf(piece, line.isEmpty());
        line.append(piece);
    }
    if (!line.isEmpty())
        write(line.size(), !breaksAfter(line.back()));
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
