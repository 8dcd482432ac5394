// The panel container's cyclic refresh on the upload menu of 1,000, 5,000
// and 20,000 generated variables: one asynchronizer tick that starts the
// next read, choosing among all the waiting definitions (each object read
// from the Context's online store) the one with the oldest value. The tick
// runs on the GUI thread every 500 ms; target: within 20 ms at every size.
#include "bench/GeneratedDescription.h"
#include "core/com/Context.h"
#include "core/com/ObjectShells.h"
#include "panels/host/CyclicRefresh.h"
#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"
#include "platform/outside/asynchronizer/AsynchronizerRegistration.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Turns a failed HRESULT into a std::runtime_error carrying the given text. AsynchronizerTick
// catches it, so a set-up failure ends the case with an error instead of a figure.
void Check(HRESULT result, const char* what)
{
    if (FAILED(result))
        throw std::runtime_error(what);
}

// A device channel that is always online and ends every transaction it
// takes for the core before the call returns, the reply carrying nothing.
class COnlineChannel final
    : public plat::CDispatchObject<COnlineChannel, plat::CPlainRefCount, dtm::CInterfaceShell<IDDCommunication>> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<COnlineChannel, IDDCommunication>();
    }
    // The callback is kept so that AsyncExecuteTransaction can report each transaction's end on
    // it.
    HRESULT Initialize(IDDCommunicationCallBack* callBack) override
    {
        m_callBack = callBack;
        return S_OK;
    }
    HRESULT Disconnect() override
    {
        m_callBack.Reset();
        return S_OK;
    }
    HRESULT put_AddressDescription(ICDDNamedVariantSet*) override { return S_OK; }
    HRESULT put_CommunicationMode(i_enumCommunicationMode) override { return S_OK; }
    HRESULT IsOnline(VARIANT_BOOL* result) override
    {
        *result = VARIANT_TRUE;
        return S_OK;
    }
    // Ends the transaction synchronously: the core hears of success and then of the stopped
    // communication before this call returns, so no bus time enters the tick's figure.
    HRESULT AsyncExecuteTransaction(i_enumDDAccessType access, ICDDTransactionDef* transaction,
                                    VARIANT_BOOL* result) override
    {
        i_enumDDBuiltinResponses ended = i_BI_SUCCESS;
        m_callBack->AsyncExecuteTransactionEnd(access, transaction, &ended);
        m_callBack->CommunicationSignal(i_kvxSStopped, transaction);
        *result = VARIANT_TRUE;
        return S_OK;
    }

private:
    plat::CComPtr<IDDCommunicationCallBack> m_callBack;
};

// The container as the refresh sees it, bound to the Context, online, with
// the small bar.
class CBenchHost final : public ICyclicRefreshHost {
public:
    // The host only refers to the Context. In AsynchronizerTick the device is declared before the
    // host, so the Context outlives it.
    explicit CBenchHost(IDDContext& context) : m_context(context) {}
    IDDContext* RefreshContext() override { return &m_context; }
    // Every check the refresh makes answers ready, unlocked and not releasing, so a tick goes
    // straight to choosing a read; the notifications do nothing.
    bool IsContextReady() const override { return true; }
    bool IsGUILocked() override { return false; }
    i_enumBottomBarStyle RefreshBarStyle() override { return i_bbsSmall; }
    void LifeSignal(std::int32_t, bool) override {}
    void ShowOnlineState() override {}
    void CollectRefreshData(ICDDDefinitionSet&) override {}
    void SignalReadFinished() override {}
    bool IsReleasePending() override { return false; }
    void PrepareToReleaseAgain() override {}

private:
    IDDContext& m_context;
};

// The generated device's Context, online, and the definitions of its upload menu.
class CGeneratedDevice {
public:
    // Registers the asynchronizer module and starts the Context for the library
    // generated_<variables>, for example generated_1000. It then puts the answering channel behind
    // the Context in communicate mode, sets the FDT state online and collects the upload menu's
    // definitions. Every step goes through Check, so any failure throws.
    explicit CGeneratedDevice(std::int64_t variables)
    {
        std::string error;
        Check(plat::RegisterAsynchronizerModule(KVX_ASYNCHRONIZER_MODULE, error), "the asynchronizer");
        const std::string library = "generated_" + std::to_string(variables);
        Check(m_context->Init(plat::CBstr(plat::Utf8ToUtf16(library)).Get()), ("the Context cannot start " + library).c_str());
        Check(m_context->InitProcessingModel(), "the processing model");
        Check(m_context->SetMainCommunicationObject(plat::CreateComObject<COnlineChannel>().Get()), "the channel");
        plat::CComPtr<IDDCommunication> communication;
        Check(m_context->get_Communication(communication.Out()), "the communication");
        Check(communication->put_CommunicationMode(i_kvxMCommunicate), "communicate");
        PutFdtStateOnline();
        ReadUploadMenu();
    }
    ~CGeneratedDevice() { m_context->Disconnect(); }
    CGeneratedDevice(const CGeneratedDevice&) = delete;
    CGeneratedDevice& operator=(const CGeneratedDevice&) = delete;

