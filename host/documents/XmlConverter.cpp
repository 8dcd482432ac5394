/*
 * Writes the FDT XML fragments that describe a device variable, and reads typed values back from
 * such fragments. Every read of an ICDD object goes through WrapperRead, which raises EHostError
 * on failure, or through TryWrapperRead, which gives none instead. xmlConvertDtmVariable assembles
 * the full element from the value (the typed fdt:Variant, or the display string when a kind has no
 * typed form), the unit, the ranges and the status. Texts shown to users pass through
 * TranslateText. The audit-trail methods build whole documents and write each value into the
 * variable before reading its texts, so the variable afterwards holds the last value converted.
 * xmlGetVariableValue reverses the Variant forms, with binData being the hex form that
 * xmlConvertBinaryVariable writes.
 */
#include "host/documents/XmlConverter.h"

#include "core/processing/ValueTextFormatting.h"
#include "host/documents/FDTTraceFile.h"
#include "host/documents/FdtTimeText.h"
#include "host/documents/FramoraError.h"
#include "host/documents/StdResources.h"
#include "host/documents/StringUtil.h"
#include "host/documents/WrapperRead.h"
#include "host/documents/XmlTools.h"
#include "platform/base/CaseFold.h"
#include "platform/base/CodePage.h"
#include "platform/base/HexText.h"
#include "platform/com/ComLocale.h"
#include "platform/com/OleDate.h"
#include "platform/com/VbConvert.h"
#include "platform/xml/XmlNodeList.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

namespace {

constexpr char16_t kCrLf[] = u"\r\n";
constexpr char16_t kCrLfTab[] = u"\r\n\t";
constexpr char16_t kVariantEnd[] = u"</fdt:Variant>";
// Units are written as this entry of the FDT unit enumeration, with their text.
constexpr std::int32_t kUnitIndex = 251;
// The core's 24-hour time picture; a 12-hour one would write 13:05 as 01:05.
constexpr char kLongTimePicture[] = "HH:mm:ss";

// Indexed by the variable kind; the empty entries and any kind outside the table give an empty
// dataType name.
constexpr std::array<const char16_t*, 18> kTypeNames = {
    u"float", u"double", u"int",         u"unsigned", u"enumerator",  u"bitEnumerator",
    u"index", u"ascii",  u"packedAscii", u"password", u"bitString",   u"",
    u"",      u"",       u"date",        u"time",     u"dateAndTime", u"duration",
};

std::u16string Ascii(const std::string& text)
{
    // Each char becomes one UTF-16 unit; used for digits and stamps that snprintf or to_string
    // build.
    return std::u16string(text.begin(), text.end());
}

std::u16string Opening(std::int32_t kind)
{
    // The kind's name from ConvertTypeToString becomes the dataType attribute.
    return u"<fdt:Variant dataType=\"" + clsXmlConverter::ConvertTypeToString(kind) + u"\">";
}

plat::CComPtr<ICDDType> TypeOf(ICDDVariable* variable)
{
    plat::CComPtr<ICDDType> type = WrapperRead(variable, &ICDDVariable::get_TypeInfo);
    // A variable without a type cannot be converted, so the read fails with E_POINTER instead of
    // passing a null on.
    if (!type)
        throw EHostError(E_POINTER, wrapper_read::kSource, u"The variable has no type.");
    return type;
}

std::int32_t KindOf(ICDDType* type)
{
    return WrapperRead(type, &ICDDType::get_Kind);
}

std::u16string DefinitionName(ICDDVariable* variable)
{
    const plat::CComPtr<ICDDDefinition> definition = WrapperRead(variable, &ICDDVariable::get_Definition);
    return WrapperRead(definition.Get(), &ICDDDefinition::get_Name).Text();
}

bool HasUnit(ICDDVariable* variable)
{
    // A non-empty constant unit text, or the presence of a unit variable, is enough to count as
    // having a unit.
    return !WrapperRead(variable, &ICDDVariable::get_ConstantUnit).Text().empty()
           || WrapperRead(variable, &ICDDVariable::get_UnitVariable);
}

std::optional<LONG> TryLong(ICDDCommonVariant* value)
{
    // A null value and a failed read both give none.
    return value ? TryWrapperRead(value, &ICDDCommonVariant::get_Long) : std::nullopt;
}

// The member of a set by value; none when the lookup fails.
template <typename Element, typename Set>
plat::CComPtr<Element> TryItem(Set* set, LONG value)
{
    std::optional<plat::CComPtr<Element>> item = TryWrapperRead(set, &Set::get_Item, value);
    // A failed read (for example, a value with no member) becomes a null pointer instead of an
    // error.
    return item ? *item : plat::CComPtr<Element>();
}

bool IsRangeNumber(VARTYPE type)
{
    // Only these variant types are written as range limits; any other type, such as an empty or
    // text value, leaves the limit element empty.
    return type == VT_I2 || type == VT_I4 || type == VT_R4 || type == VT_R8 || type == VT_DECIMAL;
}


// Pairs of hexadecimal digits as the characters of those Windows-1252
// codes; a last digit alone is one character too. Nothing for a text with
// other characters.
std::optional<std::u16string> BinaryText(std::u16string_view hex)
{
    std::string bytes;
    // Example: "4142" gives the bytes 0x41 and 0x42; for "414" the lone last digit "4" becomes a
    // byte of value 4. A non-hex digit anywhere makes the whole result none.
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int code = 0;
        for (std::size_t j = i; j < i + 2 && j < hex.size(); ++j) {
            const int digit = plat::HexDigitValue(hex[j]);
            if (digit < 0)
                return std::nullopt;
            code = code * 16 + digit;
        }
        bytes += static_cast<char>(code);
    }
    return plat::Cp1252ToUtf16(bytes);
}

