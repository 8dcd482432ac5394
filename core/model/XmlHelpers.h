#pragma once
// Free functions that serve the XML form of the object model and the work
// with texts.
//
// XMLStr gives the text of a typed value ready to stand inside a quoted XML
// attribute value: the characters & " ' < > / = become decimal character
// references, control bytes 1 to 31 become blanks, and bytes 128 to 255
// (Windows-1252 letters and signs) become references to their Unicode
// characters, so the text reads the same in a document of any encoding.
// Null and DateTime values give the empty text; an UnsignedInteger value is
// refused.
#include "core/values/DDCommonVariant.h"
#include "core/values/StrPP.h"

#include <cstdint>
#include <iosfwd>

CStrPP XMLStr(const CDDCommonVariant& value);

// Writes ` name = "value"` with the value escaped by XMLStr; the name is
// written as it stands.
void ConvertAttribute(std::ostream& stream, const CStrPP& name, const CStrPP& value);

// Writes the file `fileName` (created or replaced) as an object XML document:
// the declaration, the root element "KVXObjects", the text written so far
// into `content`, and the end tag. The text can be taken from the memory
// streams and from the standard string streams; any other stream adds
// nothing. A file that cannot be opened is not written and not reported.
void add_xml_header(std::ostream& content, const char* fileName);

// Prints XML text one tag per line, indented by two blanks per nesting
// level, to the process's standard output or to `output`. Quotes are not
// looked at: a ">" inside an attribute value ends the tag's line. A 0xFF
// byte ends the input.
void MakeReadable(std::istream& input);
void MakeReadable(std::istream& input, std::ostream& output);

// The identifier of a text: starting from 0, id = (id * 2) XOR byte for every
// byte taken as a signed 8-bit number, wrapping at 32 bits; so only the last
// 32 bytes count.
std::int32_t make_string_id(const CStrPP& text);
