/*
 * Acts as the communication server that a module attaches to and turns its protocol-data objects
 * into DP-V1 read or write request jobs on the FDT proxy. Each job carries the module's async
 * status object in UserData, and the protocol data is stored as that status's value. When the
 * proxy hands a job back, CompleteJob finds both again and writes the response and error bytes
 * into the protocol data. Exclusive access is asked for as a job and granted when that job
 * completes; it is given up by queuing a release job. InitCommServer must supply the proxy before
 * any request can be queued.
 */
#include "host/comm/SDKCommServ.h"

#include "core/processing/FrameText.h"
#include "host/comm/Dpv1Documents.h"
#include "host/comm/FDTComm.h"
#include "host/documents/API32Helper.h"
#include "host/documents/ByteStream.h"
#include "host/documents/HostError.h"
#include "host/documents/HostThreadValues.h"
#include "host/documents/Xml.h"
#include "platform/com/ByteArrayAccess.h"

#include <optional>
#include <vector>

namespace {

// Only read and write are built; types above write up to the last reserved one are reported as not
// yet supported, and any other type as unknown.
constexpr LONG kProtocolRead = 0;
constexpr LONG kProtocolWrite = 1;
constexpr LONG kLastReservedProtocol = 8;
// The error code a response that names none stands for.
constexpr char16_t kUnnamedErrorCode[] = u"-1";

// Turns a refused call into EHostError, so that BuildJob's catch reports it on the status as a
// failed request.
void Check(HRESULT result)
{
    if (FAILED(result))
        throw EHostError(result, clsSDKCommServ::kErrorSource, u"The module's object refused a call");
}

void PutText(ISDKAsyncStatus& status, const char16_t* text)
{
    const plat::CBstr message(text);
    status.putText(message.Get());
}

// The module's failure report: the message, then status -1.
void Fail(ISDKAsyncStatus& status, const char16_t* message)
{
    PutText(status, message);
    status.putStatus(clsSDKCommServ::kStatusFailed);
}

LONG StatusOf(ISDKAsyncStatus& status)
{
    LONG value = 0;
    // A status that cannot be read counts as 0.
    return SUCCEEDED(status.getStatus(&value)) ? value : 0;
}

// The protocol-data object a variant holds; null when it holds none.
plat::CComPtr<ISDKProtocolData> ProtocolDataOf(const VARIANT& value)
{
    // A by-reference variant, as late-bound callers pass, is followed one level to the variant it
    // points at.
    const VARIANT* held = &value;
    if (value.vt == (VT_BYREF | VT_VARIANT) && value.pvarVal)
        held = value.pvarVal;
    IUnknown* object = nullptr;
    if (held->vt == VT_DISPATCH)
        object = held->pdispVal;
    else if (held->vt == VT_UNKNOWN)
        object = held->punkVal;
    plat::CComPtr<ISDKProtocolData> data;
    // If the object lacks the interface, QueryInterface leaves data null and the caller reports a
    // wrong object.
    if (object)
        object->QueryInterface(ISDKProtocolData::kIid, data.OutVoid());
    return data;
}

// The bytes of a byte array (VT_ARRAY | VT_UI1, one dimension) or of a
// byte-array text; nothing for any other value.
std::optional<std::vector<std::uint8_t>> BytesOf(const VARIANT& value)
{
    // Text is read as byte-array text; WriteByteText catches any EHostError raised while reading
    // it.
    if (value.vt == VT_BSTR) {
        CByteStream stream;
        stream.putByteArrayText(plat::BstrView(value.bstrVal));
        const auto bytes = stream.getBytes();
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    }
    if (!plat::ByteVectorOf(value))
        return std::nullopt;
    return plat::BytesOfVariant(value);
}

// The byte text of a module's write data, without blanks; "" when the data
// holds no bytes or cannot be read as bytes.
std::u16string WriteByteText(ISDKProtocolData& data)
{
    plat::CVariant value;
    if (FAILED(data.get_WriteData(&value)))
        return {};
    std::optional<std::vector<std::uint8_t>> bytes;
    try {
        bytes = BytesOf(value);
    } catch (const EHostError&) {
        return {};
    }
    if (!bytes)
        return {};
    // The frame text's characters are copied into UTF-16 one by one, and every blank is dropped.
    const CStrPP text = FormatFrameText(*bytes);
    std::u16string byteText;
    for (const char* c = text.ptr(); *c; ++c)
        if (*c != ' ')
            byteText.push_back(static_cast<char16_t>(*c));
    return byteText;
}


std::vector<std::uint8_t> BytesOfText(std::u16string_view text)
{
    CByteStream stream;
    stream.putByteArrayText(text);
    const auto bytes = stream.getBytes();
    return {bytes.begin(), bytes.end()};
}

// What a response document gives the module: the bytes, and the error bytes
// when the document has an error node.
struct SResponseBytes {
    std::vector<std::uint8_t> data;
    std::optional<std::vector<std::uint8_t>> error;
};

const std::vector<std::uint8_t>& UnnamedErrorBytes()
{
    // Built once on first use and shared by every response that names no error code.
    static const std::vector<std::uint8_t> bytes = BytesOfText(kUnnamedErrorCode);
    return bytes;
}

SResponseBytes ReadResponseBytes(LONG protocolType, std::u16string_view document)
{
    clsXml xml;
    xml.putSchemaPath(HostSchemaPath());
    xml.putXmlStream(document);
    // Only read and write have a response element; for any other type, only the
    // communication-error element is looked for.
    const char16_t* answerPath = protocolType == kProtocolRead    ? u"FDT/ReadResponse"
                                 : protocolType == kProtocolWrite ? u"FDT/WriteResponse"
                                                                  : nullptr;
    SResponseBytes bytes;
    plat::CXmlElement dataNode;
    if (answerPath) {
        plat::CXmlNode root;
        dataNode = xml.GetFirstElement(std::u16string(answerPath) + u"/fdt:CommunicationData", root);
    }
    plat::CXmlElement errorNode;
    if (dataNode) {
        // A data element without a byteArray attribute gives empty data.
        bytes.data = BytesOfText(dataNode.GetAttribute(u"byteArray").value_or(u""));
    } else {
        plat::CXmlNode root;
        errorNode = xml.GetFirstElement(u"FDT/fdt:CommunicationError", root);
    }
    if (!errorNode && answerPath) {
        plat::CXmlNode root;
        errorNode = xml.GetFirstElement(answerPath, root);
    }
    if (errorNode) {
        const std::optional<std::u16string> code = errorNode.GetAttribute(u"errorCode");
        try {
            bytes.error = code ? BytesOfText(*code) : UnnamedErrorBytes();
        } catch (const EHostError&) {
            // An error code that is no byte-array text still names an error.
            bytes.error = UnnamedErrorBytes();
        }
    }
    return bytes;
}

} // namespace

