#pragma once

#include <cstdint>
#include <map>
#include <string>

// The registers the simulated drive serves. Registers not in the map answer with exception 02.
struct SimRegister
{
    uint16_t value = 0;
    bool writable = false;
    bool moving = false; // a monitor: the value moves on every read
};

class RegisterMap
{
public:
    std::map<uint16_t, SimRegister> registers;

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
        int faultCode = 0;    // the value of the fault registers
    };
    // The registers of one drive of a drive database: identification registers, parameters with
    // their defaults, monitors, the status word, fault registers, the auto-dependency register and
    // the command registers 0x0900 and 0x0910.
    bool loadDatabase(const std::string& path, const DriveChoice& choice, std::string& error);

    // The value a read returns now (moving registers advance).
    uint16_t read(uint16_t address);
};
