/*
 * Builds the simulated drive's register table, from a plain map file or from the program's
 * database for one chosen series, and serves reads from it. loadDatabase picks the series and its
 * version, model, control method and init mode. It then fills the parameter registers with their
 * defaults and adds the monitors. After that it writes the identification registers and the
 * change-table values over them, in that order. read returns a register's stored value. On each
 * read it steps a climbing register, or recomputes a wave register from the elapsed time and the
 * motion state.
 */
#include "RegisterMap.h"

#include "DatabaseMonitors.h"
#include "IdentityValues.h"
#include "Number.h"
#include "SqlQuery.h"
#include "datamodel/DatabaseSchema.h"

#include <fstream>
#include <sqlite3.h>
#include <sstream>

namespace {

// SELECT <column> FROM <table> WHERE InverterID = ?1 ORDER BY rowid.
std::string seriesRows(const char* column, const std::string& table)
{
    return "SELECT " + SqlQuoted(column) + " FROM " + SqlQuoted(table) + " WHERE " +
           SqlQuoted(Schema::Inverters::InverterID) + " = ?1 ORDER BY rowid";
}

// The wanted value of a column in the rows of a series, or the first one when none is wanted.
// False when the series lists values and the wanted one is not among them: a drive the program
// cannot identify helps nobody.
bool pick(sqlite3* db, const std::string& sql, const std::string& inverterId, long wanted, long& value,
          std::string& offered)
{
    SqlQuery q(db, sql);
    q.bind(1, inverterId);
    bool any = false;
    // With wanted -1, the first row's value is taken. With wanted 5 and rows 3 and 4, offered
    // becomes "3 4" and the result is false. A series with no rows accepts the wanted value, or 0,
    // as given.
    value = wanted >= 0 ? wanted : 0;
    offered.clear();
    while (q.next()) {
        const long v = q.integer(0);
        if (any)
            offered += ' ';
        offered += std::to_string(v);
        if (!any && wanted < 0)
            value = v;
        any = true;
        if (v == wanted)
            return true;
    }
    return wanted < 0 || !any;
}

} // namespace

bool RegisterMap::loadMapFile(const std::string& path, std::string& error)
{
    // Lines go into the existing map without clearing it, and a later line for a register replaces
    // the earlier one. A kind other than rw or empty makes the register read-only; moving also
    // makes it climb. Values are masked, so -1 is stored as 0xFFFF.
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        line = line.substr(0, line.find('#'));
        std::istringstream fields(line);
        std::string regText, valueText, kind;
        if (!(fields >> regText))
            continue;
        long reg = 0, value = 0;
        fields >> valueText >> kind;
        if (!ParseNumber(regText, reg) || !ParseNumber(valueText, value) || reg < 0 || reg > 0xFFFF) {
            error = path + ":" + std::to_string(number) + ": expected REG VALUE [rw|ro|moving]";
            return false;
        }
        SimRegister r;
        r.value = static_cast<uint16_t>(value & 0xFFFF);
        r.writable = kind.empty() || kind == "rw";
        r.climbs = kind == "moving";
        registers[static_cast<uint16_t>(reg)] = r;
    }
    return true;
}

