/*
 * Provides the base class for FDT parameter-document writers, together with the escaping,
 * attribute and element helpers they share. Output accumulates in m_output as Windows-1252 bytes,
 * and Text converts them to UTF-16. WriteMenuItems walks a menu's items and calls the derived
 * class's WriteMenuVariable, WriteSubMenu or WriteRecordMembers for each one. Around each walk it
 * pushes and pops the menu's definition on m_menuPath, so IsBeingWritten can detect a menu that is
 * already open. The variable helpers write the access attributes, number and enumerator values,
 * the unit, ranges and status.
 */
#include "hostkit/XMLProcessorWriter.h"

#include "core/model/DDMenu.h"
#include "core/model/DDVariable.h"
#include "core/processing/DeviceInformation.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/processing/ProcessingModelInterface.h"
#include "core/text/MessageText.h"
#include "core/values/DDCommonVariant.h"
#include "core/values/DateTimeBytes.h"
#include "hostkit/DDXMLException.h"
#include "platform/base/CodePage.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <utility>

namespace {

// The range element's index of a constant unit text.
constexpr std::int32_t kConstantUnitIndex = 251;

// A negative error code is listed with this bit set as well.
constexpr std::int32_t kNegativeCodeBit = 0x8000;

// Besides the five XML entities, '/' and '=' also become numeric references. Null means the
// character is written as it is.
const char* EntityOf(char c)
{
    switch (c) {
    case '"':
        return "&quot;";
    case '&':
        return "&amp;";
    case '\'':
        return "&apos;";
    case '/':
        return "&#47;";
    case '<':
        return "&lt;";
    case '=':
        return "&#61;";
    case '>':
        return "&gt;";
    default:
        return nullptr;
    }
}

// The buffer holds 64 bytes, so snprintf cuts longer results to 63 characters.
template <typename... Args>
std::string Formatted(const char* format, Args... args)
{
    char text[64];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

std::string DateText(const CDateTimeBytes& value)
{
    const CDateTimeBytes::SDate date = value.Date();
    return Formatted("%04d-%02d-%02d", date.year, date.month, date.day);
}

// The format's first field gets the span's days and its second the milliseconds. With days 3 and
// milliseconds 250, the time format gives "03,0250" and the duration format gives "03:0250".
std::string SpanText(const char* format, const CDateTimeBytes& value)
{
    const CDateTimeBytes::SSpan span = value.Span();
    return Formatted(format, static_cast<int>(span.days), static_cast<std::int32_t>(span.milliseconds));
}

// Day, month and four-digit year, then the weekday name, hour:minute, and the milliseconds
// unpadded after a comma.
std::string DateAndTimeText(const CDateTimeBytes& value)
{
    const CDateTimeBytes::SDateAndTime time = value.DateAndTime();
    return Formatted("%02d-%02d-%04d %s %02d:%02d,%d", time.day, time.month, time.year,
                     CDateTimeBytes::WeekdayName(time.weekday), time.hour, time.minute,
                     static_cast<int>(time.milliseconds));
}

} // namespace

// Control bytes below 0x20, tab and newline included, become a space. Bytes from 0x80 are mapped
// through Windows-1252 to a numeric reference; for example 0x80 becomes U+20AC and is written as
// "&#8364;".
void WriteEscaped(std::ostream& out, std::string_view text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20)
            out << ' ';
        else if (const char* entity = EntityOf(c))
            out << entity;
        else if (byte >= 0x80)
            out << "&#" << static_cast<unsigned>(plat::Cp1252ToUtf16(std::string_view(&c, 1)).front()) << ';';
        else
            out << c;
    }
}

