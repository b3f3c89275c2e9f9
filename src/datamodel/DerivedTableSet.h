#pragma once

#include "datamodel/OneBasedList.h"

#include <QString>
#include <vector>

// One software version of a series as the version chain needs it.
struct VersionLink
{
    int Version = 0;
    int BaseVer = 0; // 0 or Version itself: no base
};

// The table names of the series and version being prepared, and its version chain: the version
// and its bases, oldest first, whose change rows build the version's derived tables.
class DerivedTableSet
{
public:
    static constexpr int MaxChain = 100;

    // Sets every table name and the id text, and empties the chain.
    void SetTableNames(const QString& seriesName, int inverterId, int version);

    const QString& SeriesName() const { return series_; }
    int InverterID() const { return inverterId_; }
    int Version() const { return version_; }
    // S_V: the prefix of the derived tables.
    const QString& Prefix() const { return prefix_; }
    QString BaseTable(const QString& kind) const { return series_ + QLatin1Char('_') + kind; }
    QString DerivedTable(const QString& kind) const { return prefix_ + QLatin1Char('_') + kind; }

    // Fills the chain with the version and each base it rests on, oldest first. The chain stops at
    // a base missing from the list and stays empty for a version missing from it. A chain that
    // loops or grows past MaxChain versions is refused: false, and nothing in the chain.
    bool BuildVersionChain(int version, const std::vector<VersionLink>& versions);
    const OneBasedList<int>& Version_Chain() const { return chain_; }
    int Version_Chain_Count() const { return chain_.count(); }

private:
    QString series_;
    int inverterId_ = 0;
    int version_ = 0;
    QString prefix_;
    OneBasedList<int> chain_{MaxChain};
};