// An attribute's typed value: a document read without a schema types
// nothing, so the conversion starts from the text.
plat::CVariant TextAs(const std::u16string& text, VARTYPE type)
{
    plat::CVariant source(text);
    plat::CVariant converted;
    // The invariant locale fixes the number format regardless of the user's settings. On failure,
    // such as "40000" into VT_I2 or "abc", the text itself is returned.
    if (FAILED(VariantChangeTypeEx(&converted, &source, LOCALE_INVARIANT, 0, type)))
        return source;
    return converted;
}

std::optional<std::uint32_t> UnsignedIndex(const std::u16string& text)
{
    // More than ten digits cannot fit in 32 bits; the 64-bit sum lets the check below catch
    // ten-digit values such as "4294967296". A sign or a blank makes the result none.
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - u'0');
    }
    if (value > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

// The attribute's text; "" for a node that is missing or no element.
std::u16string AttributeText(const plat::CXmlNode& node, std::u16string_view name)
{
    const plat::CXmlElement element = node.AsElement();
    return element ? element.GetAttribute(name).value_or(std::u16string()) : std::u16string();
}

plat::CXmlNode FirstChildOf(const plat::CXmlNode& node)
{
    return node ? node.FirstChild() : plat::CXmlNode();
}

// The OR of the index attributes of every entry; the text of an index that
// is no unsigned 32-bit number stands for the whole value.
plat::CVariant BitEntriesValue(const plat::CXmlNode& variable)
{
    std::uint32_t bits = 0;
    // Whitespace text between entries is skipped, not taken as an entry.
    for (plat::CXmlNode entry = FirstChildOf(variable); entry; entry = entry.NextSibling()) {
        if (!entry.AsElement())
            continue;
        const std::u16string text = AttributeText(entry, u"index");
        const std::optional<std::uint32_t> index = UnsignedIndex(text);
        // Example: indices "1" and "4" give 5, but any index like "x" makes the whole result the
        // text "x".
        if (!index)
            return plat::CVariant(text);
        bits |= *index;
    }
    return plat::CVariant(static_cast<INT>(bits));
}

plat::CXmlNode FirstBelow(const plat::CXmlElement& element, std::u16string_view tagName)
{
    // The search covers all descendants in document order, not only direct children.
    const plat::CXmlNodeList found = element.GetElementsByTagName(tagName);
    return found.Length() > 0 ? found.Item(0) : plat::CXmlNode();
}

bool IsOneOf(std::u16string_view text, std::initializer_list<std::u16string_view> names)
{
    for (const std::u16string_view name : names) {
        if (text == name)
            return true;
    }
    return false;
}

bool AnyValue(LONG)
{
    // The predicate EntryLines uses when every member is written.
    return true;
}

// CR LF TAB and the entry of each member of an enumerator or bit-enumerator
// set whose value `take` accepts, in the set's order.
template <typename Element, typename Set, typename Take>
std::u16string EntryLines(const clsXmlConverter& converter, Set* set, Take take)
{
    std::u16string lines;
    // Members are visited in the set's order; a member whose value take rejects writes nothing.
    ForEachWrapperElement<Element>(set, [&](Element* element) {
        const LONG value = WrapperRead(element, &Element::get_Value);
        if (!take(value))
            return;
        lines += kCrLfTab;
        lines += converter.xmlConvertEnumeratorEntry(value, WrapperRead(element, &Element::get_Description).Text(),
                                                     WrapperRead(element, &Element::get_Help).Text());
    });
    return lines;
}

// The prolog and root element of each audit-trail document; each builder closes the root with
// </FDT>.
constexpr char16_t kAuditTrailHeader[] =
    u"<?xml version=\"1.0\"?><FDT xmlns=\"x-schema:DTMAuditTrailSchema.xml\" "
    u"xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\">";
constexpr char16_t kAuditTrailVariableEventsName[] = u"clsXmlConverter::xmlAUTAuditTrailVariableEvents";
constexpr char16_t kPasswordMask[] = u"********";

// A value converted to the type, or the conversion's failure raised.
plat::CVariant ConvertedTo(const VARIANT& value, VARTYPE type)
{
    plat::CVariant converted;
    // A failed conversion raises through wrapper_read::Check instead of returning an empty
    // variant.
    wrapper_read::Check(converted.ChangeType(type, &value));
    return converted;
}

// The value as 32 bits: an unsigned number above the signed range keeps its
// bits, as a bit-enumerated value of the top bit comes from the frame.
std::uint32_t ValueBits(const VARIANT& value)
{
    plat::CVariant converted;
    // Example: a VT_UI4 of 0xFFFFFFFF overflows VT_I4 and is taken as VT_UI4, while a VT_I4 of -1
    // gives the same 0xFFFFFFFF bits through the first conversion.
    if (SUCCEEDED(converted.ChangeType(VT_I4, &value)))
        return static_cast<std::uint32_t>(converted.lVal);
    return ConvertedTo(value, VT_UI4).ulVal;
}

// A text variable whose name says it holds a password is masked like one.
bool NamesAPassword(ICDDVariable* variable)
{
    std::u16string name = DefinitionName(variable);
    // Lowercasing makes names like "UserPassword" or "PASSWD_1" match.
    std::transform(name.begin(), name.end(), name.begin(), plat::LowerCase);
    return name.find(u"passwd") != std::u16string::npos || name.find(u"password") != std::u16string::npos;
}

} // namespace

