#pragma once
// The vtable slot of a virtual member function, for tests that check an
// interface's slot order. It reads the pointer to member as the Itanium
// C++ ABI (g++ and clang on Linux) lays it out: for a virtual function the
// pointer half holds 1 + the slot's byte offset in the vtable.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace joinery {

// -1 for a member function that is not virtual.
template <typename Pmf>
int VtableSlot(Pmf member)
{
    struct SRepresentation {
        std::uintptr_t pointer;
        std::ptrdiff_t adjustment;
    };
    static_assert(sizeof(Pmf) == sizeof(SRepresentation), "not an Itanium C++ ABI member function pointer");
    SRepresentation representation;
    std::memcpy(&representation, &member, sizeof representation);
    if ((representation.pointer & 1) == 0)
        return -1;
    return static_cast<int>((representation.pointer - 1) / sizeof(void*));
}

} // namespace joinery
