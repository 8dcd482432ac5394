// A whole download and a whole upload of the generated device through the
// host's job engine. The download's start step copies the data set into the
// online store and flags the download menu's 4,000 writable variables, then
// the write step starts one write transaction per pump pass and the end
// step reports. The upload's start step prepares the upload menu's 5,000
// variables, the read step starts one read transaction per pump pass, and
// the end step scans the menu and copies the online data set into the
// offline one. The core's main communication object is a channel that ends
// every transaction at once, as the communication wrapper ends it for the
// core (the end, then the Stopped signal), so the figures are the software
// cost of the job and the core without the host's DP-V1 road or any bus time.
//   BM_DownloadGenerated  time per download; "items" counts the writes, so
//                         items_per_second gives the time per item.
//   BM_UploadGenerated    time per upload; "items" counts the reads.
// The pump is driven directly (ProcessJobs, then the loop until idle), not
// by the engine's 1000 ms timer. A job that does not end successfully ends
// the run with an error.
#include "bench/GeneratedLibrary.h"
#include "core/com/Context.h"
#include "core/com/ObjectShells.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/processing/ProcessingModel.h"
#include "host/comm/DDCommWrapper.h"
#include "host/jobs/AsnycDataHandler.h"
#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"
#include "platform/joinery/InterfaceDispatch.h"
#include "platform/loop/EventLoop.h"
#include "platform/outside/asynchronizer/AsynchronizerRegistration.h"
#include "testsupport/RecordingFrame.h"
#include "testsupport/RecordingModelProvider.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

namespace {

// The core's main communication object: online, and every transaction it
// takes is ended for the core before the call returns.
class CAnsweringChannel final
    : public plat::CDispatchObject<CAnsweringChannel, plat::CPlainRefCount, dtm::CInterfaceShell<IDDCommunication>> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CAnsweringChannel, IDDCommunication>();
    }

    HRESULT Initialize(IDDCommunicationCallBack* callBack) override
    {
        m_callBack = callBack;
        return S_OK;
    }
    HRESULT QueryDisconnect(VARIANT_BOOL* result) override
    {
        *result = VARIANT_TRUE;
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
    HRESULT AsyncExecuteTransaction(i_enumDDAccessType access, ICDDTransactionDef* transaction,
                                    VARIANT_BOOL* result) override
    {
        ++m_transactions;
        i_enumDDBuiltinResponses ended = i_BI_SUCCESS;
        m_callBack->AsyncExecuteTransactionEnd(access, transaction, &ended);
        m_callBack->CommunicationSignal(i_kvxSStopped, transaction);
        *result = VARIANT_TRUE;
        return S_OK;
    }

    std::size_t Transactions() const { return m_transactions; }

private:
    plat::CComPtr<IDDCommunicationCallBack> m_callBack;
    std::size_t m_transactions = 0;
};

// The business object as the jobs ask it: the data-set lock is always
// granted, the data set is transient.
class CBenchJobsBusinessObject final : public plat::CComObject<plat::CPlainRefCount, IJobsBusinessObject> {
public:
    i_enumFDTDTMState GetFdtDtmState() override { return i_enFDTOnline; }
    void SetFdtDtmState(i_enumFDTDTMState) override {}
    bool BeginOnlineAction(const std::u16string&, std::int32_t) override { return true; }
    void EndOnlineAction(const std::u16string&, std::int32_t, bool succeeded) override { m_succeeded = succeeded; }
    CKeyedList<std::u16string>& GetOpenPanels() override { return m_panels; }
    void ReleaseFrameReferences() override {}
    std::int32_t GetStorageState() override { return 0; }
    void SetStorageState(std::int32_t) override {}

    bool Succeeded() const { return m_succeeded; }

private:
    CKeyedList<std::u16string> m_panels;
    bool m_succeeded = false;
};

void Check(HRESULT result)
{
    if (FAILED(result))
        throw std::runtime_error("the job's set-up failed");
}

