#pragma once
// The process's atoms, as the kernel keeps them for every module: a name
// gets a 16-bit number that stands for it where a name is taken (a window
// property by MAKEINTATOM). Names compare without regard to case. Names
// "#1" to "#49151" are integer atoms, the number itself, kept in no table;
// any other name gets a number from 0xC000 up. Each GlobalAddAtomW counts
// a reference to its atom and each GlobalDeleteAtom gives one back: the
// atom and its number go with the last reference.
#include "platform/ui/WindowTypes.h"

#include <cstdint>

inline LPCWSTR MAKEINTATOM(ATOM atom)
{
    return reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(atom));
}

// The atom of `name` (a MAKEINTATOM is its own atom), one reference more;
// 0 for an empty name, "#0", an integer above 49151 or a full table.
ATOM GlobalAddAtomW(LPCWSTR name);
// The atom of `name` without a reference; 0 when there is none.
ATOM GlobalFindAtomW(LPCWSTR name);
// Gives back one reference: 0 when done (always for an integer atom), the
// atom itself for one not in the table.
ATOM GlobalDeleteAtom(ATOM atom);
// The name into `buffer` (cut to `size` - 1 characters and ended with 0);
// its length, 0 for an unknown atom.
UINT GlobalGetAtomNameW(ATOM atom, LPWSTR buffer, int size);
