/*
 * Answers modules' questions about the bound device description. The plain facts are read through
 * an information object fetched from the context on each call, and the DTM's description and
 * system tag go to the manager. Unbind cuts both paths, so later calls still succeed without
 * touching the output.
 */
#include "sdk/SDKDDInformation.h"

#include "core/com/InformationInterfaces.h"
#include "sdk/SDKManager.h"

const plat::CDispatchTable& CSDKDDInformation::DispatchTable()
{
    return joinery::DispatchTableOf<CSDKDDInformation, ISDKDDInformation2>();
}

HRESULT CSDKDDInformation::get_SetContext(IDDContext* context, CSDKManager* manager)
{
    m_context = context;
    m_manager = manager;
    return S_OK;
}

void CSDKDDInformation::Unbind()
{
    m_context = nullptr;
    m_manager = nullptr;
}

plat::CComPtr<IDDInformation> CSDKDDInformation::Information() const
{
    plat::CComPtr<IDDInformation> information;
    // A failed fetch resets the pointer, so callers see null rather than whatever the failed call
    // may have left behind.
    if (m_context && FAILED(m_context->get_Information(information.Out())))
        information.Reset();
    return information;
}

template <typename T>
HRESULT CSDKDDInformation::FromInformation(T* result, HRESULT (IDDInformation::*read)(T*)) const
{
    if (!result)
        return E_POINTER;
    const plat::CComPtr<IDDInformation> information = Information();
    // Without a context or an information object, the output stays as the caller passed it and the
    // answer is still S_OK. Otherwise the member pointer `read` calls the matching getter, for
    // example IDDInformation::get_DeviceID for get_DeviceID.
    return information ? ((*information).*read)(result) : S_OK;
}

HRESULT CSDKDDInformation::get_LanguageIdentifier(BSTR* language)
{
    if (!language)
        return E_POINTER;
    return m_context ? m_context->get_LanguageIdentifier(language) : S_OK;
}

HRESULT CSDKDDInformation::get_ManufacturerID(LONG* id)
{
    return FromInformation(id, &IDDInformation::get_ManufacturerID);
}

HRESULT CSDKDDInformation::get_DeviceID(LONG* id)
{
    return FromInformation(id, &IDDInformation::get_DeviceID);
}

HRESULT CSDKDDInformation::get_DeviceVersion(LONG* version)
{
    return FromInformation(version, &IDDInformation::get_DeviceVersion);
}

HRESULT CSDKDDInformation::get_DDLVersion(BSTR* version)
{
    return FromInformation(version, &IDDInformation::get_DDLVersion);
}

HRESULT CSDKDDInformation::get_CompilationTime(BSTR* time)
{
    return FromInformation(time, &IDDInformation::get_CompilationTime);
}

HRESULT CSDKDDInformation::get_DataPath(BSTR* path)
{
    return FromInformation(path, &IDDInformation::get_DataPath);
}

HRESULT CSDKDDInformation::get_DtmDescription(BSTR* description)
{
    if (!description)
        return E_POINTER;
    // The description is asked only while the context yields an information object; the system tag
    // below needs only the manager.
    if (m_manager && Information())
        m_manager->DtmDescription(description);
    return S_OK;
}

HRESULT CSDKDDInformation::get_SystemTag(BSTR* tag)
{
    if (!tag)
        return E_POINTER;
    if (m_manager)
        m_manager->GetSystemTag(tag);
    return S_OK;
}

plat::CComPtr<CSDKDDInformation> CreateSDKDDInformation()
{
    return plat::CreateComObject<CSDKDDInformation>();
}
