#pragma once
// Texts filled with typed values. A format for one value must hold exactly
// one printf conversion that fits the value's kind (flags, width and
// precision only); any other format gives the value's text form instead, so
// a format from a device description or a client can never misread a value.
//
// Placeholders of DDPrintF: "%", an optional printf specification, "{", a
// selector and "}", such as "%5.2f{0}", "%{1}" or "%{s}". A selector that
// begins with a digit picks a value by its place in the order the values
// went into the collection (its leading digits read as a number); any other
// selector picks the value under that key. A placeholder whose value is
// missing becomes "%{BAD_VALUE<n>}" with the place number n, or with the key.
// Text after a "%" that opens no placeholder is kept without the "%", and
// nothing after it is replaced.
#include "core/model/VBCollection.h"
#include "core/values/DDCommonVariant.h"
#include "core/values/StrPP.h"

// The longest text DDFormatString gives; longer results are cut.
inline constexpr int kMaxFormattedLength = 499;

// One value formatted with one printf format: Boolean (0 or 1), Integer,
// Long and DateTime (its 32-bit time value) as signed integers, the unsigned
// kinds as unsigned integers, Float, Double and Currency as reals, String
// and Byte as texts. Null gives the empty text.
CStrPP DDFormatString(const CStrPP& format, const CDDCommonVariant& value);

// The format with its placeholders filled from the values.
CStrPP DDPrintF(const CStrPP& format, const CVBCollection& values);
// The same with a collection that holds only this value.
CStrPP DDPrintF(const CStrPP& format, const CDDCommonVariant& value);
