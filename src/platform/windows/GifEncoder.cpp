/*
 * Turns an image into GIF bytes in memory with giflib. The pixels are split into three channel
 * arrays. When they hold at most 256 colours, exactPalette indexes them exactly; otherwise
 * giflib's quantizer reduces them, and useCommonestColours then replaces each entry's mean colour
 * with the commonest one it stands for. The 256-entry map and the index array are then written as
 * one 8-bit frame through appendToBuffer into a QByteArray.
 */
#include "platform/windows/GifEncoder.h"

#include <gif_lib.h>
#include <unordered_map>
#include <vector>

namespace {

int appendToBuffer(GifFileType* gif, const GifByteType* data, int length)
{
    // UserData is the QByteArray given to EGifOpen. Returning the full length tells giflib that
    // every byte was taken.
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

QString gifError(int code)
{
    const char* text = GifErrorString(code);
    // Falls back to the number when the library has no text for the code.
    return text ? QString::fromUtf8(text) : QStringLiteral("GIF error %1").arg(code);
}

// The palette of an image with at most 256 colours; false when it has more.
bool exactPalette(const std::vector<GifByteType>& red, const std::vector<GifByteType>& green,
                  const std::vector<GifByteType>& blue, std::vector<GifByteType>& indexes,
                  std::vector<GifColorType>& palette)
{
    std::unordered_map<uint32_t, GifByteType> seen;
    for (size_t i = 0; i < red.size(); ++i) {
        // Packs a pixel into one 24-bit key: (255, 128, 0) gives 16744448.
        const uint32_t key = uint32_t(red[i]) << 16 | uint32_t(green[i]) << 8 | blue[i];
        auto it = seen.find(key);
        if (it == seen.end()) {
            if (seen.size() == 256)
                return false;
            // Entries are numbered in the order their colours first appear, so the first pixel's
            // colour is entry 0. The 257th distinct colour ends the search.
            const auto index = static_cast<GifByteType>(seen.size());
            palette[index] = {red[i], green[i], blue[i]};
            it = seen.emplace(key, index).first;
        }
        indexes[i] = it->second;
    }
    return true;
}

// The reduction gives each palette entry the mean of its pixels, which turns a page's white paper
// and pure fills into tints; the commonest colour among its pixels keeps them exact.
void useCommonestColours(const std::vector<GifByteType>& red, const std::vector<GifByteType>& green,
                         const std::vector<GifByteType>& blue, const std::vector<GifByteType>& indexes,
                         std::vector<GifColorType>& palette)
{
    std::vector<std::unordered_map<uint32_t, size_t>> counts(palette.size());
    // Pages are mostly long runs of one colour: count runs, not pixels.
    size_t i = 0;
    while (i < indexes.size()) {
        const uint32_t colour = uint32_t(red[i]) << 16 | uint32_t(green[i]) << 8 | blue[i];
        size_t end = i + 1;
        while (end < indexes.size() && indexes[end] == indexes[i] && red[end] == red[i] &&
               green[end] == green[i] && blue[end] == blue[i])
            ++end;
        // A run of 100 white pixels under entry 3 adds 100 to entry 3's count for white in one
        // step.
        counts[indexes[i]][colour] += end - i;
        i = end;
    }
    for (size_t index = 0; index < counts.size(); ++index) {
        uint32_t best = 0;
        size_t most = 0;
        for (const auto& [colour, count] : counts[index])
            if (count > most) {
                most = count;
                best = colour;
            }
        // Entries that no pixel uses keep what the reduction gave them.
        if (most > 0)
            palette[index] = {GifByteType(best >> 16), GifByteType(best >> 8), GifByteType(best)};
    }
}

} // namespace

std::optional<QByteArray> EncodeGif(const QImage& image, QString* error)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const int width = rgb.width();
    const int height = rgb.height();
    // GIF stores width and height in 16 bits, so each must be from 1 to 65535.
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535) {
        if (error)
            *error = QStringLiteral("the image size %1 x %2 cannot be written as GIF").arg(width).arg(height);
        return std::nullopt;
    }
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<GifByteType> red(pixels), green(pixels), blue(pixels), indexes(pixels);
    for (int y = 0; y < height; ++y) {
        const uchar* line = rgb.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            red[i] = line[3 * x];
            green[i] = line[3 * x + 1];
            blue[i] = line[3 * x + 2];
        }
    }
    int colours = 256;
    std::vector<GifColorType> palette(256);
    if (exactPalette(red, green, blue, indexes, palette)) {
        // A page of few colours keeps them exactly (white stays white).
    } else if (GifQuantizeBuffer(static_cast<unsigned>(width), static_cast<unsigned>(height), &colours,
                                 red.data(), green.data(), blue.data(), indexes.data(),
                                 palette.data()) == GIF_ERROR) {
        if (error)
            *error = QStringLiteral("the colours could not be reduced");
        return std::nullopt;
    } else {
        useCommonestColours(red, green, blue, indexes, palette);
    }

    // All 256 entries go into the map, whichever path filled them.
    ColorMapObject* map = GifMakeMapObject(256, palette.data());
    QByteArray bytes;
    int code = 0;
    GifFileType* gif = EGifOpen(&bytes, appendToBuffer, &code);
    if (!gif || !map) {
        GifFreeMapObject(map);
        if (error)
            *error = gifError(code);
        return std::nullopt;
    }
    // The screen gets 8 bits of colour resolution, background index 0 and the global map. Then one
    // non-interlaced image covers it with no local map, and its lines follow from top to bottom.
    bool ok = EGifPutScreenDesc(gif, width, height, 8, 0, map) != GIF_ERROR &&
              EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) != GIF_ERROR;
    for (int y = 0; ok && y < height; ++y)
        ok = EGifPutLine(gif, indexes.data() + static_cast<size_t>(y) * static_cast<size_t>(width), width) !=
             GIF_ERROR;
    // The write's own error code is kept, and the close is then given no place to report, so it
    // cannot overwrite that code.
    if (!ok)
        code = gif->Error;
    // EGifCloseFile flushes the last bytes into the buffer and releases the handle, so it runs on
    // failure too.
    const bool closed = EGifCloseFile(gif, ok ? &code : nullptr) != GIF_ERROR;
    GifFreeMapObject(map);
    if (!ok || !closed) {
        if (error)
            *error = gifError(code);
        return std::nullopt;
    }
    return bytes;
}
