#include "datamodel/SelectionChoices.h"

#include "datamodel/DriveNetwork.h"
#include "datamodel/DropDownList.h"
#include "datamodel/ParameterAccess.h"
#include "datamodel/ValueText.h"

namespace {

QString entryPrefix(const PRM_Rec& p, int value)
{
    const int dispType = p.DISPTYPE.Committed;
    if (dispType == 2005)
        return {};
    QString prefix;
    if (dispType % 1000 == 5)
        prefix = FormatHexForRange(value, p.MAX.Committed);
    else if (p.MAX.Committed < 101 && value >= 0 && value < 10)
        prefix = QLatin1Char('0') + QString::number(value);
    else
        prefix = QString::number(value);
    return prefix + QLatin1Char(':');
}

bool entryAllowed(QChar c, bool factory)
{
    const char last = factory ? 'F' : 'E';
    const char lastLower = factory ? 'f' : 'e';
    return (c >= QLatin1Char('1') && c <= QLatin1Char('9')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char(last)) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char(lastLower));
}

} // namespace

int FillSelectionList(const Drive_Prm_Array& record, const PRM_Rec& p, DropDownList& list)
{
    list.clear();
    int result = p.Selection.Any_Value_Allowed ? -1 : 0;
    const int method = record.Control_Method_Index;
    // The factory-mode preference is not consulted here: at the factory access value the drive
    // offers the factory entries. A drive without an access-level parameter offers the entries of
    // the normal access level.
    const bool factory = IsAtFactoryAccessValue(record);
    // Entry values are raw register values, so the current entry is found by the raw value.
    const int current = p.VAL.Committed;
    const int count = std::min(p.Selection.Entry_Count.Committed, SelectionPrm::Capacity);
    for (int i = 1; i <= count && method > 0; ++i) {
        const QString access = p.Selection.Entry_ControlDisp(i).Committed;
        if (access.size() < method || !entryAllowed(access[method - 1], factory))
            continue;
        const int value = p.Selection.Entry_Value(i).Committed;
        list.add(entryPrefix(p, value) + p.Selection.Entry_Name(i).Committed, value);
        if (value == current)
            result = list.count() - 1;
    }
    list.Selected = result;
    return result;
}
