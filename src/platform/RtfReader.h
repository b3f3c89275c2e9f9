#pragma once

#include "platform/RichText.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// What the RTF reader made of a text.
struct RtfReadResult
{
    RichTextDocument document;
    // False for text that is not RTF: it is read as plain text.
    bool isRtf = false;
    // The input was refused as a whole (too large); message says why and the document is empty.
    bool refused = false;
    QString message;
    // What the text holds that the document does not show (pictures, objects, damaged parts...),
    // each kind once. Metadata (tables, document information, a field's instruction) is not listed.
    QStringList skipped;
};

// Reads bytes as RTF when, after an optional byte-order mark and blanks, they start with "{\rtf";
// any other bytes are plain text (UTF-8, or Windows-1252 when they are not valid UTF-8).
RtfReadResult ReadRtf(const QByteArray& bytes);

// Reads a text that was already decoded (the project's information string): characters outside
// ASCII stand for themselves, and only \'hh escapes go through the document's code page.
RtfReadResult ReadRtfText(const QString& text);

inline constexpr qsizetype RtfMaxInputSize = 16 * 1024 * 1024;
inline constexpr int RtfMaxGroupDepth = 1000;
