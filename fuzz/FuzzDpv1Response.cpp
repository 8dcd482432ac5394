// Any text as a DP-V1 response document; the input's first byte chooses the
// reader (its value modulo 6), the rest is the text:
//   4 ('R'), 3 ('W')  the response to a read or a write transaction of the
//            sample device's tag, through PostExecuteCommand and the core's
//            communication callback, whose frame codec decodes the bytes
//            read into the tag; the transaction's CommunicationResult is
//            always one a response can give: 0, -1, -2, -3, -4 or -6;
//   0 ('r'), 5 ('w')  an extension module's response, into the protocol
//            data of a read or a write (ResponseToProtocolData), which
//            always receives its response and error bytes;
//   1 ('C')  the communication wrapper's connect response, to the connect
//            request it has pending;
//   2 ('D')  the wrapper's disconnect response, to the disconnect request it
//            has pending after a connect.
// Each input is read by the one reader it chooses: a document parsed for
// readers it was not meant for would only cost time. Hostile text must
// give a result or an error, never a crash; the wrapper's online state
// always ends as one of its states. The devices are made once for the
// run; after every transaction input the sample device's data sets are
// put back as they were when fresh; the module readers and the connection
// road (a Context of its own) must leave them alone.
#include "core/automation/ObjectRegistry.h"
#include "core/automation/Wrappers.h"
#include "core/com/CommunicationAdaptor.h"
#include "core/com/Context.h"
#include "core/model/DDTransactionDef.h"
#include "core/processing/AttributeCalculation.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/DeviceLibraryFolders.h"
#include "core/processing/DeviceSession.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/processing/ProcessingModel.h"
#include "fuzz/DataSetSnapshot.h"
#include "fuzz/FuzzParseReports.h"
#include "host/comm/DDCommWrapper.h"
#include "host/comm/Dpv1Documents.h"
#include "host/comm/SDKCommServ.h"
#include "host/documents/HostError.h"
#include "host/documents/HostModule.h"
#include "host/documents/HostThreadValues.h"
#include "platform/base/Clock.h"
#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"
#include "platform/fdt/FdtCommunication.h"
#include "platform/joinery/testing/ScriptedCommClient.h"
#include "platform/loop/EventLoop.h"
#include "platform/outside/asynchronizer/AsynchronizerRegistration.h"
#include "platform/registry/Registry.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/RecordingMessageBox.h"
#include "platform/xml/XmlException.h"
#include "testsupport/CallBackHoldingCommunication.h"
#include "platform/xml/XdrSchema.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kFuzzSchemaNames[] = {"FDTDataTypesSchema.xml", "FDTProfibusDPV1CommunicationSchema.xml"};

fs::path NewFuzzFolder(const char* prefix)
{
    std::string pattern = (fs::temp_directory_path() / prefix).string() + "-XXXXXX";
    if (!mkdtemp(pattern.data()))
        std::abort();
    return pattern;
}

// The sample device loaded into a device session whose communication is
// the core's adaptor with the host's side attached; the schemas in a
// folder of their own; a fixed clock, parser reports taken before they are
// written (beside the host library, where the host puts them) and recorded
// message boxes, for the whole run.
class CFuzzDpv1Device {
public:
    CFuzzDpv1Device() : m_schemas(NewFuzzFolder("fuzz-dpv1-schemas"))
    {
        for (const char* name : kFuzzSchemaNames)
            std::ofstream(m_schemas / name) << plat::EmptyXdrSchemaText();
        SetHostSchemaPath(plat::Utf8ToUtf16(m_schemas.string()));
        plat::CMessageBoxService::Install(&m_boxes);
        setenv(kDeviceLibraryPathVariable, DEMO_DEVICE_FOLDER, 1);
        m_session.LoadDeviceLibrary("demo");
        m_session.SetFDTState(i_enFDTOnline);
        m_adaptor.SetMainCommunicationObject(m_host.Get());
        m_adaptor.SetCommunicationMode(i_kvxMCommunicate);
        m_tag = m_session.Online().GetDefinition("TAG_DESC");
        if (!m_tag || !m_host->callBack)
            std::abort();
        m_dataSets.emplace(m_session.Online(), m_session.Offline());
    }
    ~CFuzzDpv1Device()
    {
        plat::CMessageBoxService::Install(nullptr);
        std::error_code ignored;
        fs::remove_all(m_schemas, ignored);
    }

    void Reset()
    {
        m_dataSets->Restore();
        ForgetMessages();
    }

    // After an input given to a module reader or to the connection road
    // (which has a Context of its own): the data sets must be as they were;
    // the message boxes are forgotten.
    void EndForeignInput()
    {
        if (!m_dataSets->Untouched())
            std::abort();
        ForgetMessages();
    }