std::u16string clsXmlConverter::xmlConvertAttribute(std::u16string_view name, const VARIANT& value) const
{
    // The value is turned into text by xmlTools_ToXmlValue, unlike xmlConvertAttributeSimple.
    return u" " + std::u16string(name) + u"=\"" + xmlTools_ToXmlValue(value) + u"\"";
}

std::u16string clsXmlConverter::xmlConvertAttribute(std::u16string_view name, std::u16string_view value) const
{
    return xmlConvertAttribute(name, plat::CVariant(value));
}

std::u16string clsXmlConverter::xmlConvertAttributeSimple(std::u16string_view name, std::u16string_view value) const
{
    // The text is written exactly as given, so the caller must pass text that needs no XML
    // escaping, such as digits.
    return u" " + std::u16string(name) + u"=\"" + std::u16string(value) + u"\"";
}

std::u16string clsXmlConverter::TranslateText(std::u16string_view text) const
{
    return modStdResources_TranslateText(text);
}

std::u16string clsXmlConverter::FormatDateAndTime(double packed) const
{
    plat::SDateFields fields;
    // A packed value that cannot be decoded or split gives "", which is written as an empty time
    // attribute.
    if (!plat::DateToFields(xmlTools_DecodeProfibusDate(packed), fields))
        return {};
    // Only the time-of-day fields are set, so the picture passed to strftime may use only hours,
    // minutes and seconds.
    std::tm time{};
    time.tm_hour = fields.hour;
    time.tm_min = fields.minute;
    time.tm_sec = fields.second;
    char clock[64] = {};
    std::strftime(clock, sizeof clock, std::string(ConvertTimePattern(kLongTimePicture)).c_str(), &time);
    char date[32];
    std::snprintf(date, sizeof date, "%04d-%02d-%02dT", fields.year, fields.month, fields.day);
    // The result has the form "YYYY-MM-DDT" followed by the clock text, such as "13:05:00" for the
    // 24-hour picture.
    return Ascii(date) + Ascii(clock);
}

std::u16string clsXmlConverter::xmlConvertStringData(std::u16string_view text) const
{
    return u"<fdt:StringData" + xmlConvertAttribute(u"string", TranslateText(text)) + u"/>";
}

std::u16string clsXmlConverter::xmlConvertDisplay(std::u16string_view text) const
{
    return u"<fdt:Display" + xmlConvertAttribute(u"string", TranslateText(text)) + u"/>";
}

std::u16string clsXmlConverter::xmlConvertBinaryVariable(std::u16string_view text) const
{
    std::u16string hex;
    // Each character becomes one Windows-1252 byte written as two uppercase hex digits, so "AB"
    // gives "4142", which BinaryText reads back.
    for (const unsigned char code : plat::Utf16ToCp1252(text)) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", code);
        hex += Ascii(digits);
    }
    return u"<fdt:BinaryVariable" + xmlConvertAttribute(u"binData", hex) + u"/>";
}

std::u16string clsXmlConverter::xmlConvertTimeData(DATE date) const
{
    return u"<fdt:TimeData" + xmlConvertAttribute(u"time", plat::CVariant::Date(date)) + u"/>";
}

std::u16string clsXmlConverter::xmlConvertDateAndTimeData(double packed) const
{
    return u"<fdt:TimeData" + xmlConvertAttribute(u"time", FormatDateAndTime(packed)) + u"/>";
}

std::u16string clsXmlConverter::xmlConvertNumberData(const VARIANT& number) const
{
    const std::u16string text = xmlTools_ToXmlValue(number);
    // Without a text, no element is written, and VariantOfKind then leaves the whole Variant out.
    if (text.empty())
        return {};
    return u"<fdt:NumberData number=\"" + text + u"\"/>";
}

std::u16string clsXmlConverter::xmlConvertVariant(ICDDVariable* variable) const
{
    return VariantOfKind(variable, KindOf(TypeOf(variable).Get()));
}

