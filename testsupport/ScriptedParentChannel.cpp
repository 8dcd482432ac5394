/*
 * Stands in for the parent channel in tests. Each request member records its call and reads the
 * scripted answer for that member, kAnswerLater by default. It then returns False, raises an
 * error, or takes the invoke id as outstanding; the member's response document is delivered now,
 * later through the event loop, or only when the test calls Respond. Responses and aborts go to
 * the callback kept from the last ConnectRequest. Request counts its own depth, so that calls
 * arriving while another call is still running are counted as nested.
 */
#include "testsupport/ScriptedParentChannel.h"

#include "platform/com/ErrorInfo.h"
#include "platform/loop/EventLoop.h"

#include <algorithm>

namespace {

// The head of every response document; Document puts a body between it and the closing tag.
constexpr char16_t kDocumentHead[] =
    u"<?xml version=\"1.0\"?>\r\n"
    u"<FDT xmlns=\"x-schema:FDTProfibusDPV1CommunicationSchema.xml\" xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\">\r\n";

std::u16string Document(std::u16string_view body)
{
    return std::u16string(kDocumentHead) + std::u16string(body) + u"\r\n</FDT>";
}

std::string Ansi(BSTR text)
{
    return plat::BstrToAnsi(text);
}

} // namespace

const plat::CDispatchTable& CScriptedParentChannel::DispatchTable()
{
    return joinery::DispatchTableOf<CScriptedParentChannel, IFdtCommunication>();
}

CScriptedParentChannel::CScriptedParentChannel()
{
    // The defaults are keyed by member name, the same keys the two-argument Respond looks up.
    m_documents["ConnectRequest"] = Document(u"<ConnectResponse communicationReference=\"" +
                                             std::u16string(kCommunicationReference) + u"\"/>");
    m_documents["DisconnectRequest"] = Document(u"<DisconnectResponse communicationReference=\"" +
                                                std::u16string(kCommunicationReference) + u"\"/>");
    m_documents["TransactionRequest"] =
        Document(u"<ReadResponse errorCode=\"0\"><fdt:CommunicationData byteArray=\"2A\"/></ReadResponse>");
}

void CScriptedParentChannel::SetResponseDocument(const std::string& member, std::u16string document)
{
    m_documents[member] = std::move(document);
}

std::vector<std::string> CScriptedParentChannel::RequestedIds() const
{
    std::vector<std::string> ids;
    // Only recorded calls whose name ends in "Request" count, with their first argument as the id;
    // for example, ConnectRequest("1",…), SequenceBegin(…), TransactionRequest("2",…) give {"1",
    // "2"}.
    for (const SRecordedCall& call : m_recorder.Calls())
        if (call.name.ends_with("Request") && !call.arguments.empty())
            ids.push_back(call.arguments.front());
    return ids;
}

HRESULT CScriptedParentChannel::Abort(BSTR communicationReference)
{
    m_recorder.Record("Abort", {Ansi(communicationReference)});
    return S_OK;
}

HRESULT CScriptedParentChannel::ConnectRequest(IFdtCommunicationEvents* callBack, BSTR invokeId, BSTR protocolId,
                                               BSTR xmlDocument, VARIANT_BOOL* result)
{
    // The callback is replaced before the request is answered, so a response delivered inside the
    // call already reaches the new one.
    m_callback = callBack;
    return Request("ConnectRequest", {Ansi(invokeId), Ansi(protocolId), Ansi(xmlDocument)}, invokeId, result);
}

HRESULT CScriptedParentChannel::DisconnectRequest(BSTR invokeId, BSTR xmlDocument, VARIANT_BOOL* result)
{
    return Request("DisconnectRequest", {Ansi(invokeId), Ansi(xmlDocument)}, invokeId, result);
}

HRESULT CScriptedParentChannel::TransactionRequest(BSTR invokeId, BSTR xmlDocument, VARIANT_BOOL* result)
{
    return Request("TransactionRequest", {Ansi(invokeId), Ansi(xmlDocument)}, invokeId, result);
}

HRESULT CScriptedParentChannel::GetSupportedProtocols(BSTR* result)
{
    m_recorder.Record("GetSupportedProtocols", {});
    *result = plat::AllocBstr(u"");
    return S_OK;
}

HRESULT CScriptedParentChannel::SequenceBegin(BSTR xmlDocument, VARIANT_BOOL* result)
{
    m_recorder.Record("SequenceBegin", {Ansi(xmlDocument)});
    *result = VARIANT_FALSE;
    return S_OK;
}

