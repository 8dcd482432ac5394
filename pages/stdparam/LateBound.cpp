/*
 * Late-bound calls on widget objects, each a thin wrapper over plat::CallByName with the dispatch
 * flags that suit the call. Results that must be a text, number, window handle or object are
 * converted, and a failed conversion or a non-object result raises plat::EAutomationError.
 * PutObject tries a reference put first and falls back to a value put only when the member has
 * none. HasMember asks for the member's DISPID without invoking it.
 */
#include "pages/stdparam/LateBound.h"

#include "pages/PlotwidgetsError.h"
#include "platform/com/AutomationError.h"
#include "platform/com/CallByName.h"
#include "platform/com/ComErrors.h"

namespace stdparam {

namespace {

plat::CVariant Converted(plat::CVariant value, VARTYPE vt)
{
    // The converted value is a local copy; a failed conversion raises with the conversion's own
    // HRESULT.
    if (const HRESULT code = value.ChangeType(vt); FAILED(code))
        throw plat::EAutomationError(code, plotwidgets::kPlotwidgetsSource,
                                     u"A widget's value is not of the kind the page reads.");
    return value;
}

plat::CComPtr<IDispatch> ObjectOf(const plat::CVariant& value)
{
    plat::CComPtr<IDispatch> object = ObjectAs<IDispatch>(value);
    // Null and non-object results both raise type mismatch (13).
    if (!object)
        throw plat::EAutomationError(VbError(kVbTypeMismatch), plotwidgets::kPlotwidgetsSource, u"Type mismatch");
    return object;
}

} // namespace

plat::CVariant GetProperty(IDispatch& object, std::u16string_view name, std::vector<plat::CVariant> indexes)
{
    return plat::CallByName(object, name, std::move(indexes), DISPATCH_PROPERTYGET);
}

std::u16string GetText(IDispatch& object, std::u16string_view name)
{
    const plat::CVariant text = Converted(GetProperty(object, name), VT_BSTR);
    return std::u16string(plat::BstrView(text.bstrVal));
}

std::int32_t GetLong(IDispatch& object, std::u16string_view name)
{
    return Converted(GetProperty(object, name), VT_I4).lVal;
}

HWND WindowOf(IDispatch& control)
{
    // The value is read as 64 bits so a handle of full pointer width survives the conversion.
    return reinterpret_cast<HWND>(static_cast<INT_PTR>(Converted(GetProperty(control, u"hWnd"), VT_I8).llVal));
}

plat::CComPtr<IDispatch> GetObject(IDispatch& object, std::u16string_view name, std::vector<plat::CVariant> indexes)
{
    return ObjectOf(GetProperty(object, name, std::move(indexes)));
}

void PutProperty(IDispatch& object, std::u16string_view name, plat::CVariant value)
{
    plat::CallByName(object, name, {std::move(value)}, DISPATCH_PROPERTYPUT);
}

void PutIndexed(IDispatch& object, std::u16string_view name, plat::CVariant index, plat::CVariant value)
{
    plat::CallByName(object, name, {std::move(index), std::move(value)}, DISPATCH_PROPERTYPUT);
}

void PutObject(IDispatch& object, std::u16string_view name, IDispatch* value)
{
    try {
        plat::CallByName(object, name, {plat::CVariant(value)}, DISPATCH_PROPERTYPUTREF);
    } catch (const plat::EAutomationError& error) {
        // Only "member not found" selects the value put; any other failure of the reference put
        // propagates unchanged.
        if (error.Code() != DISP_E_MEMBERNOTFOUND)
            throw;
        PutProperty(object, name, plat::CVariant(value));
    }
}

plat::CVariant CallMethod(IDispatch& object, std::u16string_view name, std::vector<plat::CVariant> arguments)
{
    // Both flags are passed so the call succeeds whether the control exposes the member as a
    // method or as a property get with arguments.
    return plat::CallByName(object, name, std::move(arguments), DISPATCH_METHOD | DISPATCH_PROPERTYGET);
}

plat::CComPtr<IDispatch> CallForObject(IDispatch& object, std::u16string_view name,
                                       std::vector<plat::CVariant> arguments)
{
    return ObjectOf(CallMethod(object, name, std::move(arguments)));
}

void RaiseObjectNotSet()
{
    throw plat::EAutomationError(VbError(91), plotwidgets::kPlotwidgetsSource,
                                 u"Object variable or With block variable not set");
}

bool HasMember(IDispatch& object, std::u16string_view name)
{
    // GetIDsOfNames needs a writable name pointer, so the name is copied into a local string
    // first.
    std::u16string member(name);
    LPOLESTR names[] = {member.data()};
    DISPID id = DISPID_UNKNOWN;
    return SUCCEEDED(object.GetIDsOfNames(IID_NULL, names, 1, 0, &id));
}

} // namespace stdparam
