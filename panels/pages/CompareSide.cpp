/*
 * Every menu walk goes through ForEachItem, which stops as soon as its visitor returns false, and
 * every item is filtered by TakesPart on its definition's kind and name. ComparedItems keeps each
 * item that passes, while FindVariableByName and Counterpart stop at their first match. Variables
 * are read from the context's offline status store by ReadOfflineObject; LookUpVariable rereads
 * through the processing model when that read has an undefined type. Counterpart is the only
 * member that catches EHostError, and only around its final read.
 */
#include "panels/pages/CompareSide.h"

#include "core/com/ProcessingModelInterfaces.h"
#include "host/documents/WrapperRead.h"

namespace hostpanels {

namespace {

constexpr char16_t kTagName[] = u"tag";
constexpr char16_t kDeviceStatusName[] = u"device_status";

// Non-variable definitions are rejected before the name is read. "tag" is out in both modes, and
// "device_status" passes only with WithDeviceStatus: for it, WithoutDeviceStatus gives false ||
// false, so false.
bool TakesPart(ICDDMenuItem* item, EComparedItems which)
{
    const plat::CComPtr<ICDDDefinition> definition = WrapperRead(item, &ICDDMenuItem::get_Definition);
    if (WrapperRead(definition.Get(), &ICDDDefinition::get_Kind) != i_ddoKVariableDef)
        return false;
    const plat::CBstr name = WrapperRead(definition.Get(), &ICDDDefinition::get_Name);
    if (name.View() == kTagName)
        return false;
    return which == EComparedItems::WithDeviceStatus || name.View() != kDeviceStatusName;
}

// The count is read once before the loop, and items are fetched by index 0..count-1; a visitor
// returning false ends the walk early.
template <typename Visit>
void ForEachItem(ICDDMenu* menu, Visit&& visit)
{
    const plat::CComPtr<ICDDMenuItemList> items = WrapperRead(menu, &ICDDMenu::get_MenuItems);
    const LONG count = WrapperRead(items.Get(), &ICDDMenuItemList::get_Count);
    for (LONG index = 0; index < count; ++index)
        if (!visit(WrapperRead(items.Get(), &ICDDMenuItemList::get_Item, index)))
            return;
}

} // namespace

std::vector<plat::CComPtr<ICDDMenuItem>> CCompareSide::ComparedItems(EComparedItems which) const
{
    std::vector<plat::CComPtr<ICDDMenuItem>> compared;
    // The item is taken by value so it can be moved into the result; returning true keeps the walk
    // going over every item.
    ForEachItem(m_menu.Get(), [&](plat::CComPtr<ICDDMenuItem> item) {
        if (TakesPart(item.Get(), which))
            compared.push_back(std::move(item));
        return true;
    });
    return compared;
}

plat::CComPtr<ICDDVariable> CCompareSide::ReadOfflineObject(ICDDDefinition* definition) const
{
    const plat::CComPtr<IDDStatus> store = WrapperRead(m_context.Get(), &IDDContext::get_Status, i_ddmaTOffline);
    const plat::CComPtr<ICDDObject> object = WrapperRead(store.Get(), &IDDStatus::ReadObject, definition);
    return WrapperRead(object.Get(), &ICDDObject::get_CastToVariable);
}

plat::CComPtr<ICDDVariable> CCompareSide::LookUpVariable(ICDDMenuItem* item) const
{
    const plat::CComPtr<ICDDDefinition> definition = WrapperRead(item, &ICDDMenuItem::get_Definition);
    plat::CComPtr<ICDDVariable> variable = ReadOfflineObject(definition.Get());
    const plat::CComPtr<ICDDType> type = WrapperRead(variable.Get(), &ICDDVariable::get_TypeInfo);
    // Any kind other than i_ddvTUndefined means the store already holds a typed variable, which is
    // returned as it stands.
    if (WrapperRead(type.Get(), &ICDDType::get_Kind) != i_ddvTUndefined)
        return variable;
    // The store has the variable without a type yet, so it is read again through the processing
    // model for the same definition.
    const plat::CComPtr<IDDProcessingModel> model = WrapperRead(m_context.Get(), &IDDContext::get_ProcessingModel);
    return WrapperRead(model.Get(), &IDDProcessingModel::ReadVariable, i_ddmaTOffline, definition.Get());
}

plat::CComPtr<ICDDVariable> CCompareSide::FindVariableByName(std::u16string_view name) const
{
    plat::CComPtr<ICDDVariable> found;
    ForEachItem(m_menu.Get(), [&](const plat::CComPtr<ICDDMenuItem>& item) {
        // WithDeviceStatus lets "device_status" itself be found by name. Each item that takes part
        // is looked up in turn until one matches, so a read that fails on an earlier item raises
        // before a later match is reached.
        if (!TakesPart(item.Get(), EComparedItems::WithDeviceStatus))
            return true;
        plat::CComPtr<ICDDVariable> variable = LookUpVariable(item.Get());
        if (NameOf(variable.Get()) != name)
            return true;
        found = std::move(variable);
        return false;
    });
    return found;
}

plat::CComPtr<ICDDVariable> CCompareSide::Counterpart(ICDDDefinition* definition) const
{
    plat::CComPtr<ICDDDefinition> equal;
    ForEachItem(m_menu.Get(), [&](const plat::CComPtr<ICDDMenuItem>& item) {
        plat::CComPtr<ICDDDefinition> candidate = WrapperRead(item.Get(), &ICDDMenuItem::get_Definition);
        // Only VARIANT_FALSE means "not equal"; any other result counts as a match and ends the
        // walk.
        if (WrapperRead(candidate.Get(), &ICDDDefinition::CompareToCDDDefinition, definition) == VARIANT_FALSE)
            return true;
        equal = std::move(candidate);
        return false;
    });
    if (!equal)
        return nullptr;
    // Only this read is guarded: errors raised while walking the menu still leave the member.
    try {
        return ReadOfflineObject(equal.Get());
    } catch (const EHostError&) {
        return nullptr;
    }
}

// The name compared by FindVariableByName is the definition's name, as read, with no case folding.
std::u16string CCompareSide::NameOf(ICDDVariable* variable)
{
    const plat::CComPtr<ICDDDefinition> definition = WrapperRead(variable, &ICDDVariable::get_Definition);
    return WrapperRead(definition.Get(), &ICDDDefinition::get_Name).Text();
}

} // namespace hostpanels
