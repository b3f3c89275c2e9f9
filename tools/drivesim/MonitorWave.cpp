/*
 * Computes a monitor register's raw value from the time elapsed, not from how often it is read.
 * paceFor gives each register its own period and phase, and AtRestFor picks how the monitor
 * behaves at a standstill from its unit and name. at combines these with the range and the motor
 * state to produce the raw value.
 */
#include "MonitorWave.h"

#include "Text.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Gives the fractional part in [0,1), also for negative x: -0.3 gives 0.7.
double fraction(double x)
{
    return x - std::floor(x);
}

bool mentions(const std::string& text, std::initializer_list<const char*> words)
{
    return std::any_of(words.begin(), words.end(), [&](const char* w) { return Mentions(text, w); });
}

} // namespace

void MonitorWave::paceFor(uint16_t address)
{
    // Multiples of two irrational numbers spread neighbouring registers far apart.
    period = 6.0 + 48.0 * fraction(address * 0.6180339887);
    phase = 2.0 * std::numbers::pi * fraction(address * 0.7548776662);
}

uint16_t MonitorWave::at(double seconds, bool running, uint16_t maxRaw, const MotorState& motor) const
{
    if (!running && atRest == AtRest::Zero)
        return 0;
    double lo = static_cast<double>(minRange);
    double hi = static_cast<double>(maxRange);
    // A parameter-bound maximum replaces maxRange: raw 600 with factor 0.1 gives 60.
    if (maxRegister >= 0) {
        const double raw = maxSigned ? static_cast<int16_t>(maxRaw) : maxRaw;
        hi = std::round(raw * maxFactor);
    }
    double value = 0;
    if (quantity != MotorQuantity::None) {
        const double v = motor.value(quantity, minRange < 0);
        if (fractionOfMaximum)
            value = hi * coef > 0 ? 8192.0 * v / (hi * coef) : 0.0;
        else
            value = coef > 0 ? v / coef : v;
    } else {
        if (fractionOfMaximum) {
            lo = hi > 0 ? std::round(8192.0 * lo / hi) : 0.0;
            hi = 8192.0;
        }
        // The level swings between 0.2 and 0.8 of the range.
        double level = 0.5 + 0.3 * std::sin(2.0 * std::numbers::pi * seconds / period + phase);
        if (!running && atRest == AtRest::Steady)
            level = 0.5;
        value = lo + level * (hi - lo);
    }
    // E.g. -5 becomes 0xFFFB.
    return static_cast<uint16_t>(std::lround(value) & 0xFFFF); // a negative value as the drive sends it
}

MonitorWave::AtRest MonitorWave::AtRestFor(const std::string& unit, const std::string& name)
{
    const std::string n = LowerCase(name);
    // Voltage is tested first, so "output voltage" is Zero and any other voltage is Steady, even
    // when a motion word also appears.
    const bool voltage = unit == "V" || mentions(n, {"voltage"});
    if (voltage)
        return mentions(n, {"output"}) ? AtRest::Zero : AtRest::Steady;
    const bool motion = unit == "Hz" || unit == "kHz" || unit == "r/min" || unit == "min-1" ||
                        unit == "rpm" || unit == "A" || unit == "W" || unit == "kW" ||
                        mentions(n, {"speed", "frequency", "current", "power", "torque"});
    return motion ? AtRest::Zero : AtRest::Moves;
}