HRESULT CScriptedParentChannel::SequenceEnd(BSTR xmlDocument, VARIANT_BOOL* result)
{
    m_recorder.Record("SequenceEnd", {Ansi(xmlDocument)});
    *result = VARIANT_FALSE;
    return S_OK;
}

HRESULT CScriptedParentChannel::SequenceStart(BSTR xmlDocument, VARIANT_BOOL* result)
{
    m_recorder.Record("SequenceStart", {Ansi(xmlDocument)});
    *result = VARIANT_FALSE;
    return S_OK;
}

HRESULT CScriptedParentChannel::Request(const std::string& member, std::vector<std::string> arguments, BSTR invokeId,
                                        VARIANT_BOOL* result)
{
    // For example, a TransactionRequest made from inside OnConnectResponse during a
    // kAnswerInsideCall connect finds m_depth at 1 and adds one nested call.
    if (m_depth > 0)
        ++m_nestedCalls;
    ++m_depth;
    m_recorder.Record(member, std::move(arguments));
    // Without a queued or standing answer for the member, the default is kAnswerLater.
    const auto how = static_cast<EAnswer>(m_recorder.NextInt(member, kAnswerLater));
    const std::u16string id(plat::BstrView(invokeId));
    HRESULT answer = S_OK;
    *result = VARIANT_TRUE;
    if (how == kAnswerFalse) {
        *result = VARIANT_FALSE;
    } else if (how == kAnswerRaise) {
        // The raised error's HRESULT becomes the call's answer, and the request is not taken as
        // outstanding.
        answer = plat::RaiseError(kRaisedError, u"ScriptedParentChannel", kRaisedDescription);
    } else {
        // The id is taken as outstanding before any response, so Respond finds and removes it;
        // m_mostOutstanding keeps the largest count seen. With kAnswerNever the id stays until
        // Respond or SendAbort.
        m_outstanding.push_back(id);
        m_mostOutstanding = std::max(m_mostOutstanding, m_outstanding.size());
        if (how == kAnswerInsideCall) {
            Respond(member, id);
        } else if (how == kAnswerLater) {
            // The posted task holds a reference, so the channel stays alive until the loop runs
            // it.
            plat::CComPtr<CScriptedParentChannel> self(this);
            plat::CEventLoop::Current().Post([self, member, id] { self->Respond(member, id); });
        }
    }
    --m_depth;
    return answer;
}

void CScriptedParentChannel::Respond(const std::string& member, const std::u16string& invokeId)
{
    // operator[] inserts an empty document for a member that has none, and that empty document is
    // what gets delivered.
    Respond(member, invokeId, m_documents[member]);
}

void CScriptedParentChannel::Respond(const std::string& member, const std::u16string& invokeId,
                                     const std::u16string& document)
{
    // An id that is not outstanding is still delivered; only the removal is skipped.
    if (const auto found = std::find(m_outstanding.begin(), m_outstanding.end(), invokeId);
        found != m_outstanding.end())
        m_outstanding.erase(found);
    Deliver(member, invokeId, document);
}

void CScriptedParentChannel::Deliver(const std::string& member, const std::u16string& invokeId,
                                     const std::u16string& document)
{
    if (!m_callback)
        return;
    // A local reference keeps the callback alive even if the handler replaces m_callback, for
    // example through a new ConnectRequest.
    const plat::CComPtr<IFdtCommunicationEvents> callback = m_callback;
    const plat::CBstr id(invokeId);
    const plat::CBstr text(document);
    // Any member other than connect or disconnect is answered with OnTransactionResponse.
    if (member == "ConnectRequest")
        callback->OnConnectResponse(id.Get(), text.Get());
    else if (member == "DisconnectRequest")
        callback->OnDisconnectResponse(id.Get(), text.Get());
    else
        callback->OnTransactionResponse(id.Get(), text.Get());
}

void CScriptedParentChannel::SendAbort(const std::u16string& communicationReference)
{
    // Every outstanding id is dropped, so a later Respond still delivers but has nothing to
    // remove.
    m_outstanding.clear();
    if (m_callback) {
        const plat::CComPtr<IFdtCommunicationEvents> callback = m_callback;
        const plat::CBstr reference(communicationReference);
        callback->OnAbort(reference.Get());
    }
}
