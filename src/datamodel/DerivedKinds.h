#pragma once

#include <QString>
#include <vector>

// The drive database keeps each series' tables once, for its base software version, and every
// later version's differences as rows of shared change tables. The nineteen kinds below say, as
// data, how each derived table of a version is built; the statements are generated from them
// (DerivedStatements), so the kinds never drift apart.

// One fill: UPDATE <t> SET <target> = <J>.<source>, ... FROM <J> WHERE <t>.<localKey> =
// <J>.<joinKey> [AND <J>.DefLang IS NULL].
struct DerivedFill
{
    QString joinTable; // the kind of a derived name table, or a shared table's name
    bool joinDerived;  // joinTable is a derived table of the same series and version
    QString localKey;
    QString joinKey;
    std::vector<std::pair<QString, QString>> assignments; // (target column, source column)
    bool onlyWhereDefLangNull = false;
};

struct DerivedKind
{
    enum class Removal
    {
        ByKey,  // one key column: remove the rows whose key a removal row names
        PerRow, // several key columns: remove row by row, matching every key column
    };

    QString kind;          // the table name ends in "_" + kind
    int step;              // 1..7: the derivation step that builds it
    bool copiedFromShared; // copied from the shared table <kind>, else from the base table S_<kind>
    QString changeTable;   // the shared table of change rows
    std::vector<QString> keys;
    std::vector<QString> changed; // columns of a change row (type 1); empty: no change statement
    std::vector<QString> added;   // columns of an add row (type 2)
    Removal removal;
    std::vector<DerivedFill> fills; // run in this order after every version's changes
    // Columns besides the key by which the script lookups find rows one at a time; indexed once the
    // table is built. Empty: no index. (Every derived table is indexed by its key.)
    std::vector<QString> lookupColumns = {};
};

// The nineteen kinds in the order in which they are built.
const std::vector<DerivedKind>& DerivedKinds();

// The kinds in the order in which existing derived tables are dropped.
const std::vector<QString>& DerivedDropOrder();

constexpr int DerivationSteps = 7;
