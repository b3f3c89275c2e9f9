#include "RegisterMap.h"

#include "Number.h"
#include "datamodel/DatabaseSchema.h"

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <sqlite3.h>
#include <sstream>
#include <vector>

namespace {

// A small RAII statement with bound text values.
class Query
{
public:
    Query(sqlite3* db, const std::string& sql)
    {
        ok_ = sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr) == SQLITE_OK;
    }
    ~Query() { sqlite3_finalize(stmt_); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    bool ok() const { return ok_; }
    void bind(int i, const std::string& text)
    {
        sqlite3_bind_text(stmt_, i, text.c_str(), -1, SQLITE_TRANSIENT);
    }
    bool next() { return ok_ && sqlite3_step(stmt_) == SQLITE_ROW; }
    long integer(int column) const { return static_cast<long>(sqlite3_column_int64(stmt_, column)); }
    std::string text(int column) const
    {
        const auto* t = sqlite3_column_text(stmt_, column);
        return t ? reinterpret_cast<const char*>(t) : "";
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    bool ok_ = false;
};

std::string quoted(const std::string& identifier)
{
    std::string q = "\"";
    for (char c : identifier)
        q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

// The identifiers quoted and separated by commas.
std::string quotedList(std::initializer_list<const char*> identifiers)
{
    std::string out;
    for (const char* identifier : identifiers)
        out += (out.empty() ? "" : ", ") + quoted(identifier);
    return out;
}

// SELECT <column> FROM <table> WHERE InverterID = ?1 ORDER BY rowid.
std::string seriesRows(const char* column, const std::string& table)
{
    return "SELECT " + quoted(column) + " FROM " + quoted(table) + " WHERE " +
           quoted(Schema::Inverters::InverterID) + " = ?1 ORDER BY rowid";
}

bool tableExists(sqlite3* db, const std::string& name)
{
    Query q(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE");
    q.bind(1, name);
    return q.next();
}

// The first value of a column in the rows of a series, or the wanted one when it is present.
long pick(sqlite3* db, const std::string& sql, const std::string& inverterId, long wanted, bool& found)
{
    Query q(db, sql);
    q.bind(1, inverterId);
    found = false;
    long first = 0;
    while (q.next()) {
        const long v = q.integer(0);
        if (!found) {
            first = v;
            found = true;
        }
        if (v == wanted)
            return v;
    }
    return wanted >= 0 ? wanted : first;
}

} // namespace

bool RegisterMap::loadMapFile(const std::string& path, std::string& error)
{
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
        r.moving = kind == "moving";
        registers[static_cast<uint16_t>(reg)] = r;
    }
    return true;
}

bool RegisterMap::loadDatabase(const std::string& path, const DriveChoice& choice, std::string& error)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        error = "cannot open " + path;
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
    Query series(db,
                 "SELECT " +
                     quotedList({I::InverterID, I::SeriesName, I::InvMemoAdr, I::InvMemoKey,
                                 I::softwareversion_address, I::Invmodel_address, I::ctrlmethod_address,
                                 I::Initmode_address, I::Autodependency_address, I::Autodependency_data}) +
                     " FROM " + quoted(I::Table) + " ORDER BY " + quoted(I::DispOrder) + ", rowid");
    if (!series.ok()) {
        error = path + ": no readable " + I::Table + " table";
        return false;
    }
    bool found = false;
    long row[10] = {};
    std::string seriesName;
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
    bool have = false;
    const std::string prefix = seriesName + "_";
    const long version =
        pick(db, seriesRows(S::Versions::Version, prefix + S::Versions::Kind), id, choice.version, have);
    const long model =
        pick(db, seriesRows(S::InvForm::kVAval, prefix + S::InvForm::Kind), id, choice.model, have);
    const long control = pick(db, seriesRows(S::InvControlInit::DataValue, S::InvControlInit::Table), id,
                              choice.control, have);
    const long initMode =
        pick(db, seriesRows(S::InvLocalInit::VerMin, S::InvLocalInit::Table), id, choice.initMode, have);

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
    const std::string parameters = tableExists(db, derived + P::Kind) ? derived + P::Kind : prefix + P::Kind;
    {
        Query q(db, "SELECT " + quotedList({P::Address, P::DefVal}) + " FROM " + quoted(parameters));
        while (q.next())
            writable(q.integer(0), q.integer(1));
    }
    using M = S::Monitor;
    const std::string monitors = tableExists(db, derived + M::Kind) ? derived + M::Kind : prefix + M::Kind;
    {
        // Status monitors share the status word; the run-status monitor (1015) and READY (1012)
        // name their bits from 0. Fault history (group 2) holds the fault code.
        Query q(db, "SELECT " + quotedList({M::Address, M::fixed_id, M::BitPosition, M::GroupID}) + " FROM " +
                        quoted(monitors));
        std::map<uint16_t, uint16_t> statusWords;
        while (q.next()) {
            const long address = q.integer(0);
            const long fixedId = q.integer(1);
            const long bit = q.integer(2);
            if (address <= 0 || address > 0xFFFF)
                continue;
            const auto a = static_cast<uint16_t>(address);
            if (fixedId >= 1010 && fixedId <= 1015) {
                uint16_t& word = statusWords[a];
                const bool on = (fixedId == 1015 || fixedId == 1010) ? choice.running : fixedId == 1012;
                if (on && bit >= 0 && bit <= 15)
                    word = static_cast<uint16_t>(word | (1u << bit));
            } else if (q.integer(3) == 2) {
                fixed(address, choice.faultCode);
            } else {
                registers[a] = SimRegister{static_cast<uint16_t>(100 + a % 50), false, true};
            }
        }
        for (const auto& [address, word] : statusWords)
            fixed(address, word);
    }
    // Identification last, so that no parameter row hides it. A register that is also a parameter
    // (the model, control-method and initialization-mode parameters) stays writable, as on a drive.
    auto identity = [&](long address, long value) {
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
    if (row[6] != 0)
        identity(row[6], control);
    if (row[7] != 0)
        identity(row[7], initMode);
    if (row[8] != 0 && registers.find(static_cast<uint16_t>(row[8])) == registers.end())
        writable(row[8], 0);
    writable(0x0900, 0);
    writable(0x0910, 0);
    return true;
}

uint16_t RegisterMap::read(uint16_t address)
{
    SimRegister& r = registers.at(address);
    if (r.moving)
        r.value = static_cast<uint16_t>(r.value + 7);
    return r.value;
}
