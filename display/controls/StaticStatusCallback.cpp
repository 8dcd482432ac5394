/*
 * Holds one target per kind of receiver and forwards each observer value along the route set by
 * the last registration call; Update switches on that route and ignores the callback id. A target
 * that is not set makes its route do nothing and return S_OK, as does any Update before the first
 * registration (kNoRoute). Handling and validity values are converted to a number and format and
 * label-reference values to text. The type route accepts only a VT_I4 as it is. Ranges,
 * enumerations, menu items and transparent values are passed on as copies, and the raw route
 * passes the value untouched.
 */
#include "display/controls/StaticStatusCallback.h"

#include "platform/com/ClassFactory.h"
#include "platform/com/Variant.h"

namespace valuelens {

namespace {

// A copy of the value in type `vt`; one that does not convert stays as received.
plat::CVariant ConvertedCopy(const VARIANT& value, VARTYPE vt)
{
    plat::CVariant copy(value);
    if (copy.vt != vt)
        copy.ChangeType(vt);
    return copy;
}

// The text of a converted copy; null (an empty text) when it has none.
BSTR TextOf(const plat::CVariant& copy)
{
    return copy.vt == VT_BSTR ? copy.bstrVal : nullptr;
}

} // namespace

plat::SClassEntry CStaticStatusCallback::ClassEntry()
{
    return CallbackClassEntry(CLSID_StaticStatusCallback, kStaticStatusCallbackProgId,
                              &plat::CreateInstanceOf<CStaticStatusCallback>);
}

HRESULT CStaticStatusCallback::SetStatusWindow(IUnknown* control)
{
    return Register(m_display, control, kStatus);
}

HRESULT CStaticStatusCallback::SetRangesWindow(IUnknown* control)
{
    return Register(m_range, control, kRanges);
}

HRESULT CStaticStatusCallback::SetHandlingWindow(IUnknown* control, BSTR variableId)
{
    // Only the handling route sends this id; SetValidityWindow overwrites it as well.
    m_variableId = plat::CBstr(plat::BstrView(variableId));
    return Register(m_container, control, kHandling);
}

HRESULT CStaticStatusCallback::SetEnumWindow(IUnknown* control)
{
    return Register(m_attributes, control, kEnumeration);
}

HRESULT CStaticStatusCallback::SetExtEnumWindow(IUnknown* control)
{
    return Register(m_attributes, control, kExtEnumeration);
}

HRESULT CStaticStatusCallback::SetFormatWindow(IUnknown* control)
{
    return Register(m_display, control, kFormat);
}

HRESULT CStaticStatusCallback::SetLabelRefWindow(IUnknown* control)
{
    return Register(m_display, control, kLabelRef);
}

HRESULT CStaticStatusCallback::SetMenuItemsExtWindow(IUnknown* control)
{
    return Register(m_container, control, kMenuItemsExt);
}

HRESULT CStaticStatusCallback::SetTypeWindow(IUnknown* control, LONG index)
{
    // m_index is shared by the type, transparent and raw routes, and each of their registrations
    // overwrites it.
    m_index = index;
    return Register(m_container, control, kType);
}

HRESULT CStaticStatusCallback::SetValidityWindow(IUnknown* control, BSTR variableId)
{
    m_variableId = plat::CBstr(plat::BstrView(variableId));
    return Register(m_display, control, kValidity);
}

HRESULT CStaticStatusCallback::SetTransparentObserverWindow(IUnknown* control, LONG callbackId)
{
    m_index = callbackId;
    return Register(m_display, control, kTransparent);
}

HRESULT CStaticStatusCallback::SetRawObserverWindow(IUnknown* control, LONG callbackId)
{
    m_index = callbackId;
    return Register(m_raw, control, kRaw);
}

HRESULT CStaticStatusCallback::Update(LONG, VARIANT value)
{
    switch (m_route) {
    case kStatus: {
        if (!m_display)
            return S_OK;
        LONG mode = 0;
        // The status is passed on only while the display's state-icon mode is 0; with any other
        // mode the value is dropped and S_OK is returned.
        m_display->GetStateIconMode(&mode);
        return mode == 0 ? m_display->SetStatus(value) : S_OK;
    }
    case kRanges:
        return m_range ? m_range->SetRanges(plat::CVariant(value)) : S_OK;
    case kHandling:
        return m_container ? m_container->SetHandling(m_variableId.Get(), ConvertedCopy(value, VT_I4)) : S_OK;
    case kEnumeration:
        return m_attributes ? m_attributes->SetEnumeration(plat::CVariant(value)) : S_OK;
    case kExtEnumeration:
        return m_attributes ? m_attributes->SetExtEnumeration(plat::CVariant(value)) : S_OK;
    case kFormat:
        // The converted copy is a temporary that lives to the end of this statement, so the BSTR
        // that TextOf takes from it stays valid through SetFormat. A value with no text form
        // arrives as a null, empty text.
        return m_display ? m_display->SetFormat(TextOf(ConvertedCopy(value, VT_BSTR))) : S_OK;
    case kLabelRef:
        return m_display ? m_display->SetLabelRef(TextOf(ConvertedCopy(value, VT_BSTR))) : S_OK;
    case kMenuItemsExt:
        return m_container ? m_container->SetMenuItemsExt(plat::CVariant(value)) : S_OK;
    case kType:
        // A value that is not VT_I4 is not converted and sends item type 0; for example, a VT_I2
        // of 3 sends 0.
        return m_container ? m_container->SetItemType(value.vt == VT_I4 ? value.lVal : 0, m_index) : S_OK;
    case kValidity:
        return m_display ? ForwardValidity(value) : S_OK;
    case kTransparent:
        return m_display ? m_display->TransparentUpdate(m_index, plat::CVariant(value)) : S_OK;
    case kRaw:
        // The raw receiver gets the value itself, not a copy, with its registration's index as the
        // callback id.
        return m_raw ? m_raw->Update(m_index, value) : S_OK;
    case kNoRoute:
        break;
    }
    return S_OK;
}

// Only a changed validity reaches the display; a value without a number
// form is no validity and is dropped.
HRESULT CStaticStatusCallback::ForwardValidity(const VARIANT& value)
{
    const plat::CVariant number = ConvertedCopy(value, VT_I4);
    // A value that does not convert leaves the pending flag and the last validity unchanged.
    if (number.vt != VT_I4)
        return S_OK;
    // The first number always passes because m_validityPending starts true; after that only
    // changes pass, so 1, 1, 0 forwards 1 and then 0.
    if (!m_validityPending && number.lVal == m_lastValidity)
        return S_OK;
    m_validityPending = false;
    m_lastValidity = number.lVal;
    return m_display->SetValidity(m_lastValidity);
}

} // namespace valuelens
