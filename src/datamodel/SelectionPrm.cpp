/*
 * Keeps a parameter's selection list, creating entry storage only when an entry is first written
 * and binding every stored scriptable value to the owner's refresh flag. The difference check and
 * commit or rollback walk Entry_Count and every stored entry, so entries never touched cost
 * nothing.
 */
#include "datamodel/SelectionPrm.h"

#include <stdexcept>

SelectionEntry& SelectionPrm::Entry(int i)
{
    if (i < 1 || i > Capacity)
        throw std::out_of_range("selection entry index out of range");
    // Writing entry 5 of an empty list creates entries 1 to 5, each bound to the current owner
    // flag, so later BindOwner and commit walks include them.
    while (static_cast<int>(entries_.size()) < i) {
        entries_.emplace_back();
        SelectionEntry& e = entries_.back();
        e.Name.Owner_Flag = owner_;
        e.ControlDisp.Owner_Flag = owner_;
        e.Value.Owner_Flag = owner_;
    }
    return entries_[static_cast<size_t>(i - 1)];
}

const SelectionEntry& SelectionPrm::Entry(int i) const
{
    if (i < 1 || i > Capacity)
        throw std::out_of_range("selection entry index out of range");
    if (i > static_cast<int>(entries_.size())) {
        // Reading past the stored entries returns one shared default entry instead of growing the
        // list, so a const read never allocates.
        static const SelectionEntry empty;
        return empty;
    }
    return entries_[static_cast<size_t>(i - 1)];
}

void SelectionPrm::BindOwner(bool* flag)
{
    owner_ = flag;
    Entry_Count.Owner_Flag = flag;
    for (SelectionEntry& e : entries_) {
        e.Name.Owner_Flag = flag;
        e.ControlDisp.Owner_Flag = flag;
        e.Value.Owner_Flag = flag;
    }
}

bool SelectionPrm::AnyDiffers() const
{
    if (Entry_Count.Differs())
        return true;
    for (const SelectionEntry& e : entries_)
        if (e.Name.Differs() || e.ControlDisp.Differs() || e.Value.Differs())
            return true;
    return false;
}

void SelectionPrm::CommitOrRollBack(bool commit, bool mark)
{
    Entry_Count.CommitOrRollBack(commit, mark);
    for (SelectionEntry& e : entries_) {
        e.Name.CommitOrRollBack(commit, mark);
        e.ControlDisp.CommitOrRollBack(commit, mark);
        e.Value.CommitOrRollBack(commit, mark);
    }
}