std::u16string clsXmlConverter::VariantOfKind(ICDDVariable* variable, std::int32_t kind) const
{
    switch (kind) {
    case i_ddvTFloat:
    case i_ddvTDouble:
    case i_ddvTInt:
    case i_ddvTUnsigned:
    case i_ddvTIndex: {
        const plat::CComPtr<ICDDCommonVariant> value = WrapperRead(variable, &ICDDVariable::get_Value);
        const std::u16string number =
            xmlConvertNumberData(WrapperRead(value.Get(), &ICDDCommonVariant::get_ValueAsVariant));
        // An empty number makes the Variant empty too, so xmlConvertValue falls back to the
        // display string.
        return number.empty() ? std::u16string() : Opening(kind) + number + kVariantEnd;
    }
    case i_ddvTASCII:
    case i_ddvTPackedASCII:
    case i_ddvTPassword:
    case i_ddvTBitString: {
        const plat::CComPtr<ICDDCommonVariant> value = WrapperRead(variable, &ICDDVariable::get_Value);
        return Opening(kind) + xmlConvertStringData(WrapperRead(value.Get(), &ICDDCommonVariant::get_String).Text())
               + kVariantEnd;
    }
    // Without its set an enumerated value has no typed form.
    case i_ddvTEnumerator:
        // An enumerator without its set yields "", which xmlConvertValue replaces with the display
        // string.
        if (!WrapperRead(TypeOf(variable).Get(), &ICDDType::get_EnumeratorSet))
            return {};
        return Opening(kind) + xmlConvertEnumeratorVariable(variable) + kVariantEnd;
    case i_ddvTBitEnumerator:
        if (!WrapperRead(TypeOf(variable).Get(), &ICDDType::get_BitEnumeratorSet))
            return {};
        return Opening(kind) + xmlConvertBitEnumeratorVariable(variable) + kVariantEnd;
    case i_ddvTDate:
    case i_ddvTTime:
    case i_ddvTDuration: {
        const plat::CComPtr<ICDDCommonVariant> value = WrapperRead(variable, &ICDDVariable::get_Value);
        const double stored = WrapperRead(value.Get(), &ICDDCommonVariant::get_Double);
        // The kind is passed as an EDateTimeKind to choose how the stored double is read.
        return Opening(kind)
               + xmlConvertTimeData(FdtTimeText_DateOfStoredValue(static_cast<EDateTimeKind>(kind), stored))
               + kVariantEnd;
    }
    case i_ddvTDateAndTime: {
        const plat::CComPtr<ICDDCommonVariant> value = WrapperRead(variable, &ICDDVariable::get_Value);
        // An empty string means an unset value, which is left to the display fallback instead of
        // being decoded from the double.
        if (WrapperRead(value.Get(), &ICDDCommonVariant::get_String).Text().empty())
            return {};
        const std::u16string time = xmlConvertDateAndTimeData(WrapperRead(value.Get(), &ICDDCommonVariant::get_Double));
        return Opening(kind) + time + kVariantEnd;
    }
    default:
        // Kinds without a case produce no typed form, and their value is written as the display
        // string.
        return {};
    }
}

std::u16string clsXmlConverter::AccessAttributes(ICDDVariable* variable) const
{
    std::u16string attributes;
    // Only deviations are written: readAccess="0" when reading is not allowed, and writeAccess="1"
    // when writing is allowed.
    if (!WrapperRead(variable, &ICDDVariable::get_Handling, i_ddvhTRead))
        attributes += xmlConvertAttribute(u"readAccess", u"0");
    if (WrapperRead(variable, &ICDDVariable::get_Handling, i_ddvhTWrite))
        attributes += xmlConvertAttribute(u"writeAccess", u"1");
    return attributes;
}

std::u16string clsXmlConverter::xmlConvertValue(ICDDVariable* variable) const
{
    std::u16string value = u"<fdt:Value " + AccessAttributes(variable) + u">";
    std::u16string typed = xmlConvertVariant(variable);
    // The display text is the fallback for any kind that VariantOfKind leaves empty.
    if (typed.empty())
        typed = xmlConvertDisplay(WrapperRead(variable, &ICDDVariable::get_DisplayString).Text());
    return value + typed + u"</fdt:Value>";
}

std::u16string clsXmlConverter::ConvertTypeToString(std::int32_t variableType)
{
    // A negative kind or one past the table would otherwise index out of range.
    if (variableType < 0 || variableType >= static_cast<std::int32_t>(kTypeNames.size()))
        return {};
    return kTypeNames[static_cast<std::size_t>(variableType)];
}

plat::CVariant clsXmlConverter::xmlGetVariableValue(const plat::CXmlElement& element) const
{
    if (!element)
        return {};
    const plat::CXmlNode variant = FirstBelow(element, u"fdt:Variant");
    // A null element gives an empty variant, while an element without an fdt:Variant gives a null
    // dispatch pointer, so callers can tell the two apart.
    if (!variant)
        return plat::CVariant(static_cast<IDispatch*>(nullptr));
    const plat::CXmlElement typed = variant.AsElement();
    const std::u16string dataType = typed.GetAttribute(u"dataType").value_or(std::u16string());
    const plat::CXmlNode data = typed.FirstChild();
    if (IsOneOf(dataType, {u"ascii", u"packedAscii", u"password", u"bitString", u"hexString"}))
        return plat::CVariant(AttributeText(data, u"string"));
    if (IsOneOf(dataType, {u"float", u"double"}))
        return plat::CVariant(plat::VbVal(AttributeText(data, u"number")));
    if (IsOneOf(dataType, {u"int", u"unsigned", u"index"}))
        return TextAs(AttributeText(data, u"number"), VT_I2);
    if (IsOneOf(dataType, {u"date", u"time", u"dateAndTime", u"duration"}))
        return plat::CVariant(AttributeText(data, u"time"));
    if (dataType == u"binary") {
        const std::u16string text = AttributeText(data, u"binData");
        const std::optional<std::u16string> binary = BinaryText(STRING_UTIL_TrimBlanks(text));
        return plat::CVariant(binary ? *binary : text);
    }
    if (dataType == u"enumerator")
        return TextAs(AttributeText(FirstChildOf(FirstBelow(typed, u"fdt:Variable")), u"index"), VT_I2);
    if (dataType == u"bitEnumerator") {
        // The converter writes the set bits as an fdt:BitVariable.
        const plat::CXmlNode variable = FirstBelow(typed, u"fdt:Variable");
        // An fdt:Variable found below takes precedence; otherwise the entries of the
        // fdt:BitVariable give the value.
        return BitEntriesValue(variable ? variable : FirstBelow(typed, u"fdt:BitVariable"));
    }
    return {};
}

