#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The quantities of a running drive that its monitors show, so that they move together: the
// output follows the reference, the motor turns a little slower than the output frequency, the
// voltage follows the frequency and the load drives current, torque and power.
enum class MotorQuantity
{
    None, // not tied to the motor: the monitor keeps a slow wave of its own
    FrequencyReference,
    OutputFrequency,
    PeakFrequency,
    MotorSpeed, // signed: negative while the motor runs in reverse
    OutputCurrent,
    PeakCurrent,
    OutputVoltage,
    VoltageQ, // signed, as the speed
    VoltageD,
    DcBus,
    OutputPower,
    Torque,        // percent of rated, signed
    TorqueCurrent, // percent of rated, signed
    ExcitationCurrent,
};

// The quantities at one moment, in hertz, volts, amperes, kilowatts and percent.
struct MotorState
{
    double frequencyReference = 0;
    double outputFrequency = 0;
    double peakFrequency = 0;
    double motorSpeed = 0;
    double outputCurrent = 0;
    double peakCurrent = 0;
    double outputVoltage = 0;
    double voltageD = 0;
    double dcBus = 0;
    double outputPower = 0;
    double torque = 0;
    double excitationCurrent = 0;
    double direction = 1; // -1 in reverse

    // The value a monitor of that quantity shows; `signedRange` when its range reaches below 0,
    // so that it can show the direction.
    double value(MotorQuantity quantity, bool signedRange) const;
};

// The drive's ratings and the motion of its motor over time.
struct DriveMotion
{
    // A rated value held by a parameter: its register, so that a value written to the drive takes
    // effect, and the factor from the register to the engineering unit.
    struct Rating
    {
        int address = -1;
        double coef = 1;
        double fallback = 0; // when the drive has no such parameter
    };

    double classVoltage = 200; // the models' voltage class: the mains and the top of the V/f line
    Rating maxFrequency{-1, 1, 50};
    Rating baseFrequency{-1, 1, 0}; // 0: the maximum frequency
    Rating ratedCurrent;
    Rating ratedPower;
    bool reverse = false;

    // The register value at an address, when the drive has that register.
    using Registers = std::function<std::optional<uint16_t>(uint16_t)>;

    MotorState at(double seconds, bool running, const Registers& registers) const;

    // The moment of which the monitors of the last fault keep their picture.
    static constexpr double FaultMoment = 7.0;

    // Decided from the monitor's unit and name, as the drive names its monitors.
    static MotorQuantity QuantityFor(const std::string& unit, const std::string& name);

private:
    double rated(const Rating& r, const Registers& registers) const;
};
