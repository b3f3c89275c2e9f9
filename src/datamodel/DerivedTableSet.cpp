/*
 * Keeps the names of the series and version being prepared and builds its version chain by
 * following each version's base through a VersionLink list, newest to oldest, then storing the
 * result oldest first.
 */
#include "datamodel/DerivedTableSet.h"

#include <algorithm>

void DerivedTableSet::SetTableNames(const QString& seriesName, int inverterId, int version)
{
    series_ = seriesName;
    inverterId_ = inverterId;
    version_ = version;
    // Series "A1000" with version 7 gives the prefix "A1000_7".
    prefix_ = seriesName + QLatin1Char('_') + QString::number(version);
    chain_.clear();
}

bool DerivedTableSet::BuildVersionChain(int version, const std::vector<VersionLink>& versions)
{
    auto find = [&](int v) -> const VersionLink* {
        auto it = std::find_if(versions.begin(), versions.end(),
                               [v](const VersionLink& l) { return l.Version == v; });
        return it == versions.end() ? nullptr : &*it;
    };

    // Walk from the version to its oldest base, then append in the other direction.
    std::vector<int> newestFirst;
    // Versions {3 based on 2, 2 with base 0} from 3: 3 then 2 are collected and stored as 2, 3; a
    // base absent from the list ends the walk.
    for (const VersionLink* link = find(version); link;) {
        if (std::find(newestFirst.begin(), newestFirst.end(), link->Version) != newestFirst.end() ||
            chain_.count() + static_cast<int>(newestFirst.size()) >= MaxChain) {
            chain_.clear();
            return false;
        }
        newestFirst.push_back(link->Version);
        if (link->BaseVer == 0 || link->BaseVer == link->Version)
            break;
        link = find(link->BaseVer);
    }
    for (auto it = newestFirst.rbegin(); it != newestFirst.rend(); ++it)
        chain_.append(*it);
    return true;
}
