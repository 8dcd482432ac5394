#pragma once
// ObserverEntry: the observer manager's record of one observed description
// definition. Everything but the definition exists once per access type
// (0 online, 1 offline); one entry with one access type is a slot.
//
// Entries are values: a copy takes its own references to the definition
// and the update faces, and an entry that goes releases them. The observer
// pointer is not counted: the slot's update face keeps that object alive.
#include "core/automation/WrapperInterfaces.h"
#include "core/com/SDKManagerInterfaces.h"
#include "platform/com/ComPtr.h"

#include <array>
#include <cstdint>

class CSDKObjectObserver;

struct SObserverSlot {
    // The slot's object observer.
    plat::CComPtr<ISDKObjectObserverUpdate> updateFace;
    // The same object observer, asked directly whether it needs an update.
    CSDKObjectObserver* observer = nullptr;
    bool enabled = false;
    bool updateNeeded = false;
    // Detached while it could not be released; released at the end of a batch.
    bool obsolete = false;
    std::int32_t attachCount = 0;
};

struct ObserverEntry {
    plat::CComPtr<ICDDDefinition> definition;
    std::array<SObserverSlot, 2> slots;

    // The slot of access type 0 or 1; any other throws std::out_of_range.
    SObserverSlot& Slot(std::int32_t access) { return slots.at(static_cast<std::size_t>(access)); }
    const SObserverSlot& Slot(std::int32_t access) const { return slots.at(static_cast<std::size_t>(access)); }
};
