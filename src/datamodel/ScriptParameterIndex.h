#pragma once

#include "datamodel/OneBasedList.h"
#include "datamodel/PrmRec.h"

#include <QString>
#include <QStringView>
#include <unordered_map>
#include <vector>

// The parameter table of one script run, with constant-time lookups by Constant (ignoring letter
// case) and by ParameterID. Where two parameters share a key the lower index wins, as a search
// from index 1 upward would find.
//
// Take() is called at the start of every run. Drive records rarely change between runs, so the
// index is rebuilt only when the table differs from the one taken last: the same records at the
// same indexes with the same Constant texts and ParameterIDs. The snapshot shares each Constant's
// text, so any later change to it gets a new text buffer and is seen.
class ScriptParameterIndex
{
public:
    // Takes parameters 1..count (count is bounded by the list's own count).
    void Take(RecordList<PRM_Rec>& parameters, int count);

    int Count() const { return static_cast<int>(records_.size()); }
    // The record at a 1-based index of the table taken; nullptr outside it.
    PRM_Rec* At(int index) const
    {
        return index >= 1 && index <= Count() ? records_[static_cast<size_t>(index - 1)] : nullptr;
    }
    // The first parameter whose Constant equals the text ignoring letter case; 0 when none.
    int FindConstant(QStringView constant) const;
    // The first parameter with this ParameterID; 0 when none.
    int FindParameterID(int parameterId) const;

    // Times the index was built (for tests of the reuse).
    int Builds() const { return builds_; }

private:
    bool Unchanged(const RecordList<PRM_Rec>& parameters, int count) const;
    void Build(RecordList<PRM_Rec>& parameters, int count);

    std::vector<PRM_Rec*> records_;
    std::vector<QString> constants_; // shared copies of each record's Constant at Take()
    std::vector<int> parameterIds_;
    std::vector<int> slots_; // open addressing by folded Constant: 1-based index, 0 empty
    std::unordered_map<int, int> byParameterId_;
    int builds_ = 0;
};
