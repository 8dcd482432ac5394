/*
 * Builds the XML fragments and filled-in templates of FDT channel documents by reading
 * device-description objects through WrapperRead, and leaves attributes, static values and
 * enumerator entries to the inner clsXmlConverter. putComponentModel must run first. It stores the
 * context from which UnitOf and FillDocument later read the processing model and the device
 * information, and it sets the language that TranslateText relies on. Both whole documents go
 * through FillDocument, which reads a template text and replaces its placeholders with values
 * gathered by TypeFacts, UnitOf and DefinitionName. Small element builders nest one another, and
 * CR is the only line break they write.
 */
#include "host/dtm/XmlChannelConverter.h"

#include "host/documents/FDT12Utils.h"
#include "host/documents/StdResources.h"
#include "host/documents/StringUtil.h"
#include "host/documents/WrapperRead.h"
#include "host/documents/XmlTools.h"
#include "platform/base/RuntimeText.h"

#include <string>

namespace {

// The only line break written into the fragments; no LF follows it.
constexpr char16_t kCr[] = u"\r";
// Language used when there is no context and when the language member is found empty.
constexpr char16_t kDefaultLanguage[] = u"en";
// Read command elements carry this number whatever their command's own is.
constexpr char16_t kReadCommandNumber[] = u"3";

// Reads the variable's definition, then that definition's name; the result serves as channel name
// and as the idref of unit elements.
std::u16string DefinitionName(ICDDVariable* variable)
{
    const plat::CComPtr<ICDDDefinition> definition = WrapperRead(variable, &ICDDVariable::get_Definition);
    return WrapperRead(definition.Get(), &ICDDDefinition::get_Name).Text();
}

// Throws EHostError with E_POINTER instead of returning null, so callers can use the type
// directly; xmlConvertRanges catches this, the other callers pass it on.
plat::CComPtr<ICDDType> TypeOf(ICDDVariable* variable)
{
    plat::CComPtr<ICDDType> type = WrapperRead(variable, &ICDDVariable::get_TypeInfo);
    if (!type)
        throw EHostError(E_POINTER, wrapper_read::kSource, u"The variable has no type.");
    return type;
}

// The number of characters of the variable's current value as text.
std::int32_t ValueTextLength(ICDDVariable* variable)
{
    // The length counts UTF-16 code units of the value's string form, so a value that reads "ABC"
    // gives 3.
    const plat::CComPtr<ICDDCommonVariant> value = WrapperRead(variable, &ICDDVariable::get_Value);
    return static_cast<std::int32_t>(WrapperRead(value.Get(), &ICDDCommonVariant::get_String).Text().size());
}

// What a variable kind contributes to a channel document: the FDT data type name and its byte
// length.
struct SKindFacts {
    const char16_t* dataType;
    std::int32_t byteLength; // -1: the length of the current value as text
};

// Kinds not listed fall to the default and give an empty type name with length 0. Text kinds
// (ASCII, packed ASCII, password, bit string) give -1, which TypeFacts replaces by the current
// value's text length, and the date and time kinds give 0.
SKindFacts KindFacts(std::int32_t kind)
{
    switch (kind) {
    case i_ddvTFloat:
        return {u"float", 6};
    case i_ddvTDouble:
        return {u"double", 8};
    case i_ddvTInt:
        return {u"int", 2};
    case i_ddvTUnsigned:
        return {u"unsigned", 2};
    case i_ddvTEnumerator:
        return {u"byte", 1};
    case i_ddvTASCII:
        return {u"ascii", -1};
    case i_ddvTPackedASCII:
        return {u"packedAscii", -1};
    case i_ddvTPassword:
        return {u"password", -1};
    case i_ddvTBitString:
        return {u"bitString", -1};
    case i_ddvTDate:
        return {u"date", 0};
    case i_ddvTTime:
        return {u"time", 0};
    case i_ddvTDateAndTime:
        return {u"dateAndTime", 0};
    case i_ddvTDuration:
        return {u"duration", 2};
    default:
        return {u"", 0};
    }
}

// The members (value, description, help) as enumerator entries in a
// ResponseCodes element; "" when there are none.
template <typename Element, typename Collection>
std::u16string ResponseCodes(const clsXmlConverter& converter, Collection* collection)
{
    std::u16string entries;
    // Each element adds one enumerator entry built from its value, description and help, in the
    // collection's order.
    ForEachWrapperElement<Element>(collection, [&](Element* element) {
        entries += converter.xmlConvertEnumeratorEntry(WrapperRead(element, &Element::get_Value),
                                                       WrapperRead(element, &Element::get_Description).Text(),
                                                       WrapperRead(element, &Element::get_Help).Text());
    });
    // An empty collection yields "" rather than an empty ResponseCodes element.
    return entries.empty() ? std::u16string() : u"<ResponseCodes>" + entries + u"</ResponseCodes>";
}

} // namespace

