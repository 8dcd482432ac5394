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
    AssignTarget(m_display, control);
    m_route = kStatus;
    return S_OK;
}

HRESULT CStaticStatusCallback::SetRangesWindow(IUnknown* control)
{
    AssignTarget(m_range, control);
    m_route = kRanges;
    return S_OK;
}

HRESULT CStaticStatusCallback::SetHandlingWindow(IUnknown* control, BSTR variableId)
{
    AssignTarget(m_container, control);
    m_variableId = plat::CBstr(plat::BstrView(variableId));
    m_route = kHandling;
    return S_OK;
}

HRESULT CStaticStatusCallback::SetEnumWindow(IUnknown* control)
{
    AssignTarget(m_attributes, control);
    m_route = kEnumeration;
    return S_OK;
}

HRESULT CStaticStatusCallback::SetExtEnumWindow(IUnknown* control)
{
    AssignTarget(m_attributes, control);
    m_route = kExtEnumeration;
    return S_OK;
}

HRESULT CStaticStatusCallback::SetFormatWindow(IUnknown* control)
{
    AssignTarget(m_display, control);
    m_route = kFormat;
    return S_OK;
}

HRESULT CStaticStatusCallback::SetLabelRefWindow(IUnknown* control)
{
    AssignTarget(m_display, control);
    m_route = kLabelRef;
    return S_OK;
}

HRESULT CStaticStatusCallback::SetMenuItemsExtWindow(IUnknown* control)
{
    AssignTarget(m_container, control);
    m_route = kMenuItemsExt;
    return S_OK;
}

HRESULT CStaticStatusCallback::SetTypeWindow(IUnknown* control, LONG index)
{
    AssignTarget(m_container, control);
    m_index = index;
    m_route = kType;
    return S_OK;
}

HRESULT CStaticStatusCallback::SetValidityWindow(IUnknown* control, BSTR variableId)
{
    AssignTarget(m_display, control);
    m_variableId = plat::CBstr(plat::BstrView(variableId));
    m_route = kValidity;
    return S_OK;
}

HRESULT CStaticStatusCallback::SetTransparentObserverWindow(IUnknown* control, LONG callbackId)
{
    AssignTarget(m_display, control);
    m_index = callbackId;
    m_route = kTransparent;
    return S_OK;
}

HRESULT CStaticStatusCallback::SetRawObserverWindow(IUnknown* control, LONG callbackId)
{
    AssignTarget(m_raw, control);
    m_index = callbackId;
    m_route = kRaw;
    return S_OK;
}

HRESULT CStaticStatusCallback::Update(LONG, VARIANT value)
{
    switch (m_route) {
    case kStatus: {
        if (!m_display)
            return S_OK;
        LONG mode = 0;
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
        return m_display ? m_display->SetFormat(TextOf(ConvertedCopy(value, VT_BSTR))) : S_OK;
    case kLabelRef:
        return m_display ? m_display->SetLabelRef(TextOf(ConvertedCopy(value, VT_BSTR))) : S_OK;
    case kMenuItemsExt:
        return m_container ? m_container->SetMenuItemsExt(plat::CVariant(value)) : S_OK;
    case kType:
        return m_container ? m_container->SetItemType(value.vt == VT_I4 ? value.lVal : 0, m_index) : S_OK;
    case kValidity:
        return m_display ? ForwardValidity(value) : S_OK;
    case kTransparent:
        return m_display ? m_display->TransparentUpdate(m_index, plat::CVariant(value)) : S_OK;
    case kRaw:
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
    if (number.vt != VT_I4)
        return S_OK;
    if (!m_validityPending && number.lVal == m_lastValidity)
        return S_OK;
    m_validityPending = false;
    m_lastValidity = number.lVal;
    return m_display->SetValidity(m_lastValidity);
}

} // namespace valuelens
