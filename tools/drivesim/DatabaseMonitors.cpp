/*
 * Turns the monitor and parameter tables of one drive in a SQLite drive database into simulated
 * registers. Rows are read in rowid order: first the shared units and monitor-name tables, then
 * the drive's parameters and monitors, which MonitorRanges uses to work out each monitor's range,
 * unit and motor quantity. LoadMonitorRegisters groups monitors by register address and gives each
 * address one entry: a status word, a fixed fault code, a climbing test value or an index into
 * map.waves. The motor ratings go on map.motion before any wave is built, since waveFor checks
 * them.
 */
#include "DatabaseMonitors.h"

#include "MonitorWave.h"
#include "SqlQuery.h"
#include "Text.h"
#include "datamodel/DatabaseSchema.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

namespace S = Schema;

// GroupID and DispType values that pick out the fault-code register, bit-only words and
// fraction-of-maximum monitors.
constexpr long FaultGroup = 2;
constexpr long BitDisplay = 6;
constexpr long FaultCodeDisplay = 9;
constexpr long FractionDisplay = 10; // the raw value counts 8192ths of the maximum
// The parameters that hold the motor's ratings, by their special role in the database.
constexpr long MaxFrequencyParameter = 40;
constexpr long BaseFrequencyParameter = 41;
constexpr long RatedCurrentParameter = 16;
constexpr long RatedPowerParameter = 81;
// Fixed ids of the status-word monitors; isStatus takes the whole span 1010 to 1015, so ids
// between these count as status bits that are never set.
constexpr long RunStatus = 1015, Run = 1010, Reverse = 1011, Ready = 1012;

// Coef scales a raw register count to the unit, e.g. a raw 123 with coef 0.1 reads 12.3; an
// unknown unit comes out as coef 1 with no name.
struct Unit
{
    std::string name;
    double coef = 1;
};

struct ParameterRow
{
    long id = 0;
    std::string constant; // lower case: tags name parameters ignoring case
    long address = 0;
    long minVal = 0;
    long maxVal = 0;
    long defVal = 0;
    long unitId = 0;
    long fixedId = 0;
};

struct MonitorRow
{
    long address = 0;
    long fixedId = 0;
    long bit = 0;
    long group = 0;
    long dispType = 0;
    long unitId = 0;
    long prmUnitId = 0;
    long minRange = 0;
    long maxRange = 0;
    std::string minTag;
    std::string maxTag;
    std::string name;
};

std::string selectAll(const std::string& table)
{
    return "SELECT * FROM " + SqlQuoted(table) + " ORDER BY rowid";
}

// The tables a drive database shares between its series; a database without them has no units
// and no monitor names, and its monitors are told apart by range alone.
std::map<long, Unit> readUnits(sqlite3* db)
{
    std::map<long, Unit> units;
    SqlQuery q(db, selectAll(S::Units::Table));
    while (q.next()) {
        // A negative column index falls back to a coefficient of 1; try_emplace keeps the first
        // row of a repeated UnitID.
        const int coef = q.column(S::Units::UnitCoef);
        units.try_emplace(q.integer(S::Units::UnitID),
                          Unit{q.text(S::Units::UnitName), coef < 0 ? 1.0 : q.real(coef)});
    }
    return units;
}

std::map<long, std::string> readMonitorNames(sqlite3* db)
{
    std::map<long, std::string> names;
    SqlQuery q(db, selectAll(S::StrMonitor::Table));
    while (q.next())
        names.try_emplace(q.integer(S::StrMonitor::MonNameID), q.text(S::StrMonitor::DefLang));
    return names;
}

std::vector<ParameterRow> readParameters(sqlite3* db, const std::string& table)
{
    using P = S::Parameter;
    std::vector<ParameterRow> rows;
    SqlQuery q(db, selectAll(table));
    while (q.next())
        rows.push_back(ParameterRow{q.integer(P::ParameterID), LowerCase(q.text(P::Constant)),
                                    q.integer(P::Address), q.integer(P::MinVal), q.integer(P::MaxVal),
                                    q.integer(P::DefVal), q.integer(P::UnitID), q.integer(P::fixed_id)});
    return rows;
}

std::vector<MonitorRow> readMonitors(sqlite3* db, const std::string& table,
                                     const std::map<long, std::string>& names)
{
    using M = S::Monitor;
    std::vector<MonitorRow> rows;
    SqlQuery q(db, selectAll(table));
    while (q.next()) {
        MonitorRow m{q.integer(M::Address),   q.integer(M::fixed_id), q.integer(M::BitPosition),
                     q.integer(M::GroupID),   q.integer(M::DispType), q.integer(M::UnitID),
                     q.integer(M::PrmUnitID), q.integer(M::MinRange), q.integer(M::MaxRange),
                     q.text(M::MinTag),       q.text(M::MaxTag),      q.text(M::MonName)};
        // A blank MonName falls back to the shared name table by MonNameID; monitors outside
        // addresses 1 to 0xFFFF are dropped, since registers are 16-bit.
        if (m.name.empty())
            if (const auto it = names.find(q.integer(M::MonNameID)); it != names.end())
                m.name = it->second;
        if (m.address > 0 && m.address <= 0xFFFF)
            rows.push_back(m);
    }
    return rows;
}

