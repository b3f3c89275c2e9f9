#pragma once

#include "datamodel/ScriptableValue.h"

#include <vector>

// One entry of a parameter's selection list.
struct SelectionEntry
{
    TScriptableString Name;
    TScriptableString ControlDisp; // access text per control method, as PRM_Rec::ControlDisp
    TScriptableInteger Value;      // raw value
};

// A parameter's selection list: up to 300 entries, numbered from 1. Entries are stored as they are
// first touched, so a parameter without a list costs nothing.
class SelectionPrm
{
public:
    static constexpr int Capacity = 300;

    TScriptableInteger Entry_Count; // entries in use, 0..300
    bool Any_Value_Allowed = false; // the list has action rows: a value not in the list is accepted

    // Entry i (1..300). Throws std::out_of_range for any other index.
    SelectionEntry& Entry(int i);
    const SelectionEntry& Entry(int i) const;
    TScriptableString& Entry_Name(int i) { return Entry(i).Name; }
    TScriptableString& Entry_ControlDisp(int i) { return Entry(i).ControlDisp; }
    TScriptableInteger& Entry_Value(int i) { return Entry(i).Value; }
    const TScriptableString& Entry_Name(int i) const { return Entry(i).Name; }
    const TScriptableString& Entry_ControlDisp(int i) const { return Entry(i).ControlDisp; }
    const TScriptableInteger& Entry_Value(int i) const { return Entry(i).Value; }

    // Entries that have storage (a working list may be longer than the committed one).
    int StoredEntries() const { return static_cast<int>(entries_.size()); }

    // Points every scriptable value of the list at the owner's refresh flag.
    void BindOwner(bool* flag);
    bool AnyDiffers() const;
    void CommitOrRollBack(bool commit, bool mark);

private:
    std::vector<SelectionEntry> entries_;
    bool* owner_ = nullptr;
};