    IDDContext& Context() { return *m_context; }
    const std::vector<plat::CComPtr<ICDDDefinition>>& Waiting() const { return m_waiting; }

private:
    // The host's FDT state "online", which lets the read pass to the channel.
    void PutFdtStateOnline()
    {
        // The variable of the online store's __KVX__FDTDTMState definition gets i_enFDTOnline as
        // an INT variant and is written back to the online store.
        plat::CComPtr<IDDStatus> online;
        Check(m_context->get_Status(i_ddmaTOnline, online.Out()), "the online store");
        plat::CComPtr<ICDDDefinition> definition;
        Check(online->get_Definition(plat::CBstr(u"__KVX__FDTDTMState").Get(), definition.Out()), "the FDT state");
        plat::CComPtr<IDDProcessingModel> model;
        Check(m_context->get_ProcessingModel(model.Out()), "the model");
        plat::CComPtr<ICDDVariable> variable;
        Check(model->get_Variable(i_ddmaTOnline, definition.Get(), variable.Out()), "its variable");
        Check(variable->put_ValueAsVariant(plat::CVariant(static_cast<INT>(i_enFDTOnline))), "online");
        VARIANT_BOOL done = VARIANT_FALSE;
        // WriteObject takes an ICDDObject, so the variable is passed as one. Only the HRESULT is
        // checked, not the done flag.
        Check(online->WriteObject(plat::CComPtr<ICDDObject>(variable.Get()).Get(), &done), "written");
    }

    // Collects the definition of each upload-menu item into m_waiting, in menu order. The menu is
    // read from the offline store, and these definitions are what every cycle refills.
    void ReadUploadMenu()
    {
        plat::CComPtr<IDDStatus> offline;
        Check(m_context->get_Status(i_ddmaTOffline, offline.Out()), "the offline store");
        plat::CComPtr<ICDDDefinition> definition;
        Check(offline->get_Definition(plat::CBstr(plat::Utf8ToUtf16(generated::kUploadMenuName)).Get(), definition.Out()), "the menu");
        plat::CComPtr<IDDProcessingModel> model;
        Check(m_context->get_ProcessingModel(model.Out()), "the model");
        plat::CComPtr<ICDDMenu> menu;
        Check(model->get_Menu(i_ddmaTOffline, definition.Get(), menu.Out()), "the upload menu");
        plat::CComPtr<ICDDMenuItemList> items;
        Check(menu->get_MenuItems(items.Out()), "its items");
        LONG count = 0;
        Check(items->get_Count(&count), "the count");
        for (LONG index = 0; index < count; ++index) {
            plat::CComPtr<ICDDMenuItem> item;
            Check(items->get_Item(index, item.Out()), "an item");
            plat::CComPtr<ICDDDefinition> shown;
            Check(item->get_Definition(shown.Out()), "its definition");
            m_waiting.push_back(shown);
        }
    }

    plat::CComPtr<CContext> m_context = plat::CreateComObject<CContext>();
    std::vector<plat::CComPtr<ICDDDefinition>> m_waiting;
};

// A new cycle of every definition, none of them current, the asynchronizer free.
void Refill(CCyclicRefresh& refresh, CGeneratedDevice& device)
{
    // Restarts the refresh on the Context, then marks each waiting definition unavailable in the
    // online store, so that none holds a current value, and inserts it into the refresh set.
    // OnReadFinished comes last and frees the asynchronizer so the next tick may start a read.
    plat::CComPtr<IDDStatus> online;
    Check(device.Context().get_Status(i_ddmaTOnline, online.Out()), "the online store");
    refresh.Start(device.Context());
    for (const plat::CComPtr<ICDDDefinition>& definition : device.Waiting()) {
        Check(online->SetVariableAvailable(definition.Get(), VARIANT_FALSE), "not current");
        Check(refresh.RefreshSet()->Insert(definition.Get()), "a definition");
    }
    refresh.OnReadFinished();
}

// Only the tick is timed, because the refill and the count run with timing paused. Each iteration
// therefore measures one choice of the oldest value among all waiting definitions, plus the start
// of its read.
void AsynchronizerTick(benchmark::State& state)
{
    try {
        CGeneratedDevice device(state.range(0));
        CBenchHost host(device.Context());
        CCyclicRefresh refresh(host);
        LONG waiting = 0;
        std::int64_t started = 0;
        for (auto _ : state) {
            state.PauseTiming();
            Refill(refresh, device);
            Check(refresh.RefreshSet()->get_Count(&waiting), "the count");
            state.ResumeTiming();
            refresh.OnAsynchronizerTick();
            // reads_started counts the ticks that left a read pending. A value below the iteration
            // count means some ticks started nothing.
            if (refresh.PendingRead())
                ++started;
        }
        // waiting is the size of the set from the last refill, taken before its tick.
        state.counters["waiting"] = static_cast<double>(waiting);
        state.counters["reads_started"] = static_cast<double>(started);
        refresh.Stop();
    } catch (const std::exception& error) {
        // A failure in set-up or in a refill lands here and is reported as the case's error.
        state.SkipWithError(error.what());
    }
}
BENCHMARK(AsynchronizerTick)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
