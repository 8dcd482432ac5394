/*
 * A channel over one core variable, driven by outside callers. InitNew must run first: it stores
 * the model, the variable, the model provider, the name and the command numbers, and creates the
 * converter. Until then GetChannelParameters fails with E_UNEXPECTED. The putref setters link
 * other channels at any time, and they are read only when a document is built. For the matching
 * protocol, ChannelDocument gathers every value first, then reads the variable template and
 * replaces each placeholder, so a failing value stops the call before the template is read.
 */
#include "host/dtm/FDT12Channel.h"

#include "host/documents/FDT12Utils.h"
#include "host/documents/HostError.h"
#include "host/documents/StringUtil.h"
#include "host/documents/WrapperRead.h"
#include "host/documents/XmlTools.h"
#include "platform/base/RuntimeText.h"
#include "platform/base/WallClock.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ComErrors.h"
#include "platform/com/OleDate.h"

#include <string>
#include <utility>

namespace {

constexpr char16_t kSource[] = u"clsFDT12Channel";
constexpr char16_t kPathPrefix[] = u"FDT\\";
constexpr char16_t kNoCommand[] = u" ";
constexpr char16_t kNoAlarm[] = u" ";
constexpr char16_t kNoRanges[] = u" ";
// Marks a command that was left out; CommandText turns it into kNoCommand.
constexpr std::int16_t kNone = -1;
constexpr std::uint32_t kVbObjectNotSet = 91;

// A command number given or left out; a value that is no 16-bit number
// raises the conversion's error.
std::int16_t CommandNumber(joinery::COptionalVariant argument)
{
    const VARIANT* value = argument.Get();
    // A missing optional argument arrives either as no variant or as VT_ERROR carrying
    // DISP_E_PARAMNOTFOUND; both mean no command.
    if (!value || (value->vt == VT_ERROR && value->scode == DISP_E_PARAMNOTFOUND))
        return kNone;
    plat::CVariant number;
    // The invariant locale makes text convert the same everywhere: "3" gives 3, while 40000 does
    // not fit in VT_I2 and the call fails.
    const HRESULT result = VariantChangeTypeEx(&number, value, LOCALE_INVARIANT, 0, VT_I2);
    if (FAILED(result))
        throw EHostError(result, kSource, u"A command number must be a 16-bit number.");
    return number.iVal;
}

std::u16string NameOf(_clsFDT12Channel* channel)
{
    // The linked channel's name becomes the channel reference written into the ranges element.
    return WrapperRead(channel, &_clsFDT12Channel::get_ChannelName).Text();
}

std::u16string DefinitionName(ICDDVariable* variable)
{
    const plat::CComPtr<ICDDDefinition> definition = WrapperRead(variable, &ICDDVariable::get_Definition);
    return WrapperRead(definition.Get(), &ICDDDefinition::get_Name).Text();
}

// Today as "yyyy-mm-dd", from the wall clock.
std::u16string Today()
{
    const plat::UtcFields now = plat::CWallClock::NowLocal().fields;
    plat::CVariant date;
    date.vt = VT_DATE;
    // If the fields form no valid date, $(DATE) becomes empty text and the document is still
    // written.
    if (!plat::FieldsToDate({.year = now.year, .month = now.month, .day = now.day}, date.date))
        return {};
    return xmlTools_ToXmlValue(date);
}

bool IsEnumeration(std::int32_t kind)
{
    // Both enumeration kinds are written as one byte of type "byte"; only the plain enumerator
    // also gets its entries listed.
    return kind == i_ddvTEnumerator || kind == i_ddvTBitEnumerator;
}

} // namespace

plat::SClassEntry clsFDT12Channel::ClassEntry()
{
    return {.clsid = kClsid,
            .progId = kProgId,
            .versionedProgId = std::u16string(kProgId) + u".1",
            .description = u"clsFDT12Channel Class",
            .create = &plat::CreateInstanceOf<clsFDT12Channel>};
}

const plat::CDispatchTable& clsFDT12Channel::DispatchTable()
{
    return joinery::DispatchTableOf<clsFDT12Channel, _clsFDT12Channel>();
}

