#pragma once
// SetParamValue: a variable's value into its parameter row. The kind of the
// variable's type chooses the row's value type, the value written to the
// row's ParamValue and the input limits of its edit:
//
//   Float, Double           double (value x scaling), through the display format when there is one
//   Int, Unsigned           hexadecimal display format: the raw 32-bit value as hexadecimal;
//                           else long (scaling exactly 1.0) or double, value x scaling, formatted as above
//   Enumerator, Index       list: the position of the entry with the value (-1 for none)
//   BitEnumerator           bit field: one "1" or "0" per entry, the first entry rightmost
//   ASCII, EUC, Visible,    string, with the character set, length, upper case and password
//   PackedASCII, Password,  limits of the kind (EUC and visible strings as ASCII ones)
//   BitString
//   Date                    date; the dates of 1900 to 2155 ("2..93503" in day numbers)
//   DateAndTime             the locale's short date and long time as text
//   Time, Duration          long: the milliseconds of the value
//   TimeValue               double: the value's 1/32 ms ticks in milliseconds
//   Octet, ObjectRef and undefined types leave the row as it is (the row
//   fill makes such rows read-only).
//
// Date and time values are decoded from the wire bytes their stored Double
// carries (CDateTimeBytes), never read as a number. An unsigned value
// shows as the unsigned number its 32 bits hold.
//
// An enumeration's list is built anew only when the type differs from the
// previous copy's or the value is not among its entries, so that a cyclic
// refresh of an unchanged enumeration only moves the selection.
#include "core/automation/WrapperInterfaces.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Variant.h"
#include "widgets/edit/FieldwidgetsLib.h"

#include <optional>

// `row` is the parameter item (clsKVXParam), `edit` its KVXEdit, `value` the
// variable's Value and `previous` the copy the row showed before (or null).
// A failing wrapper or widget call ends the fill and reaches the caller;
// what was set before stays.
void SetParamValue(IDispatch& row, IDispatch& edit, ICDDVariable& variable, ICDDCommonVariant& value,
                   ICDDObject* previous);

namespace stdparam {

// The number, or its text through the type's display format when it has one.
plat::CVariant FormattedNumber(ICDDType& type, double number);
// The 32 bits of an integer value: signed for Int, unsigned for Unsigned.
double IntegerNumber(ICDDCommonVariant& value, i_enumDDVariableType kind);

// How a Date, Time, DateAndTime or Duration value shows: the value type and
// the value, as a row of that kind shows it; nothing for other kinds.
struct SShownValue {
    kvxValueType type;
    plat::CVariant value;
};
std::optional<SShownValue> DateTimeShown(i_enumDDVariableType kind, ICDDCommonVariant& value);

} // namespace stdparam
