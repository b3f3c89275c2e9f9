/*
 * Maps a parameter's edit type to the control it is edited with, and supplies the number edit's
 * keystroke filter and field width.
 */
#include "app/ParameterEditing.h"

#include "datamodel/PrmRec.h"

#include <algorithm>

ParameterEditKind EditKindOf(const PRM_Rec& p, bool initialize)
{
    // Only the last three digits count, so 1002 picks a selection list; type 6 outside the
    // initialize dialog and every unlisted type use the selection-id rule.
    switch (p.EditType % 1000) {
    case 1:
        return {ParameterEditKind::Number, false};
    case 2:
        return {ParameterEditKind::SelectionList, false};
    case 3:
        return {ParameterEditKind::UserList, false};
    case 6:
        if (initialize)
            return {ParameterEditKind::SelectionList, false};
        [[fallthrough]];
    default:
        return {p.SELECTID.Committed > 0 ? ParameterEditKind::SelectionList : ParameterEditKind::Number,
                true};
    }
}

bool KeylockAccepts(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || u == u'-' || u == u'.' || u == 0x08;
}

int NumberEditLength(const QString& minText, const QString& maxText)
{
    return std::max<int>({6, static_cast<int>(minText.size()), static_cast<int>(maxText.size())});
}