    void Respond(bool write, std::u16string_view response)
    {
        CProcessingModel& model = m_session.Model();
        const std::unique_ptr<CDDTransactionDef> transaction =
            write ? model.FindWriteCommand(i_ddmaTOnline, *m_tag, nullptr)
                  : model.FindReadCommand(i_ddmaTOnline, *m_tag, nullptr);
        if (!transaction)
            std::abort();
        {
            const plat::CComPtr<ICDDTransactionDef> wrapper = plat::CComPtr<ICDDTransactionDef>::Adopt(
                WrapCDDTransactionDef(transaction.get(), &m_wrappers, nullptr));
            try {
                CDpv1Documents::PostExecuteCommand(*wrapper, response, m_host->callBack.Get());
            } catch (const EHostError&) {
            } catch (const plat::CXmlException&) {
            }
        }
        switch (transaction->getCommunicationResult()) {
        case BI_SUCCESS:
        case BI_ERROR:
        case BI_ABORT:
        case BI_NO_DEVICE:
        case BI_COMM_ERR:
        case BI_RETRY:
            break;
        default:
            std::abort();
        }
        ForgetMessages();
    }

    // The text as the response to a module's read or write.
    void RespondToModule(bool write, const std::u16string& response)
    {
        clsFdtCommJob job;
        job.Initialize(jidTransactionResponse, u"FUZZ-1", plat::CBstr(response));
        const plat::CComPtr<joinery::CRecordingProtocolData> data =
            write ? joinery::CRecordingProtocolData::Write(1, 29, {0x01}) : joinery::CRecordingProtocolData::Read(1, 29);
        clsSDKCommServ::ResponseToProtocolData(*data, job);
        if (data->Puts() != std::vector<std::string>{"ResponseData", "ErrorData"} ||
            data->ResponseData().vt != (VT_ARRAY | VT_UI1) || data->ErrorData().vt != (VT_ARRAY | VT_UI1))
            std::abort();
    }

    void ForgetMessages() { m_boxes.Clear(); }

private:
    plat::CVirtualClock m_clock;
    plat::CScopedClock m_clockScope {m_clock};
    plat::CRegistryStore m_registry;
    plat::CScopedRegistry m_registryScope {m_registry};
    plat::CRecordingMessageBox m_boxes;
    CFuzzParseReports m_reports {plat::Utf16ToUtf8(CHostModule::Folder())};
    fs::path m_schemas;
    CObjectRegistry m_wrappers;
    CCommunicationAdaptor m_adaptor {&m_wrappers, false};
    CDeviceSession m_session {{.communication = &m_adaptor}, std::make_unique<CProcessingModel>(std::make_unique<CAttributeCalculation>())};
    plat::CComPtr<CCallBackHoldingCommunication> m_host = plat::CreateComObject<CCallBackHoldingCommunication>();
    std::unique_ptr<CDDDefinition> m_tag;
    std::optional<CDataSetSnapshot> m_dataSets;
};

// The frame's parent channel that takes every request and never answers:
// the wrapper's requests stay pending for the fuzzed responses.
class CFuzzSilentChannel final
    : public plat::CDispatchObject<CFuzzSilentChannel, plat::CPlainRefCount, IFdtCommunication> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        static const plat::CDispatchTable table(IFdtCommunication::kIid, u"IFdtCommunication", {});
        return table;
    }

    HRESULT Abort(BSTR) override { return S_OK; }
    HRESULT ConnectRequest(IFdtCommunicationEvents*, BSTR, BSTR, BSTR, VARIANT_BOOL* result) override
    {
        return Take(result);
    }
    HRESULT DisconnectRequest(BSTR, BSTR, VARIANT_BOOL* result) override { return Take(result); }
    HRESULT GetSupportedProtocols(BSTR* result) override
    {
        *result = plat::AllocBstr(u"");
        return S_OK;
    }
    HRESULT SequenceBegin(BSTR, VARIANT_BOOL* result) override { return Take(result); }
    HRESULT SequenceEnd(BSTR, VARIANT_BOOL* result) override { return Take(result); }
    HRESULT SequenceStart(BSTR, VARIANT_BOOL* result) override { return Take(result); }
    HRESULT TransactionRequest(BSTR, BSTR, VARIANT_BOOL* result) override { return Take(result); }

private:
    static HRESULT Take(VARIANT_BOOL* result)
    {
        if (result)
            *result = VARIANT_TRUE;
        return S_OK;
    }
};

