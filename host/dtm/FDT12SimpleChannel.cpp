/*
 * Implements one channel of a module slot. InitChannel reads a channel template into m_document
 * and takes the id, path and bit length from it by plain text search. SetBitPosition then fills
 * the position placeholder, and the IFdtChannel members hand the document and path to the frame or
 * take a new document from it. Every member the frame calls first checks the context's channel
 * state and answers empty or False when it is refused, so the context has to be set through
 * putref_ComponentModel before the frame calls in. The protection flag is kept on the object and
 * copied into the offline data set by SetProtected, which SetChannelParameters calls when a new
 * document carries a protection value.
 */
#include "host/dtm/FDT12SimpleChannel.h"

#include "host/documents/FDT12Utils.h"
#include "host/documents/GsdModuleSlots.h"
#include "host/documents/HostError.h"
#include "host/documents/StringUtil.h"
#include "host/documents/WrapperRead.h"
#include "host/dtm/ChannelVariables.h"
#include "platform/base/RuntimeText.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComErrors.h"

#include <charconv>
#include <string>

namespace {

// Source name for every EHostError raised in this file.
constexpr char16_t kSource[] = u"clsFDT12SimpleChannel";
// Placeholder in the template that SetBitPosition replaces with the channel's first bit.
constexpr char16_t kBitPosition[] = u"$(BITPOSITION)";

const char16_t* TrueFalse(bool value)
{
    return value ? u"True" : u"False";
}

// The quoted value after the first "=" that follows the first `key` of the
// document: the text after the "=", trimmed, opens with its quote
// character, and the value runs to the next one. None when the "=" or the
// closing quote is missing.
std::optional<std::u16string> QuotedValueAfter(std::u16string_view document, std::size_t keyAt)
{
    // The search starts at the key, so the value is taken from the first "=" after it, even if
    // that "=" belongs to some later text.
    const std::size_t equals = document.find(u'=', keyAt);
    if (equals == std::u16string_view::npos)
        return std::nullopt;
    const std::u16string_view rest = STRING_UTIL_TrimBlanks(document.substr(equals + 1));
    if (rest.empty())
        return std::nullopt;
    // Whatever character opens the value is taken as its quote. For `fdt:id = "Ch1"` the rest is
    // `"Ch1"`, the closing quote is found at 4, and the result is `Ch1`; `""` gives an empty
    // value, not none.
    const std::size_t closing = rest.find(rest.front(), 1);
    if (closing == std::u16string_view::npos)
        return std::nullopt;
    return std::u16string(rest.substr(1, closing - 1));
}

// A bit length as the template writes it: a decimal integer, blanks
// around it allowed; anything else raises a type mismatch.
std::int32_t BitLengthNumber(std::u16string_view text)
{
    const std::u16string_view trimmed = STRING_UTIL_TrimBlanks(text);
    std::string digits;
    // Characters outside ASCII become '?', which from_chars cannot read, so they fail the check
    // below instead of being cut to a byte that might look like a digit.
    for (const char16_t c : trimmed)
        digits += c < 0x80 ? static_cast<char>(c) : '?';
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole trimmed text must be read: " 16 " gives 16, while "16a", an empty text and values
    // beyond the int32 range all raise the type mismatch.
    if (digits.empty() || error != std::errc {} || end != digits.data() + digits.size())
        throw EHostError(VbError(kVbTypeMismatch), kSource,
                         u"The channel template's bitLength is no number: " + std::u16string(text));
    return value;
}

} // namespace

const plat::CDispatchTable& clsFDT12SimpleChannel::DispatchTable()
{
    return joinery::DispatchTableOf<clsFDT12SimpleChannel, _clsFDT12SimpleChannel>();
}

// A channel that does not answer the class's own default face gives a null face, and the cast
// keeps it null.
plat::CComPtr<clsFDT12SimpleChannel> clsFDT12SimpleChannel::Of(IUnknown* channel)
{
    const plat::CComPtr<_clsFDT12SimpleChannel> face = plat::CComPtr<IUnknown>(channel).As<_clsFDT12SimpleChannel>();
    return static_cast<clsFDT12SimpleChannel*>(face.Get());
}

