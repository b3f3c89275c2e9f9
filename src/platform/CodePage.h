#pragma once

#include <QByteArray>
#include <QString>

// Windows code pages as RTF text names them: by number (\ansicpg) or by a font's character set
// (\fcharset).

// The code page of a font character set; 0 when the set names none (the document's then applies).
// Set 2 is the symbol font, given as SymbolCodePage.
int CodePageOfCharset(int charset);

inline constexpr int SymbolCodePage = 42;

// Decodes bytes in a code page. Bytes the code page does not define, and a double-byte lead
// without its trail, give U+FFFD; a code page that cannot be decoded here gives U+FFFD per byte
// outside ASCII.
QString DecodeCodePage(int codePage, const QByteArray& bytes);

// Whether a byte starts a two-byte character in a double-byte code page.
bool IsLeadByte(int codePage, unsigned char byte);