void clsXmlChannelConverter::putComponentModel(IDDContext* context)
{
    // The context is kept and handed to the inner converter before the language is read; a null
    // context leaves m_context null and sets "en".
    m_context = context;
    m_converter.putComponentModel(context);
    m_language = context ? WrapperRead(context, &IDDContext::get_LanguageIdentifier).Text() : kDefaultLanguage;
}

std::u16string clsXmlChannelConverter::TranslateText(std::u16string_view text)
{
    // Only the member is normalised here; the text goes to the resource module's translation
    // unchanged.
    if (m_language.empty())
        m_language = kDefaultLanguage;
    return modStdResources_TranslateText(text);
}

std::u16string clsXmlChannelConverter::xmlConvertChannelReference(std::u16string_view reference) const
{
    // No blank follows the element name because the attribute text carries its own leading blank.
    return u"<fdt:ChannelReference" + m_converter.xmlConvertAttribute(u"idref", reference) + u"/>";
}

std::u16string clsXmlChannelConverter::xmlConvertUnit(std::u16string_view cnRef) const
{
    return u"<fdt:Unit>" + xmlConvertChannelReference(cnRef) + u"</fdt:Unit>";
}

std::u16string clsXmlChannelConverter::xmlConvertLowerRange(std::u16string_view channelRef) const
{
    return u"<fdt:LowerRange>" + xmlConvertChannelReference(channelRef) + u"</fdt:LowerRange>";
}

std::u16string clsXmlChannelConverter::xmlConvertUpperRange(std::u16string_view channelRef) const
{
    return u"<fdt:UpperRange>" + xmlConvertChannelReference(channelRef) + u"</fdt:UpperRange>";
}

std::u16string clsXmlChannelConverter::xmlConvertRange(ICDDVariable* variable, std::u16string_view channelRefmin,
                                                       std::u16string_view channelRefmax) const
{
    // Example layout: "<fdt:Range>", CR, lower range, CR, upper range, CR, CR, the unit referring
    // to the variable's definition name, CR, "</fdt:Range>".
    return u"<fdt:Range>" + std::u16string(kCr) + xmlConvertLowerRange(channelRefmin) + kCr
           + xmlConvertUpperRange(channelRefmax) + kCr + kCr + xmlConvertUnit(DefinitionName(variable)) + kCr
           + u"</fdt:Range>";
}

std::u16string clsXmlChannelConverter::xmlConvertRanges(ICDDVariable* variable) const
{
    // Only EHostError is caught, so a missing type, a failed read or a failed attribute call all
    // end in "", while any other exception still reaches the caller.
    try {
        const LONG count = WrapperRead(TypeOf(variable).Get(), &ICDDType::get_MaxRangeNo);
        // A zero or negative MaxRangeNo writes nothing, not even an empty Ranges element.
        if (count <= 0)
            return {};
        const std::u16string name = DefinitionName(variable);
        std::u16string ranges;
        // All ranges are identical because both ends refer to the variable's own name. With
        // MaxRangeNo 2 the body is two equal Range elements, each followed by CR.
        for (LONG i = 0; i < count; ++i)
            ranges += xmlConvertRange(variable, name, name) + kCr;
        std::u16string head = u"<fdt:Ranges";
        // readAccess="0" appears only for a variable that cannot be read, and writeAccess="1" only
        // for a writable one; a readable, read-only variable gets neither attribute.
        if (!WrapperRead(variable, &ICDDVariable::get_Handling, i_ddvhTRead))
            head += m_converter.xmlConvertAttribute(u"readAccess", u"0");
        if (WrapperRead(variable, &ICDDVariable::get_Handling, i_ddvhTWrite))
            head += m_converter.xmlConvertAttribute(u"writeAccess", u"1");
        return head + u">" + kCr + ranges + u"</fdt:Ranges>";
    } catch (const EHostError&) {
        return {};
    }
}

std::u16string clsXmlChannelConverter::xmlConvertStaticValue(const VARIANT& value) const
{
    return m_converter.xmlConvertStaticValue(value);
}

std::u16string clsXmlChannelConverter::xmlConvertAlarm(std::u16string_view alarmType, const VARIANT& value) const
{
    return u"<fdt:Alarm" + m_converter.xmlConvertAttribute(u"alarmType", alarmType) + u">"
           + xmlConvertStaticValue(value) + u"</fdt:Alarm>";
}

