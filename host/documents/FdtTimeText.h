#pragma once
// PROFIBUS dates and times in FDT documents: the fdt:TimeData of a stored
// value, and back from a document's time text to a stored value. A stored
// value is the Double whose bits carry the wire bytes (CDateTimeBytes); it
// is never read as a number.
//
// An FDT document carries only the date of a Time or Duration value (1
// January 1984 plus its day count), so reading a document sets Date and
// DateAndTime values only.
#include "core/values/DateTimeBytes.h"
#include "platform/com/WinTypes.h"

#include <optional>
#include <string_view>

// The date written for a stored Date, Time or Duration value.
DATE FdtTimeText_DateOfStoredValue(EDateTimeKind kind, double stored);

// The stored value of a document's time text: "yyyy-mm-dd" for a Date (a
// time part after "T" is ignored), "yyyy-mm-dd" or "yyyy-mm-ddTHH:mm:ss",
// optionally with ".fff" milliseconds, for a DateAndTime (its weekday
// worked out, Monday 1 to Sunday 7). Nothing for the other kinds and for a
// text that names no date of the years 1900 to 2155.
std::optional<double> FdtTimeText_ToStoredValue(EDateTimeKind kind, std::u16string_view text);
