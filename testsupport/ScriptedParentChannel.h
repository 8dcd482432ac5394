#pragma once
// CScriptedParentChannel: the frame's parent channel as a scripted test
// double (an IFdtCommunication). Every request is recorded on a
// CCallRecorder, "TransactionRequest(id, document)", and answered as the
// test scripts it per member: the call returns True and the response comes
// later on the thread's loop (the default), or from inside the call; or the
// call returns True and nothing comes until the test calls Respond; or the
// call returns False, or raises an error. Responses go to the callback given
// with the last ConnectRequest. The double counts the requests it took and
// has not answered, and the calls that came while a call into it was still
// running, so that tests can see one request at a time.
#include "platform/fdt/FdtCommunication.h"
#include "testsupport/CallRecorder.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CScriptedParentChannel final
    : public plat::CDispatchObject<CScriptedParentChannel, plat::CPlainRefCount, IFdtCommunication> {
public:
    enum EAnswer : std::int32_t { kAnswerLater, kAnswerInsideCall, kAnswerNever, kAnswerFalse, kAnswerRaise };
    // What a raising request raises.
    static constexpr HRESULT kRaisedError = E_FAIL;
    static constexpr char16_t kRaisedDescription[] = u"The channel is gone";
    static constexpr char16_t kCommunicationReference[] = u"REF-1";

    static const plat::CDispatchTable& DispatchTable();

    CScriptedParentChannel();

    CCallRecorder& Recorder() { return m_recorder; }
    // The answer to the next call of a request member ("ConnectRequest",
    // "DisconnectRequest", "TransactionRequest"), or to all of them.
    void Queue(const std::string& member, EAnswer how) { m_recorder.Queue(member, std::int32_t{how}); }
    void AnswerAlways(const std::string& member, EAnswer how) { m_recorder.AnswerAlways(member, std::int32_t{how}); }
    // The response document of a request member; defaults: a connect response
    // with kCommunicationReference, a disconnect response and a read response
    // of one byte.
    void SetResponseDocument(const std::string& member, std::u16string document);

    // Answers a request now with the member's response document, or with `document`.
    void Respond(const std::string& member, const std::u16string& invokeId);
    void Respond(const std::string& member, const std::u16string& invokeId, const std::u16string& document);
    // The channel's OnAbort to the callback.
    void SendAbort(const std::u16string& communicationReference);

    // The invoke ids of the requests taken and not answered yet, oldest first.
    const std::vector<std::u16string>& Outstanding() const { return m_outstanding; }
    std::size_t MostOutstanding() const { return m_mostOutstanding; }
    std::size_t NestedCalls() const { return m_nestedCalls; }
    // The invoke ids of the requests in the order they came.
    std::vector<std::string> RequestedIds() const;
    IFdtCommunicationEvents* Callback() const { return m_callback.Get(); }

    HRESULT Abort(BSTR communicationReference) override;
    HRESULT ConnectRequest(IFdtCommunicationEvents* callBack, BSTR invokeId, BSTR protocolId, BSTR xmlDocument,
                           VARIANT_BOOL* result) override;
    HRESULT DisconnectRequest(BSTR invokeId, BSTR xmlDocument, VARIANT_BOOL* result) override;
    HRESULT GetSupportedProtocols(BSTR* result) override;
    HRESULT SequenceBegin(BSTR xmlDocument, VARIANT_BOOL* result) override;
    HRESULT SequenceEnd(BSTR xmlDocument, VARIANT_BOOL* result) override;
    HRESULT SequenceStart(BSTR xmlDocument, VARIANT_BOOL* result) override;
    HRESULT TransactionRequest(BSTR invokeId, BSTR xmlDocument, VARIANT_BOOL* result) override;

private:
    HRESULT Request(const std::string& member, std::vector<std::string> arguments, BSTR invokeId,
                    VARIANT_BOOL* result);
    void Deliver(const std::string& member, const std::u16string& invokeId, const std::u16string& document);

    CCallRecorder m_recorder;
    plat::CComPtr<IFdtCommunicationEvents> m_callback;
    std::map<std::string, std::u16string> m_documents;
    std::vector<std::u16string> m_outstanding;
    std::size_t m_mostOutstanding = 0;
    std::size_t m_nestedCalls = 0;
    int m_depth = 0;
};
