// A device compare of the compare page over the upload menu of the
// generated device of 1,000 variables: the old values copied aside and
// shown, then each variable read again from the device, taken into the
// data set and shown beside its old value. The core's main communication
// object ends every transaction at once, so the figure is the page's,
// the grid's and the core's cost without any bus time. The page lives in
// a real window with the widgets' rows, as the frame shows it; the DTM is
// the scenes' stand-in.
//   BM_DeviceCompare  time per compare; "rows" counts the rows, and
//                     "ms_per_row" is the time per row (goal: at most 2 ms).
#include "bench/GeneratedLibrary.h"
#include "core/com/Context.h"
#include "core/com/GUIInterfaces.h"
#include "core/com/ObjectShells.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/processing/ProcessingModel.h"
#include "panels/HostpanelsRegistration.h"
#include "panels/pages/CompareGrid.h"
#include "panels/pages/ComparePage.h"
#include "panels/pages/TipForm.h"
#include "panels/pages/demo/SceneDtm.h"
#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/PictureBox.h"
#include "platform/ui/host/TopLevelSite.h"
#include "widgets/FieldwidgetsRegistration.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>

namespace {

// The core's main communication object: online, and every transaction it
// takes ends before the call returns.
class CAnsweringChannel final
    : public plat::CDispatchObject<CAnsweringChannel, plat::CPlainRefCount, dtm::CInterfaceShell<IDDCommunication>> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CAnsweringChannel, IDDCommunication>();
    }

    HRESULT Initialize(IDDCommunicationCallBack*) override { return S_OK; }
    HRESULT QueryDisconnect(VARIANT_BOOL* result) override
    {
        *result = VARIANT_TRUE;
        return S_OK;
    }
    HRESULT Disconnect() override { return S_OK; }
    HRESULT put_CommunicationMode(i_enumCommunicationMode) override { return S_OK; }
    HRESULT IsOnline(VARIANT_BOOL* result) override
    {
        *result = VARIANT_TRUE;
        return S_OK;
    }
    HRESULT ExecuteTransaction(i_enumDDAccessType, ICDDTransactionDef**, VARIANT_BOOL* result) override
    {
        *result = VARIANT_TRUE;
        return S_OK;
    }
};

void Check(bool done)
{
    if (!done)
        throw std::runtime_error("the compare page's set-up failed");
}

// The generated device's Context online behind the answering channel, the
// scenes' user answering the page's question, and the page started on the
// stand-in DTM in a window.
class CComparePageInstance {
public:
    CComparePageInstance()
    {
        Check(m_context->Init(plat::CBstr(plat::Utf8ToUtf16(generated::kSmallLibraryName)).Get()) == S_OK);
        Check(m_context->InitProcessingModel() == S_OK);
        Check(m_context->SetMainCommunicationObject(m_channel.Get()) == S_OK);
        plat::CComPtr<IDDCommunication> communication;
        Check(m_context->get_Communication(communication.Out()) == S_OK);
        Check(communication->put_CommunicationMode(i_kvxMCommunicate) == S_OK);
        PutFdtStateOnline();
        plat::CComPtr<IDDGUI> dispatcher;
        Check(m_context->get_DDDTMGUI(dispatcher.Out()) == S_OK);
        Check(dispatcher->QueryInterface(IDDGUIManage::kIid, m_gui.OutVoid()) == S_OK);
        Check(m_gui->AdviseDirect(m_user.Get(), &m_adviseId) == S_OK);
        m_dtm->SetContext(m_context.Get());
        plat::CPictureBox::RegisterKind();
        Check(m_site.Create(plat::CPictureBox::kKind, 12000, 9000) == S_OK);
        m_site.Show();
        auto* container = dynamic_cast<plat::CPictureBox*>(m_site.Control());
        plat::CExtender* page = nullptr;
        Check(container->Controls().Add(ctrlCompare::kProgId, u"page", nullptr, &page) == S_OK);
        page->Move(0, 0, 12000, 9000);
        page->SetVisible(true);
        m_page = plat::ControlOf<ctrlCompare>(page);
        VARIANT_BOOL open = VARIANT_FALSE;
        Check(m_page && m_page->Init(plat::CBstr(u"3").Get(), plat::CBstr(u"").Get(), m_dtm.Get(), &open) == S_OK &&
              open);
    }
    ~CComparePageInstance()
    {
        frmTip::ReleaseForThisThread();
        m_site.Destroy();
        m_gui->UnAdviseDirect(m_adviseId);
        m_context->Disconnect();
    }

    // One device compare; the rows it shows.
    SHORT Compare()
    {
        m_page->CompareWithDevice();
        return m_page->Grid().Count();
    }

private:
    void PutFdtStateOnline()
    {
        LONG_PTR address = 0;
        Check(m_context->GetContextPtr(&address) == S_OK);
        ILibraryContext& core = *LiveLibraryContext(address);
        auto& model = dynamic_cast<CProcessingModel&>(*core.getProcessingModel());
        const std::unique_ptr<CDDDefinition> state = core.getDataStore(i_ddmaTOnline)->GetDefinition("__KVX__FDTDTMState");
        Check(static_cast<bool>(state));
        model.writeValueToStatus(i_ddmaTOnline, *state, CDDCommonVariant(static_cast<long>(i_enFDTOnline)));
    }

    CHostpanelsRegistration m_panels;
    CFieldwidgetsRegistration m_widgets;
    plat::CComPtr<CAnsweringChannel> m_channel = plat::CreateComObject<CAnsweringChannel>();
    plat::CComPtr<CContext> m_context = plat::CreateComObject<CContext>();
    plat::CComPtr<hostpanels::demo::CSceneDtm> m_dtm = plat::CreateComObject<hostpanels::demo::CSceneDtm>();
    plat::CComPtr<hostpanels::demo::CSceneUser> m_user = plat::CreateComObject<hostpanels::demo::CSceneUser>();
    plat::CComPtr<IDDGUIManage> m_gui;
    LONG m_adviseId = 0;
    plat::CTopLevelSite m_site;
    ctrlCompare* m_page = nullptr;
};

void BM_DeviceCompare(benchmark::State& state)
{
    CComparePageInstance instance;
    SHORT rows = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        rows = instance.Compare();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (rows == 0) {
        state.SkipWithError("the compare showed no rows");
        return;
    }
    state.counters["rows"] = rows;
    state.counters["ms_per_row"] = seconds * 1000.0 / static_cast<double>(state.iterations()) / rows;
}

BENCHMARK(BM_DeviceCompare)->Unit(benchmark::kMillisecond);

} // namespace