std::u16string clsXmlConverter::xmlConvertEnumeratorEntry(std::int32_t index, std::u16string_view name,
                                                          std::u16string_view descriptor) const
{
    std::u16string entry = u"<fdt:EnumeratorEntry" + xmlConvertAttributeSimple(u"index", xmlTools_UnsignedToText(index))
                           + xmlConvertAttribute(u"name", TranslateText(name));
    // The descriptor attribute is left out entirely when the descriptor is empty, instead of being
    // written as "".
    if (!descriptor.empty())
        entry += xmlConvertAttribute(u"descriptor", TranslateText(descriptor));
    return entry + u"/>";
}

std::u16string clsXmlConverter::xmlConvertBitEnumeratorEntry(std::int32_t index, std::u16string_view name,
                                                             std::u16string_view descriptor) const
{
    static constexpr std::u16string_view kPlainOpening = u"<fdt:EnumeratorEntry";
    // Example: "<fdt:EnumeratorEntry index=\"4\" .../>" loses its 20-character opening and becomes
    // "<fdt:BitEnumeratorEntry index=\"4\" .../>".
    return u"<fdt:BitEnumeratorEntry" + xmlConvertEnumeratorEntry(index, name, descriptor).substr(kPlainOpening.size());
}

std::u16string clsXmlConverter::xmlConvertEnumeratorEntries(ICDDEnumeratorSet* enumerators) const
{
    // Each entry is on its own line behind CR LF TAB, and CR LF comes before the closing tag, even
    // for an empty set.
    return u"<fdt:EnumeratorEntries>" + EntryLines<ICDDEnumerator>(*this, enumerators, AnyValue) + kCrLf
           + u"</fdt:EnumeratorEntries>";
}

std::u16string clsXmlConverter::xmlConvertBitEnumeratorEntries(ICDDBitEnumeratorSet* bitEnumerators) const
{
    return u"<fdt:BitEnumeratorEntries>" + EntryLines<ICDDBitEnumerator>(*this, bitEnumerators, AnyValue) + kCrLf
           + u"</fdt:BitEnumeratorEntries>";
}

std::u16string clsXmlConverter::xmlConvertVariable(std::int32_t index, std::u16string_view name,
                                                   std::u16string_view descriptor) const
{
    return u"<fdt:Variable>" + std::u16string(kCrLfTab) + xmlConvertEnumeratorEntry(index, name, descriptor)
           + u"</fdt:Variable>";
}

std::u16string clsXmlConverter::xmlConvertBitVariable(ICDDVariable* variable) const
{
    const plat::CComPtr<ICDDBitEnumeratorSet> bits =
        WrapperRead(TypeOf(variable).Get(), &ICDDType::get_BitEnumeratorSet);
    // An entry matches when all of its mask bits are set in the value. Example: with the value 5
    // and masks 1, 2 and 4, the entries 1 and 4 are written.
    const auto entriesOf = [&](std::uint32_t value) {
        if (!bits)
            return std::u16string();
        return EntryLines<ICDDBitEnumerator>(*this, bits.Get(), [&](LONG bit) {
            const auto mask = static_cast<std::uint32_t>(bit);
            return (mask & value) == mask;
        });
    };
    const std::optional<plat::CComPtr<ICDDCommonVariant>> current = TryWrapperRead(variable, &ICDDVariable::get_Value);
    if (const std::optional<LONG> value = current ? TryLong(current->Get()) : std::nullopt) {
        // A current value of 0 writes no entries at all, not even those whose mask is 0.
        const std::u16string entries = *value != 0 ? entriesOf(static_cast<std::uint32_t>(*value)) : std::u16string();
        return u"<fdt:BitVariable>" + entries + kCrLf + u"</fdt:BitVariable>";
    }
    // The default value is used only when the current value cannot be read as a long; unlike the
    // current-value branch, no CR LF comes before the closing tag.
    const std::optional<plat::CComPtr<ICDDCommonVariant>> fallback =
        TryWrapperRead(variable, &ICDDVariable::get_DefaultValue);
    if (const std::optional<LONG> value = fallback ? TryLong(fallback->Get()) : std::nullopt)
        return u"<fdt:BitVariable>" + entriesOf(static_cast<std::uint32_t>(*value)) + u"</fdt:BitVariable>";
    // When neither value can be read, the element is written empty.
    return u"<fdt:BitVariable></fdt:BitVariable>";
}

