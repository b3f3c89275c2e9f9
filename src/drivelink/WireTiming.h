#pragma once

#include <chrono>
#include <cmath>

// Time on an asynchronous serial line, from the character frame the port is set to. Used by the
// master for its silence between frames, by the simulated drive for its pacing, and by the
// benchmarks for the wire floor, so that all three count the same bits. Plain C++: the simulated
// drive links no Qt.
namespace WireTiming {

// One character: a start bit, 8 data bits, a parity bit only when parity is on, and the stop bits
// (10 bits at 8N1, 11 at 8E1, 8O1 and 8N2).
constexpr int CharacterBits(bool parity, int stopBits)
{
    return 1 + 8 + (parity ? 1 : 0) + (stopBits >= 2 ? 2 : 1);
}

// Seconds one character occupies the line.
inline double CharacterSeconds(int baud, int bits)
{
    return baud > 0 ? static_cast<double>(bits) / baud : 0.0;
}

// Above this rate the silence between frames is fixed, because 3.5 characters get shorter than a
// receiver can time reliably.
constexpr int FixedSilenceAbove = 19200;
constexpr std::chrono::microseconds FixedSilence{1750};

// The silence that ends a frame: 3.5 characters, rounded up to whole microseconds; above 19200 baud
// the fixed 1.75 ms.
inline std::chrono::microseconds FrameSilence(int baud, int bits)
{
    if (baud > FixedSilenceAbove || baud <= 0)
        return FixedSilence;
    return std::chrono::microseconds(static_cast<long long>(std::ceil(3.5 * bits * 1e6 / baud - 1e-6)));
}

// The least time one single-register exchange can take on the wire: the request (8 characters),
// a frame silence, the reply (7 characters for a read, 8 for a write), and the silence before the
// next request.
inline double ExchangeFloorSeconds(int baud, int bits, int replyCharacters = 7)
{
    const double silence = static_cast<double>(FrameSilence(baud, bits).count()) * 1e-6;
    return (8 + replyCharacters) * CharacterSeconds(baud, bits) + 2 * silence;
}

} // namespace WireTiming
