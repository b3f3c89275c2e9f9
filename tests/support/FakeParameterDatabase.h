/*
 * Stands in for ParameterDatabase with its rows held in maps: change rows keyed by (ID, SetVal,
 * GrpVal) and select rows keyed by select ID. Each query first increments queries and only then
 * fails if fail is set, so failed queries are counted too. A missing key is not an error: it reads
 * as zero rows or an empty list.
 */
#pragma once

#include "datamodel/ParameterLookups.h"

#include <map>
#include <optional>
#include <tuple>
#include <vector>

// Parameter lookups for tests: ChangeParamVal rows and ParamSelect rows held in memory, a switch
// that makes every query fail, and a count of the queries asked.
class FakeParameterDatabase : public ParameterDatabase
{
public:
    struct ChangeRow
    {
        int ParameterID = 0;
        // An empty optional is written out as 0, and its Present flag is left as the caller had
        // it.
        std::optional<int> DefVal;
        std::optional<int> MaxVal;
        std::optional<int> MinVal;
    };

    // Rows of (ID, SetVal, GrpVal), in the table's order.
    std::map<std::tuple<int, int, int>, std::vector<ChangeRow>> changeRows;
    std::map<int, std::vector<ParamSelectRow>> selectRows;
    bool fail = false;
    int queries = 0;

    bool CountChangeParamValRows(int id, int setVal, int grpVal, int16_t& count) override
    {
        ++queries;
        if (fail)
            return false;
        const auto it = changeRows.find({id, setVal, grpVal});
        // The row count is narrowed to int16_t, the type the interface takes.
        count = static_cast<int16_t>(it == changeRows.end() ? 0 : it->second.size());
        return true;
    }

    bool ReadChangeParamValRows(int id, int setVal, int grpVal, int16_t capacity,
                                ChangeParamValRow* rows) override
    {
        ++queries;
        if (fail)
            return false;
        const auto it = changeRows.find({id, setVal, grpVal});
        // A missing key leaves the caller's rows untouched and still reports success.
        if (it == changeRows.end())
            return true;
        // At most capacity rows are copied, so the caller's array must hold at least that many.
        for (int i = 0; i < capacity && i < static_cast<int>(it->second.size()); ++i) {
            const ChangeRow& r = it->second[static_cast<size_t>(i)];
            rows[i].ParameterID = r.ParameterID;
            rows[i].DefVal = r.DefVal.value_or(0);
            rows[i].MaxVal = r.MaxVal.value_or(0);
            rows[i].MinVal = r.MinVal.value_or(0);
            // Present flags are only set to 1 here and never cleared, so the caller's array must
            // start with them at zero.
            if (r.DefVal)
                rows[i].DefVal_Present = 1;
            if (r.MaxVal)
                rows[i].MaxVal_Present = 1;
            if (r.MinVal)
                rows[i].MinVal_Present = 1;
        }
        return true;
    }

    bool ReadParamSelectRows(int selectId, std::vector<ParamSelectRow>& rows) override
    {
        ++queries;
        if (fail)
            return false;
        const auto it = selectRows.find(selectId);
        rows = it == selectRows.end() ? std::vector<ParamSelectRow>{} : it->second;
        return true;
    }

    // The error text is present only while fail is set.
    QString LastError() const override { return fail ? QStringLiteral("no such table") : QString(); }
};
