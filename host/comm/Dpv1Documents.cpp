#include "host/comm/Dpv1Documents.h"

#include "core/automation/Wrappers.h"
#include "core/model/DDCommand.h"
#include "core/model/DDIndex.h"
#include "core/model/DDSlot.h"
#include "core/values/CommonException.h"
#include "host/documents/FDT12Utils.h"
#include "host/documents/HostError.h"
#include "host/documents/HostThreadValues.h"
#include "host/documents/StringUtil.h"
#include "host/documents/WrapperRead.h"
#include "host/documents/Xml.h"
#include "host/documents/XmlTools.h"
#include "platform/base/CaseFold.h"
#include "platform/base/RuntimeText.h"
#include "platform/com/Bstr.h"
#include "platform/xml/PlainXmlDocument.h"
#include "platform/xml/XmlSchemaCollection.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

namespace {

constexpr char16_t kHead[] =
    u"<?xml version=\"1.0\"?>\r\n"
    u"<FDT xmlns=\"x-schema:FDTProfibusDPV1CommunicationSchema.xml\" "
    u"xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\">\r\n";
constexpr char16_t kConnectBody[] = u"<ConnectRequest api=\"$API\" busAddress=\"$BUSADDR\"/>\r\n</FDT>\r\n";
constexpr char16_t kDisconnectBody[] =
    u"<DisconnectRequest api=\"$API\" busAddress=\"$BUSADDR\" communicationReference=\"$REF\"/>\r\n</FDT>\r\n";
constexpr char16_t kReadBody[] = u"<ReadRequest slot=\"$SLOT\" index=\"$INDEX\" communicationReference=\"$REF\"/>\r\n</FDT>";
constexpr char16_t kWriteBody[] =
    u"<WriteRequest slot=\"$SLOT\" index=\"$INDEX\" communicationReference=\"$REF\">\r\n$DATA\r\n</WriteRequest>\r\n"
    u"</FDT>\r\n";
constexpr char16_t kDataElement[] = u"<fdt:CommunicationData byteArray=\"$BYTE\"/>";
constexpr char16_t kApi[] = u"0";

struct SErrorName {
    std::u16string_view name;
    i_enumDDBuiltinResponses response;
};

constexpr SErrorName kErrorNames[] = {
    {u"abort", i_BI_ABORT},
    {u"busy", i_BI_RETRY},
    {u"invalidcommunicationreference", i_BI_COMM_ERR},
    {u"noconnection", i_BI_NO_DEVICE},
    {u"noparallelservices", i_BI_COMM_ERR},
    {u"nopendingrequest", i_BI_ERROR},
    {u"unknownerror", i_BI_ERROR},
    {u"timeout", i_BI_ABORT},
    {u"dtmspecific", i_BI_ERROR},
    {u"notsupportedfeature", i_BI_ERROR},
};

using CPlaceholderValues = std::initializer_list<std::pair<std::u16string_view, std::u16string>>;

// Every '$' of a template begins a placeholder, so while no value holds a
// '$' the placeholders that are there are all there is to replace: the
// document is filled in one pass.
std::u16string FillInOnePass(std::u16string_view body, CPlaceholderValues values)
{
    constexpr std::u16string_view head = kHead;
    std::u16string text;
    text.reserve(head.size() + body.size() + 64);
    text += head;
    for (std::size_t next = body.find(u'$'); next != std::u16string_view::npos; next = body.find(u'$')) {
        text.append(body.substr(0, next));
        body.remove_prefix(next);
        const auto given = std::find_if(values.begin(), values.end(),
                                        [&](const auto& pair) { return body.starts_with(pair.first); });
        if (given == values.end()) {
            text += u'$';
            body.remove_prefix(1);
            continue;
        }
        text.append(given->second);
        body.remove_prefix(given->first.size());
    }
    text.append(body);
    return text;
}

// Fills the placeholders in the order given, every occurrence each.
std::u16string Fill(std::u16string_view body, CPlaceholderValues values)
{
    if (std::none_of(values.begin(), values.end(),
                     [](const auto& pair) { return pair.second.find(u'$') != std::u16string::npos; }))
        return FillInOnePass(body, values);
    std::u16string text = std::u16string(kHead) + std::u16string(body);
    for (const auto& [placeholder, value] : values)
        text = STRING_UTIL_ReplaceAll(text, placeholder, value);
    return text;
}

// The channel's reference is outside text: it goes in as attribute text.
std::u16string ReferenceText(std::u16string_view communicationReference)
{
    return xmlTools_Escape(communicationReference);
}

std::u16string_view TrimBlanks(std::u16string_view text)
{
    const std::size_t first = text.find_first_not_of(u' ');
    if (first == std::u16string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(u' ') - first + 1);
}

std::u16string WithoutBlanks(std::u16string_view text)
{
    std::u16string bytes(text);
    std::erase(bytes, u' ');
    return bytes;
}

struct SAddress {
    LONG slot = 0;
    LONG index = 0;
};

// Slot and index of the command's DP-V1 access; nothing when a block
// address cannot be mapped.
std::optional<SAddress> AddressOf(ICDDCommand* command, IBlockAddressMap* blocks)
{
    SAddress address;
    switch (WrapperRead(command, &ICDDCommand::get_AddressKind)) {
    case i_kvxTBlock:
        if (!blocks || !blocks->MapBlock(command, address.slot, address.index))
            return std::nullopt;
        return address;
    case i_kvxTNumber:
        address.index = WrapperRead(command, &ICDDCommand::get_Number);
        return address;
    default: {
        const plat::CComPtr<ICDDSlot> slot = WrapperRead(command, &ICDDCommand::get_Slot);
        const plat::CComPtr<ICDDIndex> index = WrapperRead(command, &ICDDCommand::get_Index);
        address.slot = WrapperRead(slot.Get(), &ICDDSlot::get_Number);
        address.index = WrapperRead(index.Get(), &ICDDIndex::get_Number);
        return address;
    }
    }
}

// The command of a transaction that the core wrapped on this thread, as
// the core holds it: its address and operation are read in place rather
// than through a wrapper for each member. Null for any other transaction,
// which is read through its interfaces.
const CDDCommand* CommandInPlace(ICDDTransactionDef& transaction)
{
    return Unwrap(&transaction);
}

// Slot and index read in place; nothing for a block address, which the
// directory maps through the command's interface, and for an address that
// the command's interface would refuse.
std::optional<SAddress> AddressInPlace(const CDDCommand& command)
{
    try {
        switch (command.getAddressKind()) {
        case ddcTBlock:
            return std::nullopt;
        case ddcTNumber:
            return SAddress {0, command.getNumber()};
        default: {
            const CDDSlot* slot = command.getcSlot();
            const CDDIndex* index = command.getcIndex();
            if (!slot || !index)
                return std::nullopt;
            return SAddress {slot->getNumber(), index->getNumber()};
        }
        }
    } catch (const ECommonException&) {
        return std::nullopt;
    }
}

i_enumDDCommandOperationType OperationOf(ICDDTransactionDef& transaction)
{
    if (const CDDCommand* command = CommandInPlace(transaction))
        return static_cast<i_enumDDCommandOperationType>(command->getOperation());
    const plat::CComPtr<ICDDCommand> command = WrapperRead(&transaction, &ICDDTransactionDef::get_Command);
    return WrapperRead(command.Get(), &ICDDCommand::get_Operation);
}

// The core's request frame of the transaction; nothing when the core
// cannot build it.
std::optional<std::u16string> RequestFrameOf(ICDDTransactionDef* transaction, IDDCommunicationCallBack* callBack)
{
    plat::CBstr frame;
    VARIANT_BOOL built = VARIANT_FALSE;
    if (!callBack || callBack->GetRequestFrame(transaction, frame.Out(), &built) != S_OK || built == VARIANT_FALSE)
        return std::nullopt;
    return frame.Text();
}

// What the host reads of a response; a missing attribute reads as "". The
// texts are views: of the response itself, or of the texts the parser
// library gave (SHeldFields).
struct SResponseFields {
    std::u16string_view communicationError;
    std::u16string_view readErrorCode;
    std::u16string_view writeErrorCode;
    // The read data's bytes, when the response has a data element.
    std::optional<std::u16string_view> readBytes;
};

constexpr std::u16string_view kCommunicationErrorPath = u"FDT/fdt:CommunicationError";
constexpr std::u16string_view kReadResponsePath = u"FDT/ReadResponse";
constexpr std::u16string_view kWriteResponsePath = u"FDT/WriteResponse";
constexpr std::u16string_view kReadDataPath = u"FDT/ReadResponse/fdt:CommunicationData";
constexpr std::u16string_view kRootName = u"FDT";
constexpr std::u16string_view kCommunicationErrorName = u"fdt:CommunicationError";
constexpr std::u16string_view kReadResponseName = u"ReadResponse";
constexpr std::u16string_view kWriteResponseName = u"WriteResponse";

std::u16string_view PlainAttribute(const plat::CPlainXmlDocument& document,
                                   std::optional<plat::CPlainXmlDocument::Element> element,
                                   std::u16string_view attribute)
{
    return element ? document.Attribute(*element, attribute).value_or(u"") : u"";
}

// A plain document's attributes are views of the response's text. The
// responses' elements are selected below the document element, which is
// selected once; the data, the first of any read response, by its path.
SResponseFields FieldsOf(const plat::CPlainXmlDocument& document)
{
    SResponseFields fields;
    const std::optional<plat::CPlainXmlDocument::Element> root = document.Select(kRootName);
    if (!root)
        return fields;
    const std::optional<plat::CPlainXmlDocument::Element> read = document.Select(kReadResponseName, *root);
    fields.communicationError = PlainAttribute(document, document.Select(kCommunicationErrorName, *root),
                                               u"communicationError");
    fields.readErrorCode = PlainAttribute(document, read, u"errorCode");
    fields.writeErrorCode = PlainAttribute(document, document.Select(kWriteResponseName, *root), u"errorCode");
    if (const std::optional<plat::CPlainXmlDocument::Element> data = read ? document.Select(kReadDataPath) : std::nullopt)
        fields.readBytes = document.Attribute(*data, u"byteArray").value_or(u"");
    return fields;
}

// The texts the parser library gave for a response that is not plain.
struct SHeldFields {
    std::u16string communicationError;
    std::u16string readErrorCode;
    std::u16string writeErrorCode;
    std::optional<std::u16string> readBytes;

