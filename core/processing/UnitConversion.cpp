/*
 * Converts numeric values between unit texts, through the engineering-unit table searched by
 * normalised text or, once AddUnitTableEntry has run, through the model's unit map; Convert
 * chooses between them by m_deviceUnitsPresent. RecalcToUnit is the entry for objects: a variable
 * goes to ConvertVariable, an array of variables to ConvertArray, and the new unit text is set
 * afterwards either way. Each numeric step runs inside AbandonOnError, so a step that throws
 * leaves the rest of the object converted. A variable that held its type's default also moves that
 * default, reusing a known earlier conversion's parts when the converted value matches.
 */
#include "core/processing/UnitConversion.h"

#include "core/model/DDArray.h"
#include "core/model/DDObjectVariable.h"
#include "core/model/DDVariable.h"
#include "core/processing/EngineeringUnitTable.h"
#include "core/values/CommonException.h"
#include "core/values/DDCommonVariant.h"
#include "core/values/DateTimeBytes.h"

#include <cstring>
#include <exception>

namespace {

constexpr int kRestOfText = 32767;
// Compared with the first byte of the unit read as unsigned, so the test also holds where char is
// signed.
constexpr unsigned char kDegreeSign = 0xB0;

// Divide, subtract, add, multiply: the order is part of the result.
double ApplyConversionRule(double value, double fromFactor, double fromOffset, double toFactor, double toOffset)
{
    // Example: value 10, from factor 2 and offset 1, to offset 3 and factor 4: base = 10 / 2 - 1 =
    // 4, result = (4 + 3) * 4 = 28.
    const double base = (value / fromFactor) - fromOffset;
    return (base + toOffset) * toFactor;
}

// Position of the first "|" at or after `from`, -1 when there is none.
int FindBar(const CStrPP& text, int from)
{
    // Keeps ptr(from) inside the text; a search starting at or past the end reports no bar. A hit
    // is counted from the start of the text, not from `from`.
    if (from >= text.Length())
        return -1;
    const char* hit = std::strchr(text.ptr(from), '|');
    return hit ? static_cast<int>(hit - text.ptr()) : -1;
}

const CEngineeringUnit& EndRow()
{
    // The row just past the searched ones is the not-found answer; ConvertByUnitTable recognises
    // it by its negative code.
    return kEngineeringUnits[kEngineeringUnitCount];
}

const CEngineeringUnit* FindRowByName(const CStrPP& candidate)
{
    for (std::size_t i = 0; i < kEngineeringUnitCount; ++i) {
        // Table names are upper-cased for each comparison because the candidate comes from
        // normalised, upper-case text.
        CStrPP name(kEngineeringUnits[i].name);
        name.toUpper();
        if (name == candidate)
            return &kEngineeringUnits[i];
    }
    return nullptr;
}

// Date and time values keep their wire bytes in the double; as a number
// they mean nothing.
bool HoldsDateTimeBytes(const CDDType* type)
{
    return type && CDateTimeBytes::KindOfType(type->getKind()).has_value();
}

// Whether the variable holds its default value; a value that cannot be
// compared with the default does not.
bool HoldsDefaultValue(const CDDVariable& variable)
{
    try {
        // IsDefaultValue may throw; that case counts as not default, so the type's default is left
        // alone.
        return variable.IsDefaultValue();
    } catch (const ECommonException&) {
        return false;
    }
}

// The same type and the same bytes: a default put from either is the same.
bool IsSameValue(const CDDCommonVariant& left, const CDDCommonVariant& right)
{
    // Pointer variants never count as the same, so only values whose bytes are held inline are
    // compared.
    return left.getVariantType() == right.getVariantType() && !left.IsPointer() && !right.IsPointer()
        && left.StoredBytes() == right.StoredBytes();
}

// Runs one conversion step; a step that fails leaves its value as it was.
template <class Step>
void AbandonOnError(Step step)
{
    try {
        step();
    } catch (const ECommonException&) {
    } catch (const std::exception&) {
    }
}

} // namespace

void CUnitConversion::AddUnitTableEntry(std::int32_t code, double factor, double offset, const CStrPP& name,
                                        const CStrPP& alternativeName)
{
    // try_emplace leaves an existing entry under the name untouched, yet the flag below is set
    // even then.
    m_unitMap.try_emplace(name, CUnitMapEntry{code, factor, offset, name, alternativeName});
    m_deviceUnitsPresent = true;
}

const CUnitMapEntry* CUnitConversion::FindUnitMapEntry(const CStrPP& name) const
{
    const auto found = m_unitMap.find(name);
    return found == m_unitMap.end() ? nullptr : &found->second;
}

double CUnitConversion::ConvertByUnitMap(double value, const CStrPP& fromUnit, const CStrPP& toUnit) const
{
    const CUnitMapEntry* from = FindUnitMapEntry(fromUnit);
    const CUnitMapEntry* to = FindUnitMapEntry(toUnit);
    // A from factor of 0.0 would divide by zero, so the value is returned unchanged; a to factor
    // of 0.0 still yields 0.0.
    if (!from || !to || from->factor == 0.0)
        return value;
    return ApplyConversionRule(value, from->factor, from->offset, to->factor, to->offset);
}

double CUnitConversion::ConvertByUnitTable(double value, const CStrPP& fromUnit, const CStrPP& toUnit)
{
    const CEngineeringUnit& from = FindTableRow(NormalizeUnitText(fromUnit));
    const CEngineeringUnit& to = FindTableRow(NormalizeUnitText(toUnit));
    if (from.code < 0 || to.code < 0 || from.factor == 0.0)
        return value;
    return ApplyConversionRule(value, from.factor, from.offset, to.factor, to.offset);
}

