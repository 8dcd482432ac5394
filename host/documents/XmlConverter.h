#pragma once
// clsXmlConverter: writes device-description variables as fragments of FDT
// XML text in the vocabulary of the FDT data-types schema (prefix "fdt"):
// attributes, value elements, the typed fdt:Variant and the fdt:Value of a
// variable, enumerations, units, ranges, the substitute value and the whole
// fdt:DtmVariable; and reads a value back out of an fdt:Variant. The FDT
// documents concatenate these fragments; nothing here builds DOM nodes or
// validates, and no member writes a line break unless it says so (entry
// lists put CR LF TAB before each entry).
//
// Description texts (labels, help, enumerator and unit texts, display
// texts) and string values pass the host language filter
// (modStdResources_TranslateText, per thread); definition names do not.
//
// Failures of the wrappers reach the caller as EHostError, except where a
// member says it falls back.
#include "core/com/ContextInterfaces.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Variant.h"
#include "platform/xml/XmlElement.h"

#include <cstdint>
#include <string>
#include <string_view>

class clsXmlConverter {
public:
    // Keeps the context of the device instance that the converter serves.
    void putComponentModel(IDDContext* context) { m_context = context; }

    // ` name="value"`, the value as xmlTools_ToXmlValue writes it (escaped).
    std::u16string xmlConvertAttribute(std::u16string_view name, const VARIANT& value) const;
    std::u16string xmlConvertAttribute(std::u16string_view name, std::u16string_view value) const;
    // ` name="value"` with the text inserted as it is.
    std::u16string xmlConvertAttributeSimple(std::u16string_view name, std::u16string_view value) const;

    // The date and time of a stored PROFIBUS DateAndTime value as
    // <fdt:TimeData time="yyyy-mm-ddTHH:mm:ss"/>.
    std::u16string xmlConvertDateAndTimeData(double packed) const;
    // <fdt:TimeData time="yyyy-mm-dd"/>: the date part only.
    std::u16string xmlConvertTimeData(DATE date) const;
    // <fdt:BinaryVariable binData="…"/>: each character's Windows-1252 code
    // as two upper-case hexadecimal digits.
    std::u16string xmlConvertBinaryVariable(std::u16string_view text) const;
    std::u16string xmlConvertStringData(std::u16string_view text) const;
    std::u16string xmlConvertDisplay(std::u16string_view text) const;

    std::u16string xmlConvertEnumeratorEntry(std::int32_t index, std::u16string_view name,
                                             std::u16string_view descriptor) const;
    std::u16string xmlConvertEnumeratorEntries(ICDDEnumeratorSet* enumerators) const;
    std::u16string xmlConvertBitEnumeratorEntry(std::int32_t index, std::u16string_view name,
                                                std::u16string_view descriptor) const;
    std::u16string xmlConvertBitEnumeratorEntries(ICDDBitEnumeratorSet* bitEnumerators) const;
    std::u16string xmlConvertVariable(std::int32_t index, std::u16string_view name,
                                      std::u16string_view descriptor) const;
    // The entries of the bits set in the value. An unreadable value falls
    // back to the default value (its entries without the CR LF before the
    // closing tag), and an unreadable default to the empty element.
    std::u16string xmlConvertBitVariable(ICDDVariable* variable) const;
    std::u16string xmlConvertBitEnumeratorVariable(ICDDVariable* variable) const;
    // The entry of the value; else the default value's entry with the
    // variable's help; else index 0 "unknown" "undefine"; then the list.
    std::u16string xmlConvertEnumeratorVariable(ICDDVariable* variable) const;
    std::u16string xmlConvertSubstituteType(std::u16string_view substituteType) const;
    // Raises E_FAIL ("SubstituteValue not defined for VARIABLE <name>") for a
    // variable without a typed value.
    std::u16string xmlConvertSubstituteValue(ICDDVariable* variable) const;
    std::u16string xmlConvertStaticValue(const VARIANT& value) const;

    // Always index 251 with the unit text, or the fixed "unknown" entry.
    std::u16string xmlConvertUnit(ICDDVariable* variable) const;
    std::u16string xmlConvertLowerRange(const VARIANT& number) const;
    std::u16string xmlConvertUpperRange(const VARIANT& number) const;
    std::u16string xmlConvertRange(ICDDVariable* variable, std::int16_t rangeIndex) const;
    // Every range 0 to MaxRangeNo; "" without ranges and on any failure.
    std::u16string xmlConvertRanges(ICDDVariable* variable) const;

    // <fdt:NumberData number="…"/>; "" when the number has no value text.
    std::u16string xmlConvertNumberData(const VARIANT& number) const;
    // The typed value element; "" for a type that has none and for a value
    // that cannot be written typed (then fdt:Value shows the display text).
    std::u16string xmlConvertVariant(ICDDVariable* variable) const;
    std::u16string xmlConvertValue(ICDDVariable* variable) const;

    std::u16string xmlConvertDtmVariable(ICDDVariable* variable) const;

    // Audit-trail event documents of the DTMAuditTrailSchema, each one line
    // with its XML declaration. A function event names what the DTM ran.
    std::u16string xmlAUTAuditTrailFunctionEvents(std::u16string_view display) const;
    // A variable change, named by the label (the definition's name when the
    // label is empty), before (the old value; none leaves it blank) and
    // after. The values are written into the variable so that it shows their
    // texts: afterwards the variable holds the new value.
    std::u16string xmlAUTAuditTrailVariableEvents(ICDDVariable* variable, std::u16string_view label,
                                                  const VARIANT& newValue, const VARIANT* oldValue = nullptr) const;

    // The value that the first fdt:Variant below the element carries: empty
    // for a null element, a null object without an fdt:Variant.
    plat::CVariant xmlGetVariableValue(const plat::CXmlElement& element) const;
    // The dataType name of a variable type kind; "" for a kind without one.
    static std::u16string ConvertTypeToString(std::int32_t variableType);

private:
    std::u16string TranslateText(std::u16string_view text) const;
    std::u16string FormatDateAndTime(double packed) const;
    std::u16string StatusInformationText(ICDDVariable* variable) const;
    std::u16string AuditTrailVariableText(ICDDVariable* variable, const VARIANT* value) const;
    std::u16string AuditTrailDisplayText(ICDDVariable* variable, const VARIANT& value) const;
    std::u16string BitEnumeratorText(ICDDVariable* variable, const VARIANT& value) const;
    // readAccess="0" for a variable that may not be read, then
    // writeAccess="1" for one that may be written.
    std::u16string AccessAttributes(ICDDVariable* variable) const;
    std::u16string VariantOfKind(ICDDVariable* variable, std::int32_t kind) const;

    plat::CComPtr<IDDContext> m_context;
};
