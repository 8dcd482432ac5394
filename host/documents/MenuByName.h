#pragma once
// Menus of the device description by name, as the business object finds
// them for its documents (compare, verify, documentation). A standard-menu
// entry of the device information names its menu by the text before its
// first "[" (a bracketed ProgID may follow the name).
//
// Failures of the core's objects reach the caller as EHostError, except
// where a function says it answers nothing.
#include "core/com/ContextInterfaces.h"
#include "platform/com/ComPtr.h"

#include <string>
#include <string_view>

// The menu name of a standard-menu entry; "" for an empty entry.
std::u16string StandardMenuName(IDDInformation* information, i_enumStandardMenu entry);

// The menu of that name in the given access, as an object; nothing for an
// empty name or when the offline store reads no object of that name. A name
// the offline store does not know raises EHostError.
plat::CComPtr<ICDDObject> GetMenuByName(IDDContext* context, i_enumDDAccessType access, std::u16string_view name);

// The offline store's definition of a standard-menu entry's menu; nothing
// when the store has no definition of that name.
plat::CComPtr<ICDDDefinition> OfflineStandardMenuDefinition(IDDContext* context, i_enumStandardMenu entry);
