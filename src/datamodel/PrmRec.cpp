/*
 * Implements PRM_Rec's walks over its scriptable attributes and the selection list: binding their
 * owner flag, testing for pending values, ending a change and mapping a file attribute code to its
 * value.
 */
#include "datamodel/PrmRec.h"

#include <iterator>

void PRM_Rec::BindOwner()
{
    ForEachScriptable([this](auto& v) { v.Owner_Flag = &Refresh; });
    Selection.BindOwner(&Refresh);
}

bool PRM_Rec::AnyDiffers()
{
    bool differs = false;
    ForEachScriptable([&differs](auto& v) { differs = differs || v.Differs(); });
    return differs || Selection.AnyDiffers();
}

void PRM_Rec::CommitOrRollBackAll(bool commit, bool mark)
{
    ForEachScriptable([=](auto& v) { v.CommitOrRollBack(commit, mark); });
    Selection.CommitOrRollBack(commit, mark);
}

TScriptableInteger* PRM_Rec::AttributeByCode(int code)
{
    TScriptableInteger* const byCode[] = {&VAL, &DEF,    &DISP,     &DISPTYPE, &MAX,
                                          &MIN, &PREVAL, &SELECTID, &UNITID};
    // The code indexes byCode in its listed order; a negative code, or one of 9 or more, gives
    // nullptr.
    return code >= 0 && code < int(std::size(byCode)) ? byCode[code] : nullptr;
}
