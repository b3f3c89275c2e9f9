#pragma once

#include <QString>
#include <compare>
#include <optional>
#include <vector>

// A small rich-text model: paragraphs of formatted runs. It is what the RTF reader gives, what the
// RTF writer takes, and what the editor and the reports convert to and from.

struct RichColour
{
    int red = 0;
    int green = 0;
    int blue = 0;
    auto operator<=>(const RichColour&) const = default;
};

struct RichTextRun
{
    // A tab is '\t'; a line break inside the paragraph is '\n'.
    QString text;
    // Empty: the document's default font.
    QString fontFamily;
    int halfPoints = DefaultHalfPoints;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    // None: the automatic colour (the viewer's text colour), not black.
    std::optional<RichColour> colour;

    static constexpr int DefaultHalfPoints = 24; // 12 pt

    bool sameFormat(const RichTextRun& other) const
    {
        return fontFamily == other.fontFamily && halfPoints == other.halfPoints && bold == other.bold &&
               italic == other.italic && underline == other.underline && colour == other.colour;
    }
    bool operator==(const RichTextRun&) const = default;
};

enum class RichAlignment
{
    Left,
    Centre,
    Right,
    Justify
};

struct RichTextParagraph
{
    RichAlignment alignment = RichAlignment::Left;
    // Indents in twips (1/20 pt); the first-line indent is relative to the left one and may be negative.
    int leftIndent = 0;
    int rightIndent = 0;
    int firstLineIndent = 0;
    std::vector<RichTextRun> runs;

    QString plainText() const;
    // Appends text, joining it to the last run when the format is the same; empty text is dropped.
    void append(const RichTextRun& run);
    bool operator==(const RichTextParagraph&) const = default;
};

struct RichTextDocument
{
    QString defaultFont;
    // A document always has at least one paragraph once read; an empty one has one empty paragraph.
    std::vector<RichTextParagraph> paragraphs;

    // Paragraphs joined with '\n'.
    QString plainText() const;
    bool operator==(const RichTextDocument&) const = default;
};

// A document of plain text: one paragraph per line (CR LF, LF or CR), in the default format.
RichTextDocument PlainTextDocument(const QString& text);