// The stored double is decoded by CDateTimeBytes according to the kind. A kind outside the four
// date and time kinds gives an empty string.
std::string TimeDataText(enumDDVariableType kind, double stored)
{
    switch (kind) {
    case ddvTDate:
        return DateText(CDateTimeBytes(EDateTimeKind::Date, stored));
    case ddvTTime:
        return SpanText("%02d,%04d", CDateTimeBytes(EDateTimeKind::Time, stored));
    case ddvTDateAndTime:
        return DateAndTimeText(CDateTimeBytes(EDateTimeKind::DateAndTime, stored));
    case ddvTDuration:
        return SpanText("%02d:%04d", CDateTimeBytes(EDateTimeKind::Duration, stored));
    default:
        return {};
    }
}

CXMLProcessorWriter::CXMLProcessorWriter(ILibraryContext& core, CStrPP language, CStrPP fileName)
    : m_core(core), m_output(kInitialSize, kGrowth), m_language(std::move(language)), m_fileName(std::move(fileName))
{
}

// Only the first pcount() bytes of the buffer are converted, so no terminating zero is needed.
std::u16string CXMLProcessorWriter::Text() const
{
    return plat::Cp1252ToUtf16(std::string_view(m_output.str(), static_cast<std::size_t>(m_output.pcount())));
}

IDeviceInformation& CXMLProcessorWriter::Information() const
{
    // The processor hands a writer only a core with a device library.
    return *m_core.getInformation();
}

// The value is written unescaped, so it must not contain a quote, '<' or '&'.
void CXMLProcessorWriter::RawAttribute(std::ostream& out, const char* name, std::string_view value) const
{
    out << ' ' << name << "=\"" << value << '"';
}

// The value first passes through FilterLanguageText for this writer's language, and only the
// filtered text is escaped.
void CXMLProcessorWriter::TextAttribute(std::ostream& out, const char* name, const CStrPP& value) const
{
    const CStrPP filtered = FilterLanguageText(value, m_language);
    out << ' ' << name << "=\"";
    WriteEscaped(out, std::string_view(filtered, static_cast<std::size_t>(filtered.Length())));
    out << '"';
}

void CXMLProcessorWriter::IntegerAttribute(std::ostream& out, const char* name, std::int32_t value) const
{
    out << ' ' << name << "=\"" << value << '"';
}

// Only departures from the defaults are written: readAccess="0" when the variable is not readable,
// and writeAccess="1" when it is writable. A readable, read-only variable gets neither attribute.
void CXMLProcessorWriter::WriteAccessAttributes(std::ostream& out, const CDDVariable& variable) const
{
    if (!variable.getHandling(ddvhTRead))
        TextAttribute(out, "readAccess", "0");
    if (variable.getHandling(ddvhTWrite))
        TextAttribute(out, "writeAccess", "1");
}

void CXMLProcessorWriter::WriteNumber(std::ostream& out, const CDDCommonVariant& value) const
{
    // An empty value text is written as the number "0".
    const CStrPP text = value.getString();
    out << "<fdt:NumberData";
    RawAttribute(out, "number", text.Length() > 0 ? std::string_view(text) : std::string_view("0"));
    out << "/>";
}

// The descriptor attribute is left out when the text is empty. The name is always written, even
// when it is empty.
void CXMLProcessorWriter::WriteEnumeratorEntry(std::ostream& out, std::int32_t index, const CStrPP& name,
                                               const CStrPP& descriptor) const
{
    out << "<fdt:EnumeratorEntry";
    IntegerAttribute(out, "index", index);
    TextAttribute(out, "name", name);
    if (descriptor.Length() > 0)
        TextAttribute(out, "descriptor", descriptor);
    out << "/>";
}

