/*
 * Keeps two lists of enumeration entries: the full list read from an item-data table and the valid
 * list of entries currently offered. Load fills both with the same entries; SetValid rebuilds the
 * valid list from values or from "value:text" strings and marks the valid flags in the full list.
 * The lookups by index, value or label read the valid list only, and TakeChanged reports once
 * whether Load or SetValid ran since the previous call.
 */
#include "display/base/EnumList.h"

#include "display/base/VariantTable.h"
#include "display/base/WideText.h"
#include "platform/com/SafeArray.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace display {

namespace {

enum EItemDataColumn : ULONG { kLabelColumn = 0, kValueColumn = 1, kSecondTextColumn = 2, kThirdTextColumn = 3 };

// The element type the valid list of a kind must have.
VARTYPE ElementTypeOf(LONG kind)
{
    // Any other kind gives VT_EMPTY, which SetValid refuses with 1.
    switch (kind) {
    case CEnumList::kValidValues:
        return VT_I4;
    case CEnumList::kValidTexts:
        return VT_BSTR;
    default:
        return VT_EMPTY;
    }
}

// Calls read(indices) for every element of a one-dimensional array, first
// to last.
template <typename Read>
void ForEachElement(SAFEARRAY* array, Read read)
{
    LONG first = 0;
    LONG last = 0;
    // When a bound cannot be read, read is never called.
    if (FAILED(SafeArrayGetLBound(array, 1, &first)) || FAILED(SafeArrayGetUBound(array, 1, &last)))
        return;
    // A 64-bit counter cannot overflow when last is the largest LONG; an empty array (last below
    // first) runs no iteration.
    for (std::int64_t index = first; index <= last; ++index) {
        const LONG indices[1] = {static_cast<LONG>(index)};
        read(indices);
    }
}

struct SValidText {
    std::int32_t value = 0;
    std::u16string_view text;
};

// "value:text": at least one character before the colon, read as "%d"
// reads it, and at least one after it.
std::optional<SValidText> ParseValidText(std::u16string_view element)
{
    const std::size_t colon = element.find(u':');
    // Example: "12:Auto" gives value 12 and text "Auto"; ":Auto", "12:" and "Auto" give nothing.
    if (colon == std::u16string_view::npos || colon == 0 || colon + 1 == element.size())
        return std::nullopt;
    const std::optional<std::int32_t> value = ReadDecimalInteger(element.substr(0, colon));
    if (!value)
        return std::nullopt;
    return SValidText{.value = *value, .text = TrimmedRight(element.substr(colon + 1))};
}

} // namespace

LONG CEnumList::Load(const VARIANT& itemData, bool valuePrefix)
{
    // Marked changed even when the table has no rows.
    m_changed = true;
    m_full.clear();
    m_valid.clear();
    const CVariantTable table(itemData);
    // Only kept rows get an index, so an index of the lists need not match a table row.
    for (ULONG row = 0; row < table.RowCount(); ++row) {
        plat::CVariant value;
        // An empty cell would convert to 0, a value the row never gave.
        if (!table.Element(row, kValueColumn, value) || value.vt == VT_EMPTY || FAILED(value.ChangeType(VT_I4)))
            continue;
        EnumEntry entry{.label = table.Text(row, kLabelColumn),
                        .secondText = table.Text(row, kSecondTextColumn),
                        .thirdText = table.Text(row, kThirdTextColumn),
                        .value = value.lVal,
                        .valid = 1};
        // Example: second text "3" and label "Low" with valuePrefix give "3 Low", then " 3 Low"
        // below.
        if (valuePrefix && !entry.secondText.empty())
            entry.label = entry.secondText + u" " + entry.label;
        // Every label starts with a space; FindValue compares whole labels, so its label must
        // carry it too.
        entry.label.insert(0, 1, u' ');
        m_full.push_back(entry);
        m_valid.push_back(std::move(entry));
    }
    // Load always answers 1.
    return 1;
}

HRESULT CEnumList::SetValid(const VARIANT& valid, LONG kind)
{
    const VARTYPE elementType = ElementTypeOf(kind);
    // A wrong element type, a null array or more than one dimension answers 1 and leaves both
    // lists and the change mark untouched.
    if (elementType == VT_EMPTY || valid.vt != (VT_ARRAY | elementType) || !valid.parray
        || SafeArrayGetDim(valid.parray) != 1)
        return 1;
    m_changed = true;
    ClearValid();
    // Values answer the code of the last element read; texts always answer S_OK.
    if (kind == kValidValues)
        return SetValidValues(valid.parray);
    SetValidTexts(valid.parray);
    return S_OK;
}

