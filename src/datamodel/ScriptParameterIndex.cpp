/*
 * Builds and queries the parameter index of one run. Take compares the table with the snapshot
 * from the last build and calls Build only when they differ. Build fills an open-addressing table
 * keyed by case-folded Constant and a map by ParameterID, which FindConstant and FindParameterID
 * read.
 */
#include "datamodel/ScriptParameterIndex.h"

#include <algorithm>

namespace {

// Simple case folding of one UTF-16 unit; ASCII without a table look-up.
char16_t Fold(char16_t c)
{
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
    return QChar::toCaseFolded(c);
}

// The hash folds each unit exactly as FoldedEqual does, so texts that compare equal always start
// on the same probe chain.
size_t FoldedHash(QStringView s)
{
    size_t h = 1469598103934665603ull;
    for (QChar c : s) {
        h ^= Fold(c.unicode());
        h *= 1099511628211ull;
    }
    return h;
}

bool FoldedEqual(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && Fold(a[i].unicode()) != Fold(b[i].unicode()))
            return false;
    return true;
}

} // namespace

void ScriptParameterIndex::Take(RecordList<PRM_Rec>& parameters, int count)
{
    count = std::clamp(count, 0, parameters.count());
    if (!Unchanged(parameters, count))
        Build(parameters, count);
}

bool ScriptParameterIndex::Unchanged(const RecordList<PRM_Rec>& parameters, int count) const
{
    // builds_ == 0 makes the first Take build, even for an empty table.
    if (builds_ == 0 || count != Count())
        return false;
    for (int i = 1; i <= count; ++i) {
        const PRM_Rec* p = parameters.find(i);
        const size_t k = static_cast<size_t>(i - 1);
        // Comparing the Constant's data pointer detects any edit: the snapshot shares the QString
        // buffer, so changing the record's text detaches it to a new buffer.
        if (p != records_[k] || p->ParameterID != parameterIds_[k] ||
            p->Constant.constData() != constants_[k].constData() ||
            p->Constant.size() != constants_[k].size())
            return false;
    }
    return true;
}

void ScriptParameterIndex::Build(RecordList<PRM_Rec>& parameters, int count)
{
    ++builds_;
    records_.clear();
    constants_.clear();
    parameterIds_.clear();
    byParameterId_.clear();
    // The slot count is a power of two at least twice count, so probing can mask instead of divide
    // and always reaches an empty slot. For example, 20 parameters give 16, then 32, then 64
    // slots.
    size_t slotCount = 16;
    while (slotCount < static_cast<size_t>(count) * 2)
        slotCount *= 2;
    slots_.assign(slotCount, 0);
    for (int i = 1; i <= count; ++i) {
        PRM_Rec* p = parameters.find(i);
        records_.push_back(p);
        constants_.push_back(p->Constant);
        parameterIds_.push_back(p->ParameterID);
        byParameterId_.emplace(p->ParameterID, i); // keeps the first
        size_t s = FoldedHash(p->Constant) & (slotCount - 1);
        while (slots_[s] != 0) {
            // An equal Constant already stored keeps its slot, so the lower index wins.
            if (FoldedEqual(constants_[static_cast<size_t>(slots_[s] - 1)], p->Constant))
                break;
            s = (s + 1) & (slotCount - 1);
        }
        if (slots_[s] == 0)
            slots_[s] = i;
    }
}

int ScriptParameterIndex::FindConstant(QStringView constant) const
{
    // Before the first build slots_ is empty, and size() - 1 would wrap around.
    if (records_.empty())
        return 0;
    const size_t mask = slots_.size() - 1;
    for (size_t s = FoldedHash(constant) & mask; slots_[s] != 0; s = (s + 1) & mask) {
        const int i = slots_[s];
        if (FoldedEqual(constants_[static_cast<size_t>(i - 1)], constant))
            return i;
    }
    return 0;
}

int ScriptParameterIndex::FindParameterID(int parameterId) const
{
    const auto it = byParameterId_.find(parameterId);
    return it == byParameterId_.end() ? 0 : it->second;
}