void* clsFDT12Channel::FindInterface(REFIID iid)
{
    if (iid == IFdtChannel::kIid)
        return static_cast<IFdtChannel*>(this);
    return CObject::FindInterface(iid);
}

HRESULT clsFDT12Channel::get_ChannelName(BSTR* result)
{
    if (!result)
        return E_POINTER;
    *result = plat::CBstr(m_channelName).Detach();
    return S_OK;
}

HRESULT clsFDT12Channel::put_Protected(VARIANT_BOOL value)
{
    m_protected = value != VARIANT_FALSE;
    return S_OK;
}

HRESULT clsFDT12Channel::putref_AlarmCode(_clsFDT12Channel* value)
{
    m_alarmCode = value;
    return S_OK;
}

HRESULT clsFDT12Channel::putref_LowerRange(_clsFDT12Channel* value)
{
    m_lowerRange = value;
    return S_OK;
}

HRESULT clsFDT12Channel::putref_UpperRange(_clsFDT12Channel* value)
{
    m_upperRange = value;
    return S_OK;
}

HRESULT clsFDT12Channel::putref_UnitRange(_clsFDT12Channel* value)
{
    m_unitRange = value;
    return S_OK;
}

HRESULT clsFDT12Channel::InitNew(BSTR ChannelName, IDDContext* Model, IFdtModelProvider* ModelProvider,
                                 ICDDVariable* Variable, joinery::COptionalVariant ReadCommand,
                                 joinery::COptionalVariant WriteCommand)
{
    return HostEntryPoint([&] {
        // Both numbers are converted before any member changes, so a bad command leaves an earlier
        // initialisation intact.
        const std::int16_t readCommand = CommandNumber(ReadCommand);
        const std::int16_t writeCommand = CommandNumber(WriteCommand);
        // The converter gets the model before it is stored, so a converter is never held without
        // one.
        auto converter = std::make_unique<clsXmlChannelConverter>();
        converter->putComponentModel(Model);
        m_model = Model;
        m_variable = Variable;
        m_converter = std::move(converter);
        m_modelProvider = ModelProvider;
        m_channelName = plat::BstrView(ChannelName);
        m_readCommand = readCommand;
        m_writeCommand = writeCommand;
        return S_OK;
    });
}

HRESULT clsFDT12Channel::GetChannelParameters(BSTR, BSTR protocolId, BSTR* result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    return HostEntryPoint([&] {
        // The id is compared as exact text, so a lower-case or braced form of the same id answers
        // kNoDocument.
        const std::u16string document =
            plat::BstrView(protocolId) == kProtocolId ? ChannelDocument() : std::u16string(kNoDocument);
        *result = plat::CBstr(document).Detach();
        return S_OK;
    });
}

HRESULT clsFDT12Channel::GetChannelPath(BSTR* result)
{
    if (!result)
        return E_POINTER;
    *result = plat::CBstr(kPathPrefix + m_channelName).Detach();
    return S_OK;
}

HRESULT clsFDT12Channel::SetChannelParameters(BSTR, BSTR, BSTR, VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    // The call succeeds, but the False answer tells the caller that nothing was taken.
    return S_OK;
}

std::u16string clsFDT12Channel::CommandText(std::int16_t number)
{
    if (number == kNone)
        return kNoCommand;
    std::u16string folder;
    // For command 5 this reads "fdtpb_command5.xml"; the number has no sign or padding except a
    // minus for values below -1.
    return FDT12Utils_ReadTextFile(u"fdtpb_command" + plat::DecimalText(number) + u".xml", folder);
}

std::u16string clsFDT12Channel::RangesElement() const
{
    if (!m_unitRange)
        return kNoRanges;
    // Without a unit channel no range is written, even if lower and upper channels are linked.
    if (!m_lowerRange || !m_upperRange)
        throw EHostError(VbError(kVbObjectNotSet), kSource,
                         u"A channel with a unit channel needs its lower and upper range channels.");
    // One Range element holds the lower, upper and unit references in that order.
    return u"<fdt:Ranges><fdt:Range>" + m_converter->xmlConvertLowerRange(NameOf(m_lowerRange.Get()))
           + m_converter->xmlConvertUpperRange(NameOf(m_upperRange.Get()))
           + m_converter->xmlConvertUnit(NameOf(m_unitRange.Get())) + u"</fdt:Range></fdt:Ranges>";
}