const plat::CDispatchTable& clsSDKCommServ::DispatchTable()
{
    // Late-bound callers reach ISDKCommServer through this table, which the shared helper builds.
    return joinery::DispatchTableOf<clsSDKCommServ, ISDKCommServer>();
}

// Calls made without a proxy are answered with "no connection" failures rather than queued.
void clsSDKCommServ::InitCommServer(std::u16string userId, clsFDTComm* proxy)
{
    m_userId = std::move(userId);
    m_proxy = proxy;
}

// ---- ISDKCommServer ---------------------------------------------------------

HRESULT clsSDKCommServ::Attach(ISDKCommClient* client)
{
    return HostEntryPoint([&] {
        // One client at a time: a second Attach fails with E_FAIL until Detach clears the first.
        if (m_client)
            throw EHostError(E_FAIL, kErrorSource, u"The communication server has a client already");
        m_client = client;
        // A new client starts without exclusive access.
        m_exclusive = false;
        return S_OK;
    });
}

HRESULT clsSDKCommServ::RequestExclusive(ISDKAsyncStatus* status)
{
    return HostEntryPoint([&] {
        // Answered at once with result false: completed when access is already granted, failed
        // when there is no proxy. A null status gets S_OK and hears nothing.
        if (m_exclusive || !m_proxy) {
            if (!status)
                return S_OK;
            PutText(*status, m_exclusive ? u"Exclusive Communication already granted"
                                         : u"No connection to communication object!");
            status->putResult(plat::CVariant(false));
            status->putStatus(m_exclusive ? kStatusCompleted : kStatusFailed);
            return S_OK;
        }
        // Nobody could be told the outcome: nothing is queued.
        if (!status)
            return E_POINTER;
        const FdtCommJobPtr job = NewJob(jidRequestExclusive);
        // The status travels in the job, so CompleteJob can report the grant on it later.
        job->UserData = status;
        m_proxy->AddJob(job);
        status->putStatus(kStatusAccepted);
        return S_OK;
    });
}

