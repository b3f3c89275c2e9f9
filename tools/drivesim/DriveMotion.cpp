/*
 * Simulates the motor a drive turns as smooth functions of time, so each call to at() is
 * independent of earlier ones. The frequency reference and the load swing on sine waves of
 * different periods, and the other quantities follow from them, the stored ratings and
 * classVoltage. Ratings are read through a Registers callback, so a changed rating register shows
 * at the next call. QuantityFor maps a monitor's unit and name to the quantity that
 * MotorState::value returns for it.
 */
#include "DriveMotion.h"

#include "Text.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double Lag = 2.0;                     // seconds the output frequency trails the reference
constexpr double RatedSlip = 0.03;              // of the output frequency, at rated load
constexpr double NoLoadCurrent = 0.35;          // of rated current: the magnetising part
constexpr double MainsAboveClass = 1.1;         // a 200 V class drive on 220 V mains
constexpr double LoadLow = 0.3, LoadHigh = 0.8; // of rated torque

double wave(double seconds, double period, double phase)
{
    return std::sin(2.0 * std::numbers::pi * seconds / period + phase);
}

// The frequency reference as a fraction of the maximum frequency: 20 % to 80 %.
double referenceLevel(double seconds)
{
    return 0.5 + 0.3 * wave(seconds, 40.0, 0.0);
}

double loadLevel(double seconds)
{
    // Load swings between LoadLow and LoadHigh every 23 seconds, out of phase with the reference.
    return (LoadLow + LoadHigh) / 2 + (LoadHigh - LoadLow) / 2 * wave(seconds, 23.0, 1.3);
}

double currentAt(double load)
{
    // Current is the vector sum of the magnetising part and the load part: at load 0.8,
    // hypot(0.35, 0.8) is about 0.87 of rated.
    return std::hypot(NoLoadCurrent, load);
}

} // namespace

double MotorState::value(MotorQuantity quantity, bool signedRange) const
{
    // Only speed, Vq and the torque quantities take the direction's sign, and only for a signed
    // range.
    const double sign = signedRange ? direction : 1.0;
    switch (quantity) {
    case MotorQuantity::None:
        return 0;
    case MotorQuantity::FrequencyReference:
        return frequencyReference;
    case MotorQuantity::OutputFrequency:
        return outputFrequency;
    case MotorQuantity::PeakFrequency:
        return peakFrequency;
    case MotorQuantity::MotorSpeed:
        return sign * motorSpeed;
    case MotorQuantity::OutputCurrent:
        return outputCurrent;
    case MotorQuantity::PeakCurrent:
        return peakCurrent;
    case MotorQuantity::OutputVoltage:
        return outputVoltage;
    case MotorQuantity::VoltageQ:
        return sign * outputVoltage;
    case MotorQuantity::VoltageD:
        return voltageD;
    case MotorQuantity::DcBus:
        return dcBus;
    case MotorQuantity::OutputPower:
        return outputPower;
    case MotorQuantity::Torque:
    case MotorQuantity::TorqueCurrent:
        return sign * torque;
    case MotorQuantity::ExcitationCurrent:
        return excitationCurrent;
    }
    return 0;
}

double DriveMotion::rated(const Rating& r, const Registers& registers) const
{
    // A negative address means no rating register; the fallback is also used when the read gives
    // nothing.
    if (r.address < 0)
        return r.fallback;
    const std::optional<uint16_t> raw = registers(static_cast<uint16_t>(r.address));
    return raw ? *raw * r.coef : r.fallback;
}

MotorState DriveMotion::at(double seconds, bool running, const Registers& registers) const
{
    MotorState s;
    s.direction = reverse ? -1.0 : 1.0;
    // For a 200 V class, 1.414 * 200 * 1.1 gives a bus of about 311 V, which is the bus a stopped
    // drive shows.
    const double mainsPeak = std::numbers::sqrt2 * classVoltage * MainsAboveClass;
    s.dcBus = mainsPeak;
    if (!running)
        return s;

    const double fmax = rated(maxFrequency, registers);
    double fbase = rated(baseFrequency, registers);
    if (fbase <= 0)
        fbase = fmax;
    const double load = loadLevel(seconds);
    const double current = rated(ratedCurrent, registers);

    s.frequencyReference = fmax * referenceLevel(seconds);
    // The output takes the reference value of Lag seconds earlier, so it trails the reference.
    s.outputFrequency = fmax * referenceLevel(seconds - Lag);
    s.peakFrequency = fmax * 0.8;
    // At load 0.8 the speed is 1 - 0.03 * 0.8 = 0.976 of the output frequency.
    s.motorSpeed = s.outputFrequency * (1.0 - RatedSlip * load);
    // Voltage rises with frequency up to the base frequency and then stays level: with base 50 Hz
    // and output 30 Hz, a 200 V class gives 120 V.
    const double flux = fbase > 0 ? std::min(1.0, s.outputFrequency / fbase) : 1.0;
    s.outputVoltage = classVoltage * flux;
    s.voltageD = 0.1 * s.outputVoltage;
    s.outputCurrent = current * currentAt(load);
    s.peakCurrent = current * currentAt(LoadHigh);
    s.torque = 100.0 * load;
    s.excitationCurrent = 100.0 * NoLoadCurrent;
    // Rated power at rated torque and base speed.
    const double speedShare = fbase > 0 ? std::min(1.0, s.motorSpeed / fbase) : 0.0;
    s.outputPower = rated(ratedPower, registers) * load * speedShare;
    // The bus sags a little under load and ripples with the rectified mains.
    s.dcBus = mainsPeak * (1.0 - 0.02 * load + 0.01 * wave(seconds, 2.7, 0.0));
    return s;
}

MotorQuantity DriveMotion::QuantityFor(const std::string& unit, const std::string& name)
{
    const std::string n = LowerCase(name);
    using Q = MotorQuantity;
    if (unit == "Hz") {
        // Name phrases are matched lower case and units exactly; the first phrase that matches
        // wins, so a peak-hold frequency is never read as the output frequency.
        if (Mentions(n, "peak hold"))
            return Q::PeakFrequency;
        if (Mentions(n, "frequency reference"))
            return Q::FrequencyReference;
        if (Mentions(n, "output frequency"))
            return Q::OutputFrequency;
        if (Mentions(n, "motor speed"))
            return Q::MotorSpeed;
    }
    if (unit == "A" && Mentions(n, "current"))
        return Mentions(n, "peak hold") ? Q::PeakCurrent : Mentions(n, "output") ? Q::OutputCurrent : Q::None;
    if (unit == "V") {
        if (Mentions(n, "(vq)"))
            return Q::VoltageQ;
        if (Mentions(n, "(vd)"))
            return Q::VoltageD;
        if (Mentions(n, "output voltage"))
            return Q::OutputVoltage;
        if (Mentions(n, "dc bus"))
            return Q::DcBus;
    }
    if (unit == "kW" && Mentions(n, "output power"))
        return Q::OutputPower;
    if (unit == "%") {
        if (Mentions(n, "torque"))
            return Q::Torque;
        if (Mentions(n, "secondary current") || Mentions(n, "(iq)"))
            return Q::TorqueCurrent;
        if (Mentions(n, "excitation current") || Mentions(n, "(id)"))
            return Q::ExcitationCurrent;
    }
    return Q::None;
}
