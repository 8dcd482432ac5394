// The display dialog and the menu's extended menu items: shown items hidden
// or write-protected by the menu, placeholder entries and rows given the
// items the menu lists in their places, and their observed types.
#include "display/containers/DisplayDlgControl.h"

#include "display/containers/EntryMatch.h"
#include "display/controls/ValuelensLib.h"
#include "platform/com/AutomationError.h"
#include "platform/com/ClassTable.h"

#include <cstdint>

namespace {

constexpr std::u16string_view kSource = u"X27Gui.DisplayDlgControl";
// The flags bit that hides a listed item.
constexpr LONG kHiddenFlag = 4;

// Name to flags (low 16 bits); a name listed twice keeps its first flags.
std::map<std::u16string, LONG> ReadMenuFlags(const VARIANT& items)
{
    std::map<std::u16string, LONG> flags;
    const display::CVariantTable table(items);
    for (ULONG row = 0; row < table.RowCount(); ++row) {
        plat::CVariant name;
        plat::CVariant value;
        if (!table.Element(row, 0, name) || !table.Element(row, 1, value) || FAILED(name.ChangeType(VT_BSTR))
            || FAILED(value.ChangeType(VT_I4)))
            continue;
        flags.emplace(std::u16string(plat::BstrView(name.bstrVal)), value.lVal & 0xFFFF);
    }
    return flags;
}

// Variable type codes 27 to 36 are known to the controls as 34 to 43.
LONG MappedTypeCode(LONG type)
{
    // For example 30 becomes 37; codes outside 1 to 36 give 0.
    if (type >= 1 && type <= 26)
        return type;
    if (type >= 27 && type <= 36)
        return type + 7;
    return 0;
}

} // namespace

// Items of another variant type are ignored. Visibility is applied first, then placeholder names
// are replaced when the dialog has placeholders; S_OK is returned whatever happens inside the
// entry point.
HRESULT CDisplayDlgControl::SetMenuItemsExt(VARIANT items)
{
    if (items.vt != (VT_ARRAY | VT_VARIANT))
        return S_OK;
    plat::AutomationEntryPoint(kSource, [&] {
        ApplyMenuVisibility(items);
        if (m_hasPlaceholders)
            ReplacePlaceholders(items);
        return S_OK;
    });
    return S_OK;
}

// Each shown item is hidden unless the menu lists it without the hidden bit, so an item missing
// from the list is hidden; with flags from the model, the listed flags are also set on the item.
void CDisplayDlgControl::ApplyMenuVisibility(const VARIANT& items)
{
    if (m_shownByName.empty())
        return;
    const std::map<std::u16string, LONG> flags = ReadMenuFlags(items);
    // Names are copied first so the loop does not walk m_shownByName while items are shown or
    // hidden; each name is looked up again before its property is set.
    std::vector<std::u16string> names;
    for (const auto& [name, record] : m_shownByName)
        names.push_back(name);
    for (const std::u16string& name : names) {
        const auto listed = flags.find(name);
        const bool isListed = listed != flags.end();
        ShowItem(name, isListed && (listed->second & kHiddenFlag) == 0);
        if (m_menuFlagsFromModel && isListed && m_shownByName.contains(name))
            SetItemProperty(name, listed->second, 1);
    }
}

// The matches keep the entries' order, so match i belongs to entry i. Each renamed entry passes
// its name to its item record, whose type observer is rebuilt under the new name. The loop stops
// once as many entries as were replaced have been handled; a result of -1 handles none.
void CDisplayDlgControl::ReplacePlaceholders(const VARIANT& items)
{
    std::vector<popuplens::CEntryMatch> matches;
    for (const auto& entry : m_displayEntries)
        matches.push_back({.isPlaceholder = entry->isPlaceholder, .number = entry->number, .name = entry->name});
    int replaced = popuplens::ReadDisplayItemArray(items, matches);
    for (std::size_t i = 0; i < m_displayEntries.size() && i < matches.size() && replaced > 0; ++i) {
        if (!matches[i].replaced)
            continue;
        popuplens::CDisplayEntry& entry = *m_displayEntries[i];
        entry.name = matches[i].name;
        if (entry.itemRecordIndex >= 0 && static_cast<std::size_t>(entry.itemRecordIndex) < m_itemRecords.size()) {
            popuplens::CItemRecord& record = *m_itemRecords[static_cast<std::size_t>(entry.itemRecordIndex)];
            record.name = entry.name;
            DisconnectTypeObserver(record);
            ConnectTypeObserver(record, record.name);
        }
        --replaced;
    }
}

// Does nothing while an observer is connected. The type code is cleared, so the first type
// reported afterwards counts as a change in SetItemType. If the callback cannot be created the
// record stays without one.
void CDisplayDlgControl::ConnectTypeObserver(popuplens::CItemRecord& record, const std::u16string& name)
{
    if (record.typeCallback)
        return;
    record.variableTypeCode = 0;
    plat::CComPtr<ISDKObserverCallback> callback;
    if (FAILED(plat::CreateInstanceByName(valuelens::kStaticStatusCallbackProgId, ISDKObserverCallback::kIid,
                                          callback.OutVoid()))
        || !callback)
        return;
    record.typeCallback = callback;
    if (const auto registration = plat::QueryOptional<IStaticStatusCallback>(callback.Get()))
        registration->SetTypeWindow(Self(), record.recordIndex);
    record.typeItem.ConnectObserver(name, m_sdkManager.Get(), callback.Get(), GetStatus());
    record.typeItem.SelectRow(GetStatus());
}

void CDisplayDlgControl::DisconnectTypeObserver(popuplens::CItemRecord& record)
{
    // The callback is cleared before anything else, so a second call returns at once.
    const plat::CComPtr<ISDKObserverCallback> callback = std::exchange(record.typeCallback, nullptr);
    if (!callback)
        return;
    record.typeItem.DisableAllRows();
    record.typeItem.DisconnectObservers();
    if (const auto registration = plat::QueryOptional<IStaticStatusCallback>(callback.Get()))
        registration->SetTypeWindow(nullptr, 0);
}

// Out-of-range indexes and unchanged mapped codes do nothing; any change reinitializes the whole
// dialog with its stored identifiers, objects and window handles.
HRESULT CDisplayDlgControl::SetItemType(LONG type, LONG index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_itemRecords.size())
        return S_OK;
    popuplens::CItemRecord& record = *m_itemRecords[static_cast<std::size_t>(index)];
    const LONG mapped = MappedTypeCode(type);
    if (mapped == record.variableTypeCode)
        return S_OK;
    record.variableTypeCode = mapped;
    Initialize(plat::CBstr(m_moduleId).Get(), plat::CBstr(m_menuId).Get(), plat::CBstr(m_displayId).Get(),
               m_model.Get(), m_sdkManager.Get(), m_ddProcessing.Get(), MenuObject(),
               static_cast<LONG>(reinterpret_cast<std::intptr_t>(m_cmdWindow)),
               static_cast<LONG>(reinterpret_cast<std::intptr_t>(m_progressWindow)), GetStatus(), m_displayType);
    return S_OK;
}
