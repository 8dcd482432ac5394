/*
 * Finds the description's menus by name. A standard-menu entry's text is cut before its first
 * bracket, and the name is resolved in the offline store. The processing model then gives the menu
 * for the requested access. Each core read goes through WrapperRead, so a failure surfaces as
 * EHostError, except in OfflineStandardMenuDefinition.
 */
#include "host/documents/MenuByName.h"

#include "host/documents/StdResources.h"
#include "host/documents/WrapperRead.h"

std::u16string StandardMenuName(IDDInformation* information, i_enumStandardMenu entry)
{
    return modStdResources_TextBeforeBracket(
        WrapperRead(information, &IDDInformation::get_StandardMenuEntry, entry).View());
}

plat::CComPtr<ICDDObject> GetMenuByName(IDDContext* context, i_enumDDAccessType access, std::u16string_view name)
{
    if (name.empty())
        return nullptr;
    // The name is always resolved in the offline status, whatever access the caller asks for.
    const plat::CComPtr<IDDStatus> status = WrapperRead(context, &IDDContext::get_Status, i_ddmaTOffline);
    const plat::CBstr ident(name);
    const plat::CComPtr<ICDDDefinition> definition = WrapperRead(status.Get(), &IDDStatus::get_Definition, ident.Get());
    const plat::CComPtr<ICDDObject> object = WrapperRead(status.Get(), &IDDStatus::ReadObject, definition.Get());
    if (!object)
        return nullptr;
    // The menu is chosen by the definition the read object carries, not by the one that was looked
    // up.
    const plat::CComPtr<ICDDDefinition> stored = WrapperRead(object.Get(), &ICDDObject::get_Definition);
    const plat::CComPtr<IDDProcessingModel> model = WrapperRead(context, &IDDContext::get_ProcessingModel);
    const plat::CComPtr<ICDDMenu> menu = WrapperRead(model.Get(), &IDDProcessingModel::get_Menu, access, stored.Get());
    // The menu is answered through its object interface.
    return menu.As<ICDDObject>();
}

plat::CComPtr<ICDDDefinition> OfflineStandardMenuDefinition(IDDContext* context, i_enumStandardMenu entry)
{
    const plat::CComPtr<IDDInformation> information = WrapperRead(context, &IDDContext::get_Information);
    const plat::CBstr name(StandardMenuName(information.Get(), entry));
    const plat::CComPtr<IDDStatus> status = WrapperRead(context, &IDDContext::get_Status, i_ddmaTOffline);
    // TryWrapperRead turns a failed lookup into an empty result instead of raising EHostError.
    return TryWrapperRead(status.Get(), &IDDStatus::get_Definition, name.Get()).value_or(nullptr);
}