// The value, narrowed to 32 bits, must name an entry of the set. A null set or an unknown value
// throws after the opening element has been written. An empty set throws after the current entry
// has been written.
void CXMLProcessorWriter::WriteEnumeratorVariable(std::ostream& out, const CDDEnumeratorSet* enumerators,
                                                  long value) const
{
    out << "<fdt:EnumeratorVariable>";
    const CDDEnumerator* current = enumerators ? enumerators->getcItem(static_cast<std::int32_t>(value)) : nullptr;
    if (!current)
        throw EDDXMLException::ValueNotEnumerated();
    out << "<fdt:Variable>";
    WriteEnumeratorEntry(out, current->getValue(), current->getDescription(), current->getHelp());
    out << "</fdt:Variable>";
    if (enumerators->getCount() == 0)
        throw EDDXMLException::NoEnumeratorEntries();
    out << "<fdt:EnumeratorEntries>";
    for (auto entry = enumerators->getcBegin(); entry != enumerators->getcEnd(); ++entry)
        WriteEnumeratorEntry(out, entry->second.getValue(), entry->second.getDescription(), entry->second.getHelp());
    out << "</fdt:EnumeratorEntries></fdt:EnumeratorVariable>";
}

void CXMLProcessorWriter::WriteMenuItems(const CDDMenu& menu)
{
    // The menu stays on the path for the whole item loop, including nested sub-menu walks, and is
    // popped only after the loop. If a callback throws, the entry is not popped.
    m_menuPath.push_back(menu.getcDefinition());
    // All items are handed on with the menu's own access.
    const auto access = static_cast<i_enumDDAccessType>(menu.getAccess());
    const CDDMenuItemList* items = menu.getcMenuItems();
    for (std::int32_t i = 0; items && i < items->getCount(); ++i) {
        const CDDDefinition* definition = items->getcItem(i)->getcDefinition();
        switch (CDDDefinition::KindOf(definition)) {
        case ddoKVariableDef:
            WriteMenuVariable(access, *definition);
            break;
        case ddoKMenuDef:
            // Because of this check, menu A containing B containing A writes A and B and skips the
            // inner A.
            if (!IsBeingWritten(*definition))
                WriteSubMenu(access, *definition);
            break;
        case ddoKRecordDef:
            WriteRecordMembers(access, *definition);
            break;
        default:
            break;
        }
    }
    m_menuPath.pop_back();
}

// Definitions are compared by value, and a null entry on the path matches nothing.
bool CXMLProcessorWriter::IsBeingWritten(const CDDDefinition& definition) const
{
    return std::any_of(m_menuPath.begin(), m_menuPath.end(),
                       [&](const CDDDefinition* onPath) { return onPath && *onPath == definition; });
}

enumDDVariableType CXMLProcessorWriter::TypeKindOf(const CDDVariable& variable)
{
    const CDDType* type = variable.getcTypeInfo();
    return type ? type->getKind() : ddvTUndefined;
}

// A unit exists when there is a non-empty constant unit text or a unit variable.
bool CXMLProcessorWriter::HasUnit(const CDDVariable& variable)
{
    return variable.getConstantUnit().Length() > 0 || variable.getcUnitVariable();
}

void CXMLProcessorWriter::WriteUnitIfAny(std::ostream& out, const CDDVariable& variable)
{
    if (HasUnit(variable))
        WriteUnit(out, variable);
}

// A constant unit is written as a single entry with the fixed index and the variable's help.
// Otherwise the unit variable is read offline and written with its enumerator set. If it cannot be
// read, an empty fdt:Variable is written.
void CXMLProcessorWriter::WriteUnit(std::ostream& out, const CDDVariable& variable)
{
    out << "<fdt:Unit ";
    WriteAccessAttributes(out, variable);
    out << '>';
    const CStrPP constantUnit = variable.getConstantUnit();
    if (constantUnit.Length() > 0) {
        out << "<fdt:EnumeratorVariable><fdt:Variable>";
        WriteEnumeratorEntry(out, kConstantUnitIndex, constantUnit, variable.getHelp());
        out << "</fdt:Variable></fdt:EnumeratorVariable>";
    } else if (const std::unique_ptr<CDDVariable> unitVariable =
                   m_core.getProcessingModel()->ReadVariable(i_ddmaTOffline, *variable.getcUnitVariable())) {
        const CDDType* type = unitVariable->getcTypeInfo();
        WriteEnumeratorVariable(out, type ? type->getcEnumeratorSet() : nullptr, unitVariable->getValue()->getLong());
    } else {
        out << "<fdt:EnumeratorVariable><fdt:Variable/></fdt:EnumeratorVariable>";
    }
    out << "</fdt:Unit>";
}

