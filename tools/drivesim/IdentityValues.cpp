/*
 * Copies a model's and a region's values from the change table into the simulated registers by
 * following dependency scripts. IdentityScripts loads every parameter row once, indexed by ID and
 * by upper-cased constant name. It reads a parameter's present value from the register map and
 * writes new values back into that same map. ApplyIdentityValues walks the init-mode parameter's
 * script lines and then the model parameter's, parses each REF-type line with refLine, resolves
 * its words to numbers and writes the matching change-table rows through set. Values written while
 * running the first script are seen by the second, because valueOf reads the map.
 */
#include "IdentityValues.h"

#include "Number.h"
#include "SqlQuery.h"
#include "Text.h"
#include "datamodel/DatabaseSchema.h"

#include <map>
#include <optional>
#include <sstream>
#include <vector>

namespace {

namespace S = Schema;

// The fixed_id values by which lines() finds the two scripts.
constexpr long InitModeParameter = 6;
constexpr long ModelParameter = 7;

// The script is stored upper-cased, so "REF", "(VAL" and ".VAL" match whatever case the table
// used.
struct Parameter
{
    long address = 0;
    long fixedId = 0;
    std::string script;
};

class IdentityScripts
{
public:
    // Rows are read in rowid order, and try_emplace keeps the first row for a repeated ID or
    // constant.
    IdentityScripts(sqlite3* db, const std::string& parameterTable, RegisterMap& map) : map_(map)
    {
        using P = S::Parameter;
        SqlQuery q(
            db, "SELECT " +
                    SqlQuotedList({P::ParameterID, P::Constant, P::Address, P::fixed_id, P::DependScript}) +
                    " FROM " + SqlQuoted(parameterTable) + " ORDER BY rowid");
        while (q.next()) {
            // The columns come by position in the SELECT: 0 is the ID, 1 the constant, 2 the
            // address, 3 fixed_id and 4 the script.
            Parameter p{q.integer(2), q.integer(3), UpperCase(q.text(4))};
            byId_.try_emplace(q.integer(0), p);
            byConstant_.try_emplace(UpperCase(q.text(1)), p);
        }
    }

    // The script of the parameter with that role, line by line.
    std::vector<std::string> lines(long fixedId) const
    {
        // Only the first parameter in ID order that has this fixed_id is used. If none has it, the
        // list is empty and nothing is applied.
        std::vector<std::string> out;
        for (const auto& [id, p] : byId_)
            if (p.fixedId == fixedId) {
                std::istringstream in(p.script);
                for (std::string line; std::getline(in, line);)
                    out.push_back(line);
                break;
            }
        return out;
    }

    // A word of a REF line: a number, or "(VAL C.VAL)" for a parameter's value on the drive.
    std::optional<long> word(const std::string& text) const
    {
        // A plain number is tried first. Otherwise the first word must be exactly "(VAL": "(VAL
        // X.VAL)" yields the word "X.VAL)", which is cut at ".VAL" to "X", and that parameter's
        // register value is returned.
        long n = 0;
        if (ParseNumber(text, n))
            return n;
        std::istringstream in(text);
        std::string open, reference;
        if (!text.empty() && text.front() == '(' && (in >> open >> reference) && open == "(VAL") {
            reference = reference.substr(0, reference.find(".VAL"));
            return valueOf(reference);
        }
        return std::nullopt;
    }

    std::optional<long> valueOf(const std::string& constant) const
    {
        // An unknown constant, an address outside 1..0xFFFF or a register the map lacks all give
        // no value, and the caller then skips the line.
        const auto it = byConstant_.find(constant);
        if (it == byConstant_.end())
            return std::nullopt;
        const auto r = map_.registers.find(static_cast<uint16_t>(it->second.address));
        if (it->second.address <= 0 || it->second.address > 0xFFFF || r == map_.registers.end())
            return std::nullopt;
        return r->second.value;
    }

    void set(long parameterId, long value)
    {
        // This does nothing for an unknown ID, an out-of-range address or an absent register. Only
        // the low 16 bits are stored, so -1 becomes 0xFFFF.
        const auto it = byId_.find(parameterId);
        if (it == byId_.end() || it->second.address <= 0 || it->second.address > 0xFFFF)
            return;
        const auto r = map_.registers.find(static_cast<uint16_t>(it->second.address));
        if (r != map_.registers.end())
            r->second.value = static_cast<uint16_t>(value & 0xFFFF);
    }

private:
    // Held by reference, so the map must outlive this object.
    RegisterMap& map_;
    std::map<long, Parameter> byId_;
    std::map<std::string, Parameter> byConstant_;
};

// "REF (a b C)" and its kin: the ID, the group value and the parameter whose value selects rows.
struct RefLine
{
    // Kept as text; word() and valueOf() turn them into numbers later.
    std::string a, b, constant;
};

// The words lie between the first '(' and the last ')', so a nested "(VAL ...)" stays whole. E.g.
// "REF (12 (VAL X.VAL) Y)" gives a="12", b="(VAL X.VAL)" and constant="Y".
std::optional<RefLine> refLine(const std::string& line)
{
    std::istringstream in(line);
    std::string command;
    in >> command;
    if (command != "REF" && command != "REFDEP" && command != "DREF")
        return std::nullopt;
    std::string rest;
    std::getline(in, rest);
    const auto open = rest.find('('), close = rest.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close <= open)
        return std::nullopt;
    rest = rest.substr(open + 1, close - open - 1);
    // Words are split at blanks outside parentheses.
    std::vector<std::string> words;
    int depth = 0;
    std::string current;
    for (const char c : rest) {
        // Depth is updated before the blank test, so a blank right after ')' already counts as
        // outside the parentheses.
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        if (c == ' ' && depth == 0) {
            if (!current.empty())
                words.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        words.push_back(current);
    // A line with more or fewer than three words is dropped.
    if (words.size() != 3)
        return std::nullopt;
    return RefLine{words[0], words[1], words[2]};
}

} // namespace

void ApplyIdentityValues(sqlite3* db, const std::string& parameterTable, const std::string& changeTable,
                         RegisterMap& map)
{
    using C = S::ChangeParamVal;
    IdentityScripts scripts(db, parameterTable, map);
    // The init-mode script runs first, so the model script can overwrite the same registers.
    for (const long role : {InitModeParameter, ModelParameter}) {
        for (const std::string& line : scripts.lines(role)) {
            const std::optional<RefLine> ref = refLine(line);
            if (!ref)
                continue;
            const std::optional<long> id = scripts.word(ref->a), group = scripts.word(ref->b),
                                      selector = scripts.valueOf(ref->constant);
            // A line that cannot be resolved is skipped; it does not fail the load.
            if (!id || !group || !selector)
                continue;
            // The selector parameter's present value matches SetVal, and the line's ID and group
            // match ID and GrpVal.
            SqlQuery q(db, "SELECT " + SqlQuotedList({C::ParameterID, C::DefVal}) + " FROM " +
                               SqlQuoted(changeTable) + " WHERE " + SqlQuoted(C::ID) + " = ?1 AND " +
                               SqlQuoted(C::SetVal) + " = ?2 AND " + SqlQuoted(C::GrpVal) +
                               " = ?3 ORDER BY rowid");
            q.bind(1, std::to_string(*id));
            q.bind(2, std::to_string(*selector));
            q.bind(3, std::to_string(*group));
            // Rows with an empty default are skipped. Rows come in rowid order, so a later row for
            // the same parameter overwrites an earlier one.
            while (q.next())
                if (!q.text(1).empty())
                    scripts.set(q.integer(0), q.integer(1));
        }
    }
}
