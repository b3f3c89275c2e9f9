#pragma once

#include <QString>
#include <cmath>
#include <cstdint>
#include <type_traits>

// An attribute that dependency scripts may change: a committed value, which the rest of the
// program shows and stores, and a working value, which scripts change while a change is being
// worked out. Accepting the change commits the working value; refusing it rolls it back.
//
// Owner_Flag points at the owning record's refresh flag (a parameter's Refresh). The record that
// owns a scriptable value binds it and must re-bind it when the record is copied.
template <typename T> class TScriptable
{
public:
    bool* Owner_Flag = nullptr;
    T Committed{};
    bool Changed = false;
    T Working{};

    void MarkOwner()
    {
        if (Owner_Flag)
            *Owner_Flag = true;
    }

    // Sets both halves; the owner is marked even when v equals the value already held.
    void Initialise(const T& v)
    {
        Committed = v;
        MarkOwner();
        Working = v;
    }

    // which 0 sets the working value, 1 initialises; anything else does nothing.
    void Set(int which, const T& v)
    {
        if (which == 0)
            Working = v;
        else if (which == 1)
            Initialise(v);
    }

    // which 0 gives the working value, 1 the committed one; anything else 0 or an empty text.
    T Get(int which) const
    {
        if (which == 0)
            return Working;
        if (which == 1)
            return Committed;
        return T{};
    }

    bool Differs() const
    {
        if constexpr (std::is_floating_point_v<T>) {
            if (std::isnan(Committed) && std::isnan(Working))
                return false;
        }
        return !(Committed == Working);
    }

    void Commit(bool mark)
    {
        if (!Differs())
            return;
        Committed = Working;
        MarkOwner();
        if (mark)
            Changed = true;
    }

    void RollBack() { Working = Committed; }

    void CommitOrRollBack(bool commit, bool mark)
    {
        if (!Differs())
            return;
        if (commit)
            Commit(mark);
        else
            RollBack();
    }
};

using TScriptableInteger = TScriptable<int32_t>;
using TScriptableDouble = TScriptable<double>;
using TScriptableString = TScriptable<QString>;