bool RegisterMap::loadDatabase(const std::string& path, const DriveChoice& choice, std::string& error)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        error = "cannot open " + path;
        // A handle can come back even when the open fails, so it is closed here. From then on,
        // Closer closes it on every return.
        sqlite3_close(db);
        return false;
    }
    struct Closer
    {
        sqlite3* db;
        ~Closer() { sqlite3_close(db); }
    } closer{db};

    namespace S = Schema;
    using I = S::Inverters;
    SqlQuery series(
        db, "SELECT " +
                SqlQuotedList({I::InverterID, I::SeriesName, I::InvMemoAdr, I::InvMemoKey,
                               I::softwareversion_address, I::Invmodel_address, I::ctrlmethod_address,
                               I::Initmode_address, I::Autodependency_address, I::Autodependency_data}) +
                " FROM " + SqlQuoted(I::Table) + " ORDER BY " + SqlQuoted(I::DispOrder) + ", rowid");
    if (!series.ok()) {
        error = path + ": no readable " + I::Table + " table";
        return false;
    }
    bool found = false;
    long row[10] = {};
    std::string seriesName;
    // Series are tried in display order. The first with a non-empty name that matches
    // choice.series, or any series when none is chosen, is used. row keeps its columns by their
    // position in the SELECT.
    while (series.next()) {
        const std::string name = series.text(1);
        if (name.empty() || (!choice.series.empty() && name != choice.series))
            continue;
        for (int i = 0; i < 10; ++i)
            row[i] = series.integer(i);
        seriesName = name;
        found = true;
        break;
    }
    if (!found) {
        error = path + ": no series " + (choice.series.empty() ? std::string("at all") : choice.series);
        return false;
    }
    const std::string id = std::to_string(row[0]);
    const std::string prefix = seriesName + "_";
    long version = 0, model = 0, control = 0, initMode = 0;
    std::string offered;
    // Each failure reports what the series offers, e.g. "has no model 7 (it has 3 4 5)". The four
    // picks run in order and stop at the first failure.
    const auto choose = [&](const char* what, const char* column, const std::string& table, long wanted,
                            long& value) {
        if (pick(db, seriesRows(column, table), id, wanted, value, offered))
            return true;
        error = path + ": series " + seriesName + " has no " + what + " " + std::to_string(wanted) +
                " (it has " + offered + ")";
        return false;
    };
    if (!choose("software version", S::Versions::Version, prefix + S::Versions::Kind, choice.version,
                version) ||
        !choose("model", S::InvForm::kVAval, prefix + S::InvForm::Kind, choice.model, model) ||
        !choose("control method", S::InvControlInit::DataValue, S::InvControlInit::Table, choice.control,
                control) ||
        !choose("initialization mode", S::InvLocalInit::VerMin, S::InvLocalInit::Table, choice.initMode,
                initMode))
        return false;

    // Both ignore addresses outside 1..0xFFFF, so an address column of 0 adds nothing. Each call
    // replaces any earlier entry for that address.
    auto fixed = [this](long address, long value) {
        if (address > 0 && address <= 0xFFFF)
            registers[static_cast<uint16_t>(address)] =
                SimRegister{static_cast<uint16_t>(value & 0xFFFF), false, false};
    };
    auto writable = [this](long address, long value) {
        if (address > 0 && address <= 0xFFFF)
            registers[static_cast<uint16_t>(address)] =
                SimRegister{static_cast<uint16_t>(value & 0xFFFF), true, false};
    };

    // Parameters: the derived table of the version when it was built, else the base table.
    const std::string derived = prefix + std::to_string(version) + "_";
    using P = S::Parameter;
    // E.g. series S with version 3 looks for "S_3_" plus the kind.
    const std::string parameters =
        SqlTableExists(db, derived + P::Kind) ? derived + P::Kind : prefix + P::Kind;
    {
        // There is no ORDER BY, so for a repeated address the last row returned wins.
        SqlQuery q(db, "SELECT " + SqlQuotedList({P::Address, P::DefVal}) + " FROM " + SqlQuoted(parameters));
        while (q.next())
            writable(q.integer(0), q.integer(1));
    }
    using M = S::Monitor;
    const std::string monitors = SqlTableExists(db, derived + M::Kind) ? derived + M::Kind : prefix + M::Kind;
    {
        // The model's voltage class, from the series' model table as the program's catalogue reads it.
        SqlQuery q(db, "SELECT " + SqlQuoted(S::InvForm::Voltage) + " FROM " +
                           SqlQuoted(prefix + S::InvForm::Kind) + " WHERE " +
                           SqlQuoted(S::InvForm::InverterID) + " = ?1 AND " + SqlQuoted(S::InvForm::kVAval) +
                           " = ?2 ORDER BY rowid");
        q.bind(1, id);
        q.bind(2, std::to_string(model));
        // A missing row, or a voltage of 0 or less, keeps the class voltage already set.
        if (q.next() && q.integer(0) > 0)
            motion.classVoltage = static_cast<double>(q.integer(0));
    }
    LoadMonitorRegisters(db, monitors, parameters, choice, *this);
    // Identification last, so that no parameter row hides it. A register that is also a parameter
    // (the model, control-method and initialization-mode parameters) stays writable, as on a drive.
    auto identity = [&](long address, long value) {
        // A register that is already writable stays writable and gets the identity value; any
        // other becomes read-only. An out-of-range address reaches fixed, which ignores it.
        const auto it = address > 0 && address <= 0xFFFF ? registers.find(static_cast<uint16_t>(address))
                                                         : registers.end();
        if (it != registers.end() && it->second.writable)
            writable(address, value);
        else
            fixed(address, value);
    };
    identity(row[2], row[3]);
    identity(row[4], version);
    identity(row[5], model);
    // The control-method and init-mode registers are written only when the series gives an address
    // for them.
    if (row[6] != 0)
        identity(row[6], control);
    if (row[7] != 0)
        identity(row[7], initMode);
    // Added at 0 only when nothing holds that address, so a parameter's default there is kept.
    if (row[8] != 0 && registers.find(static_cast<uint16_t>(row[8])) == registers.end())
        writable(row[8], 0);
    using C = S::ChangeParamVal;
    // The change table follows the same derived-or-base rule. It runs after the identification
    // registers, so its values overwrite the parameter defaults.
    ApplyIdentityValues(db, parameters,
                        SqlTableExists(db, derived + C::Kind) ? derived + C::Kind : prefix + C::Kind, *this);
    // These two registers end up writable at 0, whatever the database put there.
    writable(0x0900, 0);
    writable(0x0910, 0);
    return true;
}

uint16_t RegisterMap::read(uint16_t address, double seconds)
{
    // at() throws std::out_of_range for an address the map lacks, so callers must check for the
    // address first.
    SimRegister& r = registers.at(address);
    if (r.climbs) {
        // A climbing register steps by 7 on every read and wraps past 0xFFFF, so its value depends
        // on how often it is read.
        r.value = static_cast<uint16_t>(r.value + 7);
    } else if (r.wave >= 0) {
        const MonitorWave& w = waves[static_cast<size_t>(r.wave)];
        const auto limit =
            w.maxRegister >= 0 ? registers.find(static_cast<uint16_t>(w.maxRegister)) : registers.end();
        MotorState motor;
        if (w.quantity != MotorQuantity::None) {
            // Gives the motion the present register values; an absent register gives nullopt.
            const auto value = [this](uint16_t a) -> std::optional<uint16_t> {
                const auto it = registers.find(a);
                return it == registers.end() ? std::nullopt : std::optional<uint16_t>(it->second.value);
            };
            // A last-fault monitor always shows the motor running at FaultMoment, even while the
            // drive is stopped.
            motor = w.ofLastFault ? motion.at(DriveMotion::FaultMoment, true, value)
                                  : motion.at(seconds, running, value);
        }
        // The result is stored, so between reads the register keeps its last computed value.
        r.value = w.at(seconds, running, limit == registers.end() ? uint16_t(0) : limit->second.value, motor);
    }
    return r.value;
}
