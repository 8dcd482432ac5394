#include "devices/simulator/SimulatedChannel.h"

#include "devices/simulator/SimulatedDeviceSide.h"
#include "platform/base/Clock.h"
#include "platform/base/HexText.h"
#include "platform/com/Bstr.h"
#include "platform/joinery/InterfaceDispatch.h"
#include "platform/xml/PlainXmlDocument.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlSchemaCollection.h"

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>

namespace {

constexpr char16_t kDocumentHead[] =
    u"<?xml version=\"1.0\"?>\r\n"
    u"<FDT xmlns=\"x-schema:FDTProfibusDPV1CommunicationSchema.xml\" "
    u"xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\">\r\n";
constexpr char16_t kDocumentTail[] = u"\r\n</FDT>\r\n";
constexpr std::u16string_view kSchemaNamespaces[] = {u"x-schema:FDTProfibusDPV1CommunicationSchema.xml",
                                                     u"x-schema:FDTDataTypesSchema.xml"};

// Made for every exchange: the parts go into one string of the right size.
std::u16string ChannelDocument(std::initializer_list<std::u16string_view> body)
{
    constexpr std::u16string_view head = kDocumentHead;
    constexpr std::u16string_view tail = kDocumentTail;
    std::size_t size = head.size() + tail.size();
    for (const std::u16string_view part : body)
        size += part.size();
    std::u16string document;
    document.reserve(size);
    document += head;
    for (const std::u16string_view part : body)
        document += part;
    document += tail;
    return document;
}

std::u16string ChannelDocument(std::u16string_view body)
{
    return ChannelDocument({body});
}

std::u16string ChannelDecimal(std::int32_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}





std::optional<std::int32_t> ChannelNumber(const std::optional<std::u16string>& text)
{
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
// its data element's bytes.
struct SChannelRequestText {
    std::u16string name;
    std::optional<std::u16string> reference;
    std::optional<std::u16string> slot;
    std::optional<std::u16string> index;
    // The bytes of the data element; nothing without one.
    std::optional<std::u16string> data;
};

constexpr std::u16string_view kChannelDataElement = u"fdt:CommunicationData";

std::optional<std::u16string> ChannelCopy(std::optional<std::u16string_view> text)
{
    return text ? std::optional<std::u16string>(*text) : std::nullopt;
}

std::optional<SChannelRequestText> ChannelRequestText(const plat::CPlainXmlDocument& document)
{
    const auto root = document.Select(u"*");
    const auto element = root ? document.Select(u"*", *root) : std::nullopt;
    if (!element)
        return std::nullopt;
    SChannelRequestText text;
    text.name = document.Name(*element);
    text.reference = ChannelCopy(document.Attribute(*element, u"communicationReference"));
    text.slot = ChannelCopy(document.Attribute(*element, u"slot"));
    text.index = ChannelCopy(document.Attribute(*element, u"index"));
    if (const auto data = document.Select(kChannelDataElement, *element))
        text.data = std::u16string(document.Attribute(*data, u"byteArray").value_or(u""));
    return text;
}

std::optional<SChannelRequestText> ChannelRequestText(const plat::CXmlDocument& document)
{
    const plat::CXmlElement root = document.DocumentElement();
    const plat::CXmlElement element = root ? root.SelectSingleNode(u"*").AsElement() : plat::CXmlElement();
    if (!element)
        return std::nullopt;
    SChannelRequestText text;
    text.name = element.TagName();
    text.reference = element.GetAttribute(u"communicationReference");
    text.slot = element.GetAttribute(u"slot");
    text.index = element.GetAttribute(u"index");
    if (const plat::CXmlElement data = element.SelectSingleNode(kChannelDataElement).AsElement())
        text.data = data.GetAttribute(u"byteArray").value_or(u"");
    return text;
}

HRESULT AnswerChannelBool(VARIANT_BOOL* result, bool value)
{
    if (result)
        *result = value ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

} // namespace

struct CSimulatedChannel::SRequest {
    enum class EKind { Connect, Disconnect, Read, Write } kind = EKind::Read;
    std::u16string reference;
    std::int32_t slot = 0;
    std::int32_t index = 0;
    CDeviceImage::CBytes bytes;
};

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
    for (const auto& [answer, pending] : m_pending)
        if (pending.timer)
            plat::CEventLoop::Current().KillTimer(pending.timer);
}

// A plain document is read without the parser library; any other, with it.
std::optional<CSimulatedChannel::SRequest> CSimulatedChannel::Parse(std::u16string_view document) const
{
    std::optional<SChannelRequestText> text;
    plat::CPlainXmlDocument plain;
    if (plain.Read(document, m_schemas.get())) {
        text = ChannelRequestText(plain);
    } else {
        plat::CXmlDocument xml;
        xml.SetSchemas(m_schemas);
        if (!xml.LoadXml(document))
            return std::nullopt;
        text = ChannelRequestText(xml);
    }
    if (!text)
        return std::nullopt;
    SRequest request;
    request.reference = text->reference.value_or(u"");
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
        const std::optional<CDeviceImage::CBytes> bytes =
            text->data ? plat::BytesOfHex(*text->data) : CDeviceImage::CBytes();
        if (!bytes)
            return std::nullopt;
        request.bytes = *bytes;
    }
    return request;
}

