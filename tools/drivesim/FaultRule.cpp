/*
 * Parses the text form of an injected fault into a FaultRule and then decides, request by request,
 * whether that rule strikes. parse splits the text at commas into key=value options and fills a
 * fresh rule. applies filters each request by function code, register and read size, counts what
 * passes in seen, and then applies the occurrence window, the percentage and the run length,
 * carrying an unfinished run in following from one call to the next. time draws the delay for one
 * occurrence. Because the counters change on every matching call, one rule object has to see the
 * requests in the order they arrive.
 */
#include "FaultRule.h"

#include "Number.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>

namespace {

// "T" or "T1-T2", T1 <= T2.
bool parseRange(const std::string& text, long& from, long& to)
{
    // The search starts at index 1 so that a leading minus is not taken for the dash: "-5" goes to
    // ParseNumber whole and then fails the from >= 0 test. A single time sets `to` to -1, which
    // time() reads as no range; "50-20" is refused.
    const auto dash = text.find('-', 1);
    if (dash == std::string::npos) {
        to = -1;
        return ParseNumber(text, from) && from >= 0;
    }
    return ParseNumber(text.substr(0, dash), from) && ParseNumber(text.substr(dash + 1), to) && from >= 0 &&
           to >= from;
}

// "N", "N-M" or "N-" (no end: `to` is -1).
bool parseSpan(const std::string& text, long& from, long& to)
{
    // Here the dash is searched from the start, so a negative N cannot be written. "3" gives 3..3,
    // "3-" gives 3 with no end and "3-7" needs 7 >= 3.
    const auto dash = text.find('-');
    if (dash == std::string::npos) {
        if (!ParseNumber(text, from))
            return false;
        to = from;
        return true;
    }
    if (!ParseNumber(text.substr(0, dash), from))
        return false;
    if (dash + 1 == text.size()) {
        to = -1;
        return true;
    }
    return ParseNumber(text.substr(dash + 1), to) && to >= from;
}

// strtod must consume the whole text, so "50%" fails on the leftover sign. A NaN fails both range
// comparisons.
bool parsePercent(const std::string& text, double& percent)
{
    char* end = nullptr;
    percent = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && percent >= 0 && percent <= 100;
}

// The map is built once, on first use. Repeated names such as "delay" and "late" map to the same
// kind.
const std::map<std::string, FaultRule::Kind>& kindNames()
{
    using Kind = FaultRule::Kind;
    static const std::map<std::string, Kind> kinds = {
        {"noreply", Kind::NoReply},   {"delay", Kind::Delay},       {"late", Kind::Delay},
        {"split", Kind::Split},       {"truncate", Kind::Truncate}, {"badcrc", Kind::BadCrc},
        {"station", Kind::Station},   {"function", Kind::Function}, {"count", Kind::Count},
        {"register", Kind::Register}, {"value", Kind::Value},       {"exception", Kind::Exception},
        {"echo", Kind::Echo},         {"garbage", Kind::Garbage},   {"flood", Kind::Flood},
        {"hangup", Kind::HangUp},     {"hold", Kind::Hold},         {"short", Kind::Short},
        {"long", Kind::Long},         {"copy", Kind::Copy},         {"twice", Kind::Twice}};
    return kinds;
}

} // namespace

// The map iterates in alphabetical key order, so Delay comes back as "delay" rather than "late".
// The pointer refers to the static map and stays valid.
const char* FaultRule::name(Kind kind)
{
    for (const auto& [name, k] : kindNames())
        if (k == kind)
            return name.c_str();
    return "?";
}

bool FaultRule::parse(const std::string& text, FaultRule& rule, std::string& error)
{
    const auto& kinds = kindNames();
    // The rule is reset first, so options left out keep their defaults and nothing from an earlier
    // use of the object survives. On failure the rule may still hold the options read before the
    // bad one.
    rule = FaultRule{};
    bool haveKind = false;
    std::istringstream parts(text);
    std::string part;
    // A part without '=' gets an empty value, and every key refuses an empty value. A repeated key
    // overwrites the earlier one. A trailing comma adds no part, but a leading one gives an empty
    // key, which is an error.
    while (std::getline(parts, part, ',')) {
        const auto eq = part.find('=');
        const std::string key = part.substr(0, eq);
        const std::string value = eq == std::string::npos ? std::string() : part.substr(eq + 1);
        long v = 0;
        if (key == "kind") {
            const auto k = kinds.find(value);
            if (k == kinds.end()) {
                error = "unknown fault kind: " + value;
                return false;
            }
            rule.kind = k->second;
            haveKind = true;
        } else if (key == "on") {
            // on=all keeps the default window, from the first occurrence with no end.
            if (value == "all")
                continue;
            if (!parseSpan(value, rule.first, rule.last))
                return error = "bad occurrence: " + value, false;
        } else if (key == "regs") {
            // regs=2- matches any read of two or more registers.
            if (!parseSpan(value, rule.regsFrom, rule.regsTo) || rule.regsFrom < 1)
                return error = "bad register count: " + value, false;
        } else if (key == "pct") {
            if (!parsePercent(value, rule.percent))
                return error = "bad percentage: " + value, false;
        } else if (key == "ms") {
            if (!parseRange(value, rule.ms, rule.msTo))
                return error = "bad time: " + value, false;
            // msGiven tells an explicit ms=0 apart from an absent time.
            rule.msGiven = true;
        } else if (ParseNumber(value, v) && key == "fc") {
            rule.function = static_cast<int>(v);
        } else if (ParseNumber(value, v) && key == "reg") {
            rule.reg = v;
        } else if (ParseNumber(value, v) && key == "at") {
            rule.at = static_cast<int>(v);
        } else if (ParseNumber(value, v) && key == "code") {
            rule.code = static_cast<int>(v);
        } else if (ParseNumber(value, v) && key == "n") {
            rule.n = static_cast<int>(v);
        } else if (ParseNumber(value, v) && key == "run" && v >= 1) {
            rule.run = v;
        } else {
            error = "bad fault option: " + part;
            return false;
        }
    }
    // Valid options alone are not enough: without kind= the rule fails.
    if (!haveKind)
        error = "fault without kind: " + text;
    return haveKind;
}

bool FaultRule::applies(int fc, uint16_t address, int count, std::mt19937& random)
{
    // A register picks every request that reaches it: a read of several registers that covers it too.
    const long span = fc == 0x03 ? std::max(count, 1) : 1;
    if ((function >= 0 && function != fc) || (reg >= 0 && (reg < address || reg >= address + span)))
        return false;
    // While regs= is set, no function other than a read can match.
    if (regsFrom >= 0 && (fc != 0x03 || count < regsFrom || (regsTo >= 0 && count > regsTo)))
        return false;
    // seen counts only requests that pass the filters, so on=N means the Nth matching request.
    ++seen;
    // A run in progress skips the window and percentage tests. E.g. on=5,run=3 strikes occurrences
    // 5, 6 and 7.
    if (following > 0) {
        --following;
        return true;
    }
    if (seen < first || (last >= 0 && seen > last))
        return false;
    // The draw lies in [0,100), so pct=0 never strikes. A spared occurrence starts no run.
    if (percent < 100 && std::uniform_real_distribution<double>(0, 100)(random) >= percent)
        return false;
    following = run - 1;
    return true;
}

long FaultRule::time(std::mt19937& random) const
{
    // A single time leaves the generator untouched. A range draws a whole number that can equal
    // either end.
    return msTo < 0 ? ms : std::uniform_int_distribution<long>(ms, msTo)(random);
}
