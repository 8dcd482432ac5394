/*
 * Simulates an FDT PROFIBUS DP-V1 communication channel over a CDeviceImage. A connect, disconnect
 * or transaction request arrives as an XML document, is parsed into an SRequest, counted by Take
 * and queued by Later under a rising answer number, and the request call returns at once. The
 * event loop later runs Deliver, which takes the entry off the queue and hands it to Send; only
 * then does Answer work a transaction against the image. Connection state changes as answers are
 * sent, and the callback stored by ConnectRequest receives every answer.
 */
#include "devices/simulator/SimulatedChannel.h"

#include "devices/simulator/SimulatedDeviceSide.h"
#include "platform/base/Clock.h"
#include "platform/base/HexText.h"
#include "platform/com/Bstr.h"
#include "platform/joinery/InterfaceDispatch.h"
#include "platform/xml/PlainXmlDocument.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlSchemaCollection.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <initializer_list>
#include <new>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

namespace {

constexpr char16_t kDocumentHead[] =
    u"<?xml version=\"1.0\"?>\r\n"
    u"<FDT xmlns=\"x-schema:FDTProfibusDPV1CommunicationSchema.xml\" "
    u"xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\">\r\n";
constexpr char16_t kDocumentTail[] = u"\r\n</FDT>\r\n";
// Each is registered with the schema folder in the constructor, and both parse paths in Parse use
// that collection.
constexpr std::u16string_view kSchemaNamespaces[] = {u"x-schema:FDTProfibusDPV1CommunicationSchema.xml",
                                                     u"x-schema:FDTDataTypesSchema.xml"};

// Made for every exchange: the parts are written once, into the BSTR that
// goes to the client. A part may be a record's bytes, written as their
// hexadecimal digits in place.
class CChannelPart {
public:
    // Implicit from text so that a brace list can mix literals and views; the byte form is
    // explicit so that a record becomes hex only where asked.
    CChannelPart(std::u16string_view text) : m_text(text) {}
    CChannelPart(const char16_t* text) : m_text(text) {}
    explicit CChannelPart(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    // Two hex digits per byte, so a 4-byte record adds 8 characters. This must match what WriteAt
    // writes, because ChannelDocument allocates exactly the summed sizes.
    std::size_t Size() const { return m_text.size() + 2 * m_bytes.size(); }
    char16_t* WriteAt(char16_t* at) const
    {
        at = std::copy(m_text.begin(), m_text.end(), at);
        return plat::WriteHexOfBytes(m_bytes, at);
    }

private:
    std::u16string_view m_text;
    std::span<const std::uint8_t> m_bytes;
};

// Sums the sizes first, allocates one BSTR of exactly that length, then writes head, parts and
// tail in place; a failed allocation throws std::bad_alloc.
plat::CBstr ChannelDocument(std::initializer_list<CChannelPart> body)
{
    constexpr std::u16string_view head = kDocumentHead;
    constexpr std::u16string_view tail = kDocumentTail;
    std::size_t size = head.size() + tail.size();
    for (const CChannelPart& part : body)
        size += part.Size();
    plat::CBstr document = plat::CBstr::Adopt(SysAllocStringLen(nullptr, static_cast<UINT>(size)));
    if (!document.Get())
        throw std::bad_alloc();
    char16_t* at = std::copy(head.begin(), head.end(), document.Get());
    for (const CChannelPart& part : body)
        at = part.WriteAt(at);
    std::copy(tail.begin(), tail.end(), at);
    return document;
}

// The decimal digits, after a '-' when negative, written into the caller's
// buffer.
std::u16string_view ChannelDecimal(std::int32_t value, std::array<char16_t, 12>& digits)
{
    // Twelve characters fit the longest int32 text, -2147483648 with eleven. The view returned
    // points into `digits`, which the caller must keep alive.
    std::array<char, 12> text {};
    const auto written = std::to_chars(text.data(), text.data() + text.size(), value);
    const std::size_t size = static_cast<std::size_t>(written.ptr - text.data());
    std::copy(text.data(), written.ptr, digits.begin());
    return std::u16string_view(digits.data(), size);
}

std::optional<std::int32_t> ChannelNumber(std::optional<std::u16string_view> text)
{
    // Only plain decimal digits, at most nine, so value * 10 never overflows: 18 gives 18, while
    // -1, +5, empty, missing or ten-digit text gives nothing.
    if (!text || text->empty() || text->size() > 9)
        return std::nullopt;
    std::int32_t value = 0;
    for (const char16_t digit : *text) {
        if (digit < u'0' || digit > u'9')
            return std::nullopt;
        value = value * 10 + (digit - u'0');
    }
    return value;
}

// What the channel reads of a request document: its request element (the
// document element's first child element), that element's attributes and
// its data element's bytes. The texts are views of the document's text, or
// of the texts the parser library gave (SHeldRequestText).
struct SChannelRequestText {
    std::u16string_view name;
    std::optional<std::u16string_view> reference;
    std::optional<std::u16string_view> slot;
    std::optional<std::u16string_view> index;
    // The bytes of the data element; nothing without one.
    std::optional<std::u16string_view> data;
};

constexpr std::u16string_view kChannelDataElement = u"fdt:CommunicationData";

std::optional<SChannelRequestText> ChannelRequestText(const plat::CPlainXmlDocument& document)
{
    const auto root = document.Select(u"*");
    const auto element = root ? document.Select(u"*", *root) : std::nullopt;
    if (!element)
        return std::nullopt;
    SChannelRequestText text;
    text.name = document.Name(*element);
    text.reference = document.Attribute(*element, u"communicationReference");
    text.slot = document.Attribute(*element, u"slot");
    text.index = document.Attribute(*element, u"index");
    // A data element without byteArray yields empty data, so such a write carries zero bytes.
    if (const auto data = document.Select(kChannelDataElement, *element))
        text.data = document.Attribute(*data, u"byteArray").value_or(u"");
    return text;
}

// The texts the parser library gave, held for the views.
struct SHeldRequestText {
    std::u16string name;
    std::optional<std::u16string> reference;
    std::optional<std::u16string> slot;
    std::optional<std::u16string> index;
    std::optional<std::u16string> data;
};

std::optional<std::u16string_view> ViewOf(const std::optional<std::u16string>& text)
{
    return text ? std::optional<std::u16string_view>(*text) : std::nullopt;
}

// The views returned point into `held`, which must outlive them.
std::optional<SChannelRequestText> ChannelRequestText(const plat::CXmlDocument& document, SHeldRequestText& held)
{
    const plat::CXmlElement root = document.DocumentElement();
    const plat::CXmlElement element = root ? root.SelectSingleNode(u"*").AsElement() : plat::CXmlElement();
    if (!element)
        return std::nullopt;
    held.name = element.TagName();
    held.reference = element.GetAttribute(u"communicationReference");
    held.slot = element.GetAttribute(u"slot");
    held.index = element.GetAttribute(u"index");
    if (const plat::CXmlElement data = element.SelectSingleNode(kChannelDataElement).AsElement())
        held.data = data.GetAttribute(u"byteArray").value_or(u"");
    return SChannelRequestText {held.name, ViewOf(held.reference), ViewOf(held.slot), ViewOf(held.index),
                                ViewOf(held.data)};
}

HRESULT AnswerChannelBool(VARIANT_BOOL* result, bool value)
{
    // A null result pointer is allowed, and the call still succeeds.
    if (result)
        *result = value ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

} // namespace

const plat::CDispatchTable& CSimulatedChannel::DispatchTable()
{
    return joinery::DispatchTableOf<CSimulatedChannel, IFdtCommunication>();
}

CSimulatedChannel::CSimulatedChannel(const std::filesystem::path& schemaFolder)
    : m_schemas(std::make_shared<plat::CXmlSchemaCollection>())
{
    for (const std::u16string_view name : kSchemaNamespaces)
        m_schemas->Add(name, schemaFolder);
}

CSimulatedChannel::~CSimulatedChannel()
{
    // Stops the timers of answers still waiting so that none fires afterwards.
    KillTimers();
}

void CSimulatedChannel::KillTimers()
{
    // Posted answers have no timer and are not cancelled here; once AbortConnection clears the
    // list, their Deliver calls find nothing.
    for (const SPending& pending : m_pending)
        if (pending.timer)
            plat::CEventLoop::Current().KillTimer(pending.timer);
}

// A plain document is read without the parser library; any other, with it.
std::optional<CSimulatedChannel::SRequest> CSimulatedChannel::Parse(std::u16string_view document)
{
    // Declared before `text` because the views in `text` may point into it.
    SHeldRequestText held;
    std::optional<SChannelRequestText> text;
    // The plain reader is tried first; the full parser runs only if the plain reader refuses the
    // text, and a failure there rejects the request.
    if (m_plain.Read(document, m_schemas.get())) {
        text = ChannelRequestText(m_plain);
    } else {
        plat::CXmlDocument xml;
        xml.SetSchemas(m_schemas);
        if (!xml.LoadXml(document))
            return std::nullopt;
        text = ChannelRequestText(xml, held);
    }
    if (!text)
        return std::nullopt;
    SRequest request;
    // A missing reference attribute is compared as empty text. A foreign reference is not refused
    // here but is answered with invalidCommunicationReference.
    request.ownReference = text->reference.value_or(u"") == kReference;
    // Connect and disconnect return before slot and index are read, so they need neither.
    if (text->name == u"ConnectRequest") {
        request.kind = SRequest::EKind::Connect;
        return request;
    }
    if (text->name == u"DisconnectRequest") {
        request.kind = SRequest::EKind::Disconnect;
        return request;
    }
    if (text->name != u"ReadRequest" && text->name != u"WriteRequest")
        return std::nullopt;
    const std::optional<std::int32_t> slot = ChannelNumber(text->slot);
    const std::optional<std::int32_t> index = ChannelNumber(text->index);
    if (!slot || !index)
        return std::nullopt;
    request.slot = *slot;
    request.index = *index;
    request.kind = text->name == u"ReadRequest" ? SRequest::EKind::Read : SRequest::EKind::Write;
    if (request.kind == SRequest::EKind::Write) {
        // A write without a data element writes zero bytes, and data that is not valid hex rejects
        // the request.
        std::optional<CDeviceImage::CBytes> bytes = text->data ? plat::BytesOfHex(*text->data) : CDeviceImage::CBytes();
        if (!bytes)
            return std::nullopt;
        request.bytes = std::move(*bytes);
    }
    return request;
}

bool CSimulatedChannel::Take(std::u16string_view document)
{
    // A refusing channel rejects the request without counting it. Callers reach this only after
    // their kind check, so only requests of the right kind are counted.
    if (m_refusing)
        return false;
    ++m_requests;
    m_lastRequest = document;
    return true;
}

HRESULT CSimulatedChannel::ConnectRequest(IFdtCommunicationEvents* callBack, BSTR invokeId, BSTR, BSTR xmlDocument,
                                          VARIANT_BOOL* result)
{
    std::optional<SRequest> request = Parse(plat::BstrView(xmlDocument));
    // A connect with no callback is rejected. The callback is stored only for an accepted connect,
    // and the connection opens only when the connect answer is sent.
    if (!callBack || !request || request->kind != SRequest::EKind::Connect || !Take(plat::BstrView(xmlDocument)))
        return AnswerChannelBool(result, false);
    m_callback = callBack;
    Later(SPending::EKind::Connect, invokeId, std::move(*request));
    return AnswerChannelBool(result, true);
}

HRESULT CSimulatedChannel::DisconnectRequest(BSTR invokeId, BSTR xmlDocument, VARIANT_BOOL* result)
{
    std::optional<SRequest> request = Parse(plat::BstrView(xmlDocument));
    // Accepted whether or not a connection is open; the connection closes when the answer is sent.
    if (!request || request->kind != SRequest::EKind::Disconnect || !Take(plat::BstrView(xmlDocument)))
        return AnswerChannelBool(result, false);
    Later(SPending::EKind::Disconnect, invokeId, std::move(*request));
    return AnswerChannelBool(result, true);
}

HRESULT CSimulatedChannel::TransactionRequest(BSTR invokeId, BSTR xmlDocument, VARIANT_BOOL* result)
{
    std::optional<SRequest> request = Parse(plat::BstrView(xmlDocument));
    // Whether the channel is connected is decided only when Answer builds the response.
    if (!request || (request->kind != SRequest::EKind::Read && request->kind != SRequest::EKind::Write) ||
        !Take(plat::BstrView(xmlDocument)))
        return AnswerChannelBool(result, false);
    Later(SPending::EKind::Transaction, invokeId, std::move(*request));
    return AnswerChannelBool(result, true);
}

// The device works the request when its answer goes out.
plat::CBstr CSimulatedChannel::Answer(const SRequest& request)
{
    // Checked when the answer is built, connection before reference. Neither failure reaches the
    // image or the read log.
    if (!m_connected)
        return ChannelDocument({u"<fdt:CommunicationError communicationError=\"noConnection\"/>"});
    if (!request.ownReference)
        return ChannelDocument({u"<fdt:CommunicationError communicationError=\"invalidCommunicationReference\"/>"});
    std::array<char16_t, 12> slotDigits;
    std::array<char16_t, 12> indexDigits;
    const std::u16string_view slot = ChannelDecimal(request.slot, slotDigits);
    const std::u16string_view index = ChannelDecimal(request.index, indexDigits);
    // The response element names the record it answers for; `rest` closes it.
    const auto response = [&](std::u16string_view element, std::u16string_view rest, const CChannelPart& data,
                              std::u16string_view end) {
        return ChannelDocument({u"<", element, u" slot=\"", slot, u"\" index=\"", index,
                                u"\" communicationReference=\"", kReference, u"\"", rest, data, end});
    };
    const auto refusal = [&](std::u16string_view element, std::int32_t code) {
        // The code goes out as the hex digits of its unsigned value, in an errorCode attribute of
        // a self-closed element.
        const std::u16string digits = plat::HexOfNumber(static_cast<std::uint32_t>(code));
        return response(element, u" errorCode=\"", CChannelPart(digits), u"\"/>");
    };
    if (request.kind == SRequest::EKind::Read) {
        // Logged with its time before the record is looked up, so reads of missing records are
        // logged too.
        m_reads.push_back({request.slot, request.index, plat::CClock::NowMs()});
        const CDeviceImage::CBytes* record = m_image.Read(request.slot, request.index);
        if (!record)
            return refusal(u"ReadResponse", CSimulatedDeviceSide::kInvalidIndex);
        return response(u"ReadResponse", u">\r\n<fdt:CommunicationData byteArray=\"", CChannelPart(*record),
                        u"\"/>\r\n</ReadResponse>");
    }
    // Parse gives transactions only Read or Write, so anything that reaches here is a write.
    switch (m_image.Write(request.slot, request.index, request.bytes)) {
    case CDeviceImage::EWrite::Written:
        return response(u"WriteResponse", u"/>", CChannelPart(u""), u"");
    case CDeviceImage::EWrite::NoRecord:
        return refusal(u"WriteResponse", CSimulatedDeviceSide::kInvalidIndex);
    case CDeviceImage::EWrite::WrongLength:
        break;
    }
    return refusal(u"WriteResponse", CSimulatedDeviceSide::kWriteLengthError);
}

HRESULT CSimulatedChannel::Abort(BSTR)
{
    // Only the connection closes; queued answers and the callback stay, so later transactions are
    // answered with noConnection.
    m_connected = false;
    return S_OK;
}

void CSimulatedChannel::AbortConnection()
{
    // Simulates the device aborting. Every queued answer is dropped, and the callback is taken
    // before OnAbort runs, so anything delivered from inside OnAbort finds no callback.
    KillTimers();
    m_pending.clear();
    m_connected = false;
    if (const plat::CComPtr<IFdtCommunicationEvents> callback = std::exchange(m_callback, nullptr))
        callback->OnAbort(plat::CBstr(kReference).Get());
}

HRESULT CSimulatedChannel::GetSupportedProtocols(BSTR* result)
{
    if (!result)
        return E_POINTER;
    *result = plat::AllocBstr(fdt::kProfibusDpV1ProtocolId);
    return S_OK;
}

HRESULT CSimulatedChannel::SequenceBegin(BSTR, VARIANT_BOOL* result)
{
    // Sequences are not supported: each sequence call reports false with S_OK.
    return AnswerChannelBool(result, false);
}

HRESULT CSimulatedChannel::SequenceEnd(BSTR, VARIANT_BOOL* result)
{
    return AnswerChannelBool(result, false);
}

HRESULT CSimulatedChannel::SequenceStart(BSTR, VARIANT_BOOL* result)
{
    return AnswerChannelBool(result, false);
}

// Every answer leaves later on the loop: after the delay on the clock, or
// at the next pass. A silent channel keeps it; an aborting one sends the
// abort instead.
void CSimulatedChannel::Later(SPending::EKind kind, BSTR invokeId, SRequest request)
{
    // A silent channel has already counted the request in Take and reported it accepted, but never
    // answers it.
    if (m_silent)
        return;
    // The abort flag is one-shot: it turns only this answer into an abort.
    if (std::exchange(m_abortNext, false))
        kind = SPending::EKind::Abort;
    // Answer numbers only rise, so Deliver can find an entry by its number even after earlier
    // entries are removed.
    const std::uint32_t answer = m_nextAnswer++;
    m_pending.push_back({kind, answer, plat::CBstr(plat::BstrView(invokeId)), std::move(request), 0});
    // The loop's callbacks hold a reference, so the channel lives until its answer runs.
    const plat::CComPtr<CSimulatedChannel> self(this);
    plat::CEventLoop& loop = plat::CEventLoop::Current();
    if (m_delayMs == 0) {
        // If the loop refuses the post, the entry is dropped and no answer ever goes out.
        if (!loop.Post([self, answer] { self->Deliver(answer); }))
            m_pending.pop_back();
        return;
    }
    m_pending.back().timer = loop.SetTimer(m_delayMs, [self, answer] { self->Deliver(answer); });
}

void CSimulatedChannel::Deliver(std::uint32_t answer)
{
    const auto found = std::find_if(m_pending.begin(), m_pending.end(),
                                    [answer](const SPending& pending) { return pending.number == answer; });
    // Nothing is sent for an entry already removed, as after AbortConnection.
    if (found == m_pending.end())
        return;
    SPending pending = std::move(*found);
    // The entry leaves the queue before Send calls out, so the client's callback sees a queue
    // without it.
    m_pending.erase(found);
    if (pending.timer)
        plat::CEventLoop::Current().KillTimer(pending.timer);
    // Held locally because Send clears m_callback for a disconnect while the client is still being
    // called. With no callback the answer is dropped.
    if (const plat::CComPtr<IFdtCommunicationEvents> callback = m_callback)
        Send(pending, *callback);
}

void CSimulatedChannel::Send(const SPending& pending, IFdtCommunicationEvents& events)
{
    switch (pending.kind) {
    case SPending::EKind::Connect:
        // The connection state changes before each callback runs, so the client sees the new state
        // during the call.
        m_connected = true;
        events.OnConnectResponse(pending.invokeId.Get(),
                                 ChannelDocument({u"<ConnectResponse communicationReference=\"", kReference, u"\"/>"})
                                     .Get());
        return;
    case SPending::EKind::Disconnect: {
        m_connected = false;
        const plat::CComPtr<IFdtCommunicationEvents> client = std::exchange(m_callback, nullptr);
        events.OnDisconnectResponse(pending.invokeId.Get(), ChannelDocument({u"<DisconnectResponse/>"}).Get());
        return;
    }
    case SPending::EKind::Transaction:
        events.OnTransactionResponse(pending.invokeId.Get(), Answer(pending.request).Get());
        return;
    case SPending::EKind::Abort:
        // Unlike AbortConnection, a queued abort keeps the callback and the other queued answers.
        m_connected = false;
        events.OnAbort(plat::CBstr(kReference).Get());
        return;
    }
}
