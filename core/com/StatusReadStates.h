#pragma once
// IDDStatusReadStates: the face of a Context's store (IDDStatus) in this
// process that tells how current the values of a set of definitions are,
// read where they lie: no object is copied or wrapped for it. The cyclic
// refresh weighs every waiting definition through it at each tick; a
// store without the face (a test double, one behind a proxy) answers the
// same through the copies of IDDStatus::ReadObject.
#include "core/automation/WrapperInterfaces.h"

#include <cstdint>
#include <vector>

// How current the value of one definition of a set is, as the object's
// variable or array face answers it.
struct SDefinitionReadState {
    std::int32_t id = 0;
    bool available = false;
    // ICDDVariable::get_LastSetTime's signed 32-bit number.
    std::int32_t lastSetTime = 0;
};

struct IDDStatusReadStates : IUnknown {
    static constexpr IID kIid = plat::MakeGuid("C798CDC1-6E10-490F-BBF7-59FFC7E967F3");
    using Base = IUnknown;

    // For each definition of `set`, in the set's order, what the object
    // ReadObject copies for it answers (Available, LastSetTime) when it is
    // a variable or an array; definitions of other objects, or of none,
    // are left out. E_POINTER for no set or no states; E_FAIL for a set
    // that is no wrapper of this thread's.
    virtual HRESULT ReadStatesOf(ICDDDefinitionSet* set, std::vector<SDefinitionReadState>* states) = 0;

protected:
    ~IDDStatusReadStates() = default;
};
