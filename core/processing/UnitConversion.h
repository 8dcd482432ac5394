#pragma once
// CUnitConversion: the unit conversion of a processing model. It converts
// stored values from one unit text to another, by the built-in
// engineering-unit table or, once the device library has added a unit of
// its own, by the model's unit map alone.
//
// Both tables share one rule: a value x in unit A becomes, in unit B,
// ((x / f(A)) - o(A) + o(B)) * f(B), computed in double precision in exactly
// that order. A unit that is not found, or a from unit of factor 0.0, leaves
// the value as it is; a to unit of factor 0.0 gives 0.0.
//
// The engineering-unit table is searched by the normalised text: upper case,
// a leading degree sign (0xB0) spelt "DEG", and "K" alone read as "KELVIN".
// A text may hold several candidates separated by "|" (a unit followed by
// its translations); the first candidate the table knows wins.
//
// The unit map is keyed by name with the class-wide comparison of CStrPP, so
// by default exactly and case-sensitively; it holds one entry per name, the
// first one added, and only grows.
#include "core/model/DDOrderedTable.h"
#include "core/values/DDCommonVariant.h"
#include "core/values/StrPP.h"

#include <cstdint>
#include <memory>
#include <optional>

class CDDArray;
class CDDObjectVariable;
class CDDVariable;
struct CEngineeringUnit;

struct CUnitMapEntry {
    std::int32_t code = 0;
    double factor = 0.0;
    double offset = 0.0;
    CStrPP name;
    // Kept with the entry; no lookup uses it.
    CStrPP alternativeName;
};

// What one conversion made of a variable's description parts when it gave
// the variable's type a new default: `before` shares the parts it started
// from, `after` the parts it gave, `value` is the converted default. A
// variable that starts from the very parts of `before` and converts to the
// very same default takes the parts of `after` instead of a changed copy of
// its own: the two are the same in every field.
struct SConvertedDefault {
    std::unique_ptr<const CDDObjectVariable> before;
    std::unique_ptr<const CDDObjectVariable> after;
    CDDCommonVariant value;
};

class CUnitConversion final {
public:
    // Adds the entry when the map has none under the name (an entry held
    // already stays) and, either way, makes the unit map the only converter
    // from now on.
    void AddUnitTableEntry(std::int32_t code, double factor, double offset, const CStrPP& name,
                           const CStrPP& alternativeName);

    double ConvertByUnitMap(double value, const CStrPP& fromUnit, const CStrPP& toUnit) const;
    static double ConvertByUnitTable(double value, const CStrPP& fromUnit, const CStrPP& toUnit);
    // The unit map once device units are present, else the engineering-unit
    // table.
    double Convert(double value, const CStrPP& fromUnit, const CStrPP& toUnit) const;

    // Converts the value of a variable, or every element of an array whose
    // element type is a variable, from the object's unit text to the new one
    // (unless recalculation is disabled), then sets the new unit text, also
    // when nothing could be converted. A value that cannot be read as a
    // number stays as it is; so do date and time values, whose doubles carry
    // wire bytes. A variable that held its default value takes its type's
    // default along. Nothing is thrown.
    void RecalcToUnit(const CStrPP& newUnit, CDDObjectVariable* object) const
    {
        RecalcToUnit(newUnit, object, nullptr);
    }
    // The same for an object whose description parts are those `known`
    // started from (null: none known); returns the default the variable's
    // type took, if it took one.
    std::optional<CDDCommonVariant> RecalcToUnit(const CStrPP& newUnit, CDDObjectVariable* object,
                                                 const SConvertedDefault* known) const;

    bool getDeviceUnitsPresent() const { return m_deviceUnitsPresent; }
    bool getRecalculationDisabled() const { return m_recalculationDisabled; }
    void putRecalculationDisabled(bool disabled) { m_recalculationDisabled = disabled; }

    // The entry held under the name, or null.
    const CUnitMapEntry* FindUnitMapEntry(const CStrPP& name) const;

    // The text as the engineering-unit table is searched for it.
    static CStrPP NormalizeUnitText(const CStrPP& unit);
    // The row of a normalised text by its "|"-separated candidates; the end
    // row (code -1) when no candidate is known.
    static const CEngineeringUnit& FindTableRow(const CStrPP& normalizedUnit);

private:
    std::optional<CDDCommonVariant> ConvertVariable(CDDVariable& variable, const CStrPP& fromUnit,
                                                    const CStrPP& toUnit, const SConvertedDefault* known) const;
    void ConvertArray(CDDArray& array, const CStrPP& fromUnit, const CStrPP& toUnit) const;

    CDDOrderedTable<CStrPP, CUnitMapEntry> m_unitMap;
    bool m_deviceUnitsPresent = false;
    bool m_recalculationDisabled = false;
};
