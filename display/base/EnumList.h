#pragma once
// CEnumList: the enumerators of an enumeration or bit-enumeration variable
// as the GUI model's item data lists them (one row each: label, value, a
// prefix text, the English text), and the subset the SDK manager currently
// reports valid. A new list, Load and SetValid mark it changed, so that a
// control can measure its labels again (TakeChanged).
//
// Indices count the valid entries; an index outside them answers 1 and
// changes nothing. No operation throws for bad input.
#include "platform/com/Variant.h"

#include <string>
#include <string_view>
#include <vector>

namespace display {

struct EnumEntry {
    // " " + ("prefix " when the prefix is shown) + the row's label.
    std::u16string label;
    // Column 2 of the item data: the prefix.
    std::u16string secondText;
    // Column 3: the text the SDK manager names the enumerator by.
    std::u16string thirdText;
    LONG value = 0;
    // 1 while the enumerator is in the valid list.
    LONG valid = 0;
};

class CEnumList {
public:
    // The kinds of SetValid: the valid values, or "value:English text" pairs.
    static constexpr LONG kValidValues = 1;
    static constexpr LONG kValidTexts = 2;

    CEnumList() = default;
    virtual ~CEnumList() = default;

    // Every row of a two-dimensional item-data table becomes an entry, valid
    // at first; with `valuePrefix` a non-empty column 2 is shown before the
    // label. A row whose value (column 1) is missing, empty or does not
    // convert to a 32-bit integer is left out; missing texts are empty.
    // Other shapes load nothing. Result 1.
    LONG Load(const VARIANT& itemData, bool valuePrefix);
    // kValidValues with a one-dimensional VT_ARRAY | VT_I4: the first entry
    // of each value, in the array's order (a value given twice is listed
    // twice); the result of the last element read. kValidTexts with a
    // one-dimensional VT_ARRAY | VT_BSTR of "value:text": the entry with
    // that value and text (trailing white space ignored on both sides), in
    // the list's order; result 0. Anything else: 1, nothing changes.
    HRESULT SetValid(const VARIANT& valid, LONG kind);

    LONG Count() const { return static_cast<LONG>(m_valid.size()); }
    LONG GetLabel(LONG index, std::u16string& text) const;
    LONG GetValue(LONG index, LONG& value) const;
    // The first of the longest labels, empty without entries. Result 1.
    LONG GetLongestLabel(std::u16string& text) const;
    // The label of the first valid entry with the value: 0, else 1.
    LONG FindText(LONG value, std::u16string& text) const;
    // The index of the first valid entry with the value; -1 without one.
    LONG FindIndex(LONG value) const;
    // The value of the last valid entry with the label (a label given twice
    // means the later entry): 0, else 1 and `value` stays.
    LONG FindValue(std::u16string_view label, LONG& value) const;
    // Whether the list changed since the last call.
    bool TakeChanged();

    const std::vector<EnumEntry>& ValidEntries() const { return m_valid; }

private:
    const EnumEntry* ValidEntry(LONG index) const;
    void ClearValid();
    HRESULT SetValidValues(SAFEARRAY* values);
    void SetValidTexts(SAFEARRAY* texts);
    EnumEntry* FindEntry(LONG value);

    std::vector<EnumEntry> m_valid;
    std::vector<EnumEntry> m_full;
    bool m_changed = true;
};

} // namespace display