std::u16string clsXmlChannelConverter::xmlConvertAlarms(ICDDEnumeratorSet* enumerators) const
{
    std::u16string alarms;
    ForEachWrapperElement<ICDDEnumerator>(enumerators, [&](ICDDEnumerator* enumerator) {
        // The LONG value goes into the variant as INT, so the static value is written from a
        // 32-bit integer.
        const LONG value = WrapperRead(enumerator, &ICDDEnumerator::get_Value);
        alarms += xmlConvertAlarm(WrapperRead(enumerator, &ICDDEnumerator::get_Description).Text(),
                                  plat::CVariant(INT{value}));
    });
    // The wrapper is written even without enumerators: an empty set gives "<fdt:Alarms>", CR, CR,
    // "</fdt:Alarms>".
    return u"<fdt:Alarms>" + std::u16string(kCr) + alarms + kCr + u"</fdt:Alarms>";
}

std::u16string clsXmlChannelConverter::xmlConvertTextLine(std::u16string_view textLine)
{
    // Not const because TranslateText may set the language member.
    return u"<TextLine " + m_converter.xmlConvertAttribute(u"fdt:string", TranslateText(textLine)) + u"/>";
}

std::u16string clsXmlChannelConverter::xmlChannelConvertResponseCodes(ICDDResponseCodeSet* responseCodes) const
{
    return ResponseCodes<ICDDResponseCode>(m_converter, responseCodes);
}

std::u16string clsXmlChannelConverter::xmlConvertEnumeratorResponseCodes(ICDDEnumeratorSet* enumerators) const
{
    return ResponseCodes<ICDDEnumerator>(m_converter, enumerators);
}

std::u16string clsXmlChannelConverter::xmlChannelConvertRequest(ICDDDataItemList*) const
{
    return {};
}

std::u16string clsXmlChannelConverter::xmlChannelConvertReply(ICDDDataItemList* reply) const
{
    // The items are only visited, so the output is the same for any list, but a failing walk still
    // ends the call.
    ForEachWrapperElement<ICDDDataItem>(reply, [](ICDDDataItem*) {});
    return u"<Reply></Reply>";
}

std::u16string clsXmlChannelConverter::CommandElement(std::u16string_view element, std::u16string_view number,
                                                      ICDDCommand* cmd) const
{
    const plat::CComPtr<ICDDTransactionSet> transactions = WrapperRead(cmd, &ICDDCommand::get_TransactionSet);
    // Only the transaction at index 1 is used; any further transactions are ignored.
    const plat::CComPtr<ICDDTransaction> transaction =
        WrapperRead(transactions.Get(), &ICDDTransactionSet::get_Item, 1);
    if (!transaction)
        throw EHostError(E_POINTER, wrapper_read::kSource, u"The command has no transaction 1.");
    // Request and reply both pass the request conversion, which writes no data items.
    const plat::CComPtr<ICDDDataItemList> request = WrapperRead(transaction.Get(), &ICDDTransaction::get_Request);
    // Both lists are read even though neither adds text, so a failing read still makes the command
    // fail.
    const plat::CComPtr<ICDDDataItemList> reply = WrapperRead(transaction.Get(), &ICDDTransaction::get_Reply);
    // Example: element "WriteCommand" with number 7 gives "<WriteCommand
    // commandNumber="7"></WriteCommand>", with the attribute text coming from the inner converter.
    return u"<" + std::u16string(element) + m_converter.xmlConvertAttribute(u"commandNumber", number) + u">"
           + xmlChannelConvertRequest(request.Get()) + xmlChannelConvertRequest(reply.Get()) + u"</"
           + std::u16string(element) + u">";
}

std::u16string clsXmlChannelConverter::xmlChannelConvertReadCommand(ICDDCommand* cmd) const
{
    return CommandElement(u"ReadCommand", kReadCommandNumber, cmd);
}

std::u16string clsXmlChannelConverter::xmlChannelConvertWriteCommand(ICDDCommand* cmd) const
{
    // The number is read from the command and written in decimal, while the read command always
    // gets "3".
    return CommandElement(u"WriteCommand", plat::DecimalText(WrapperRead(cmd, &ICDDCommand::get_Number)), cmd);
}

clsXmlChannelConverter::STypeFacts clsXmlChannelConverter::TypeFacts(ICDDVariable* variable) const
{
    const plat::CComPtr<ICDDType> type = TypeOf(variable);
    const std::int32_t kind = WrapperRead(type.Get(), &ICDDType::get_Kind);
    const SKindFacts facts = KindFacts(kind);
    // A negative byte length marks a text kind; for example, an ASCII variable whose value reads
    // "PT-101" gets byte length 6.
    STypeFacts result{.dataType = facts.dataType,
                      .byteLength = facts.byteLength < 0 ? ValueTextLength(variable) : facts.byteLength,
                      .enumeratorEntries = {}};
    // Only enumerator kinds read the enumerator set; every other kind leaves the entries empty,
    // and the placeholder is replaced by nothing.
    if (kind == i_ddvTEnumerator) {
        const plat::CComPtr<ICDDEnumeratorSet> enumerators = WrapperRead(type.Get(), &ICDDType::get_EnumeratorSet);
        result.enumeratorEntries = m_converter.xmlConvertEnumeratorEntries(enumerators.Get());
    }
    return result;
}