double CUnitConversion::Convert(double value, const CStrPP& fromUnit, const CStrPP& toUnit) const
{
    // After one device unit is added, a unit known only to the engineering-unit table no longer
    // converts.
    return m_deviceUnitsPresent ? ConvertByUnitMap(value, fromUnit, toUnit)
                                : ConvertByUnitTable(value, fromUnit, toUnit);
}

CStrPP CUnitConversion::NormalizeUnitText(const CStrPP& unit)
{
    CStrPP text(unit);
    // An empty text returns here, before unit[0] is read.
    if (text.Length() == 0)
        return text;
    text.toUpper();
    // Example: a degree sign followed by "c" becomes "DEG" + "C" = "DEGC".
    if (static_cast<unsigned char>(unit[0]) == kDegreeSign)
        return CStrPP("DEG") + text.Mid(1, kRestOfText);
    // The original text is compared, so only an upper-case "K" becomes "KELVIN"; "k" stays "K".
    if (std::strcmp(unit, "K") == 0)
        return CStrPP("KELVIN");
    return text;
}

// Each candidate is cut off at the next "|". What follows a "|" is skipped
// by the rule the unit texts were written with: three characters when it
// begins with "0", otherwise up to the next "|" found at or beyond the index
// of the "|" just cut at (counted in the text that follows it).
const CEngineeringUnit& CUnitConversion::FindTableRow(const CStrPP& normalizedUnit)
{
    CStrPP rest(normalizedUnit);
    for (;;) {
        CStrPP candidate;
        // Example: "ABC|0xxDEF" tries "ABC", then drops "0xx" and tries "DEF". In "ABC|XYZ|DEF"
        // the search for the next bar starts at index 4 of "XYZ|DEF", finds none, and "XYZ" is
        // tried next.
        const int bar = FindBar(rest, 0);
        if (bar < 0) {
            candidate = rest;
            rest = CStrPP();
        } else {
            candidate = rest.Left(bar);
            rest = rest.Mid(bar + 1, kRestOfText);
            if (rest[0] == '0') {
                rest = rest.Mid(3, kRestOfText);
            } else {
                const int next = FindBar(rest, bar + 1);
                if (next >= 0)
                    rest = rest.Mid(next + 1, kRestOfText);
            }
        }
        candidate.Trim(1, 0);
        if (const CEngineeringUnit* row = FindRowByName(candidate))
            return *row;
        // Checked after the candidate is tried, so an empty text still tries one empty candidate
        // before the end row is returned.
        if (rest.Length() == 0)
            return EndRow();
    }
}

std::optional<CDDCommonVariant> CUnitConversion::RecalcToUnit(const CStrPP& newUnit, CDDObjectVariable* object,
                                                              const SConvertedDefault* known) const
{
    // A null object gets no unit text either.
    if (!object)
        return std::nullopt;
    std::optional<CDDCommonVariant> defaultTaken;
    if (!m_recalculationDisabled) {
        const CStrPP fromUnit = object->getVariableUnit();
        if (CDDVariable* variable = object->CastToVariable())
            defaultTaken = ConvertVariable(*variable, fromUnit, newUnit, known);
        else if (CDDArray* array = object->CastToArray())
            ConvertArray(*array, fromUnit, newUnit);
    }
    // Set even when recalculation is disabled or every conversion step failed.
    object->putVariableUnit(newUnit);
    return defaultTaken;
}

std::optional<CDDCommonVariant> CUnitConversion::ConvertVariable(CDDVariable& variable, const CStrPP& fromUnit,
                                                                 const CStrPP& toUnit,
                                                                 const SConvertedDefault* known) const
{
    if (HoldsDateTimeBytes(variable.getcTypeInfo()))
        return std::nullopt;
    // Asked before putValue, because afterwards the converted value would be compared with the old
    // default.
    const bool heldDefault = HoldsDefaultValue(variable);
    std::optional<CDDCommonVariant> defaultTaken;
    // If putValue succeeds and a default step then throws, the value stays converted and no
    // default is returned.
    AbandonOnError([&] {
        CDDCommonVariant converted(Convert(variable.getValue()->getDouble(), fromUnit, toUnit));
        variable.putValue(converted);
        // Without type information the value is converted but there is no default to move.
        if (!heldDefault || !variable.getcTypeInfo())
            return;
        if (known && IsSameValue(converted, known->value))
            variable.SharePartsOf(*known->after);
        else
            variable.getTypeInfo()->putDefaultValue(converted);
        defaultTaken = std::move(converted);
    });
    return defaultTaken;
}

void CUnitConversion::ConvertArray(CDDArray& array, const CStrPP& fromUnit, const CStrPP& toUnit) const
{
    const CDDDefinition* elementType = array.getcType();
    // Arrays of records or other non-variable elements are left unconverted.
    if (!elementType || elementType->getKind() != ddoKVariableDef)
        return;
    if (const CDDVariable* typeVariable = array.getcTypeVariable();
        typeVariable && HoldsDateTimeBytes(typeVariable->getcTypeInfo()))
        return;
    const std::int32_t count = array.getNumberOfElements();
    for (std::int32_t index = 0; index < count; ++index) {
        // Each element is guarded on its own, so one element that cannot be read as a number does
        // not stop the rest.
        AbandonOnError([&] {
            const double value = array.getcItem(index)->getDouble();
            array.putItem(index, CDDCommonVariant(Convert(value, fromUnit, toUnit)));
        });
    }
}
