#pragma once

#include <QString>
#include <vector>

// The items of a drop-down list as the core fills them: a text and an integer object each. The
// windows bind them to their combo boxes and hand the chosen position back in Selected.
struct DropDownItem
{
    QString Text;
    int Value = 0;
};

struct DropDownList
{
    std::vector<DropDownItem> Items;
    int Selected = -1; // 0-based position of the chosen item; -1 none

    int count() const { return static_cast<int>(Items.size()); }
    void clear()
    {
        Items.clear();
        Selected = -1;
    }
    void add(const QString& text, int value) { Items.push_back({text, value}); }
    // The chosen item, or nullptr when nothing (or nothing valid) is chosen.
    const DropDownItem* selectedItem() const
    {
        return Selected >= 0 && Selected < count() ? &Items[static_cast<size_t>(Selected)] : nullptr;
    }
};
