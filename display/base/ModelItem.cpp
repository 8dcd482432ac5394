#include "display/base/ModelItem.h"

#include "display/base/DisplayError.h"
#include "display/base/NumberText.h"
#include "platform/com/SafeArray.h"
#include "platform/outside/guimodel/GuiModel.h"

namespace display {

namespace {

bool IsTable(const VARIANT& data)
{
    return data.vt == (VT_ARRAY | VT_VARIANT) && data.parray && SafeArrayGetDim(data.parray) == 2;
}

} // namespace

HRESULT CModelItem::QueryItemType(std::u16string_view variableName, LONG parType, IUnknown* model)
{
    const plat::CComPtr<IGuiModel> gui = QueryOptional<IGuiModel>(model);
    if (!gui)
        return 1;
    LONG dataType = 0, itemSize = 0, itemAttribute = 0;
    BSTR text1 = nullptr, text2 = nullptr;
    const HRESULT hr =
        gui->GetItemType(plat::CBstr(variableName).Get(), parType, &dataType, &itemSize, &itemAttribute, &text1, &text2);
    std::u16string typeText1 = plat::CBstr::Adopt(text1).Text();
    std::u16string typeText2 = plat::CBstr::Adopt(text2).Text();
    ThrowIfFailed(hr, IGuiModel::kIid);
    m_dataType = dataType;
    m_itemSize = itemSize;
    m_itemAttribute = itemAttribute;
    m_typeText1 = std::move(typeText1);
    m_typeText2 = std::move(typeText2);
    return hr;
}

HRESULT CModelItem::QueryItemDetails(std::u16string_view variableName, LONG parType, IUnknown* model)
{
    const plat::CComPtr<IGuiModel> gui = QueryOptional<IGuiModel>(model);
    if (!gui)
        return 1;
    BSTR format = nullptr, text2 = nullptr, text3 = nullptr;
    LONG value1 = 0, formatFlag = 0;
    const HRESULT hr =
        gui->GetItemDetails(plat::CBstr(variableName).Get(), parType, &format, &text2, &value1, &text3, &formatFlag);
    std::u16string formatText = plat::CBstr::Adopt(format).Text();
    std::u16string detailText2 = plat::CBstr::Adopt(text2).Text();
    std::u16string detailText3 = plat::CBstr::Adopt(text3).Text();
    ThrowIfFailed(hr, IGuiModel::kIid);
    m_formatText = std::move(formatText);
    m_detailText2 = std::move(detailText2);
    m_detailValue1 = value1;
    m_detailText3 = std::move(detailText3);
    m_formatFlag = formatFlag;
    return hr;
}

HRESULT CModelItem::QueryItemData(std::u16string_view variableName, LONG parType, IUnknown* model)
{
    const plat::CComPtr<IGuiModel> gui = QueryOptional<IGuiModel>(model);
    if (!gui)
        return 1;
    plat::CVariant data;
    const HRESULT hr = gui->GetItemData(plat::CBstr(variableName).Get(), parType, &data);
    ThrowIfFailed(hr, IGuiModel::kIid);
    if (!IsTable(data))
        data.Clear();
    m_itemData = std::move(data);
    return hr;
}

plat::CVariant CModelItem::GetItemData() const
{
    plat::CVariant copy;
    ThrowIfFailed(VariantCopy(&copy, &m_itemData), GUID_NULL);
    return copy;
}

void CModelItem::FormatFloat(const VARIANT& value, std::u16string& text) const
{
    display::FormatFloat(value, m_formatText, m_formatFlag, m_significantDigits, m_smallestExponent, text);
}

std::u16string CModelItem::StripIndexSuffix(std::u16string_view text)
{
    if (text.size() < 2)
        return std::u16string(text);
    std::size_t at = text.size() - 1;
    while (at >= 1 && text[at] >= u'0' && text[at] <= u'9')
        --at;
    const bool nonDigitFound = at >= 1;
    if (nonDigitFound && at < text.size() - 1 && text[at] == u'_')
        return std::u16string(text.substr(0, at));
    return std::u16string(text);
}

} // namespace display
