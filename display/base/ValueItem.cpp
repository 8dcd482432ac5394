/*
 * Adds enumeration handling to the model item's display. QueryItemInfo asks the GUI model for the
 * variable's kind and access. For an enumeration it also fetches the item data and loads
 * m_enumList from it. FormatDisplayValue, JoinBitLabels, GetEnumText and GetEnumTextWidth then
 * read that list.
 */
#include "display/base/ValueItem.h"

#include "display/base/DataTypes.h"
#include "display/base/WideText.h"
#include "platform/com/AutomationError.h"
#include "platform/outside/guimodel/GuiModel.h"

#include <algorithm>

namespace display {

namespace {

// The parameter type the model's enumeration data is asked for with.
constexpr LONG kEnumerationParameterType = 2;

constexpr std::u16string_view kBitLabelSeparator = u" | ";

bool HasValueLamp(LONG dataType)
{
    return dataType == 12 || dataType == 13 || dataType == 15;
}

} // namespace

HRESULT CValueItem::GetLedImage(LONG& image, const VARIANT& value) const
{
    if (!HasValueLamp(GetDataType()))
        return CModelItem::GetLedImage(image, value);
    plat::CVariant number;
    // On a failed conversion `image` is left as it was and the error is returned. A VT_R8 of 0.0
    // converts to 0 and gives the green lamp.
    const HRESULT hr = VariantChangeType(&number, &value, 0, VT_I4);
    if (SUCCEEDED(hr))
        image = number.lVal != 0 ? kRedLamp : kGreenLamp;
    return hr;
}

LONG CValueItem::GetEnumTextWidth(const CMeasureText& measure, LONG& width)
{
    // TakeChanged is not called at all without a measure. The width is recomputed only when the
    // list reports a change.
    if (measure && m_enumList.TakeChanged()) {
        if (m_enumList.Count() > kMeasuredLabels) {
            std::u16string longest;
            m_enumList.GetLongestLabel(longest);
            // For example, a longest label measuring 100 gives 115.
            m_enumTextWidth = measure(longest) * 23 / 20;
        } else {
            m_enumTextWidth = 0;
            for (const EnumEntry& entry : m_enumList.ValidEntries())
                m_enumTextWidth = std::max(m_enumTextWidth, measure(entry.label));
        }
    }
    width = m_enumTextWidth;
    return 0;
}

HRESULT CValueItem::FormatDisplayValue(std::u16string& text, const VARIANT& value) const
{
    try {
        const LONG dataType = GetDataType();
        if (!IsEnumerationType(dataType) && !IsBitEnumerationType(dataType)) {
            const HRESULT hr = FormatValue(text, value);
            // Each character of the formatted text becomes "*", so only the length shows.
            if (dataType == kHiddenTextType)
                text.assign(text.size(), u'*');
            return hr;
        }
        // The text is cleared first, so a value that does not convert leaves it empty.
        text.clear();
        plat::CVariant number;
        const HRESULT hr = VariantChangeType(&number, &value, 0, VT_I4);
        if (FAILED(hr))
            return hr;
        if (IsEnumerationType(dataType))
            GetEnumText(number.lVal, text);
        else
            text = JoinBitLabels(number.lVal);
        return hr;
    } catch (...) {
        return E_FAIL;
    }
}

std::u16string CValueItem::JoinBitLabels(LONG bits) const
{
    std::u16string text;
    bool first = true;
    for (const EnumEntry& entry : m_enumList.ValidEntries()) {
        // Only valid entries sharing a bit with the value count, in list order. With A=1, B=2, C=4
        // and bits 5, the result is "A | C".
        if ((entry.value & bits) == 0)
            continue;
        if (!first)
            text += kBitLabelSeparator;
        text += Trimmed(entry.label);
        first = false;
    }
    return text;
}

HRESULT CValueItem::QueryItemInfo(std::u16string_view variableName, LONG parType, IUnknown* model)
{
    const plat::CComPtr<IGuiModel> gui = plat::QueryOptional<IGuiModel>(model);
    if (!gui)
        return 1;
    LONG kind = 0;
    LONG access = 0;
    const HRESULT hr = gui->GetItemInformation(plat::CBstr(variableName).Get(), parType, &kind, &access);
    // A failed model call throws here, before the data type or access change.
    plat::ThrowIfCallFailed(hr, IGuiModel::kIid);
    SetDataType(kind);
    m_access = access;
    if (!IsEnumerationType(kind) && !IsBitEnumerationType(kind))
        return QueryItemDetails(variableName, parType, model);
    // For enumerations the caller's parType is replaced by 2. The type query's result is not used,
    // and the item data must be fetched before LoadEnumerations reads it.
    QueryItemType(variableName, kEnumerationParameterType, model);
    const HRESULT dataResult = QueryItemData(variableName, kEnumerationParameterType, model);
    LoadEnumerations();
    return dataResult;
}

void CValueItem::LoadEnumerations()
{
    m_enumList.Load(ItemData(), true);
}

HRESULT CValueItem::SetValidEnumerations(const VARIANT& valid, LONG kind)
{
    return m_enumList.SetValid(valid, kind);
}

LONG CValueItem::GetEnumText(LONG value, std::u16string& text) const
{
    return m_enumList.FindText(value, text);
}

} // namespace display