HRESULT clsSDKCommServ::ReleaseExclusive()
{
    return HostEntryPoint([&] {
        QueueRelease();
        return S_OK;
    });
}

HRESULT clsSDKCommServ::OnPreparedToReleaseCommServer()
{
    if (!m_client)
        return S_OK;
    // The local reference keeps the client alive through its callback, even if it detaches during
    // it.
    const plat::CComPtr<ISDKCommClient> client = m_client;
    return client->OnPreparedToRelease();
}

HRESULT clsSDKCommServ::Detach()
{
    return HostEntryPoint([&] {
        // RemoveCommServer may drop the proxy's reference to this server, and the local pointer
        // keeps it alive until the lambda returns.
        const plat::CComPtr<clsSDKCommServ> keep(this);
        m_client.Reset();
        // Must come before the proxy is dropped, because QueueRelease does nothing without a
        // proxy.
        QueueRelease();
        if (m_proxy) {
            const plat::CComPtr<clsFDTComm> proxy = m_proxy;
            proxy->RemoveCommServer(m_userId);
            m_proxy.Reset();
        }
        return S_OK;
    });
}

HRESULT clsSDKCommServ::SynchronousTransaction(ISDKAsyncStatus*, VARIANT)
{
    // Only asynchronous transactions are offered.
    return E_NOTIMPL;
}

HRESULT clsSDKCommServ::AsynchronousTransaction(ISDKAsyncStatus* status, VARIANT protocolData)
{
    return HostEntryPoint([&] {
        if (!status)
            return E_POINTER;
        const FdtCommJobPtr job = BuildJob(*status, protocolData);
        if (!job) {
            Fail(*status, u"Job could not be created!");
            return S_OK;
        }
        job->IsSynchronous = false;
        m_proxy->AddJob(job);
        status->putStatus(kStatusAccepted);
        return S_OK;
    });
}

// ---- Building a module's job ---------------------------------------------

FdtCommJobPtr clsSDKCommServ::BuildJob(ISDKAsyncStatus& status, const VARIANT& protocolData)
{
    if (!m_proxy) {
        Fail(status, u"Connection is not established!");
        return nullptr;
    }
    const plat::CComPtr<ISDKProtocolData> data = ProtocolDataOf(protocolData);
    if (!data) {
        Fail(status, u"Wrong protocol object!");
        return nullptr;
    }
    // Starting at -1 means that a failing get_ProtocolType selects "Unknown error!" in the catch.
    LONG protocolType = -1;
    try {
        Check(data->get_ProtocolType(&protocolType));
        return BuildTransactionJob(status, *data, protocolType);
    } catch (const std::exception&) {
        Fail(status, protocolType == kProtocolRead    ? u"Error preparing read request!"
                     : protocolType == kProtocolWrite ? u"Error preparing write request!"
                                                      : u"Unknown error!");
        return nullptr;
    }
}

FdtCommJobPtr clsSDKCommServ::BuildTransactionJob(ISDKAsyncStatus& status, ISDKProtocolData& data,
                                                  LONG protocolType)
{
    if (protocolType != kProtocolRead && protocolType != kProtocolWrite) {
        // For example, type 5 is reported as not yet supported, while 9 or -1 is reported as
        // unknown.
        Fail(status, protocolType > kProtocolWrite && protocolType <= kLastReservedProtocol
                         ? u"This protocol type is not yet supported!"
                         : u"Unknown protocol type specified!");
        return nullptr;
    }
    // Only writes carry bytes; write data that cannot be read yields an empty byte text, and the
    // request is still built.
    const std::u16string byteText = protocolType == kProtocolWrite ? WriteByteText(data) : std::u16string();
    const std::u16string& reference = m_proxy->getCommunicationReference();
    // An empty communication reference means there is no usable connection; it is reported with
    // the same message as a wrong object.
    if (reference.empty()) {
        Fail(status, u"Wrong protocol object!");
        return nullptr;
    }
    LONG slot = 0;
    LONG index = 0;
    Check(data.get_Slot(&slot));
    Check(data.get_Index(&index));
    const FdtCommJobPtr job = NewJob(jidTransactionRequest);
    job->CommFrame = plat::CBstr(protocolType == kProtocolRead
                                     ? CDpv1Documents::ReadRequest(reference, slot, index)
                                     : CDpv1Documents::WriteRequestWithData(reference, slot, index, byteText));
    // CompleteJob reads the protocol data back from the status value to fill in the response.
    Check(status.putValue(plat::CVariant(static_cast<IDispatch*>(&data))));
    job->UserData = &status;
    return job;
}

