/*
 * Implements the scene DTM's faces over state set by the scene or test: the context, session and
 * container it hands back, whether downloads are accepted, and the faces withheld. Interface
 * lookup goes through FindInterface, so a withheld face fails before its own branch; downloads and
 * compare releases are recorded for later checks. The scene user answers every message with
 * success.
 */
#include "panels/pages/demo/SceneDtm.h"

#include "platform/com/Bstr.h"

#include <algorithm>

namespace hostpanels::demo {

const plat::CDispatchTable& CSceneDtm::DispatchTable()
{
    return joinery::DispatchTableOf<CSceneDtm, IDtm>();
}

void* CSceneDtm::FindInterface(REFIID iid)
{
    // Checked first, so a withheld face fails even though this class implements it.
    if (std::find(m_withheld.begin(), m_withheld.end(), iid) != m_withheld.end())
        return nullptr;
    if (iid == IContextProvider::kIid)
        return static_cast<IContextProvider*>(this);
    if (iid == IDtmOnlineParameter::kIid)
        return static_cast<IDtmOnlineParameter*>(this);
    if (iid == IDtmDiagnosis::kIid)
        return static_cast<IDtmDiagnosis*>(this);
    if (iid == IFdtModelProvider::kIid)
        return static_cast<IFdtModelProvider*>(this);
    if (iid == _clsFDT12BusinessObject::kIid)
        return static_cast<_clsFDT12BusinessObject*>(this);
    // Ids not listed here, IDtm among them, go to the base lookup.
    return CObject::FindInterface(iid);
}

HRESULT CSceneDtm::get_ContextObject(IDDContext** result)
{
    return result ? m_context.CopyTo(result) : E_POINTER;
}

HRESULT CSceneDtm::DownloadRequest(BSTR invokeId, BSTR parameterPath, VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    // Recorded as "invoke id|parameter path" even when the download is refused.
    m_downloads.push_back(std::u16string(plat::BstrView(invokeId)) + u"|" + std::u16string(plat::BstrView(parameterPath)));
    *result = m_acceptDownloads ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CSceneDtm::ReleaseCompare(VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    // Every call counts and succeeds; nothing is released here.
    ++m_compareReleases;
    *result = VARIANT_TRUE;
    return S_OK;
}

HRESULT CSceneDtm::get_systemTag(BSTR* result)
{
    if (!result)
        return E_POINTER;
    *result = plat::AllocBstr(u"PT-101");
    return S_OK;
}

HRESULT CSceneDtm::get_ParentContainer(IFdtContainer** result)
{
    return result ? m_container.CopyTo(result) : E_POINTER;
}

HRESULT CSceneDtm::get_ParentComm(IFdtCommunication** result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    return S_OK;
}

HRESULT CSceneDtm::get_SchemaPath(BSTR* result)
{
    if (!result)
        return E_POINTER;
    *result = plat::AllocBstr(u"");
    return S_OK;
}

HRESULT CSceneDtm::get_PrivateDialogsEnabled(VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_TRUE;
    return S_OK;
}

HRESULT CSceneDtm::get_DiagnosisComponent(IDispatch** result)
{
    return result ? m_session.CopyTo(result) : E_POINTER;
}

const plat::CDispatchTable& CSceneUser::DispatchTable()
{
    return joinery::DispatchTableOf<CSceneUser, IDDGUI>();
}

HRESULT CSceneUser::ShowUserMessage(i_enumDDMessageIcons, BSTR, BSTR, ICDDVariable*, BSTR, LONG,
                                    i_enumDDBuiltinResponses* result)
{
    if (!result)
        return E_POINTER;
    *result = i_BI_SUCCESS;
    return S_OK;
}

} // namespace hostpanels::demo
