#pragma once
// For tests that check an interface's slot order and dispatch entries:
//
//   const joinery::SMemberCase cases[] = {JOINERY_MEMBER(ISDKObserver, Enable, 8, u"Enable", 2), ...};
//
// VtableSlot reads a pointer to member as the Itanium C++ ABI (g++ and
// clang on Linux) lays it out: for a virtual function the pointer half
// holds 1 + the slot's byte offset in the vtable.
#include "platform/joinery/InterfaceDispatch.h"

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

// Whether interface I's dispatch table has a member of that name and id.
template <typename I>
bool HasDispatchMember(std::u16string_view name, DISPID dispid)
{
    for (const auto& member : SDispatchOf<I>::Members())
        if (member.name == name && member.dispid == dispid)
            return true;
    return false;
}

struct SMemberCase {
    const char* member;
    int expectedSlot;
    int slot;
    bool dispatched;
};

} // namespace joinery

// A member with its dispatch entry; a placeholder slot has none.
#define JOINERY_MEMBER(I, fn, slot, name, dispid)                                      \
    joinery::SMemberCase{#I "::" #fn, slot, joinery::VtableSlot(&I::fn),               \
                         joinery::HasDispatchMember<I>(name, dispid)}
#define JOINERY_PLACEHOLDER(I, fn, slot) joinery::SMemberCase{#I "::" #fn, slot, joinery::VtableSlot(&I::fn), true}