std::u16string clsXmlConverter::xmlConvertBitEnumeratorVariable(ICDDVariable* variable) const
{
    std::u16string element = u"<fdt:BitEnumeratorVariable>" + xmlConvertBitVariable(variable);
    const plat::CComPtr<ICDDBitEnumeratorSet> bits =
        WrapperRead(TypeOf(variable).Get(), &ICDDType::get_BitEnumeratorSet);
    // The full entry list follows only when the set exists and has members.
    if (bits && WrapperRead(bits.Get(), &ICDDBitEnumeratorSet::get_Count) > 0)
        element += kCrLfTab + xmlConvertBitEnumeratorEntries(bits.Get());
    return element + kCrLf + u"</fdt:BitEnumeratorVariable>";
}

std::u16string clsXmlConverter::xmlConvertEnumeratorVariable(ICDDVariable* variable) const
{
    const plat::CComPtr<ICDDEnumeratorSet> enumerators =
        WrapperRead(TypeOf(variable).Get(), &ICDDType::get_EnumeratorSet);
    const plat::CComPtr<ICDDCommonVariant> value = WrapperRead(variable, &ICDDVariable::get_Value);
    const LONG current = WrapperRead(value.Get(), &ICDDCommonVariant::get_Long);
    std::u16string part;
    // The current value is looked up in the set by value; a value outside the set falls through to
    // the default.
    if (const plat::CComPtr<ICDDEnumerator> found = TryItem<ICDDEnumerator>(enumerators.Get(), current)) {
        part = xmlConvertVariable(current, WrapperRead(found.Get(), &ICDDEnumerator::get_Description).Text(),
                                  WrapperRead(found.Get(), &ICDDEnumerator::get_Help).Text());
    } else {
        const plat::CComPtr<ICDDCommonVariant> fallback = WrapperRead(variable, &ICDDVariable::get_DefaultValue);
        const std::optional<LONG> byDefault = TryLong(fallback.Get());
        // The default is tried only within -32768..32767; outside that range, or when unreadable,
        // the entry falls back to index 0, "unknown".
        const bool fitsInteger = byDefault && *byDefault >= std::numeric_limits<SHORT>::min()
                                 && *byDefault <= std::numeric_limits<SHORT>::max();
        const plat::CComPtr<ICDDEnumerator> defaultEntry =
            fitsInteger ? TryItem<ICDDEnumerator>(enumerators.Get(), *byDefault) : plat::CComPtr<ICDDEnumerator>();
        part = kCrLfTab;
        part += defaultEntry
                    ? xmlConvertVariable(*byDefault,
                                         WrapperRead(defaultEntry.Get(), &ICDDEnumerator::get_Description).Text(),
                                         WrapperRead(variable, &ICDDVariable::get_Help).Text())
                    : xmlConvertVariable(0, u"unknown", u"undefine");
    }
    if (enumerators && WrapperRead(enumerators.Get(), &ICDDEnumeratorSet::get_Count) > 0)
        part += kCrLfTab + xmlConvertEnumeratorEntries(enumerators.Get());
    return u"<fdt:EnumeratorVariable>" + part + kCrLf + u"</fdt:EnumeratorVariable>";
}

std::u16string clsXmlConverter::xmlConvertUnit(ICDDVariable* variable) const
{
    std::u16string unitText = WrapperRead(variable, &ICDDVariable::get_ConstantUnit).Text();
    // A constant unit takes precedence over the unit variable's text.
    if (unitText.empty())
        unitText = WrapperRead(variable, &ICDDVariable::get_VariableUnit).Text();
    const std::u16string entry =
        unitText.empty() ? std::u16string(u"<fdt:EnumeratorEntry index=\"0\" name=\"unknown\" descriptor=\"\"/>")
                         : xmlConvertEnumeratorEntry(kUnitIndex, unitText, u"");
    return u"<fdt:Unit " + AccessAttributes(variable) + u"><fdt:EnumeratorVariable><fdt:Variable>" + entry
           + u"</fdt:Variable></fdt:EnumeratorVariable></fdt:Unit>";
}

std::u16string clsXmlConverter::xmlConvertLowerRange(const VARIANT& number) const
{
    // When xmlConvertNumberData gives "", the result is an empty LowerRange with an opening and a
    // closing tag.
    return u"<fdt:LowerRange>" + xmlConvertNumberData(number) + u"</fdt:LowerRange>";
}

std::u16string clsXmlConverter::xmlConvertUpperRange(const VARIANT& number) const
{
    return u"<fdt:UpperRange>" + xmlConvertNumberData(number) + u"</fdt:UpperRange>";
}

std::u16string clsXmlConverter::xmlConvertRange(ICDDVariable* variable, std::int16_t rangeIndex) const
{
    const plat::CComPtr<ICDDType> type = TypeOf(variable);
    // A limit that cannot be read, or is no number, is written empty.
    const auto limit = [&](auto member) -> std::optional<plat::CVariant> {
        // Both limits are read at the same range index; a failed read, a null bound or a
        // non-number all write an empty element.
        const std::optional<plat::CComPtr<ICDDCommonVariant>> bound = TryWrapperRead(type.Get(), member, rangeIndex);
        if (!bound || !*bound)
            return std::nullopt;
        std::optional<plat::CVariant> value = TryWrapperRead(bound->Get(), &ICDDCommonVariant::get_ValueAsVariant);
        if (!value || !IsRangeNumber(value->vt))
            return std::nullopt;
        return value;
    };
    const std::optional<plat::CVariant> lower = limit(&ICDDType::get_MinValues);
    const std::optional<plat::CVariant> upper = limit(&ICDDType::get_MaxValues);
    std::u16string range = u"<fdt:Range>";
    range += lower ? xmlConvertLowerRange(*lower) : u"<fdt:LowerRange/>";
    range += upper ? xmlConvertUpperRange(*upper) : u"<fdt:UpperRange/>";
    if (HasUnit(variable))
        range += xmlConvertUnit(variable);
    return range + u"</fdt:Range>";
}

