/*
 * Test double for a page's owner. Every dispatch and owner method returns E_NOTIMPL except
 * get_IsOnline, which reports the flag fixed when the double was built.
 */
#pragma once
// CPageOwnerDouble: the standard page as the row fill and the page
// builders see their owner (IGUICtrl): it answers only whether the device
// is online.
#include "core/com/GUIInterfaces.h"
#include "platform/com/ComObject.h"

class CPageOwnerDouble final : public plat::CComObject<plat::CPlainRefCount, IGUICtrl> {
public:
    // The online state cannot change after construction; the stack fixture builds its owner with
    // true.
    explicit CPageOwnerDouble(bool online) : m_online(online) { }

    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
    HRESULT SetStartMenu(i_enumDDAccessType, BSTR) override { return E_NOTIMPL; }
    HRESULT get_Title(BSTR*) override { return E_NOTIMPL; }
    HRESULT put_Title(BSTR) override { return E_NOTIMPL; }
    HRESULT CollectRefreshData(ICDDDefinitionSet*) override { return E_NOTIMPL; }
    HRESULT get_ActionType(enumGuiActions*) override { return E_NOTIMPL; }
    HRESULT put_ActionType(enumGuiActions) override { return E_NOTIMPL; }
    // Writes through result without checking it, so the caller must pass a valid pointer.
    HRESULT get_IsOnline(VARIANT_BOOL* result) override
    {
        *result = m_online ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }

private:
    bool m_online;
};