std::u16string clsFDT12Channel::SystemTag() const
{
    // The tag is read again for each document, so a tag changed in the provider shows up in the
    // next call.
    return WrapperRead(m_modelProvider.Get(), &IFdtModelProvider::get_systemTag).Text();
}

std::u16string clsFDT12Channel::ChannelDocument() const
{
    // Only InitNew sets the converter, so a null converter means InitNew never succeeded.
    if (!m_converter)
        throw EHostError(E_UNEXPECTED, kSource, u"The channel has not been initialised (InitNew).");
    const plat::CComPtr<ICDDType> type = WrapperRead(m_variable.Get(), &ICDDVariable::get_TypeInfo);
    const std::int32_t kind = WrapperRead(type.Get(), &ICDDType::get_Kind);
    std::u16string enumeratorEntries;
    if (kind == i_ddvTEnumerator) {
        const plat::CComPtr<ICDDEnumeratorSet> enumerators = WrapperRead(type.Get(), &ICDDType::get_EnumeratorSet);
        enumeratorEntries = m_converter->xmlConverter().xmlConvertEnumeratorEntries(enumerators.Get());
    }
    // For a non-enumeration, the length is the length of the value's text in UTF-16 units: a value
    // shown as "12.5" gives "4".
    std::u16string byteLength = u"1";
    if (!IsEnumeration(kind)) {
        const plat::CComPtr<ICDDCommonVariant> value = WrapperRead(m_variable.Get(), &ICDDVariable::get_Value);
        byteLength =
            plat::DecimalText(static_cast<std::int64_t>(WrapperRead(value.Get(), &ICDDCommonVariant::get_String).Text().size()));
    }
    const plat::CComPtr<IDDInformation> information = WrapperRead(m_model.Get(), &IDDContext::get_Information);
    // Values that are XML fragments (entries, commands, ranges) go in as they are; plain texts are
    // escaped so that characters such as '<' or '&' keep the document well formed.
    const std::pair<std::u16string_view, std::u16string> values[] = {
        {u"$(ENUMERATOR_ENTRIES)", std::move(enumeratorEntries)},
        {u"$(READ_COMMAND)", CommandText(m_readCommand)},
        {u"$(WRITE_COMMAND)", CommandText(m_writeCommand)},
        {u"$(ALARM)", kNoAlarm},
        {u"$(RANGES)", RangesElement()},
        {u"$(CHANNEL_NAME)", xmlTools_Escape(DefinitionName(m_variable.Get()))},
        {u"$(TAG)", xmlTools_Escape(SystemTag())},
        {u"$(VENDOR)", xmlTools_Escape(WrapperRead(information.Get(), &IDDInformation::get_ManufacturerName).Text())},
        {u"$(VERSION)", xmlTools_Escape(WrapperRead(information.Get(), &IDDInformation::get_ProductVersion).Text())},
        {u"$(DATE)", Today()},
        {u"$(ID)", xmlTools_Escape(m_channelName)},
        {u"$(DATA_TYPE)", IsEnumeration(kind) ? u"byte" : clsXmlConverter::ConvertTypeToString(kind)},
        {u"$(BYTE_LENGTH)", std::move(byteLength)},
        {u"$(PROTECTED)", m_protected ? u"1" : u"0"},
    };
    std::u16string folder;
    std::u16string document = FDT12Utils_ReadTextFile(kVariableTemplate, folder);
    for (const auto& [placeholder, value] : values)
        document = STRING_UTIL_ReplaceAll(document, placeholder, value);
    return document;
}

DTM_DEFINE_DISPATCH(_clsFDT12Channel, IDispatch, clsFDT12Channel_MEMBERS)