std::u16string clsXmlConverter::xmlConvertRanges(ICDDVariable* variable) const
{
    try {
        const LONG last = WrapperRead(TypeOf(variable).Get(), &ICDDType::get_MaxRangeNo);
        // MaxRangeNo is the last index, so 1 writes ranges 0 and 1; a value that is negative or
        // too large for the 16-bit index writes nothing.
        if (last < 0 || last > std::numeric_limits<std::int16_t>::max())
            return {};
        std::u16string ranges = u"<fdt:Ranges " + AccessAttributes(variable) + u">";
        for (LONG index = 0; index <= last; ++index)
            ranges += xmlConvertRange(variable, static_cast<std::int16_t>(index));
        return ranges + u"</fdt:Ranges>";
    } catch (const EHostError&) {
        return {};
    }
}

std::u16string clsXmlConverter::xmlConvertSubstituteType(std::u16string_view substituteType) const
{
    return u"<fdt:SubstituteType " + xmlConvertAttribute(u"substituteType", substituteType) + u"/>";
}

std::u16string clsXmlConverter::xmlConvertSubstituteValue(ICDDVariable* variable) const
{
    const std::u16string typed = xmlConvertVariant(variable);
    if (typed.empty())
        FramoraError_RaiseError(E_FAIL, u"SubstituteValue not defined for VARIABLE " + DefinitionName(variable));
    return u"<fdt:SubstituteValue>" + std::u16string(kCrLfTab) + typed + u"</fdt:SubstituteValue>";
}

std::u16string clsXmlConverter::xmlConvertStaticValue(const VARIANT& value) const
{
    // Unlike the other elements, this one carries no fdt prefix.
    return u"<StaticValue" + xmlConvertAttribute(u"staticValue", value) + u"/>";
}

std::u16string clsXmlConverter::xmlConvertDtmVariable(ICDDVariable* variable) const
{
    std::u16string element = u"<fdt:DtmVariable" + xmlConvertAttribute(u"name", DefinitionName(variable)) + u">";
    element += xmlConvertValue(variable);
    if (HasUnit(variable))
        element += xmlConvertUnit(variable);
    try {
        // The ranges appear here only when there are at least two of them, while the audit trail
        // writes them even for one.
        if (WrapperRead(TypeOf(variable).Get(), &ICDDType::get_MaxRangeNo) >= 1)
            element += xmlConvertRanges(variable);
    } catch (const EHostError&) {
        // Ranges that cannot be read are left out.
    }
    return element + StatusInformationText(variable) + u"</fdt:DtmVariable>";
}

std::u16string clsXmlConverter::StatusInformationText(ICDDVariable* variable) const
{
    // Negative codes are moved below the 16-bit range, away from the device's
    // own response codes.
    const auto written = [](LONG code) {
        // Example: -5 is written as -32773; zero and positive codes are unchanged.
        return code < 0 ? static_cast<LONG>(static_cast<std::int64_t>(code) - 32768) : code;
    };
    const auto signedText = [](LONG code) { return Ascii(std::to_string(code)); };
    std::u16string entry;
    // An invalid variable reports only "Invalid", whatever its error code.
    if (!WrapperRead(variable, &ICDDVariable::get_Validity)) {
        entry = xmlConvertEnumeratorEntry(0, u"Invalid", u"");
    } else if (const LONG error = WrapperRead(variable, &ICDDVariable::get_ErrorCode); error != 0) {
        const LONG code = written(error);
        const plat::CComPtr<ICDDResponseCodeSpecifier> specifier =
            WrapperRead(variable, &ICDDVariable::get_ResponseCodes);
        plat::CComPtr<ICDDResponseCode> response;
        if (std::optional<plat::CComPtr<ICDDResponseCodeSet>> set =
                TryWrapperRead(specifier.Get(), &ICDDResponseCodeSpecifier::get_ResponseCodeSet))
            response = TryItem<ICDDResponseCode>(set->Get(), error);
        std::u16string name;
        if (response) {
            const LONG kind = WrapperRead(response.Get(), &ICDDResponseCode::get_Kind);
            const bool warning = kind == i_ddrcTDATA_ENTRY_WARNING || kind == i_ddrcTMISC_WARNING;
            // Example: a warning kind with the code -32773 gives the name "Warning-32773"; without
            // a matching response code, the name stays empty.
            name = (warning ? u"Warning" : u"Error") + signedText(code);
        }
        entry = xmlConvertEnumeratorEntry(code, name, WrapperRead(variable, &ICDDVariable::get_ErrorText).Text());
    } else {
        const plat::CComPtr<ICDDResponseCode> last = WrapperRead(variable, &ICDDVariable::get_LastResponseCode);
        const LONG value = last ? WrapperRead(last.Get(), &ICDDResponseCode::get_Value) : 0;
        // A valid variable without an error and without a non-zero last response writes no status
        // element.
        if (value == 0)
            return {};
        const LONG code = written(value);
        entry = xmlConvertEnumeratorEntry(code, u"Error" + signedText(code),
                                          WrapperRead(last.Get(), &ICDDResponseCode::get_Description).Text());
    }
    return u"<fdt:StatusInformation>" + entry + u"</fdt:StatusInformation>";
}

