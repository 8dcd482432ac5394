#pragma once
// CTreeListItem: one item of a navigation tree list. Its handle is its index
// in the list's item array; items are never removed. The array is kept in
// depth-first order (every item's descendants follow it directly, deeper
// than it), which expansion, path search and the initial expansion rely on.
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace display {

// What the host gives for a new item; `parent` is -1 for a root.
struct STreeListItemSpec {
    std::u16string id;
    std::u16string label;
    int iconCode = 0;
    int type = 0;
    bool menuVisible = true;
    int parent = -1;
};

class CTreeListItem {
public:
    enum EColumn { kLabelColumn = 0, kValueColumn = 1, kUnitColumn = 2, kColumnCount = 3 };
    // The host's item type whose children stay visible through every menu update.
    static constexpr int kAlwaysShownType = 5;

    CTreeListItem(STreeListItemSpec spec, int level);

    // "__" and a decimal digit, longer than 2 characters: an element of an indexed menu.
    static bool IsIndexedId(std::u16string_view id);

    bool HasChildren() const { return !children.empty(); }
    // Shown (valid and display valid) and menu visible.
    bool IsDisplayable() const { return shown && menuVisible; }

    int level = 0;
    // Low 8 bits: the image; bit 0x100 bold; 0x1000, 0x2000, 0x4000 the text colour.
    int iconCode = 0;
    std::u16string texts[kColumnCount];
    bool collapsed = true;
    std::vector<int> children;
    std::u16string id;
    bool shown = true;
    bool valid = true;
    bool displayValid = true;
    bool menuVisible = true;
    int parent = -1;
    int row = -1;
    // Label reference -> (label, second text).
    std::map<std::u16string, std::pair<std::u16string, std::u16string>> conditionalLabels;
    std::u16string lastLabelReference;
    bool indexedId = false;
    int type = 0;
};

} // namespace display