void clsSDKCommServ::QueueRelease()
{
    // The flag is cleared before queuing, so a second release queues nothing.
    if (!m_proxy || !m_exclusive)
        return;
    m_exclusive = false;
    m_proxy->AddJob(NewJob(jidReleaseExclusive));
}

FdtCommJobPtr clsSDKCommServ::NewJob(std::int32_t id) const
{
    auto job = std::make_shared<clsFdtCommJob>();
    // Each job gets a new GUID string.
    job->Initialize(id, API32Helper_NewGuidString(), plat::CBstr(u""));
    // The same id that Detach passes to RemoveCommServer.
    job->UserID = m_userId;
    return job;
}

// ---- For the proxy ----------------------------------------------------------

void clsSDKCommServ::CompleteJob(const FdtCommJobPtr& job)
{
    // Jobs without a status, such as release jobs, need no report.
    if (!job || !job->UserData)
        return;
    ISDKAsyncStatus& status = *job->UserData;
    // The proxy also hands back a request it cancelled before it reached
    // the channel: the module hears of every cancel it asked for.
    if (StatusOf(status) == kStatusCancelRequested) {
        status.putStatus(kStatusCancelled);
        return;
    }
    if (job->ID == jidTransactionResponse) {
        plat::CVariant worker;
        status.getValue(&worker);
        const plat::CComPtr<ISDKProtocolData> data = ProtocolDataOf(worker);
        if (!data) {
            Fail(status, u"No Protocol data object in WorkerData!");
            return;
        }
        ResponseToProtocolData(*data, *job);
        status.putResult(plat::CVariant(true));
        status.putStatus(kStatusCompleted);
    } else if (job->ID == jidRequestExclusive) {
        // Other job ids report nothing.
        CompleteExclusiveRequest(status);
    }
}

void clsSDKCommServ::CompleteExclusiveRequest(ISDKAsyncStatus& status)
{
    // If access was already granted when the request completes, the answer is false but the
    // request still completes.
    if (m_exclusive) {
        status.putResult(plat::CVariant(false));
        status.putStatus(kStatusCompleted);
        return;
    }
    plat::CVariant result;
    plat::CVariant granted;
    // The grant is read from the result already on the status: true grants access, while anything
    // else or an unreadable result fails.
    if (SUCCEEDED(status.getResult(&result)) && SUCCEEDED(VariantChangeType(&granted, &result, 0, VT_BOOL)) &&
        granted.boolVal != VARIANT_FALSE) {
        m_exclusive = true;
        status.putStatus(kStatusCompleted);
        return;
    }
    status.putStatus(kStatusFailed);
}

void clsSDKCommServ::DetachFromProxy()
{
    m_proxy.Reset();
    // Moving m_client out clears it before the callback runs, so a new Attach can succeed from
    // inside it.
    if (const plat::CComPtr<ISDKCommClient> client = std::move(m_client))
        client->OnCommServerReleased();
}

void clsSDKCommServ::ResponseToProtocolData(ISDKProtocolData& protocolData, const clsFdtCommJob& job)
{
    LONG protocolType = -1;
    // If the type cannot be read it stays -1, so only a communication-error element is looked for.
    protocolData.get_ProtocolType(&protocolType);
    SResponseBytes bytes;
    try {
        bytes = ReadResponseBytes(protocolType, job.CommFrame.View());
    } catch (const std::exception&) {
        // A document that cannot be read gives empty data and the unnamed error code.
        bytes = {{}, UnnamedErrorBytes()};
    }
    protocolData.put_ResponseData(plat::ByteArrayVariant(bytes.data));
    // A response with no error node gets an empty error array.
    protocolData.put_ErrorData(plat::ByteArrayVariant(bytes.error.value_or(std::vector<std::uint8_t>())));
}