    SResponseFields Views() const
    {
        return {communicationError, readErrorCode, writeErrorCode,
                readBytes ? std::optional<std::u16string_view>(*readBytes) : std::nullopt};
    }
};

SHeldFields FieldsOf(clsXml& document)
{
    auto attributeItem = [](std::u16string_view path, std::u16string_view attribute) {
        return std::u16string(path) + u"/" + std::u16string(attribute);
    };
    SHeldFields fields;
    fields.communicationError = document.GetInformation(attributeItem(kCommunicationErrorPath, u"communicationError"));
    fields.readErrorCode = document.GetInformation(attributeItem(kReadResponsePath, u"errorCode"));
    fields.writeErrorCode = document.GetInformation(attributeItem(kWriteResponsePath, u"errorCode"));
    plat::CXmlNode root;
    if (const plat::CXmlElement data = document.GetFirstElement(kReadDataPath, root))
        fields.readBytes = document.GetInformationByElement(data, u"byteArray");
    return fields;
}

// A plain response, as channels send them, is read without the parser
// library and its fields are views of the response; any other goes through
// clsXml, which also adds a schema the thread does not know yet and reports
// a document that does not parse, and its fields are held in `held`.
SResponseFields ReadResponse(std::u16string_view response, SHeldFields& held)
{
    // Kept by the thread and refilled for every response: the fields are
    // views of the response, not of the document.
    thread_local plat::CPlainXmlDocument plain;
    if (plain.Read(response, plat::CXmlSchemaCollection::ForThisThread().get()))
        return FieldsOf(plain);
    clsXml document;
    document.putSchemaPath(HostSchemaPath());
    document.putXmlStream(response);
    held = FieldsOf(document);
    return held.Views();
}

void PutResults(ICDDTransactionDef& transaction, LONG responseCode, i_enumDDBuiltinResponses result)
{
    wrapper_read::Check(transaction.put_CommandResponseCode(responseCode));
    wrapper_read::Check(transaction.put_CommunicationResult(result));
}

} // namespace

