/*
 * Turns RTF code page and charset numbers into decoded text. CodePageOfCharset maps a font charset
 * to a code page. DecodeCodePage decodes 1252, zero or below, and the symbol page by hand, and
 * hands other pages to a named QStringDecoder. Before decoding, it uses IsLeadByte to check
 * whether the bytes end on a lead byte without its trail. Code pages with no decoder name come out
 * as ASCII, with U+FFFD for every other byte.
 */
#include "platform/CodePage.h"

#include <QStringDecoder>
#include <array>

namespace {

// Windows-1252 from 0x80 to 0x9f; 0 marks the five bytes it leaves undefined. From 0xa0 on it
// equals Latin-1.
constexpr std::array<char16_t, 32> Cp1252High = {
    0x20ac, 0,      0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017d, 0,      0,      0x2018, 0x2019, 0x201c, 0x201d, 0x2022,
    0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0,      0x017e, 0x0178};

QString decode1252(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        // Below 0x80 and from 0xa0 on, the byte is its own code point. Between those, it indexes
        // the table from 0x80, so 0x85 reads entry 5, and a zero entry becomes U+FFFD.
        if (u < 0x80 || u >= 0xa0)
            out += QChar(u);
        else
            out += Cp1252High[u - 0x80] ? QChar(Cp1252High[u - 0x80]) : QChar(QChar::ReplacementCharacter);
    }
    return out;
}

QString decodeSymbol(const QByteArray& bytes)
{
    // Only the symbol font's bullet is common in text; the rest of the font is shown as Latin text.
    QString out;
    for (char b : bytes) {
        // Each other byte is decoded alone through the 1252 path, one single-byte array per byte.
        if (static_cast<unsigned char>(b) == 0xb7)
            out += QChar(0x2022);
        else
            out += decode1252(QByteArray(1, b));
    }
    return out;
}

const char* decoderName(int codePage)
{
    switch (codePage) {
    case 932:
        return "windows-932";
    case 936:
        return "GBK";
    case 949:
        return "windows-949";
    case 950:
        return "Big5";
    case 874:
        return "windows-874";
    case 437:
        return "IBM437";
    case 850:
        return "IBM850";
    case 10000:
        return "macintosh";
    default:
        return nullptr;
    }
}

} // namespace

int CodePageOfCharset(int charset)
{
    switch (charset) {
    case 0:
        return 1252;
    case 2:
        return SymbolCodePage;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default:
        return 0;
    }
}

bool IsLeadByte(int codePage, unsigned char byte)
{
    switch (codePage) {
    case 932:
        return (byte >= 0x81 && byte <= 0x9f) || (byte >= 0xe0 && byte <= 0xfc);
    case 936:
    case 949:
    case 950:
        return byte >= 0x81 && byte <= 0xfe;
    default:
        return false;
    }
}

QString DecodeCodePage(int codePage, const QByteArray& bytes)
{
    // Zero or negative, as CodePageOfCharset returns for an unknown set, decodes as 1252.
    if (codePage == 1252 || codePage <= 0)
        return decode1252(bytes);
    if (codePage == SymbolCodePage)
        return decodeSymbol(bytes);
    QByteArray name;
    if (const char* known = decoderName(codePage))
        name = known;
    else if (codePage >= 1250 && codePage <= 1258)
        name = "windows-" + QByteArray::number(codePage);
    QStringDecoder decoder(name.isEmpty() ? "" : name.constData(), QStringConverter::Flag::Stateless);
    if (name.isEmpty() || !decoder.isValid()) {
        QString out;
        for (char b : bytes)
            out += static_cast<unsigned char>(b) < 0x80 ? QChar(b) : QChar(QChar::ReplacementCharacter);
        return out;
    }
    // A lead byte at the end has lost its trail: that is one undefined character.
    qsizetype i = 0;
    // Walks in character steps, two for a lead byte. For 936 and the bytes 0x41 0x81, i goes to 1
    // then 3, past the size 2, so the final 0x81 is chopped and replaced by one U+FFFD.
    while (i < bytes.size())
        i += IsLeadByte(codePage, static_cast<unsigned char>(bytes[i])) ? 2 : 1;
    if (i > bytes.size())
        return decoder.decode(bytes.chopped(1)) + QChar(QChar::ReplacementCharacter);
    return decoder.decode(bytes);
}
