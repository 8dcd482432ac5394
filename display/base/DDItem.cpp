/*
 * Fills a display item with its texts from a GUI model and drives the menu objects of a DD
 * processing object. QueryItemTexts stores five texts and whether the item has a label reference,
 * and QueryLabelRefList only reads the model's item list when it has one. SetDDProcessing and
 * SetObjectText supply the processing object and up to two menu objects. Execute and Exit need a
 * preceding successful Enter, and DisconnectObservers exits and releases everything.
 */
#include "display/base/DDItem.h"

#include "display/base/VariantTable.h"
#include "platform/com/AutomationError.h"
#include "platform/joinery/SDKObserverAttribute.h"
#include "platform/outside/guimodel/GuiModel.h"
#include "platform/ui/ModuleResources.h"

namespace display {

// A text that is a resource number is loaded from this module's string table. Buffer length 0
// makes LoadStringW hand back a pointer into the resource, which is not null-terminated, so the
// returned length bounds the copy. Null text gives an empty string.
std::u16string TextOrResource(LPCWSTR text)
{
    const std::optional<WORD> number = plat::ResourceNumber(text);
    if (!number)
        return text ? std::u16string(text) : std::u16string();
    LPCWSTR string = nullptr;
    const int length = LoadStringW(plat::ThisModuleInstance(), *number, reinterpret_cast<LPWSTR>(&string), 0);
    return length > 0 && string ? std::u16string(string, static_cast<std::size_t>(length)) : std::u16string();
}

CDDItem::CDDItem() : CDisplayItem(joinery::kObserveValue) {}

CDDItem::~CDDItem() = default;

HRESULT CDDItem::QueryItemTexts(std::u16string_view variableName, std::u16string_view name2,
                                std::u16string_view name3, LONG parType, IUnknown* model)
{
    const plat::CComPtr<IGuiModel> gui = plat::QueryOptional<IGuiModel>(model);
    if (!gui)
        return 1;
    BSTR texts[5] = {};
    LONG labelReference = 0;
    const HRESULT hr = gui->GetItemTexts(plat::CBstr(variableName).Get(), plat::CBstr(name2).Get(),
                                         plat::CBstr(name3).Get(), parType, &texts[0], &texts[1], &labelReference,
                                         &texts[2], &texts[3], &texts[4]);
    // Every returned string is adopted before the failure check throws, and m_texts is replaced
    // only after it passes, so a failing call leaves the old texts.
    std::u16string answers[5];
    for (std::size_t index = 0; index < std::size(texts); ++index)
        answers[index] = plat::CBstr::Adopt(texts[index]).Text();
    plat::ThrowIfCallFailed(hr, IGuiModel::kIid);
    std::move(std::begin(answers), std::end(answers), std::begin(m_texts));
    m_labelReference = labelReference != 0;
    SetVariableName(std::u16string(variableName));
    SetName2(std::u16string(name2));
    SetName3(std::u16string(name3));
    return hr;
}

HRESULT CDDItem::QueryLabelRefList(std::u16string_view variableName, IUnknown* model, CLabelRefList& list) const
{
    if (!m_labelReference)
        return 1;
    const plat::CComPtr<IGuiModel> gui = plat::QueryOptional<IGuiModel>(model);
    if (!gui)
        return 1;
    plat::CVariant answer;
    const HRESULT hr = gui->GetItemList(plat::CBstr(variableName).Get(), &answer);
    plat::ThrowIfCallFailed(hr, IGuiModel::kIid);
    if (hr != S_OK)
        return hr;
    // The list is cleared only after S_OK, so a failed query keeps the previous entries.
    list.clear();
    const CVariantTable table(answer);
    for (ULONG row = 0; row < table.RowCount(); ++row) {
        std::u16string key = table.Text(row, 0);
        // Rows without a key are skipped. For a repeated key, later non-empty fields win:
        // ("A","x","") then ("A","","t") gives label "x", tooltip "t".
        if (key.empty())
            continue;
        SLabelRef entry{.label = table.Text(row, 1), .tooltip = table.Text(row, 2)};
        const auto [at, added] = list.try_emplace(std::move(key), entry);
        if (added)
            continue;
        if (!entry.label.empty())
            at->second.label = std::move(entry.label);
        if (!entry.tooltip.empty())
            at->second.tooltip = std::move(entry.tooltip);
    }
    return hr;
}

LONG CDDItem::SetDDProcessing(IUnknown* object)
{
    m_processing = plat::QueryOptional<ISDKDDProcessing>(object);
    return m_processing ? 0 : 1;
}

LONG CDDItem::SetObjectText(IUnknown* object, LPCWSTR text, LONG index)
{
    if (index != 0 && index != 1)
        return 1;
    m_objectText = TextOrResource(text);
    plat::CComPtr<ISDKDDObjectID>& menuObject = m_menuObjects[index];
    menuObject = plat::QueryOptional<ISDKDDObjectID>(object);
    return menuObject ? 0 : 1;
}

bool CDDItem::CanProcess(LONG index) const
{
    // Needs the processing object, a nonzero object ID for `index`, and a menu object at
    // RowOf(index).
    return m_processing && GetObjectID(index) && m_menuObjects[RowOf(index)];
}

LONG CDDItem::EnterMenuObject(LONG index)
{
    // A single flag tracks entry across both rows, so a second Enter answers 1 until an Exit
    // succeeds.
    if (m_menuObjectEntered || !CanProcess(index))
        return 1;
    m_processing->EnterMenuObject(m_menuObjects[RowOf(index)].Get(), GetObjectID(index), nullptr);
    m_menuObjectEntered = true;
    return 0;
}

LONG CDDItem::ExitMenuObject(LONG index)
{
    if (!m_menuObjectEntered || !CanProcess(index))
        return 1;
    m_processing->ExitMenuObject(m_menuObjects[RowOf(index)].Get(), GetObjectID(index), nullptr);
    m_menuObjectEntered = false;
    return 0;
}

LONG CDDItem::ExecuteMenuObject(const VARIANT& value, LONG index, IUnknown* statusSink)
{
    if (!m_menuObjectEntered || !CanProcess(index))
        return 1;
    // A sink without ISDKAsyncStatus is passed on as null.
    const plat::CComPtr<ISDKAsyncStatus> status = plat::QueryOptional<ISDKAsyncStatus>(statusSink);
    m_processing->ExecuteMenuObject(m_menuObjects[RowOf(index)].Get(), GetObjectID(index), value, status.Get());
    return 0;
}

LONG CDDItem::DisconnectObservers()
{
    // Row 1 is only tried when the exit for row 0 did not succeed, because a successful exit
    // clears the flag.
    for (const LONG row : {0, 1}) {
        if (m_menuObjectEntered)
            ExitMenuObject(row);
        m_menuObjects[row].Reset();
    }
    const LONG result = CDisplayItem::DisconnectObservers();
    m_processing.Reset();
    return result;
}

} // namespace display
