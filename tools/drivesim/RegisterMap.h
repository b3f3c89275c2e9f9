#pragma once

#include "MonitorWave.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The registers the simulated drive serves. Registers not in the map answer with exception 02.
struct SimRegister
{
    uint16_t value = 0;
    bool writable = false;
    bool climbs = false; // steps up by 7 at every read ("moving" in a map file)
    int wave = -1;       // a monitor of a drive database: its wave in RegisterMap::waves
};

class RegisterMap
{
public:
    std::map<uint16_t, SimRegister> registers;
    std::vector<MonitorWave> waves;
    bool running = false; // the motor turns: the monitors of motion move
    DriveMotion motion;   // the drive's ratings and how its motor moves

    // "REG VALUE [rw|ro|moving]" per line, numbers decimal or 0x hexadecimal, '#' starts a comment.
    bool loadMapFile(const std::string& path, std::string& error);

    struct DriveChoice
    {
        std::string series;   // SeriesName; empty: the first series
        long version = -1;    // software version; -1: the series' first
        long model = -1;      // kVAval; -1: the first model
        long control = -1;    // control method DataValue; -1: the first
        long initMode = -1;   // initialization mode VerMin; -1: the first
        bool running = false; // the run bit of the status word
        bool reverse = false; // running, the motor turns in reverse
        int faultCode = 0;    // the value of the fault registers
        // The monitors step up at every read as map files' moving registers do, for tests that
        // need a new value at every read, instead of following the clock.
        bool climbingMonitors = false;
    };
    // The registers of one drive of a drive database: identification registers, parameters with
    // their defaults, monitors, the status word, fault registers, the auto-dependency register and
    // the command registers 0x0900 and 0x0910.
    bool loadDatabase(const std::string& path, const DriveChoice& choice, std::string& error);

    // The value a read returns `seconds` after the drive started: a wave follows the time, a
    // climbing register steps up.
    uint16_t read(uint16_t address, double seconds);
};
