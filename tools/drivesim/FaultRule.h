#pragma once

#include <cstdint>
#include <random>
#include <string>

// One injected fault: what goes wrong, for which requests, at which occurrences, and how often.
// Written as
// "kind=K[,fc=F][,reg=R][,regs=N|N-M|N-][,on=N|N-M|N-|all][,pct=P][,ms=T|T1-T2][,at=P][,code=C][,n=B]
// [,run=R]".
struct FaultRule
{
    enum class Kind
    {
        NoReply,   // the request is not answered
        Delay,     // the reply leaves ms later ("delay" and "late")
        Split,     // the first `at` bytes, a gap of ms, then the rest
        Truncate,  // only the first `at` bytes
        BadCrc,    // the last CRC byte is wrong
        Station,   // the reply names station `code` (default: one more)
        Function,  // the reply's function code is wrong
        Count,     // a read reply's byte count is wrong
        Register,  // a write reply names another register
        Value,     // a write reply echoes another value
        Exception, // an exception reply with `code`
        Echo,      // the line echoes the request before the reply
        Garbage,   // n bytes of noise before the reply (with a delay: at once, the reply late)
        Flood,     // n bytes of noise after the reply
        HangUp,    // the line is closed while the request waits
        Hold,      // the reply is kept back until the next request arrives, and sent ahead of its reply
        Short,     // a read reply carries one register less than asked for
        Long,      // a read reply carries one register more than asked for
        Copy,      // a copy of the previous reply goes out as the request arrives, the reply ms later
        Twice,     // the reply goes out again ms after it, as a repeater on the line would send it
    };

    Kind kind = Kind::NoReply;
    int function = -1;    // -1: any
    long reg = -1;        // a request for this register, or a read that covers it; -1: any
    long regsFrom = -1;   // a read of regsFrom..regsTo registers; -1: any request
    long regsTo = -1;     // -1: no end
    long first = 1;       // occurrences first..last of matching requests, counted from 1
    long last = -1;       // -1: no end
    double percent = 100; // the chance, in percent, that an occurrence in that range meets the fault
    long ms = 0;
    long msTo = -1; // ms..msTo: a time drawn anew for each occurrence
    bool msGiven = false;
    int at = 3;
    int code = -1;
    int n = 16;
    long run = 1; // an occurrence that meets the fault makes the next run - 1 matching ones meet it too
    long seen = 0;
    long following = 0; // of the current run, still to come

    static bool parse(const std::string& text, FaultRule& rule, std::string& error);
    // The kind as the rules write it (the first of its names).
    static const char* name(Kind kind);
    // Counts the request when it matches; true when the rule applies to this occurrence. `count` is
    // the number of registers a read asks for.
    bool applies(int function, uint16_t reg, int count, std::mt19937& random);
    // The time of this occurrence, in milliseconds.
    long time(std::mt19937& random) const;
};