// The generated device's Context with the engine bound to it, connected.
class CJobInstance {
public:
    CJobInstance()
    {
        Check(m_context->Init(plat::CBstr(plat::Utf8ToUtf16(generated::kLibraryName)).Get()));
        Check(m_context->InitProcessingModel());
        Check(m_context->SetMainCommunicationObject(m_channel.Get()));
        plat::CComPtr<IDDCommunication> communication;
        Check(m_context->get_Communication(communication.Out()));
        Check(communication->put_CommunicationMode(i_kvxMCommunicate));
        PutOnlineState(DTMOnlineStateConnected);
        m_provider->SetSystemTag(u"BENCH");
        m_engine->SetBusinessObject(m_business.Get());
        m_engine->Connect(u"BENCH", m_provider.Get(), m_context.Get(), m_frame.Get());
    }
    ~CJobInstance()
    {
        m_engine->Disconnect();
        m_context->Disconnect();
        RunLoop();
    }

    // One job of the kind, the pump driven until it has ended; the
    // transactions it started.
    std::size_t Run(std::int32_t kind)
    {
        m_frame->Recorder().ClearCalls();
        const std::size_t before = m_channel->Transactions();
        const std::u16string invokeId = m_engine->StartJob(u"JOB", kind);
        while (m_engine->JobExists(invokeId)) {
            m_engine->ProcessJobs();
            RunLoop();
        }
        return m_channel->Transactions() - before;
    }

    bool Succeeded() const { return m_business->Succeeded(); }

private:
    static void RunLoop()
    {
        while (plat::CEventLoop::Current().PumpOnce() > 0) {
        }
    }

    void PutOnlineState(long value)
    {
        LONG_PTR address = 0;
        m_context->GetContextPtr(&address);
        ILibraryContext& core = *LiveLibraryContext(address);
        CProcessingModel& model = *dynamic_cast<CProcessingModel*>(core.getProcessingModel());
        for (i_enumDDAccessType access : {i_ddmaTOnline, i_ddmaTOffline}) {
            const std::unique_ptr<CDDDefinition> state = core.getDataStore(access)->GetDefinition("__KVX__DTMOnlineState");
            model.writeValueToStatus(access, *state, CDDCommonVariant(value));
        }
    }

    // Registered before the engine makes its asynchronizer.
    struct SRegisteredAsynchronizer {
        SRegisteredAsynchronizer()
        {
            std::string error;
            if (FAILED(plat::RegisterAsynchronizerModule(KVX_ASYNCHRONIZER_MODULE, error)))
                throw std::runtime_error(error);
        }
    } m_asynchronizer;
    plat::CComPtr<CAnsweringChannel> m_channel = plat::CreateComObject<CAnsweringChannel>();
    plat::CComPtr<CBenchJobsBusinessObject> m_business = plat::CreateComObject<CBenchJobsBusinessObject>();
    plat::CComPtr<CRecordingFrame> m_frame = plat::CreateComObject<CRecordingFrame>();
    plat::CComPtr<CRecordingModelProvider> m_provider = plat::CreateComObject<CRecordingModelProvider>();
    plat::CComPtr<CContext> m_context = plat::CreateComObject<CContext>();
    plat::CComPtr<CAsnycDataHandler> m_engine = CAsnycDataHandler::Create();
};

void RunJobs(benchmark::State& state, std::int32_t kind)
{
    CJobInstance instance;
    std::size_t items = 0;
    for (auto _ : state) {
        items = instance.Run(kind);
        if (!instance.Succeeded()) {
            state.SkipWithError("the job failed");
            return;
        }
    }
    state.counters["items"] = static_cast<double>(items);
    state.SetItemsProcessed(static_cast<std::int64_t>(items) * state.iterations());
}

void BM_DownloadGenerated(benchmark::State& state)
{
    RunJobs(state, JobKindDownload);
}
BENCHMARK(BM_DownloadGenerated)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UploadGenerated(benchmark::State& state)
{
    RunJobs(state, JobKindUpload);
}
BENCHMARK(BM_UploadGenerated)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
