#pragma once
// CSceneDtm: a stand-in for the DTM business object as the compare page
// sees it, for the page's scene and tests. It hands out the core context
// it was given (IContextProvider), the compare session set on it
// (DiagnosisComponent), the frame's container (IFdtModelProvider), and
// counts what the page asks of it: downloads (answered as set, True at
// first) and the release of the compare session. IDtm itself answers
// E_NOTIMPL (CDtmStandIn). Each face but IDtm can be withheld, as on a DTM
// that lacks it. Beside it, the scenes' user (CSceneUser).
#include "core/com/HostInterfaces.h"
#include "core/com/ObjectShells.h"
#include "host/dtm/FDT12BusinessObject.h"
#include "hostkit/HostkitLib.h"
#include "panels/pages/demo/DtmStandIn.h"
#include "platform/fdt/DtmDiagnosis.h"
#include "platform/fdt/DtmOnlineParameter.h"
#include "platform/joinery/SecondDispatch.h"

#include <string>
#include <vector>

namespace hostpanels::demo {

class CSceneDtm final : public plat::CDispatchObject<CSceneDtm, plat::CPlainRefCount, CDtmStandIn>,
                        public joinery::CSecondDispatch<CSceneDtm, IContextProvider>,
                        public joinery::CSecondDispatch<CSceneDtm, IDtmOnlineParameter>,
                        public joinery::CSecondDispatch<CSceneDtm, IDtmDiagnosis>,
                        public joinery::CSecondDispatch<CSceneDtm, IFdtModelProvider>,
                        public joinery::CSecondDispatch<CSceneDtm, _clsFDT12BusinessObject> {
    using CObject = plat::CDispatchObject<CSceneDtm, plat::CPlainRefCount, CDtmStandIn>;

public:
    static const plat::CDispatchTable& DispatchTable();

    HRESULT QueryInterface(REFIID iid, void** object) override { return CObject::QueryInterface(iid, object); }
    ULONG AddRef() override { return CObject::AddRef(); }
    ULONG Release() override { return CObject::Release(); }

    void SetContext(IDDContext* context) { m_context = context; }
    void SetSession(IDispatch* session) { m_session = session; }
    void SetContainer(IFdtContainer* container) { m_container = container; }
    void AnswerDownloads(bool accepted) { m_acceptDownloads = accepted; }
    // Queries for this face fail from now on.
    void Withhold(const IID& iid) { m_withheld.push_back(iid); }

    // The downloads asked for, as "invoke id|parameter path".
    const std::vector<std::u16string>& Downloads() const { return m_downloads; }
    int CompareReleases() const { return m_compareReleases; }

    // --- IContextProvider
    HRESULT get_ContextObject(IDDContext** result) override;

    // --- IDtmOnlineParameter
    HRESULT CancelAction(BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT DownloadRequest(BSTR invokeId, BSTR parameterPath, VARIANT_BOOL* result) override;
    HRESULT UploadRequest(BSTR, BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }

    // --- IDtmDiagnosis
    HRESULT Compare(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT InitCompare(BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT ReleaseCompare(VARIANT_BOOL* result) override;
    HRESULT Verify(VARIANT_BOOL*) override { return E_NOTIMPL; }

    // --- IFdtModelProvider
    HRESULT get_systemTag(BSTR* result) override;
    HRESULT get_ParentContainer(IFdtContainer** result) override;
    HRESULT get_ParentComm(IFdtCommunication** result) override;
    HRESULT get_SchemaPath(BSTR* result) override;
    HRESULT get_PrivateDialogsEnabled(VARIANT_BOOL* result) override;

    // --- _clsFDT12BusinessObject
    HRESULT IDtmChannel_GetChannelCollection(IChannelCollection**) override { return E_NOTIMPL; }
    HRESULT get_DiagnosisComponent(IDispatch** result) override;

private:
    void* FindInterface(REFIID iid) override;

    plat::CComPtr<IDDContext> m_context;
    plat::CComPtr<IDispatch> m_session;
    plat::CComPtr<IFdtContainer> m_container;
    bool m_acceptDownloads = true;
    std::vector<IID> m_withheld;
    std::vector<std::u16string> m_downloads;
    int m_compareReleases = 0;
};

// The user of the scenes, a direct GUI sink of the core that answers every
// user message with OK (the page's question with Yes).
class CSceneUser final : public plat::CDispatchObject<CSceneUser, plat::CPlainRefCount, dtm::CInterfaceShell<IDDGUI>> {
public:
    static const plat::CDispatchTable& DispatchTable();

    HRESULT ShowUserMessage(i_enumDDMessageIcons icon, BSTR title, BSTR prompt, ICDDVariable* inputVariable,
                            BSTR helpString, LONG delayTime, i_enumDDBuiltinResponses* result) override;
};

} // namespace hostpanels::demo