std::u16string CDpv1Documents::ConnectRequest(std::int32_t busAddress)
{
    return Fill(kConnectBody, {{u"$BUSADDR", plat::DecimalText(busAddress)}, {u"$API", kApi}});
}

std::u16string CDpv1Documents::DisconnectRequest(std::u16string_view communicationReference, std::int32_t busAddress)
{
    return Fill(kDisconnectBody, {{u"$REF", ReferenceText(communicationReference)},
                                  {u"$API", kApi},
                                  {u"$BUSADDR", plat::DecimalText(busAddress)}});
}

// Sent for every read: the parts are joined into one string of the right
// size. A reference holding a '$' is filled in as the other templates are,
// where it takes part in the placeholders' replacement.
std::u16string CDpv1Documents::ReadRequest(std::u16string_view communicationReference, std::int32_t slot,
                                           std::int32_t index)
{
    const std::u16string reference = ReferenceText(communicationReference);
    const std::u16string slotText = plat::DecimalText(slot);
    const std::u16string indexText = plat::DecimalText(index);
    if (reference.find(u'$') != std::u16string::npos)
        return Fill(kReadBody, {{u"$REF", reference}, {u"$SLOT", slotText}, {u"$INDEX", indexText}});
    const std::u16string_view parts[] = {kHead,     u"<ReadRequest slot=\"", slotText,  u"\" index=\"",
                                         indexText, u"\" communicationReference=\"",  reference, u"\"/>\r\n</FDT>"};
    std::size_t size = 0;
    for (const std::u16string_view part : parts)
        size += part.size();
    std::u16string text;
    text.reserve(size);
    for (const std::u16string_view part : parts)
        text += part;
    return text;
}