constexpr LONG kOnlineStates[] = {
    DTMOnlineStateNoConnection,     DTMOnlineStateNotConnected,  DTMOnlineStateNoDevice,
    DTMOnlineStateWrongDevice,      DTMOnlineStatePrepareDisonnect, DTMOnlineStateDisconnecting,
    DTMOnlineStateConnecting,       DTMOnlineStateCheckConnection,  DTMOnlineStateConnected,
};

// What a connection road shows of its wrapper: the online state in both
// stores, the device check, the connection, the requests in progress and
// the proxy's jobs. Equal states answer the next response alike.
struct SRoadState {
    struct SRequest {
        std::u16string invokeId;
        std::int32_t kind;
        bool finished;
        bool abort;
        bool operator==(const SRequest&) const = default;
    };

    static SRoadState Of(const CDDCommWrapper& wrapper)
    {
        SRoadState state {
            .online = wrapper.GetOnlineState(i_ddmaTOnline),
            .offline = wrapper.GetOnlineState(i_ddmaTOffline),
            .check = wrapper.GetCheckConnectionState(),
            .reference = wrapper.getCommunicationReference(),
            .queuedResponses = wrapper.QueuedResponses(),
            .recovering = wrapper.get_InRecoverConnection(),
            .forced = wrapper.ForcedDisconnect(),
            .accepted = wrapper.IsDeviceAccepted(),
            .retries = wrapper.GetReconnectRetries(),
            .response = wrapper.GetConnectionResponse(),
            .directory = wrapper.DeviceManagement(),
        };
        for (const auto& entry : wrapper.RequestsInProgress())
            state.requests.push_back({entry.key, entry.value->Kind, entry.value->Finished, entry.value->Abort});
        if (const clsFDTComm* proxy = wrapper.Proxy()) {
            state.proxyJobs = proxy->Jobs().Count();
            state.suspendedJobs = proxy->SuspendedJobs().Count();
            state.pendingJob = static_cast<bool>(proxy->PendingJob());
        }
        return state;
    }
    bool operator==(const SRoadState&) const = default;

    LONG online;
    LONG offline;
    CheckConnectionState check;
    std::u16string reference;
    std::size_t queuedResponses;
    bool recovering;
    bool forced;
    bool accepted;
    std::int16_t retries;
    i_enumDDBuiltinResponses response;
    const PBDeviceManagement* directory;
    std::vector<SRequest> requests;
    std::size_t proxyJobs = 0;
    std::size_t suspendedJobs = 0;
    bool pendingJob = false;
};

// The sample device's Context with the host's communication wrapper as its
// main communication object (mode 3), on a channel that never answers, made
// once for the run (inside the sample device's clock, registry, schemas and
// message boxes); the connect and the disconnect road have one each. A
// connect input starts from a fresh channel attachment at NotConnected; a
// disconnect input from one that connected with a well-formed connect
// response, moved the device check to Connected itself and asked to
// disconnect. A response the wrapper does not take (one that does not
// read) leaves that road exactly as it was (checked): the next disconnect
// input answers the same request instead of connecting again.
class CFuzzConnectionRoad {
public:
    CFuzzConnectionRoad()
    {
        static const bool registered = [] {
            std::string error;
            return plat::RegisterAsynchronizerModule(KVX_ASYNCHRONIZER_MODULE, error) == S_OK;
        }();
        if (!registered)
            std::abort();
        m_context = plat::CreateComObject<CContext>();
        if (m_context->Init(plat::CBstr(u"demo").Get()) != S_OK || m_context->InitProcessingModel() != S_OK)
            std::abort();
        m_wrapper = CDDCommWrapper::Create();
        m_wrapper->SetContext(m_context.Get());
        plat::CComPtr<IDDCommunication> communication;
        if (m_context->SetMainCommunicationObject(m_wrapper.Get()) != S_OK ||
            m_context->get_Communication(communication.Out()) != S_OK ||
            communication->put_CommunicationMode(i_kvxMCommunicate) != S_OK)
            std::abort();
    }
    // The Context and the wrapper hold each other until the Context lets
    // its communication go.
    ~CFuzzConnectionRoad()
    {
        m_context->Disconnect();
        m_wrapper->putref_FDTCommunication(nullptr);
        RunLoop();
    }

    void RespondToConnect(std::u16string_view response)
    {
        Answer(&CDDCommWrapper::OnConnectResponse, StartConnecting(), response);
        CheckOnlineState();
    }

    void RespondToDisconnect(std::u16string_view response)
    {
        if (!m_disconnectPending)
            m_disconnectPending = StartDisconnecting();
        Answer(&CDDCommWrapper::OnDisconnectResponse, m_disconnectId, response);
        CheckOnlineState();
        if (SRoadState::Of(*m_wrapper) != *m_disconnectPending)
            m_disconnectPending.reset();
    }

private:
    using FResponse = HRESULT (CDDCommWrapper::*)(BSTR, BSTR);