std::u16string clsXmlConverter::xmlAUTAuditTrailFunctionEvents(std::u16string_view display) const
{
    // The display text is the only content of a function event.
    return kAuditTrailHeader + std::u16string(u"<AuditTrailEvent><AuditTrailFunctionEvent")
           + xmlConvertAttribute(u"fdt:display", display) + u"/></AuditTrailEvent></FDT>";
}

std::u16string clsXmlConverter::xmlAUTAuditTrailVariableEvents(ICDDVariable* variable, std::u16string_view label,
                                                               const VARIANT& newValue,
                                                               const VARIANT* oldValue) const
{
    // The same name is traced on entry and again before returning.
    FDTTraceFile_TraceText(this, kAuditTrailVariableEventsName, 0);
    const std::u16string name = label.empty() ? DefinitionName(variable) : std::u16string(label);
    std::u16string document = kAuditTrailHeader + std::u16string(u"<AuditTrailEvent><AuditTrailVariableEvent")
                              + xmlConvertAttribute(u"fdt:name", name)
                              + xmlConvertAttribute(u"fdt:descriptor", u"Device") + u">";
    // Old comes before new, so the variable is left holding newValue; a null oldValue gives an
    // empty display and no unit.
    document += u"<ChangedFrom>" + AuditTrailVariableText(variable, oldValue) + u"</ChangedFrom>";
    document += u"<ChangedTo>" + AuditTrailVariableText(variable, &newValue) + u"</ChangedTo>";
    document += u"</AuditTrailVariableEvent></AuditTrailEvent></FDT>";
    FDTTraceFile_TraceText(this, kAuditTrailVariableEventsName, 0);
    return document;
}

std::u16string clsXmlConverter::AuditTrailVariableText(ICDDVariable* variable, const VARIANT* value) const
{
    const std::u16string display = value ? AuditTrailDisplayText(variable, *value) : std::u16string();
    std::u16string element = u"<AuditTrailVariable " + xmlConvertAttribute(u"fdt:display", display);
    // statusFlag reflects the variable's error code, not the value being described.
    const bool failed = WrapperRead(variable, &ICDDVariable::get_ErrorCode) != 0;
    element += xmlConvertAttribute(u"fdt:statusFlag", failed ? u"error" : u"ok") + u">";
    if (value && HasUnit(variable))
        element += xmlConvertUnit(variable);
    // Ranges and status are read after the value has been written into the variable.
    element += xmlConvertRanges(variable);
    return element + StatusInformationText(variable) + u"</AuditTrailVariable>";
}

std::u16string clsXmlConverter::AuditTrailDisplayText(ICDDVariable* variable, const VARIANT& value) const
{
    // The variable's own texts describe the value only once it holds it.
    const plat::CComPtr<ICDDCommonVariant> held = WrapperRead(variable, &ICDDVariable::get_Value);
    // Writing the value changes the variable itself; a missing held value raises E_POINTER through
    // Check.
    wrapper_read::Check(held ? held->put_ValueAsVariant(value) : E_POINTER);
    switch (KindOf(TypeOf(variable).Get())) {
    case i_ddvTBitEnumerator:
        return BitEnumeratorText(variable, value);
    case i_ddvTDateAndTime:
        // The value is converted to a double and decoded as a packed date and time; a failed
        // conversion raises.
        return FormatDateAndTime(ConvertedTo(value, VT_R8).dblVal);
    case i_ddvTPassword:
        return kPasswordMask;
    case i_ddvTASCII:
    case i_ddvTPackedASCII:
        // Text variables whose names mention a password are masked just like the password kind.
        if (NamesAPassword(variable))
            return kPasswordMask;
        break;
    default:
        break;
    }
    // All other kinds, and text variables not named as passwords, show the translated display
    // string of the value just written.
    return TranslateText(WrapperRead(variable, &ICDDVariable::get_DisplayString).Text());
}

std::u16string clsXmlConverter::BitEnumeratorText(ICDDVariable* variable, const VARIANT& value) const
{
    const std::uint32_t bits = ValueBits(value);
    const plat::CComPtr<ICDDBitEnumeratorSet> set =
        WrapperRead(TypeOf(variable).Get(), &ICDDType::get_BitEnumeratorSet);
    std::u16string text;
    // Each bit goes in front of those before it: the text lists the set backwards.
    ForEachWrapperElement<ICDDBitEnumerator>(set.Get(), [&](ICDDBitEnumerator* bit) {
        const auto mask = static_cast<std::uint32_t>(WrapperRead(bit, &ICDDBitEnumerator::get_Value));
        std::u16string item = TranslateText(WrapperRead(bit, &ICDDBitEnumerator::get_Description).Text());
        // Example: with A (mask 1) and B (mask 2) in that order and the value 1, the text is
        // "B:off | A:on".
        item += (bits & mask) == mask ? u":on" : u":off";
        text = text.empty() ? std::move(item) : item + u" | " + text;
    });
    return text;
}
