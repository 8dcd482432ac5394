#pragma once
// What the attribute observer kinds share in building their payloads: the
// variable and its type from an object copy, value scaling, the packed
// form of date and time values, texts, collection walks and the arrays the
// payloads are made of (lower bound 0; two dimensions rows first).
//
// Scaling multiplies VT_I2, VT_I4, VT_R4 and VT_R8 values by the type's
// scaling factor in double. An integer goes back to its own type when the
// factor is whole (or always, for the initial value) and the result fits
// it; otherwise it stays VT_R8, so that a value out of the type's range
// still reaches the displays. VT_R4 stays VT_R4, VT_R8 VT_R8, anything else
// unchanged.
//
// Date and time values (type kinds 14 to 18) travel as their wire bytes
// read as one big-endian number: Date VT_UI4, Time, DateAndTime and
// Duration VT_UI8, TimeValue VT_I8. The stored Double's bits are no number
// a display could read.
#include "core/automation/WrapperInterfaces.h"
#include "platform/com/Bstr.h"
#include "platform/com/EnumVariant.h"
#include "platform/com/Variant.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace observer_payloads {

plat::CComPtr<ICDDVariable> VariableOf(ICDDObject& object);
plat::CComPtr<ICDDType> TypeOf(ICDDVariable& variable);
// i_ddvTUndefined without a type.
i_enumDDVariableType TypeKindOf(ICDDType* type);

// ICDDCommonVariant::ValueAsVariant; VT_EMPTY without a value.
plat::CVariant ValueOf(ICDDCommonVariant* value);
// A "#" at index 1 or more of the value's text: an infinite or undefined
// number as the value prints it.
bool IsNotANumber(ICDDCommonVariant* value);

enum class EIntegerScaling { WholeFactorOnly, Always };
plat::CVariant Scaled(const VARIANT& raw, double factor, EIntegerScaling integers);
// The type's factor; 1 without a type.
double ScalingFactorOf(ICDDType* type);

bool IsDateTimeKind(i_enumDDVariableType kind);
// The packed number of a date and time value; the raw value unchanged when
// it is no number.
plat::CVariant PackedDateTime(i_enumDDVariableType kind, const VARIANT& raw);
// Equality of value payloads: packed date and time numbers by their value,
// everything else by VariantsEqual.
bool ValuePayloadsEqual(const VARIANT& left, const VARIANT& right);

// A value of a variable as Value, DefaultValue and InitialValue build it:
// arithmetic types scaled unless not a number, date and time packed.
struct SBuiltValue {
    plat::CVariant payload;
    bool notANumber = false;
};
SBuiltValue BuildValue(ICDDCommonVariant* value, ICDDType* type, EIntegerScaling integers);

// A text of the variable or type; nothing for a null BSTR.
std::optional<std::u16string> TextOf(BSTR text);
// The English part of a multi-language text.
std::u16string EnglishText(BSTR text);
// VT_BSTR of the text; a null BSTR for nothing.
plat::CVariant TextVariant(const std::optional<std::u16string>& text);

// One-dimensional VT_ARRAY of VT_VARIANT with `count` elements.
plat::CVariant VariantVector(LONG count, const std::function<plat::CVariant(LONG index)>& element);
// VT_ARRAY of VT_VARIANT of `rows` by `columns`; cells left VT_EMPTY
// where `row` answers nothing.
plat::CVariant VariantTable(LONG rows, LONG columns,
                            const std::function<std::vector<plat::CVariant>(LONG row)>& row);

// Calls `visit` with each element of a collection's enumeration in order,
// as an IDispatch (null where the element is no object); false when the
// collection cannot be enumerated.
bool ForEachElement(IUnknown* enumeration, const std::function<void(IDispatch* element)>& visit);

// The variable's unit: its variable unit, else its constant unit.
plat::CBstr UnitText(ICDDVariable& variable);

// The enumerators of a variable of type kind 4 when its set is news: not
// sent yet, no set stored, or a set that differs from `stored` (which then
// takes the new set). Nothing for another type kind, a missing set or an
// unchanged one already sent. An enumerator that cannot be read stays null.
std::optional<std::vector<plat::CComPtr<ICDDEnumerator>>>
NewEnumerators(ICDDObject& object, bool sent, plat::CComPtr<ICDDEnumeratorSet>& stored);

// The menu's items in order (null where one cannot be read); none for an
// object that is no menu.
std::vector<plat::CComPtr<ICDDMenuItem>> MenuItemsOf(ICDDObject& object);
bool Qualified(ICDDMenuItem& item, i_enumDDMenuItemQualificationType qualification);
plat::CComPtr<ICDDDefinition> DefinitionOf(ICDDMenuItem& item);
// The collection's member set; null for an object that is no collection.
plat::CComPtr<ICDDMemberSet> MemberSetOf(ICDDObject& object);

// The name of a definition; empty without one.
plat::CVariant DefinitionName(ICDDDefinition* definition);

} // namespace observer_payloads
