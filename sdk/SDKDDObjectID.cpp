/*
 * Holds an access type and an id that callers set and read back with no checks.
 * CreateSDKDDObjectID fills both right after creation and hands the object out through its
 * interface pointer.
 */
#include "sdk/SDKDDObjectID.h"

const plat::CDispatchTable& SDKDDObjectID::DispatchTable()
{
    return joinery::DispatchTableOf<SDKDDObjectID, ISDKDDObjectID>();
}

HRESULT SDKDDObjectID::put_AccessType(LONG accessType)
{
    m_accessType = accessType;
    return S_OK;
}

HRESULT SDKDDObjectID::get_AccessType(LONG* accessType)
{
    if (!accessType)
        return E_POINTER;
    *accessType = m_accessType;
    return S_OK;
}

HRESULT SDKDDObjectID::put_ID(LONG id)
{
    m_id = id;
    return S_OK;
}

HRESULT SDKDDObjectID::get_ID(LONG* id)
{
    if (!id)
        return E_POINTER;
    *id = m_id;
    return S_OK;
}

plat::CComPtr<ISDKDDObjectID> CreateSDKDDObjectID(LONG accessType, LONG id)
{
    plat::CComPtr<SDKDDObjectID> identity = plat::CreateComObject<SDKDDObjectID>();
    // Null when creation failed, before any setter is called.
    if (!identity)
        return nullptr;
    identity->put_AccessType(accessType);
    identity->put_ID(id);
    return plat::CComPtr<ISDKDDObjectID>(identity.Get());
}
