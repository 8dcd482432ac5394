#pragma once
// CSimulatedChannel: a frame's PROFIBUS DP-V1 channel with a simulated
// device behind it, answering from a device image (CDeviceImage). It takes
// the FDT DP-V1 request documents (connect, disconnect, read, write) and
// answers each with its response document, always later, on the thread's
// loop, never inside the request's call, through the callback given with
// ConnectRequest, under the request's invoke id.
//
//   read   the record's bytes as <fdt:CommunicationData byteArray="…"/>;
//   write  replaces the record when the bytes are as long as it;
//   errors a missing record answers errorCode kInvalidIndex, a write of
//          another length kWriteLengthError (CSimulatedDevice's codes, as
//          hexadecimal text); a request for another communication
//          reference, or before a connection, answers a communication error
//          "invalidCommunicationReference" or "noConnection".
//
// How it answers is scripted:
//   silent    takes every request and never answers;
//   refusing  refuses every request (its result False);
//   delay     answers that many ms later on the process clock;
//   aborting  takes the next request and, instead of answering it, aborts
//             the connection (OnAbort) later on the loop.
// A document that does not parse, or names no request, is refused.
//
// The device keeps a log of the reads it worked (Reads): each record it
// answered a read for, and when, on the process clock.
//
// "x-schema:" namespaces of the documents are found in the schema folder
// given at construction.
#include "devices/simulator/DeviceImage.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/DispatchTable.h"
#include "platform/com/RefCount.h"
#include "platform/fdt/FdtCommunication.h"
#include "platform/loop/EventLoop.h"
#include "platform/xml/PlainXmlDocument.h"
#include "platform/xml/XercesPlatform.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {
class CXmlSchemaCollection;
}

class CSimulatedChannel final
    : public plat::CDispatchObject<CSimulatedChannel, plat::CPlainRefCount, IFdtCommunication> {
public:
    static constexpr char16_t kReference[] = u"SIMREF-1";

    // A read the device worked: the record, and when its answer went out.
    struct SRecordRead {
        std::int32_t slot = 0;
        std::int32_t index = 0;
        std::uint64_t atMs = 0;

        bool operator==(const SRecordRead&) const = default;
    };

    static const plat::CDispatchTable& DispatchTable();

    explicit CSimulatedChannel(const std::filesystem::path& schemaFolder);
    ~CSimulatedChannel() override;

    CDeviceImage& Image() { return m_image; }
    void putSilent(bool silent) { m_silent = silent; }
    void putRefusing(bool refusing) { m_refusing = refusing; }
    void putAnswerDelay(std::uint32_t ms) { m_delayMs = ms; }
    void AbortNext() { m_abortNext = true; }
    // The frame stops the connection now (a bus connection lost or given
    // up): the answers not yet delivered are dropped, the connection's client
    // is told OnAbort, and the channel lets go of it.
    void AbortConnection();

    bool IsConnected() const { return m_connected; }
    // Requests taken, and the document of the last one.
    std::size_t RequestCount() const { return m_requests; }
    const std::u16string& LastRequest() const { return m_lastRequest; }
    // The device's log of reads, oldest first.
    const std::vector<SRecordRead>& Reads() const { return m_reads; }
    // Answers posted or waiting on the clock, not delivered yet.
    std::size_t PendingAnswers() const { return m_pending.size(); }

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
    // A request as the channel took it.
    struct SRequest {
        enum class EKind { Connect, Disconnect, Read, Write } kind = EKind::Read;
        // The request names this channel's communication reference.
        bool ownReference = false;
        std::int32_t slot = 0;
        std::int32_t index = 0;
        CDeviceImage::CBytes bytes;
    };
    // An answer not delivered yet: what it answers, and under which invoke
    // id; kept with the request, so that a delivery needs nothing else.
    struct SPending {
        enum class EKind { Connect, Disconnect, Transaction, Abort } kind = EKind::Transaction;
        std::uint32_t number = 0;
        plat::CBstr invokeId;
        SRequest request;
        plat::CEventLoop::TimerId timer = 0;
    };

    // The request, or nothing when the document names none.
    std::optional<SRequest> Parse(std::u16string_view document);
    // Takes the request: false when it is refused.
    bool Take(std::u16string_view document);
    // The answer document of a read or write request.
    plat::CBstr Answer(const SRequest& request);
    void Later(SPending::EKind kind, BSTR invokeId, SRequest request);
    void Deliver(std::uint32_t answer);
    void Send(const SPending& pending, IFdtCommunicationEvents& events);
    void KillTimers();

    // The parser library stays up while the channel reads documents, not
    // started and ended for each one.
    plat::CXercesPlatform m_parser;
    // Refilled for every request: the texts read are views of the request.
    plat::CPlainXmlDocument m_plain;
    CDeviceImage m_image;
    std::shared_ptr<plat::CXmlSchemaCollection> m_schemas;
    plat::CComPtr<IFdtCommunicationEvents> m_callback;
    bool m_connected = false;
    bool m_silent = false;
    bool m_refusing = false;
    bool m_abortNext = false;
    std::uint32_t m_delayMs = 0;
    std::size_t m_requests = 0;
    std::u16string m_lastRequest;
    std::vector<SRecordRead> m_reads;

    std::uint32_t m_nextAnswer = 1;
    // In the order they were made; few at a time.
    std::vector<SPending> m_pending;
};