    // Connected (the device check's directory read still pending), then the
    // disconnect request sent.
    SRoadState StartDisconnecting()
    {
        Answer(&CDDCommWrapper::OnConnectResponse, StartConnecting(),
               u"<FDT xmlns=\"x-schema:FDTProfibusDPV1CommunicationSchema.xml\">"
               u"<ConnectResponse communicationReference=\"0815\" errorCode=\"0\"/></FDT>");
        for (CheckConnectionState state : {ccsCheckInProgress, ccsChecked})
            m_wrapper->SetCheckConnectionState(state);
        if (!m_wrapper->ChangeOnlineState(DTMOnlineStateConnected))
            std::abort();
        VARIANT_BOOL sent = VARIANT_FALSE;
        if (m_wrapper->DisestablishConnection(&sent) != S_OK || sent == VARIANT_FALSE)
            std::abort();
        RunLoop();
        m_disconnectId = PendingInvokeId(CCommunicationObject::kDisconnectRequest);
        return SRoadState::Of(*m_wrapper);
    }

    // A fresh attachment (no reference, no request in progress) at
    // NotConnected, then Connecting: the connect request is pending.
    std::u16string StartConnecting()
    {
        if (m_wrapper->putref_FDTCommunication(nullptr) != S_OK ||
            m_wrapper->putref_FDTCommunication(m_channel.Get()) != S_OK)
            std::abort();
        PutOnlineState(DTMOnlineStateNotConnected);
        if (!m_wrapper->ChangeOnlineState(DTMOnlineStateConnecting))
            std::abort();
        RunLoop();
        return PendingInvokeId(CCommunicationObject::kConnectRequest);
    }

    std::u16string PendingInvokeId(std::int32_t kind) const
    {
        for (const auto& entry : m_wrapper->RequestsInProgress())
            if (entry.value->Kind == kind)
                return entry.value->InvokeID;
        std::abort();
    }

    void Answer(FResponse reader, const std::u16string& invokeId, std::u16string_view response)
    {
        const plat::CBstr id(invokeId);
        const plat::CBstr text{std::u16string(response)};
        (m_wrapper.Get()->*reader)(id.Get(), text.Get());
        RunLoop();
    }

    void PutOnlineState(LONG value)
    {
        LONG_PTR address = 0;
        m_context->GetContextPtr(&address);
        ILibraryContext& core = *LiveLibraryContext(address);
        auto* model = dynamic_cast<CProcessingModel*>(core.getProcessingModel());
        if (!model)
            std::abort();
        for (i_enumDDAccessType access : {i_ddmaTOnline, i_ddmaTOffline}) {
            const std::unique_ptr<CDDDefinition> state = core.getDataStore(access)->GetDefinition("__KVX__DTMOnlineState");
            if (!state)
                std::abort();
            model->writeValueToStatus(access, *state, CDDCommonVariant(value));
        }
    }

    void CheckOnlineState() const
    {
        for (i_enumDDAccessType access : {i_ddmaTOnline, i_ddmaTOffline})
            if (std::find(std::begin(kOnlineStates), std::end(kOnlineStates), m_wrapper->GetOnlineState(access)) ==
                std::end(kOnlineStates))
                std::abort();
    }

    void RunLoop()
    {
        for (int pass = 0; pass < 10000; ++pass)
            if (m_loop.PumpOnce() == 0)
                return;
        std::abort();
    }

    plat::CEventLoop& m_loop = plat::CEventLoop::Current();
    plat::CComPtr<CFuzzSilentChannel> m_channel = plat::CreateComObject<CFuzzSilentChannel>();
    plat::CComPtr<CContext> m_context;
    plat::CComPtr<CDDCommWrapper> m_wrapper;
    // The state the disconnect request was sent in, while it is pending.
    std::optional<SRoadState> m_disconnectPending;
    std::u16string m_disconnectId;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CFuzzDpv1Device device;
    static CFuzzConnectionRoad connectRoad;
    static CFuzzConnectionRoad disconnectRoad;
    if (size == 0)
        return 0;
    const std::u16string text =
        plat::Cp1252ToUtf16(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    switch (data[0] % 6) {
    case 0:
    case 5:
        device.RespondToModule(data[0] % 6 == 5, text);
        device.EndForeignInput();
        break;
    case 1:
        connectRoad.RespondToConnect(text);
        device.EndForeignInput();
        break;
    case 2:
        disconnectRoad.RespondToDisconnect(text);
        device.EndForeignInput();
        break;
    default:
        device.Respond(data[0] % 6 == 3, text);
        device.Reset();
        break;
    }
    return 0;
}
