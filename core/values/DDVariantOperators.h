#pragma once
// The binary operators of the typed value: arithmetic, shifts, bitwise
// operators, comparisons, the logical operators and the compound assignments.
//
// The pair (kind of the left operand, kind of the right operand) decides what
// an operator does: a fixed table per group of operators gives the kind of
// the result, or refuses the pair with EVariantException 0xFFFF0000. The
// tables are not symmetric (Integer + Long gives a Long, Long + Integer an
// Integer). Every operator refuses a pointer value, except that == compares
// two pointer values by kind and address.
//
// Integer results are the low 32 bits of the exact result. Division,
// remainder and ordering are unsigned when either operand is an
// UnsignedLong; the right shift is logical only for an UnsignedLong on the
// left. A zero divisor throws ECommonException "Division by ZERO !!!" (not an
// EVariantException), for the remainder as for the division; nothing traps:
// -2147483648 / -1 wraps to -2147483648 and -2147483648 % -1 is 0.
//
// Comparisons with a NaN: a NaN equals a NaN and nothing else; every
// ordering with a NaN is false.
#include "core/values/DDCommonVariant.h"

CDDCommonVariant operator+(const CDDCommonVariant& left, const CDDCommonVariant& right);
CDDCommonVariant operator-(const CDDCommonVariant& left, const CDDCommonVariant& right);
CDDCommonVariant operator*(const CDDCommonVariant& left, const CDDCommonVariant& right);
CDDCommonVariant operator/(const CDDCommonVariant& left, const CDDCommonVariant& right);
CDDCommonVariant operator%(const CDDCommonVariant& left, const CDDCommonVariant& right);

// Shifts by the right operand's value modulo 32. Not the stream output
// operator, which has a stream on the left.
CDDCommonVariant operator<<(const CDDCommonVariant& left, const CDDCommonVariant& right);
CDDCommonVariant operator>>(const CDDCommonVariant& left, const CDDCommonVariant& right);

CDDCommonVariant operator&(const CDDCommonVariant& left, const CDDCommonVariant& right);
CDDCommonVariant operator|(const CDDCommonVariant& left, const CDDCommonVariant& right);
CDDCommonVariant operator^(const CDDCommonVariant& left, const CDDCommonVariant& right);

// The comparison the whole object model uses for values.
bool operator==(const CDDCommonVariant& left, const CDDCommonVariant& right);
bool operator!=(const CDDCommonVariant& left, const CDDCommonVariant& right);
// Whether two values differ, where values that cannot be compared (the
// comparison refuses their kinds) count as different.
bool ValuesDiffer(const CDDCommonVariant& left, const CDDCommonVariant& right);
bool operator<(const CDDCommonVariant& left, const CDDCommonVariant& right);
bool operator<=(const CDDCommonVariant& left, const CDDCommonVariant& right);
bool operator>(const CDDCommonVariant& left, const CDDCommonVariant& right);
bool operator>=(const CDDCommonVariant& left, const CDDCommonVariant& right);

// An operand counts as true when it is unequal to Integer 0 (so a Null, a
// String and a NaN are true). Both operands are evaluated by the caller, as
// with every overloaded && and ||; the right one is only compared when the
// left one does not decide.
bool operator&&(const CDDCommonVariant& left, const CDDCommonVariant& right);
bool operator||(const CDDCommonVariant& left, const CDDCommonVariant& right);

// Compound assignments: left = left op right, returning a copy of the new
// left value. When the operator throws, the left operand is unchanged.
CDDCommonVariant operator+=(CDDCommonVariant& left, const CDDCommonVariant& right);
CDDCommonVariant operator-=(CDDCommonVariant& left, const CDDCommonVariant& right);
CDDCommonVariant operator*=(CDDCommonVariant& left, const CDDCommonVariant& right);
CDDCommonVariant operator/=(CDDCommonVariant& left, const CDDCommonVariant& right);
CDDCommonVariant operator%=(CDDCommonVariant& left, const CDDCommonVariant& right);
CDDCommonVariant operator<<=(CDDCommonVariant& left, const CDDCommonVariant& right);
CDDCommonVariant operator>>=(CDDCommonVariant& left, const CDDCommonVariant& right);
CDDCommonVariant operator&=(CDDCommonVariant& left, const CDDCommonVariant& right);
CDDCommonVariant operator|=(CDDCommonVariant& left, const CDDCommonVariant& right);
CDDCommonVariant operator^=(CDDCommonVariant& left, const CDDCommonVariant& right);
