/*
 * Loads a parameter's selection entries from the database into the working half (which 0) or the
 * committed half (which 1) of its SelectionPrm. The rows are read by that half's SELECTID and put
 * in hexadecimal Val order. Each row is then parsed by the parameter's display type and filtered
 * by range and capacity. The first unreadable Val is reported through the prompter after the list
 * is filled.
 */
#include "datamodel/SelectionListLoader.h"

#include "datamodel/DriveNetwork.h"
#include "datamodel/NumberText.h"
#include "datamodel/ParameterLookups.h"
#include "platform/Prompter.h"

#include <algorithm>

namespace {

// The rows in the order of Val read as a hexadecimal number (as the table's query sorts them).
// Rows whose Val is no hexadecimal text (negative decimal values) come first, by their decimal value.
void SortByHexVal(std::vector<ParamSelectRow>& rows)
{
    struct Keyed
    {
        bool hex;
        int32_t key;
        size_t row;
    };
    std::vector<Keyed> keys;
    keys.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const QStringView val = QStringView(rows[i].Val).trimmed();
        int32_t v = 0;
        const bool hex = ParseHex32(val, v);
        if (!hex && !ParseDecimal32(val, v))
            v = 0;
        keys.push_back({hex, v, i});
    }
    // Non-hexadecimal rows sort first, and the stable sort keeps equal keys in read order. Vals
    // "10" and "A" come out as "A" (10), then "10" (16).
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyed& a, const Keyed& b) { return a.hex != b.hex ? b.hex : a.key < b.key; });
    std::vector<ParamSelectRow> sorted;
    sorted.reserve(rows.size());
    for (const Keyed& k : keys)
        sorted.push_back(std::move(rows[k.row]));
    rows = std::move(sorted);
}

} // namespace

bool LoadSelectionList(Drive_Prm_Array& d, int index, int which, ParameterDatabase& database,
                       Prompter& prompter)
{
    PRM_Rec* p = d.Parameters.find(index);
    // Each early return gives false before any entry of the list is touched.
    if (!p)
        return false;
    const int selectId = p->SELECTID.Get(which);
    if (selectId < 1)
        return false;
    std::vector<ParamSelectRow> rows;
    if (!database.ReadParamSelectRows(selectId, rows))
        return false;
    SortByHexVal(rows);

    SelectionPrm& list = p->Selection;
    const int present = std::clamp(list.Entry_Count.Get(which), 0, SelectionPrm::Capacity);
    // Clears the entries this half held; with which 1 each Set goes through Initialise and also
    // marks the owner's refresh flag.
    for (int i = 1; i <= present; ++i) {
        list.Entry_Name(i).Set(which, QString());
        list.Entry_ControlDisp(i).Set(which, QString());
        list.Entry_Value(i).Set(which, 0);
    }
    list.Any_Value_Allowed = false;

    // A display type whose value modulo 1000 is 5 reads Val as hexadecimal; any other reads it as
    // decimal.
    const bool hex = p->DISPTYPE.Committed % 1000 == 5;
    int entries = 0;
    QString badVal;
    for (const ParamSelectRow& row : rows) {
        // Rows of action type 200 or 201 add no entry; they only let the list accept values
        // outside it.
        if (row.ActionType == 200 || row.ActionType == 201) {
            list.Any_Value_Allowed = true;
            continue;
        }
        const QStringView val = QStringView(row.Val).trimmed();
        int32_t value = 0;
        if (!(hex ? ParseHex32(val, value) : ParseDecimal32(val, value))) {
            // Only the first unreadable Val is kept for the warning.
            if (badVal.isNull())
                badVal = row.Val;
            continue;
        }
        // LimitCheck 1 lists every value; otherwise only values within the committed MIN..MAX are
        // listed. Rows past SelectionPrm::Capacity are dropped without a warning.
        const bool listed = p->LimitCheck == 1 || (value >= p->MIN.Committed && value <= p->MAX.Committed);
        if (!listed || entries >= SelectionPrm::Capacity)
            continue;
        ++entries;
        list.Entry_Name(entries).Set(which, row.SelectName);
        list.Entry_ControlDisp(entries).Set(which, row.ControlDisp);
        list.Entry_Value(entries).Set(which, value);
    }
    list.Entry_Count.Set(which, entries);
    if (!badVal.isNull())
        prompter.warning(
            QStringLiteral("The selection list of parameter %1 holds the value \"%2\", which is not a "
                           "valid %3 number. The entry was left out.")
                .arg(p->Constant, badVal, hex ? QStringLiteral("hexadecimal") : QStringLiteral("decimal")));
    return true;
}
