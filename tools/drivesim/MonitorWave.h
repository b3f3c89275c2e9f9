#pragma once

#include "DriveMotion.h"

#include <cstdint>
#include <string>

// What a monitor of the simulated drive reads, taken from the time since the drive started, so
// that polling faster or slower shows the same signal: a quantity of the running motor (speed,
// voltage, current, ...) as the drive's motion gives it, or else a slow wave through the middle of
// the range the program shows for it.
struct MonitorWave
{
    // What the monitor shows while the motor stands still.
    enum class AtRest
    {
        Moves,  // not tied to the motor (temperatures, terminals, PID values): it keeps moving
        Zero,   // speed, frequency, current, power, torque and output voltage: nothing flows
        Steady, // any other voltage (the DC bus, kept charged by the supply): a steady value
    };

    // The range in the monitor's own raw unit.
    long minRange = 0;
    long maxRange = 1000;
    // A maximum that follows a parameter's present value: the parameter's register, whether it
    // holds a signed value, and the factor from its unit to the monitor's.
    int maxRegister = -1;
    bool maxSigned = false;
    double maxFactor = 1;
    // The raw value counts in 8192ths of the maximum instead of the monitor's unit.
    bool fractionOfMaximum = false;

    double period = 20; // seconds
    double phase = 0;   // radians
    AtRest atRest = AtRest::Moves;

    // The quantity of the motor the monitor shows, in its unit: an engineering value is the raw
    // value times `coef`.
    MotorQuantity quantity = MotorQuantity::None;
    double coef = 1;
    // It keeps the picture of the last fault: the motor's state at one moment, not the present.
    bool ofLastFault = false;

    // A period of a few seconds to most of a minute and a phase of its own for the monitor at this
    // register, so that signals shown side by side are told apart.
    void paceFor(uint16_t address);

    // The raw register value `seconds` after the start; `maxRaw` is the maximum register's value
    // and `motor` the motor's state for the monitor (unused without a quantity).
    uint16_t at(double seconds, bool running, uint16_t maxRaw, const MotorState& motor) const;

    // Decided from the monitor's unit and name (a torque in percent is told by its name).
    static AtRest AtRestFor(const std::string& unit, const std::string& name);
};
