#pragma once
// Calls of the page module on the widget library's controls and items (the
// page stack, its panels, their item collections, rows and tooltips): by
// member name through IDispatch, as code that holds them as Object calls
// them. The page makes the widgets by class name and links none of their
// code. A failing member raises plat::EAutomationError with the member's
// own code, source and description, which reaches the page member that
// started the work.
#include "platform/com/ComPtr.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Variant.h"
#include "platform/ui/WindowTypes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace stdparam {

plat::CVariant GetProperty(IDispatch& object, std::u16string_view name, std::vector<plat::CVariant> indexes = {});
std::u16string GetText(IDispatch& object, std::u16string_view name);
std::int32_t GetLong(IDispatch& object, std::u16string_view name);
// The window of a control, from its hWnd.
HWND WindowOf(IDispatch& control);
// The object a property answers (an item of a collection, a page of the
// stack); type mismatch (13) when it answers anything else.
plat::CComPtr<IDispatch> GetObject(IDispatch& object, std::u16string_view name,
                                   std::vector<plat::CVariant> indexes = {});

void PutProperty(IDispatch& object, std::u16string_view name, plat::CVariant value);
// An indexed property's put: name(index) = value.
void PutIndexed(IDispatch& object, std::u16string_view name, plat::CVariant index, plat::CVariant value);
// Set name = value: the property's reference put, or its value put where
// it has no reference put.
void PutObject(IDispatch& object, std::u16string_view name, IDispatch* value);

plat::CVariant CallMethod(IDispatch& object, std::u16string_view name, std::vector<plat::CVariant> arguments = {});
plat::CComPtr<IDispatch> CallForObject(IDispatch& object, std::u16string_view name,
                                       std::vector<plat::CVariant> arguments = {});

// Whether the object has a member of that name (the page tells a row from
// an action item by the row's state).
bool HasMember(IDispatch& object, std::u16string_view name);

// The object a value holds under interface I; null for any other value.
template <typename I>
plat::CComPtr<I> ObjectAs(const VARIANT& value)
{
    plat::CComPtr<I> object;
    if (value.vt == VT_DISPATCH && value.pdispVal)
        value.pdispVal->QueryInterface(I::kIid, object.OutVoid());
    else if (value.vt == VT_UNKNOWN && value.punkVal)
        value.punkVal->QueryInterface(I::kIid, object.OutVoid());
    return object;
}

// The object a reference holds; "Object variable or With block variable
// not set" (91) for none.
[[noreturn]] void RaiseObjectNotSet();
template <typename I>
I& Required(const plat::CComPtr<I>& object)
{
    if (!object)
        RaiseObjectNotSet();
    return *object;
}

} // namespace stdparam