class MonitorRanges
{
public:
    MonitorRanges(std::map<long, Unit> units, std::vector<ParameterRow> parameters)
        : units_(std::move(units)), parameters_(std::move(parameters))
    {}

    // The ratings the motor runs by, from the parameters that hold them.
    void rate(DriveMotion& motion) const
    {
        rating(MaxFrequencyParameter, motion.maxFrequency);
        rating(BaseFrequencyParameter, motion.baseFrequency);
        rating(RatedCurrentParameter, motion.ratedCurrent);
        rating(RatedPowerParameter, motion.ratedPower);
    }

    // The wave of a monitor, over the range the program gives it: the parameter named by
    // PrmUnitID lends its range and unit; a MinTag parameter its minimum and a MaxTag parameter
    // its present value, both in the monitor's unit; failing those, the monitor's own range, or
    // 0 to 1000 when it has none. A monitor of a quantity of the motor shows that quantity when
    // the drive has the rating it needs.
    MonitorWave waveFor(const MonitorRow& m, const DriveMotion& motion) const
    {
        MonitorWave w;
        w.minRange = m.minRange;
        w.maxRange = m.maxRange;
        // Only a monitor with no range and no tags gets 0 to 1000; tags that name no parameter
        // leave its own range.
        if (m.minRange == 0 && m.maxRange == 0 && m.minTag.empty() && m.maxTag.empty())
            w.maxRange = 1000;
        Unit unit = unitOf(m.unitId);
        const ParameterRow* minTag = byConstant(m.minTag);
        const ParameterRow* maxTag = byConstant(m.maxTag);
        // The PrmUnitID parameter is used only when neither tag names a known parameter; if that
        // id is not found, the monitor's own range and unit stay.
        if (m.prmUnitId > 0 && !minTag && !maxTag) {
            if (const ParameterRow* p = byId(m.prmUnitId)) {
                w.minRange = p->minVal;
                if (m.dispType == FractionDisplay)
                    followValue(w, *p, 1.0);
                else
                    w.maxRange = p->maxVal;
                unit = unitOf(p->unitId);
            }
        } else {
            const double coef = unit.coef;
            // Tag values are converted into the monitor's unit: a tag minimum of 5 in a 0.1 unit
            // under a 0.01 monitor unit gives 5 * 0.1 / 0.01 = 50. A zero monitor coefficient
            // would divide by zero, so it gives 0 or the default 1000 instead.
            if (minTag)
                w.minRange = coef == 0 ? 0 : std::lround(minTag->minVal * unitOf(minTag->unitId).coef / coef);
            if (maxTag && coef == 0)
                w.maxRange = 1000;
            else if (maxTag)
                followValue(w, *maxTag, unitOf(maxTag->unitId).coef / coef);
        }
        w.fractionOfMaximum = m.dispType == FractionDisplay;
        w.atRest = MonitorWave::AtRestFor(unit.name, m.name);
        w.coef = unit.coef;
        w.quantity = DriveMotion::QuantityFor(unit.name, m.name);
        // A current or power quantity needs the matching rating register, set earlier by rate();
        // without it the quantity drops to None.
        const bool unrated =
            ((w.quantity == MotorQuantity::OutputCurrent || w.quantity == MotorQuantity::PeakCurrent) &&
             motion.ratedCurrent.address < 0) ||
            (w.quantity == MotorQuantity::OutputPower && motion.ratedPower.address < 0);
        if (unrated)
            w.quantity = MotorQuantity::None;
        w.ofLastFault = m.group == FaultGroup;
        w.paceFor(static_cast<uint16_t>(m.address));
        return w;
    }

private:
    // Takes the first parameter with the given fixed id; a missing one, or one outside 1 to
    // 0xFFFF, leaves r as it was.
    void rating(long fixedId, DriveMotion::Rating& r) const
    {
        const auto it = std::find_if(parameters_.begin(), parameters_.end(),
                                     [&](const ParameterRow& p) { return p.fixedId == fixedId; });
        if (it == parameters_.end() || it->address <= 0 || it->address > 0xFFFF)
            return;
        r.address = static_cast<int>(it->address);
        r.coef = unitOf(it->unitId).coef;
    }