void CEnumList::ClearValid()
{
    m_valid.clear();
    for (EnumEntry& entry : m_full)
        entry.valid = 0;
}

HRESULT CEnumList::SetValidValues(SAFEARRAY* values)
{
    HRESULT result = S_OK;
    ForEachElement(values, [&](const LONG* indices) {
        LONG value = 0;
        // A failed read skips only this element; a later successful read replaces the code.
        result = SafeArrayGetElement(values, indices, &value);
        if (FAILED(result))
            return;
        // The valid list follows the given array's order; a value absent from the full list adds
        // nothing, and a value given twice is added twice.
        if (EnumEntry* entry = FindEntry(value)) {
            entry->valid = 1;
            m_valid.push_back(*entry);
        }
    });
    return result;
}

void CEnumList::SetValidTexts(SAFEARRAY* texts)
{
    ForEachElement(texts, [&](const LONG* indices) {
        BSTR element = nullptr;
        if (FAILED(SafeArrayGetElement(texts, indices, &element)))
            return;
        // SafeArrayGetElement hands out a copy of the BSTR; adopting it frees that copy.
        const plat::CBstr owned = plat::CBstr::Adopt(element);
        const std::optional<SValidText> valid = ParseValidText(owned.View());
        if (!valid)
            return;
        for (EnumEntry& entry : m_full) {
            // Only the first entry matching both the value and the right-trimmed third text is
            // marked.
            if (entry.value == valid->value && TrimmedRight(entry.thirdText) == valid->text) {
                entry.valid = 1;
                break;
            }
        }
    });
    // Built afterwards, so text validation keeps the full list's order, unlike value validation.
    for (const EnumEntry& entry : m_full) {
        if (entry.valid)
            m_valid.push_back(entry);
    }
}

EnumEntry* CEnumList::FindEntry(LONG value)
{
    for (EnumEntry& entry : m_full) {
        if (entry.value == value)
            return &entry;
    }
    return nullptr;
}

const EnumEntry* CEnumList::ValidEntry(LONG index) const
{
    // Indices count the valid list, from 0 to Count() - 1.
    if (index < 0 || index >= Count())
        return nullptr;
    return &m_valid[static_cast<std::size_t>(index)];
}

LONG CEnumList::GetLabel(LONG index, std::u16string& text) const
{
    const EnumEntry* entry = ValidEntry(index);
    if (!entry)
        return 1;
    text = entry->label;
    return 0;
}

LONG CEnumList::GetValue(LONG index, LONG& value) const
{
    const EnumEntry* entry = ValidEntry(index);
    if (!entry)
        return 1;
    value = entry->value;
    return 0;
}

LONG CEnumList::GetLongestLabel(std::u16string& text) const
{
    const EnumEntry* longest = nullptr;
    for (const EnumEntry& entry : m_valid) {
        // Strictly longer wins, so of equal lengths the first entry stays.
        if (!longest || entry.label.size() > longest->label.size())
            longest = &entry;
    }
    text = longest ? longest->label : std::u16string();
    // Always 1; the text is empty when the valid list is.
    return 1;
}

LONG CEnumList::FindText(LONG value, std::u16string& text) const
{
    // The first valid entry with the value gives its label.
    for (const EnumEntry& entry : m_valid) {
        if (entry.value == value) {
            text = entry.label;
            return 0;
        }
    }
    return 1;
}

LONG CEnumList::FindIndex(LONG value) const
{
    const auto found =
        std::find_if(m_valid.begin(), m_valid.end(), [value](const EnumEntry& entry) { return entry.value == value; });
    // -1 when no valid entry has the value.
    return found == m_valid.end() ? -1 : static_cast<LONG>(found - m_valid.begin());
}

LONG CEnumList::FindValue(std::u16string_view label, LONG& value) const
{
    // Searched from the end: with two entries labelled " Off" of values 0 and 2, the answer is 2.
    const auto found = std::find_if(m_valid.rbegin(), m_valid.rend(),
                                    [label](const EnumEntry& entry) { return entry.label == label; });
    if (found == m_valid.rend())
        return 1;
    value = found->value;
    return 0;
}

bool CEnumList::TakeChanged()
{
    // Read and cleared together, so a second call answers false until the next Load or SetValid.
    const bool changed = m_changed;
    m_changed = false;
    return changed;
}

} // namespace display