bool CSimulatedChannel::Take(std::u16string_view document)
{
    if (m_refusing)
        return false;
    ++m_requests;
    m_lastRequest = document;
    return true;
}

HRESULT CSimulatedChannel::ConnectRequest(IFdtCommunicationEvents* callBack, BSTR invokeId, BSTR, BSTR xmlDocument,
                                          VARIANT_BOOL* result)
{
    const std::optional<SRequest> request = Parse(plat::BstrView(xmlDocument));
    if (!callBack || !request || request->kind != SRequest::EKind::Connect || !Take(plat::BstrView(xmlDocument)))
        return AnswerChannelBool(result, false);
    m_callback = callBack;
    const plat::CBstr id(plat::BstrView(invokeId));
    Later([this, id](IFdtCommunicationEvents& events) {
        m_connected = true;
        const plat::CBstr response(ChannelDocument(u"<ConnectResponse communicationReference=\"" +
                                                   std::u16string(kReference) + u"\"/>"));
        return events.OnConnectResponse(id.Get(), response.Get());
    });
    return AnswerChannelBool(result, true);
}

HRESULT CSimulatedChannel::DisconnectRequest(BSTR invokeId, BSTR xmlDocument, VARIANT_BOOL* result)
{
    const std::optional<SRequest> request = Parse(plat::BstrView(xmlDocument));
    if (!request || request->kind != SRequest::EKind::Disconnect || !Take(plat::BstrView(xmlDocument)))
        return AnswerChannelBool(result, false);
    const plat::CBstr id(plat::BstrView(invokeId));
    Later([this, id](IFdtCommunicationEvents& events) {
        m_connected = false;
        const plat::CComPtr<IFdtCommunicationEvents> client = std::exchange(m_callback, nullptr);
        const plat::CBstr response(ChannelDocument(u"<DisconnectResponse/>"));
        return events.OnDisconnectResponse(id.Get(), response.Get());
    });
    return AnswerChannelBool(result, true);
}

HRESULT CSimulatedChannel::TransactionRequest(BSTR invokeId, BSTR xmlDocument, VARIANT_BOOL* result)
{
    const std::optional<SRequest> request = Parse(plat::BstrView(xmlDocument));
    if (!request || (request->kind != SRequest::EKind::Read && request->kind != SRequest::EKind::Write) ||
        !Take(plat::BstrView(xmlDocument)))
        return AnswerChannelBool(result, false);
    const plat::CBstr id(plat::BstrView(invokeId));
    Later([this, id, request = *request](IFdtCommunicationEvents& events) {
        const plat::CBstr response(Answer(request));
        return events.OnTransactionResponse(id.Get(), response.Get());
    });
    return AnswerChannelBool(result, true);
}