std::u16string CDpv1Documents::WriteRequest(std::u16string_view communicationReference, std::int32_t slot,
                                            std::int32_t index, std::u16string_view frameText)
{
    const std::u16string bytes = WithoutBlanks(frameText);
    return Fill(kWriteBody, {{u"$REF", ReferenceText(communicationReference)},
                             {u"$SLOT", plat::DecimalText(slot)},
                             {u"$INDEX", plat::DecimalText(index)},
                             {u"$DATA", bytes.empty() ? std::u16string() : std::u16string(kDataElement)},
                             {u"$BYTE", bytes}});
}

std::u16string CDpv1Documents::WriteRequestWithData(std::u16string_view communicationReference, std::int32_t slot,
                                                    std::int32_t index, std::u16string_view frameText)
{
    return Fill(kWriteBody, {{u"$REF", ReferenceText(communicationReference)},
                             {u"$SLOT", plat::DecimalText(slot)},
                             {u"$INDEX", plat::DecimalText(index)},
                             {u"$DATA", std::u16string(kDataElement)},
                             {u"$BYTE", WithoutBlanks(frameText)}});
}

CDpv1Documents::SReadAnswer CDpv1Documents::ReadAnswer(std::u16string_view response)
{
    SHeldFields held;
    const SResponseFields fields = ReadResponse(response, held);
    SReadAnswer answer {std::u16string(fields.communicationError), std::u16string(fields.readErrorCode), std::nullopt};
    if (fields.readBytes)
        answer.bytes.emplace(*fields.readBytes);
    return answer;
}

std::int32_t CDpv1Documents::ErrorCode(std::u16string_view text)
{
    try {
        return FDT12Utils_HexToLong(TrimBlanks(text));
    } catch (const EHostError&) {
        return -1;
    }
}

i_enumDDBuiltinResponses CDpv1Documents::BuiltinResponseOf(std::u16string_view communicationError)
{
    std::u16string name(communicationError);
    std::transform(name.begin(), name.end(), name.begin(), plat::LowerCase);
    for (const SErrorName& known : kErrorNames)
        if (known.name == name)
            return known.response;
    return i_BI_ERROR;
}

std::u16string CDpv1Documents::PreExecuteCommand(ICDDTransactionDef& transaction,
                                                 std::u16string_view communicationReference,
                                                 IDDCommunicationCallBack* callBack, IBlockAddressMap* blocks,
                                                 bool& ok)
{
    const CDDCommand* inPlace = CommandInPlace(transaction);
    std::optional<SAddress> address = inPlace ? AddressInPlace(*inPlace) : std::nullopt;
    if (!address) {
        const plat::CComPtr<ICDDCommand> command = WrapperRead(&transaction, &ICDDTransactionDef::get_Command);
        address = AddressOf(command.Get(), blocks);
    }
    ok = address.has_value();
    if (!ok)
        return {};
    if (OperationOf(transaction) != i_ddcoTWrite)
        return ReadRequest(communicationReference, address->slot, address->index);
    // A write the core cannot give bytes for fails here, before it could
    // reach the device as an empty document.
    const std::optional<std::u16string> frame = RequestFrameOf(&transaction, callBack);
    if (!frame) {
        ok = false;
        wrapper_read::Check(transaction.put_CommunicationResult(i_BI_ERROR));
        return {};
    }
    return WriteRequest(communicationReference, address->slot, address->index, *frame);
}

bool CDpv1Documents::PostExecuteCommand(ICDDTransactionDef& transaction, std::u16string_view response,
                                        IDDCommunicationCallBack* callBack)
{
    SHeldFields held;
    const SResponseFields fields = ReadResponse(response, held);
    if (const std::int32_t code = ErrorCode(fields.communicationError); code != 0) {
        PutResults(transaction, code, BuiltinResponseOf(fields.communicationError));
        return false;
    }
    const i_enumDDCommandOperationType operation = OperationOf(transaction);
    std::u16string_view codeText = fields.communicationError;
    if (operation == i_ddcoTWrite || operation == i_ddcoTRead) {
        codeText = operation == i_ddcoTWrite ? fields.writeErrorCode : fields.readErrorCode;
        if (const std::int32_t code = ErrorCode(codeText); code != 0) {
            PutResults(transaction, code, i_BI_COMM_ERR);
            return false;
        }
    }
    if (operation == i_ddcoTRead && fields.readBytes) {
        const plat::CBstr bytes(*fields.readBytes);
        VARIANT_BOOL decoded = VARIANT_FALSE;
        wrapper_read::Check(callBack ? callBack->SetReplyFrame(&transaction, bytes.Get(), &decoded) : E_POINTER);
    }
    PutResults(transaction, ErrorCode(codeText), i_BI_SUCCESS);
    return true;
}