    // A value the user may change: the maximum follows the parameter's register.
    static void followValue(MonitorWave& w, const ParameterRow& p, double factor)
    {
        // A parameter that can go negative makes the maximum signed; without a usable register the
        // maximum is fixed at the scaled default, e.g. default 600 with factor 0.1 gives 60.
        w.maxFactor = factor;
        w.maxSigned = p.minVal < 0;
        if (p.address > 0 && p.address <= 0xFFFF)
            w.maxRegister = static_cast<int>(p.address);
        else
            w.maxRange = std::lround(static_cast<double>(p.defVal) * factor);
    }

    Unit unitOf(long id) const
    {
        const auto it = units_.find(id);
        return it == units_.end() ? Unit{} : it->second;
    }
    // Constants are stored lower case, so the lookup ignores case; the first match wins and an
    // empty tag finds nothing.
    const ParameterRow* byConstant(const std::string& constant) const
    {
        if (constant.empty())
            return nullptr;
        const std::string wanted = LowerCase(constant);
        const auto it = std::find_if(parameters_.begin(), parameters_.end(),
                                     [&](const ParameterRow& p) { return p.constant == wanted; });
        return it == parameters_.end() ? nullptr : &*it;
    }
    const ParameterRow* byId(long id) const
    {
        const auto it = std::find_if(parameters_.begin(), parameters_.end(),
                                     [&](const ParameterRow& p) { return p.id == id; });
        return it == parameters_.end() ? nullptr : &*it;
    }

    std::map<long, Unit> units_;
    std::vector<ParameterRow> parameters_;
};

bool isStatus(const MonitorRow& m)
{
    return m.fixedId >= 1010 && m.fixedId <= 1015;
}

} // namespace

void LoadMonitorRegisters(sqlite3* db, const std::string& monitorTable, const std::string& parameterTable,
                          const RegisterMap::DriveChoice& choice, RegisterMap& map)
{
    const MonitorRanges ranges(readUnits(db), readParameters(db, parameterTable));
    // std::map keeps addresses ascending, so registers and waves are built in address order and
    // monitors sharing an address are handled together.
    std::map<uint16_t, std::vector<MonitorRow>> byAddress;
    for (const MonitorRow& m : readMonitors(db, monitorTable, readMonitorNames(db)))
        byAddress[static_cast<uint16_t>(m.address)].push_back(m);

    map.running = choice.running;
    map.motion.reverse = choice.reverse;
    // Ratings go on map.motion before the loop because waveFor reads them to decide whether a
    // current or power monitor can follow the motor.
    ranges.rate(map.motion);
    for (const auto& [address, rows] : byAddress) {
        // The status word: the run-status monitor and RUN follow the run choice, REVERSE the
        // direction while running, READY is always on; bits are numbered from 0.
        if (std::any_of(rows.begin(), rows.end(), isStatus)) {
            uint16_t word = 0;
            for (const MonitorRow& m : rows) {
                const bool on = (m.fixedId == RunStatus || m.fixedId == Run) ? choice.running
                                : m.fixedId == Reverse ? choice.running && choice.reverse
                                                       : m.fixedId == Ready;
                // E.g. RUN on bit 0 and READY on bit 3 while running give word 9; bits outside 0
                // to 15 are skipped.
                if (isStatus(m) && on && m.bit >= 0 && m.bit <= 15)
                    word = static_cast<uint16_t>(word | (1u << m.bit));
            }
            map.registers[address] = SimRegister{word, false, false};
            continue;
        }
        // The first row not shown as bits carries the register's value; the other rows at this
        // address do not shape it.
        const auto value = std::find_if(rows.begin(), rows.end(),
                                        [](const MonitorRow& m) { return m.dispType != BitDisplay; });
        // A fault-group code display holds the chosen fault code cut to its low 16 bits.
        if (value != rows.end() && value->group == FaultGroup && value->dispType == FaultCodeDisplay) {
            map.registers[address] =
                SimRegister{static_cast<uint16_t>(choice.faultCode & 0xFFFF), false, false};
            continue;
        }
        if (choice.climbingMonitors) {
            // A fixed value from 100 to 149 that differs between addresses, e.g. address 263 gives
            // 113.
            map.registers[address] = SimRegister{static_cast<uint16_t>(100 + address % 50), false, true};
            continue;
        }
        MonitorWave wave;
        if (value != rows.end()) {
            wave = ranges.waveFor(*value, map.motion);
        } else {
            // A word of bits only: it moves over the bits its monitors name.
            long top = 0;
            for (const MonitorRow& m : rows)
                top = std::max(top, std::clamp(m.bit, 0L, 15L));
            // Covers every bit up to the highest named: bits 0 and 4 give a maximum of 31.
            wave.maxRange = (1L << (top + 1)) - 1;
            wave.paceFor(address);
        }
        map.waves.push_back(wave);
        // The register refers to its wave by index into map.waves, so waves may only be appended.
        map.registers[address] = SimRegister{0, false, false, static_cast<int>(map.waves.size() - 1)};
    }
}