// The device works the request when its answer goes out.
std::u16string CSimulatedChannel::Answer(const SRequest& request)
{
    if (!m_connected)
        return ChannelDocument(u"<fdt:CommunicationError communicationError=\"noConnection\"/>");
    if (request.reference != kReference)
        return ChannelDocument(u"<fdt:CommunicationError communicationError=\"invalidCommunicationReference\"/>");
    const std::u16string slot = ChannelDecimal(request.slot);
    const std::u16string index = ChannelDecimal(request.index);
    // The response element names the record it answers for; `rest` closes it.
    const auto response = [&](std::u16string_view element, std::u16string_view rest, std::u16string_view data,
                              std::u16string_view end) {
        return ChannelDocument({u"<", element, u" slot=\"", slot, u"\" index=\"", index,
                                u"\" communicationReference=\"", kReference, u"\"", rest, data, end});
    };
    const auto refusal = [&](std::u16string_view element, std::int32_t code) {
        return response(element, u" errorCode=\"", plat::HexOfNumber(static_cast<std::uint32_t>(code)), u"\"/>");
    };
    if (request.kind == SRequest::EKind::Read) {
        m_reads.push_back({request.slot, request.index, plat::CClock::NowMs()});
        const CDeviceImage::CBytes* record = m_image.Read(request.slot, request.index);
        if (!record)
            return refusal(u"ReadResponse", CSimulatedDeviceSide::kInvalidIndex);
        return response(u"ReadResponse", u">\r\n<fdt:CommunicationData byteArray=\"", plat::HexOfBytes(*record),
                        u"\"/>\r\n</ReadResponse>");
    }
    switch (m_image.Write(request.slot, request.index, request.bytes)) {
    case CDeviceImage::EWrite::Written:
        return response(u"WriteResponse", u"/>", u"", u"");
    case CDeviceImage::EWrite::NoRecord:
        return refusal(u"WriteResponse", CSimulatedDeviceSide::kInvalidIndex);
    case CDeviceImage::EWrite::WrongLength:
        break;
    }
    return refusal(u"WriteResponse", CSimulatedDeviceSide::kWriteLengthError);
}

HRESULT CSimulatedChannel::Abort(BSTR)
{
    m_connected = false;
    return S_OK;
}

void CSimulatedChannel::AbortConnection()
{
    for (const auto& [answer, pending] : m_pending)
        if (pending.timer)
            plat::CEventLoop::Current().KillTimer(pending.timer);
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
void CSimulatedChannel::Later(Delivery delivery)
{
    if (m_silent)
        return;
    if (std::exchange(m_abortNext, false)) {
        delivery = [this](IFdtCommunicationEvents& events) {
            m_connected = false;
            const plat::CBstr reference(kReference);
            return events.OnAbort(reference.Get());
        };
    }
    const std::uint32_t answer = m_nextAnswer++;
    m_pending[answer].delivery = std::move(delivery);
    const plat::CComPtr<CSimulatedChannel> self(this);
    plat::CEventLoop& loop = plat::CEventLoop::Current();
    if (m_delayMs == 0) {
        if (!loop.Post([self, answer] { self->Deliver(answer); }))
            m_pending.erase(answer);
        return;
    }
    m_pending[answer].timer = loop.SetTimer(m_delayMs, [self, answer] { self->Deliver(answer); });
}

void CSimulatedChannel::Deliver(std::uint32_t answer)
{
    const auto found = m_pending.find(answer);
    if (found == m_pending.end())
        return;
    SPending pending = std::move(found->second);
    m_pending.erase(found);
    if (pending.timer)
        plat::CEventLoop::Current().KillTimer(pending.timer);
    if (const plat::CComPtr<IFdtCommunicationEvents> callback = m_callback)
        pending.delivery(*callback);
}