// Adds the frame's channel face and the library's IHostChannel face to the faces the dispatch base
// already answers.
void* clsFDT12SimpleChannel::FindInterface(REFIID iid)
{
    if (iid == IFdtChannel::kIid)
        return static_cast<IFdtChannel*>(this);
    if (iid == IHostChannel::kIid)
        return static_cast<IHostChannel*>(this);
    return CObject::FindInterface(iid);
}

// Every later state check, trace and data-set write goes through this context, and TraceFdtCall
// stays silent while it is null.
HRESULT clsFDT12SimpleChannel::putref_ComponentModel(IDDContext* value)
{
    m_context = value;
    return S_OK;
}

HRESULT clsFDT12SimpleChannel::IFdtChannel_GetChannelPath(BSTR* result)
{
    return GetChannelPath(result);
}

HRESULT clsFDT12SimpleChannel::GetChannelParameters(BSTR parameterPath, BSTR protocolId, BSTR* result)
{
    // The out value is cleared before any work, so the caller never sees an old pointer when the
    // body fails.
    if (!result)
        return E_POINTER;
    *result = nullptr;
    return HostEntryPoint([&] {
        TraceFdtCall(u"IFdtChannel_GetChannelParameters: parameterPath = " + std::u16string(plat::BstrView(parameterPath))
                     + u", protocolId = " + std::u16string(plat::BstrView(protocolId)) + u", Result = ");
        std::u16string document;
        // When the state is refused, the frame gets an empty document, not an error.
        if (IsChannelStateAccepted(m_context.Get()))
            document = WriteChannelProtection(m_document, m_protected);
        TraceFdtCall(u"IFdtChannel_GetChannelParameters: Result = " + document);
        *result = plat::CBstr(document).Detach();
        return S_OK;
    });
}

HRESULT clsFDT12SimpleChannel::GetChannelPath(BSTR* result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    return HostEntryPoint([&] {
        *result = plat::CBstr(IsChannelStateAccepted(m_context.Get()) ? m_path : std::u16string()).Detach();
        return S_OK;
    });
}

HRESULT clsFDT12SimpleChannel::SetChannelParameters(BSTR parameterPath, BSTR protocolId, BSTR xmlDocument,
                                                    VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    return HostEntryPoint([&] {
        TraceFdtCall(u"IFdtChannel_SetChannelParameters: parameterPath = " + std::u16string(plat::BstrView(parameterPath))
                     + u", protocolId = " + std::u16string(plat::BstrView(protocolId))
                     + u", xmlDocument = " + std::u16string(plat::BstrView(xmlDocument)));
        // When the state is refused, the stored document is left unchanged and the answer stays
        // False with S_OK.
        if (!IsChannelStateAccepted(m_context.Get()))
            return S_OK;
        // The frame's document replaces the stored one as a whole, placeholders included.
        m_document = plat::BstrView(xmlDocument);
        const std::optional<std::u16string> protection = ReadChannelProtectionText(m_document);
        // A document without the protection text keeps the current flag, and the call still
        // answers True.
        if (!protection) {
            TraceFdtCall(u"IFdtChannel_SetChannelParameters: XMLNode not found.");
        } else {
            TraceFdtCall(u"IFdtChannel_SetChannelParameters: protectedByChannelAssignment.Value = " + *protection);
            SetProtected(IsProtectionSet(*protection));
        }
        *result = VARIANT_TRUE;
        return S_OK;
    });
}

