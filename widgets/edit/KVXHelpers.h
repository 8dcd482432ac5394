#pragma once
// Text and bit-string routines of the parameter row's value handling
// (module KVXHelpers).
//
// A bit string is a text of "0" and "1" whose last character is bit 0, the
// one before it bit 1 and so on: bit N is the character Length - N from the
// left (counting from 1).
#include "platform/com/ComErrors.h"
#include "platform/com/WinTypes.h"
#include "widgets/edit/KVXErrors.h"

#include <cstdint>
#include <string>
#include <string_view>

// Cuts the first field off `text`: the part before the first `separator`
// (compared exactly), without leading and trailing blanks. `text` keeps the
// part after the separator without its leading blanks, or becomes empty
// when there is no separator.
std::u16string KVXHelpers_SplitFirst(std::u16string& text, char16_t separator);

// The index of the first entry of a list or combo box (ListCount entries,
// List(i)) whose text equals `text`, compared case-sensitively; -1 when
// none does. A match past index 32767 fails with the overflow error (6).
template <typename ListControl>
SHORT KVXHelpers_FindListIndex(const ListControl& list, std::u16string_view text);

// Whether bit `n` is "1"; false for a bit beyond the text or below 0.
bool KVXHelpers_IsBitSet(std::u16string_view bits, std::int32_t n);

// Sets bit `n` to "1" or "0", first growing the text on the left with "0"
// characters to reach it. A negative bit fails with error 5 (invalid
// procedure call).
void KVXHelpers_SetBit(std::u16string& bits, std::int32_t n, bool value);

template <typename ListControl>
SHORT KVXHelpers_FindListIndex(const ListControl& list, std::u16string_view text)
{
    constexpr LONG kLargestIndex = 32767;
    const LONG count = list.ListCount();
    for (LONG index = 0; index < count; ++index) {
        std::u16string entry;
        if (FAILED(list.List(index, &entry)) || entry != text)
            continue;
        if (index > kLargestIndex)
            KVXErrors_RaiseError(kVbOverflow);
        return static_cast<SHORT>(index);
    }
    return -1;
}
