#pragma once
// Placeholder names and the matching of a menu's display entries against
// the extended menu items the menu lists now.
//
// A placeholder is "__" and a number ("__3", "__12ab" is 12). The extended
// menu items arrive as rows (name, flags, kind); rows of kind 0 that are not
// hidden (flags bit 2) are the candidates. An entry of a listed name takes
// that candidate; a placeholder takes the candidate in its place, counted
// from the nearest matched entry before it (else after it), else the first
// candidate left; placeholders of one number share a name.
#include "platform/com/Variant.h"

#include <string>
#include <string_view>
#include <vector>

namespace popuplens {

// True for a placeholder name; `number` then holds its number (unchanged otherwise).
bool ParseNumberPrefix(std::u16string_view text, LONG& number);

// The working record of one display entry while it is matched.
struct CEntryMatch {
    bool isPlaceholder = false;
    LONG number = -1;
    bool matched = false;
    bool replaced = false;
    // The candidate it was given; -1 while none.
    int entryIndex = -1;
    std::u16string name;
};

// Matches `matches` against the candidates of `items` (a two-dimensional
// VT_ARRAY | VT_VARIANT of rows name, flags, kind); a placeholder given a
// candidate of another name takes that name and is marked replaced. The
// number of replaced names; -1 for items of another type or no matches.
// Rows whose elements cannot be read take no part.
int ReadDisplayItemArray(const VARIANT& items, std::vector<CEntryMatch>& matches);

} // namespace popuplens