std::u16string clsXmlChannelConverter::UnitOf(ICDDVariable* channel) const
{
    // A channel without a unit variable takes its constant unit text and never touches the
    // context.
    const plat::CComPtr<ICDDDefinition> unitDefinition = WrapperRead(channel, &ICDDVariable::get_UnitVariable);
    if (!unitDefinition)
        return WrapperRead(channel, &ICDDVariable::get_ConstantUnit).Text();
    const plat::CComPtr<IDDProcessingModel> model = WrapperRead(m_context.Get(), &IDDContext::get_ProcessingModel);
    plat::CComPtr<ICDDVariable> unit;
    // The unit variable is read offline through the context's processing model; a missing model
    // reaches wrapper_read::Check as E_POINTER, just as a failing read does.
    wrapper_read::Check(model ? model->ReadVariable(i_ddmaTOffline, unitDefinition.Get(), unit.Out()) : E_POINTER);
    return DefinitionName(unit.Get());
}

std::u16string clsXmlChannelConverter::FillDocument(const SDocument& document, std::u16string_view sTag,
                                                    std::u16string_view sId, std::int16_t bProtected) const
{
    std::u16string folder;
    std::u16string text = FDT12Utils_ReadTextFile(document.templateName, folder);
    // A template that yields no text ends the call here, before the channel or the context is
    // read.
    if (text.empty())
        return {};
    const STypeFacts facts = TypeFacts(document.channel);
    const plat::CComPtr<IDDInformation> information = WrapperRead(m_context.Get(), &IDDContext::get_Information);
    // Replacements run in this order over the whole text, so text inserted by an earlier entry is
    // searched by later ones. Free texts are escaped, while the enumerator entries, the data type
    // and the numbers go in as they are.
    const std::pair<std::u16string_view, std::u16string> values[] = {
        {u"$(ENUMERATOR_ENTRIES)", facts.enumeratorEntries},
        {document.first.first, xmlTools_Escape(document.first.second)},
        {document.second.first, xmlTools_Escape(document.second.second)},
        {u"$(CHANNEL_NAME)", xmlTools_Escape(DefinitionName(document.channel))},
        {u"$(VENDOR)", xmlTools_Escape(WrapperRead(information.Get(), &IDDInformation::get_ManufacturerName).Text())},
        {u"$(VERSION)", xmlTools_Escape(WrapperRead(information.Get(), &IDDInformation::get_ProductVersion).Text())},
        {u"$(TAG)", xmlTools_Escape(sTag)},
        {u"$(ID)", xmlTools_Escape(sId)},
        {u"$(PROTECTED)", plat::DecimalText(bProtected)},
        {u"$(DATA_TYPE)", facts.dataType},
        {u"$(BYTE_LENGTH)", plat::DecimalText(facts.byteLength)},
    };
    for (const auto& [placeholder, value] : values)
        text = STRING_UTIL_ReplaceAll(text, placeholder, value);
    return text;
}

std::u16string clsXmlChannelConverter::xmlChannelConvertFDTChannelVariable(ICDDVariable* channel,
                                                                           std::u16string_view sTag,
                                                                           std::u16string_view sId,
                                                                           std::int16_t bProtected) const
{
    // The variable document puts the channel's own name in $(PV) and its unit in $(PV_UNIT).
    return FillDocument({.templateName = kVariableTemplate,
                         .channel = channel,
                         .first = {u"$(PV)", DefinitionName(channel)},
                         .second = {u"$(PV_UNIT)", UnitOf(channel)}},
                        sTag, sId, bProtected);
}

std::u16string clsXmlChannelConverter::xmlChannelConvertFDTChannelUnit(ICDDVariable* varChannelUnit,
                                                                       std::u16string_view varRef,
                                                                       std::u16string_view sTag,
                                                                       std::u16string_view sId,
                                                                       std::int16_t bProtected) const
{
    // The unit document swaps the roles: the unit variable's own name fills $(PV_UNIT) and the
    // given process-variable name fills $(PV).
    return FillDocument({.templateName = kUnitTemplate,
                         .channel = varChannelUnit,
                         .first = {u"$(PV_UNIT)", DefinitionName(varChannelUnit)},
                         .second = {u"$(PV)", std::u16string(varRef)}},
                        sTag, sId, bProtected);
}