void CXMLProcessorWriter::WriteRangesIfAny(std::ostream& out, const CDDVariable& variable)
{
    const CDDType* type = variable.getcTypeInfo();
    // Ranges are written only for arithmetic types with a positive maximum range number. The
    // indices run from 0 through that number inclusive, so a maximum of 2 writes three ranges.
    if (!type || !IsArithmeticKind(type->getKind()) || type->getMaxRangeNo() <= 0)
        return;
    out << "<fdt:Ranges ";
    WriteAccessAttributes(out, variable);
    out << '>';
    // Each range is written apart first: one that fails is left out whole,
    // and the element still closes.
    for (std::int32_t index = 0; index <= type->getMaxRangeNo(); ++index) {
        std::ostringstream range;
        try {
            WriteRange(range, variable, *type, index);
        } catch (const ECommonException&) {
            // The first failing range ends the loop, so every range after it is left out as well.
            break;
        }
        out << range.view();
    }
    out << "</fdt:Ranges>";
}

void CXMLProcessorWriter::WriteRange(std::ostream& out, const CDDVariable& variable, const CDDType& type,
                                     std::int32_t index)
{
    // A missing or null bound is written as an empty element, so each range always has both
    // bounds.
    const auto writeBound = [&](const char* element, const CDDCommonVariant* bound) {
        if (bound && bound->getVariantType() != vtNull) {
            out << '<' << element << '>';
            WriteNumber(out, *bound);
            out << "</" << element << '>';
        } else {
            out << '<' << element << "/>";
        }
    };
    out << "<fdt:Range>";
    writeBound("fdt:LowerRange", type.getcMinValues(index));
    writeBound("fdt:UpperRange", type.getcMaxValues(index));
    // The variable's unit, if any, is repeated inside every range.
    WriteUnitIfAny(out, variable);
    out << "</fdt:Range>";
}

const CDDResponseCode* CXMLProcessorWriter::ErrorResponseCode(const CDDVariable& variable)
{
    const CDDResponseCodeSpecifier* specifier = variable.getcResponseCodes();
    const CDDResponseCodeSet* codes = specifier ? specifier->getcResponseCodeSet() : nullptr;
    // The error code selects the entry of the variable's response-code set. Null results when any
    // link in that chain is missing.
    return codes ? codes->getcItem(variable.getErrorCode()) : nullptr;
}

bool CXMLProcessorWriter::IsWarning(const CDDResponseCode& response)
{
    return response.getKind() == ddrcTDATA_ENTRY_WARNING || response.getKind() == ddrcTMISC_WARNING;
}

void CXMLProcessorWriter::WriteStatus(std::ostream& out, const CDDVariable& variable) const
{
    const auto writeEntry = [&](std::int32_t index, const CStrPP& name, const CStrPP& descriptor) {
        out << "<fdt:StatusInformation>";
        WriteEnumeratorEntry(out, index, name, descriptor);
        out << "</fdt:StatusInformation>";
    };
    // At most one fdt:StatusInformation is written. Invalidity is checked first, then a non-zero
    // error code, then a non-zero last response code.
    if (!variable.getValidity()) {
        writeEntry(0, "invalid", "");
        return;
    }
    if (const std::int32_t code = variable.getErrorCode(); code != 0) {
        // A non-zero error code with no matching response code writes no status at all, and the
        // last response code is not consulted.
        if (const CDDResponseCode* response = ErrorResponseCode(variable)) {
            writeEntry(code < 0 ? code | kNegativeCodeBit : code, IsWarning(*response) ? "Warning" : "Error",
                       variable.getErrorText());
        }
        return;
    }
    if (const CDDResponseCode* last = variable.getcLastResponseCode(); last && last->getValue() != 0)
        writeEntry(last->getValue(), last->getDescription(), last->getHelp());
}
