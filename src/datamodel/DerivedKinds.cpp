/*
 * Builds, on first use, the list of derived-table kinds that DerivedStatements turns into SQL, and
 * the separate order in which existing derived tables are dropped. The cols and concat helpers
 * turn the Schema name arrays into QString column lists. nameKind, keyedKind and perRowKind give
 * the three shapes of kind, and nameFill, unitsFill and helpFill append the lookups that copy
 * names, units and help paths into a kind's rows. buildKinds pushes the kinds in step order, and
 * each derived name table that a fill joins is pushed before the kind that joins it.
 */
#include "datamodel/DerivedKinds.h"

#include "datamodel/DatabaseSchema.h"

namespace {

namespace S = Schema;
using Columns = std::vector<QString>;

// Takes any range of const char* names, such as a Schema array or a braced list, and reads each as
// Latin-1.
template <typename Names> Columns cols(const Names& names)
{
    Columns out;
    for (const char* n : names)
        out.push_back(QString::fromLatin1(n));
    return out;
}

// A braced list cannot deduce Names, so this overload names the type for the template.
Columns cols(std::initializer_list<const char*> names)
{
    return cols<std::initializer_list<const char*>>(names);
}

// Keeps the order a then b and keeps any duplicates.
Columns concat(const Columns& a, const Columns& b)
{
    Columns out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

// A name looked up in a derived name table: name := DefLang (and second := Lang1), then, where
// the default language has no text, name := Lang1.
void nameFill(std::vector<DerivedFill>& fills, const QString& table, bool derived, const char* localKey,
              const char* joinKey, const char* name, const char* second = nullptr)
{
    // The plain fill takes DefLang even when it is NULL. The fallback pushed next then overwrites
    // name with Lang1 for those rows only. For example, DefLang NULL and Lang1 "x" give "x" in the
    // end.
    DerivedFill f{table, derived, QString::fromLatin1(localKey), QString::fromLatin1(joinKey), {}, false};
    f.assignments.emplace_back(QString::fromLatin1(name), QString::fromLatin1(S::StrParameter::DefLang));
    if (second)
        f.assignments.emplace_back(QString::fromLatin1(second), QString::fromLatin1(S::StrParameter::Lang1));
    fills.push_back(f);
    // The fallback has the same table and keys, so fillExpressions folds it into the same join as
    // the first fill.
    DerivedFill fallback{table, derived, f.localKey, f.joinKey, {}, true};
    fallback.assignments.emplace_back(QString::fromLatin1(name), QString::fromLatin1(S::StrParameter::Lang1));
    fills.push_back(fallback);
}

// Copies four same-named columns from the shared units table, matched on UnitID. It has no
// language fallback.
void unitsFill(std::vector<DerivedFill>& fills)
{
    using U = S::Units;
    DerivedFill f{QString::fromLatin1(U::Table),  false, QString::fromLatin1(U::UnitID),
                  QString::fromLatin1(U::UnitID), {},    false};
    for (const char* c : {U::UnitName, U::Unit, U::UnitCoef, U::UnitDigit})
        f.assignments.emplace_back(QString::fromLatin1(c), QString::fromLatin1(c));
    fills.push_back(f);
}

// HelpPath takes only the default-language text. There is no Lang1 fallback here.
void helpFill(std::vector<DerivedFill>& fills)
{
    using H = S::StrHelp;
    DerivedFill f{QString::fromLatin1(H::Table),  false, QString::fromLatin1(H::HelpID),
                  QString::fromLatin1(H::HelpID), {},    false};
    f.assignments.emplace_back(QString::fromLatin1(S::Parameter::HelpPath), QString::fromLatin1(H::DefLang));
    fills.push_back(f);
}

// A name table: an identifier and the name in two languages, copied from the shared table.
template <typename Table> DerivedKind nameKind(int step)
{
    // A name table copies every column, changes only the two language columns, removes by its
    // single key and has no fills.
    return {QString::fromLatin1(Table::Table),
            step,
            true,
            QString::fromLatin1(Table::ChangeTable),
            cols({Table::Key}),
            cols({Table::DefLang, Table::Lang1}),
            cols(Table::Columns),
            DerivedKind::Removal::ByKey,
            {}};
}
// A base table with one key whose add rows carry the key and the changed columns.
template <typename Table> DerivedKind keyedKind(int step)
{
    // Add rows are the keys followed by the changed columns, for example (key, c1, c2). ByKey
    // removal reads only the first key.
    const Columns keys = cols(Table::Keys);
    const Columns changed = cols(Table::Changed);
    return {QString::fromLatin1(Table::Kind),
            step,
            false,
            QString::fromLatin1(Table::ChangeTable),
            keys,
            changed,
            concat(keys, changed),
            DerivedKind::Removal::ByKey,
            {}};
}

// A base table whose rows are removed one at a time, matching every key column.
template <typename Table> DerivedKind perRowKind(int step, const Columns& added)
{
    // changed is empty, so no change statement is built unless the caller sets changed afterwards.
    return {QString::fromLatin1(Table::Kind),
            step,
            false,
            QString::fromLatin1(Table::ChangeTable),
            cols(Table::Keys),
            {},
            added,
            DerivedKind::Removal::PerRow,
            {}};
}

std::vector<DerivedKind> buildKinds()
{
    std::vector<DerivedKind> k;

    k.push_back(nameKind<S::StrParameter>(1));
    k.push_back(nameKind<S::StrParamSelect>(1));

    using P = S::Parameter;
    // These fills run in the order given: category name from the shared table, parameter names
    // from the derived name table, then units, then help. A later fill wins where it targets the
    // same column.
    DerivedKind parameter = keyedKind<P>(1);
    nameFill(parameter.fills, QString::fromLatin1(S::StrCategory::Table), false, P::CategoryNameID,
             S::StrCategory::CategoryNameID, P::CategoryName);
    nameFill(parameter.fills, QString::fromLatin1(S::StrParameter::Table), true, P::ParamNameID,
             S::StrParameter::ParamNameID, P::ParamName, P::PName);
    unitsFill(parameter.fills);
    helpFill(parameter.fills);
    k.push_back(parameter);

    using PS = S::ParamSelect;
    DerivedKind paramSelect = keyedKind<PS>(1);
    nameFill(paramSelect.fills, QString::fromLatin1(S::StrParamSelect::Table), true, PS::SelectNameID,
             S::StrParamSelect::SelectNameID, PS::SelectName, PS::SName);
    // Selection lists are loaded by SELECTID, so that column gets a lookup index.
    paramSelect.lookupColumns = cols({PS::SelectID});
    k.push_back(paramSelect);

    // Add rows carry only the key columns and nothing is changed, so this kind has adds and
    // per-row removals only.
    k.push_back(perRowKind<S::ParamEditCheck>(2, cols(S::ParamEditCheck::Keys)));

    k.push_back(nameKind<S::StrAlarm>(3));
    using A = S::Alarm;
    // The add rows take the Added columns, and the change statement is enabled by setting changed.
    DerivedKind alarm = perRowKind<A>(3, cols(A::Added));
    alarm.changed = cols(A::Changed);
    nameFill(alarm.fills, QString::fromLatin1(S::StrAlarm::Table), true, A::AlarmNameID,
             S::StrAlarm::AlarmNameID, A::AlarmName, A::AName);
    helpFill(alarm.fills);
    k.push_back(alarm);

    using C = S::ChangeParamVal;
    // An add row is the keys followed by the changed columns.
    DerivedKind change = perRowKind<C>(4, concat(cols(C::Keys), cols(C::Changed)));
    change.changed = cols(C::Changed);
    // Rows are looked up by ID together with SetVal and GrpVal.
    change.lookupColumns = cols({C::ID, C::SetVal, C::GrpVal});
    k.push_back(change);

    k.push_back(nameKind<S::StrFunc>(5));
    DerivedKind func = keyedKind<S::Func>(5);
    nameFill(func.fills, QString::fromLatin1(S::StrFunc::Table), true, S::Func::FuncNameID,
             S::StrFunc::FuncNameID, S::Func::FuncName);
    k.push_back(func);

    k.push_back(nameKind<S::StrMonitor>(6));
    k.push_back(nameKind<S::StrMonBit>(6));
    k.push_back(nameKind<S::StrTerminal>(6));
    k.push_back(nameKind<S::StrVisualMonitor>(6));

    using M = S::Monitor;
    // Both bit-name fills join this table but on different local keys, so each gets its own join.
    const QString bitNames = QString::fromLatin1(S::StrMonBit::Table);
    DerivedKind monitor = keyedKind<M>(6);
    nameFill(monitor.fills, QString::fromLatin1(S::StrMonitor::Table), true, M::MonNameID,
             S::StrMonitor::MonNameID, M::MonName, M::MName);
    nameFill(monitor.fills, bitNames, true, M::OnBitNameID, S::StrMonBit::BitNameID, M::OnBitName,
             M::OnBName);
    nameFill(monitor.fills, bitNames, true, M::OffBitNameID, S::StrMonBit::BitNameID, M::OffBitName,
             M::OffBName);
    unitsFill(monitor.fills);
    helpFill(monitor.fills);
    k.push_back(monitor);

    using V = S::VisualMonItem;
    const QString visualNames = QString::fromLatin1(S::StrVisualMonitor::Table);
    DerivedKind visual = keyedKind<V>(6);
    nameFill(visual.fills, visualNames, true, V::StringID1, S::StrVisualMonitor::VisualMonStringID,
             V::String1);
    nameFill(visual.fills, visualNames, true, V::StringID2, S::StrVisualMonitor::VisualMonStringID,
             V::String2);
    k.push_back(visual);

    using T = S::Terminal;
    DerivedKind terminal = keyedKind<T>(6);
    // Replaces keyedKind's keys-plus-changed list with the table's own add columns.
    terminal.added = cols(T::Added);
    nameFill(terminal.fills, QString::fromLatin1(S::StrTerminal::Table), true, T::TerminalNameID,
             S::StrTerminal::TerminalNameID, T::TerminalName);
    k.push_back(terminal);

    // Has no fills and no lookup index.
    k.push_back(keyedKind<S::MultiStepInfo>(6));

    // Add rows carry every column of the table.
    DerivedKind form = perRowKind<S::InvForm>(7, cols(S::InvForm::Columns));
    form.changed = cols(S::InvForm::Changed);
    k.push_back(form);
    return k;
}

} // namespace

// The function-local static is built on the first call, once and thread-safely under C++11. The
// reference stays valid until the program exits.
const std::vector<DerivedKind>& DerivedKinds()
{
    static const std::vector<DerivedKind> kinds = buildKinds();
    return kinds;
}

// This order is kept apart from the build order in DerivedKinds and is not derived from it.
const std::vector<QString>& DerivedDropOrder()
{
    static const std::vector<QString> order = [] {
        return cols({S::Alarm::Kind, S::StrAlarm::Table, S::ChangeParamVal::Kind, S::Parameter::Kind,
                     S::ParamSelect::Kind, S::StrParameter::Table, S::StrParamSelect::Table,
                     S::ParamEditCheck::Kind, S::StrFunc::Table, S::Func::Kind, S::InvForm::Kind,
                     S::Monitor::Kind, S::StrMonitor::Table, S::StrMonBit::Table, S::Terminal::Kind,
                     S::MultiStepInfo::Kind, S::VisualMonItem::Kind, S::StrTerminal::Table,
                     S::StrVisualMonitor::Table});
    }();
    return order;
}
