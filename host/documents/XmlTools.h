#pragma once
// XML text of automation values (xmlTools): the host writes its FDT
// documents by filling text templates, so every value becomes attribute or
// element text here first. Also the unsigned text of 32-bit numbers, the
// decoding of packed PROFIBUS dates and whole text files such as parser
// reports.
#include "platform/com/Variant.h"
#include "platform/com/WinTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

// The value as XML text by its kind: integers as decimal text; singles and
// doubles as decimal text with "." and no digit before the point below 1
// (".5", "-.25"), "" for infinities and not-a-number; a date as
// "yyyy-mm-dd"; Boolean "True"/"False"; a byte as " 7"; texts, currency,
// decimals, bytes, Booleans and what converts through its general text
// (objects, errors) escaped (xmlTools_Escape). Empty, null, arrays and any
// value that cannot be converted give "".
std::u16string xmlTools_ToXmlValue(const VARIANT& value);

// The text escaped character by character by its Windows-1252 code: CR and
// LF stay, other codes below 32 become a blank, " & ' / < = > become
// &quot; &amp; &apos; &#47; &lt; &#61; &gt;, codes 128-255 become "&#",
// the character's Unicode code point, ";". A text with a character that has
// no Windows-1252 code is first reduced with xmlTools_ToSingleByteText.
std::u16string xmlTools_Escape(std::u16string_view text);

// Each UTF-16 unit becomes the Windows-1252 character of its low 8 bits;
// codes below 32 become a blank.
std::u16string xmlTools_ToSingleByteText(std::u16string_view text);

// The decimal text of the value read as an unsigned 32-bit number (-1 gives
// "4294967295").
std::u16string xmlTools_UnsignedToText(std::int32_t value);

// The date and time of a stored PROFIBUS DateAndTime value (the Double whose
// bits carry the wire bytes): the hour without its summer-time bit, the
// day without its weekday, a day or month of 0 taken as 1, the seconds the
// milliseconds rounded half to even; parts out of range carry into the next
// larger unit (60000 ms are a minute).
DATE xmlTools_DecodeProfibusDate(double packed);

// The date of PROFIBUS day fields: a day or month of 0 taken as 1, months
// beyond December carried into the years and days beyond the month's end
// into the next months.
DATE xmlTools_ProfibusDay(int year, int month, int day);

// Creates or empties the file and writes the text as Windows-1252 bytes
// (characters without a code become "?"), without a line end. Failures
// (no folder, no rights) are ignored.
void xmlTools_WriteTextFile(std::u16string_view text, std::u16string_view path);
