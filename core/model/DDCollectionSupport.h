#pragma once
// What the keyed sets and the lists share: the name of an instance's
// enclosing XML element, their debug text, and their errors.
#include "core/values/StrPP.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iosfwd>

// The XML element that encloses an instance's elements, given as a template
// argument ("ENUMERATORS"); the empty name writes no enclosing element.
template <std::size_t N>
struct CDDXmlElementName {
    constexpr CDDXmlElementName(const char (&name)[N]) { std::copy_n(name, N, text); }

    char text[N] = {};
};

namespace ddcollection {

// Every collection class has object version 1.
constexpr int kObjectVersion = 1;

// The debug text of a collection: "<kind>{Count:n", then from level 2 on,
// when there are elements, ", Items:<container>{" with the elements' texts at
// level - 1 separated by ", " and "}", then "}". Below level 1 it is empty.
template <class Iterator, class ElementOf>
CStrPP Text(const char* kind, const char* container, std::int32_t count, int level, Iterator first, Iterator last,
            ElementOf elementOf)
{
    if (level < 1)
        return CStrPP();
    CStrPP text(kind);
    text << "{Count:" << count;
    if (level > 1 && first != last) {
        text << ", Items:" << container << "{";
        for (Iterator it = first; it != last; ++it) {
            if (it != first)
                text << ", ";
            text << elementOf(*it).ToString(level - 1);
        }
        text << "}";
    }
    text << "}";
    return text;
}

// Nothing is written for an empty name.
void WriteStartTag(std::ostream& stream, const char* name);
void WriteEndTag(std::ostream& stream, const char* name);

// ECommonException E_NOTIMPL "Method not yet implemented!" from `source`.
[[noreturn]] void ThrowNotImplemented(const char* source);
// ECommonException E_INVALIDARG "DDCommonSet.Add": the key is already taken.
[[noreturn]] void ThrowDuplicateKey();
// ECommonException E_ACCESSDENIED "ExtractKey": the set takes keys only from
// its callers.
[[noreturn]] void ThrowNoElementKey();
// ESerializeException 0x80005000 "Deserialize" with `description`: a stream
// holds a count below zero.
[[noreturn]] void ThrowNegativeCount(const char* description);
// std::out_of_range "vector": a position outside a list.
[[noreturn]] void ThrowOutOfRange();

} // namespace ddcollection
