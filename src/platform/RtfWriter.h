#pragma once

#include "platform/RichText.h"

#include <QByteArray>
#include <QStringView>

// RTF text that any reader takes the same way: ASCII only, characters beyond it as \uN with "\'3f"
// as the one fallback character, lines of at most RtfMaxLineLength characters joined by CR LF,
// no control word or escape split across lines, every control word ended by a space, and no line
// ending in a control symbol or a text space (the project file keeps the text as lines and drops
// empty ones; no line is empty or blank).
QByteArray WriteRtf(const RichTextDocument& document);

// One text run as RTF, for writers that build their own RTF around it: "\", "{" and "}" escaped,
// a tab as \tab, a line break ('\n', U+2028) as \line, other control characters dropped, and
// everything outside ASCII as \uN\'3f (a character beyond the 16-bit range as its two halves).
// The result holds no line break of its own.
QByteArray RtfEscapeText(QStringView text);

inline constexpr int RtfMaxLineLength = 200;