bool clsFDT12SimpleChannel::InitChannel(std::u16string_view templateName, const std::u16string& folder,
                                        std::u16string_view systemTag, bool isInput, std::int32_t slot,
                                        std::int32_t module, bool isProtected)
{
    // These three are stored even when the template later turns out to have no id.
    m_input = isInput;
    m_slot = slot;
    m_module = module;
    // The folder is passed as a local copy, so the caller's value is never changed by the reader.
    std::u16string templateFolder = folder;
    m_document = FDT12Utils_ReadTextFile(templateName, templateFolder);

    // A text search over the whole document, not an XML lookup; the first occurrence anywhere
    // counts.
    const std::size_t idAt = m_document.find(u"fdt:id");
    if (idAt == std::u16string::npos)
        return false;
    std::optional<std::u16string> id = QuotedValueAfter(m_document, idAt);
    if (!id)
        return false;
    m_channelId = std::move(*id);
    // The flag and the path are set only once an id was read; a missing id leaves both at their
    // earlier values.
    m_protected = isProtected;
    m_path = std::u16string(systemTag) + u"/" + m_channelId;

    const std::size_t lengthAt = m_document.find(u"bitLength");
    // This throws after id and path are already set, so the channel keeps them although it reports
    // no success.
    if (lengthAt == std::u16string::npos)
        throw EHostError(E_FAIL, kSource, u"The channel template " + std::u16string(templateName) + u" has no bitLength.");
    const std::optional<std::u16string> length = QuotedValueAfter(m_document, lengthAt);
    if (!length)
        return false;
    m_bitLength = BitLengthNumber(*length);
    return true;
}

void clsFDT12SimpleChannel::SetBitPosition(std::int32_t position)
{
    m_bitPosition = position;
    // Replaces every placeholder. After the first call none is left, so a later call changes
    // m_bitPosition but not the document; for example, position 8 turns each placeholder into "8".
    m_document = STRING_UTIL_ReplaceAll(m_document, kBitPosition, plat::DecimalText(position));
}

void clsFDT12SimpleChannel::SetProtected(bool flag)
{
    // The flag is kept before the data set is touched, so it holds even when both writes below
    // fail.
    m_protected = flag;
    const std::int16_t value = flag ? 1 : 0;
    try {
        const std::u16string protectionName = kProtectionSlotName + GsdSlotText(m_slot);
        // The variable name is the prefix followed by the slot's text. A missing variable is
        // passed over without a trace, and a variable of the wrong type is only traced.
        switch (AssignInteger2DDVar(m_context.Get(), protectionName, value)) {
        case EIntegerAssignment::Written:
            TraceFdtCall(u"AssignInteger2DDVar VarName=" + protectionName + u", value= " + plat::DecimalText(value));
            break;
        case EIntegerAssignment::WrongType:
            TraceFdtCall(u"AssignInteger2DDVar (wrong var type) VarName=" + protectionName + u", value= "
                         + plat::DecimalText(value));
            break;
        case EIntegerAssignment::NoVariable:
            break;
        }
    } catch (const EHostError&) {
        // The flag stays with the channel; the data set keeps its value.
    }
    // This is a separate try block, so the setup variable is still marked when the protection
    // write has thrown.
    try {
        const std::u16string setupName = GsdChannelSetupName(m_slot);
        // Traced only when the call reports that it marked the variable; the trace names the
        // marking as "SetAttributesAvailable" with False.
        if (SetAttributesNotAvailable(m_context.Get(), setupName))
            TraceFdtCall(u"SetAttributesAvailable VarName=" + setupName + u", value= " + TrueFalse(false));
    } catch (const EHostError&) {
        // The setup variable's attributes are calculated again later.
    }
}

void clsFDT12SimpleChannel::TraceFdtCall(const std::u16string& text) const
{
    if (!m_context)
        return;
    // Both a failed read and a tracer that reads as null end the trace quietly.
    const auto tracer = TryWrapperRead(m_context.Get(), &IDDContext::get_Tracer);
    if (!tracer || !*tracer)
        return;
    const plat::CBstr line(u"FDT-Call: " + text);
    i_enumHandlerResult traced {};
    (*tracer)->TraceText(0, line.Get(), &traced);
}

// Builds the dispatch entries for the two members listed in _clsFDT12SimpleChannel_MEMBERS.
DTM_DEFINE_DISPATCH(_clsFDT12SimpleChannel, IDispatch, _clsFDT12SimpleChannel_MEMBERS)
