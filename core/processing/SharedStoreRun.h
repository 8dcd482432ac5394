#pragma once
// CSharedStoreRun: the objects a device library delivers in one run, every
// one of them shared, with what a store works out for each as it adds it:
// the hash of its name, whether the store lists it among its variables and
// the run-time flags it starts with. The instance that prepares the
// description makes it once; the stores of a later instance handed the very
// same objects take the run in one pass (IDataStore::TakeSharedRun) instead
// of adding and checking the objects one by one.
//
// A run holds only objects with a definition, in ascending ID order, whose
// names all differ: an empty store takes each entry as AddSharedObjectHashed
// would take the object, and needs no check for another object of the name.
// A run never changes once made, so instances on different threads read it
// alike. A store that takes a run keeps the run, and so its objects, alive,
// and reads them in place without a count of each
// (CStoredObjects::AddBorrowedRun).
#include "core/model/DDObjectVariable.h"

#include <cstdint>
#include <memory>
#include <vector>

class CDDObject;
class CDDObjectSet;

class CSharedStoreRun : public std::enable_shared_from_this<CSharedStoreRun> {
public:
    struct SEntry {
        std::shared_ptr<const CDDObject> object;
        std::int32_t id = 0;
        std::uint32_t nameHash = 0;
        // A variable or an array, which the store lists among its variables.
        bool listed = false;
        // Whether the object has the run-time flags of a variable; they are
        // the object's own, the store's availabilities aside.
        bool hasRunState = false;
        bool attributesAvailable = true;
        SVariableRunState runState;
    };

    // The run of the set's objects, or null when the set is empty or holds
    // an object not shared, one without a definition, IDs out of order or
    // a name twice.
    static std::shared_ptr<const CSharedStoreRun> Of(const CDDObjectSet& objects);

    // Whether the set holds the very objects of the run (the same shared
    // objects, not equal ones), in the same order.
    bool Holds(const CDDObjectSet& objects) const;
    const std::vector<SEntry>& Entries() const { return m_entries; }

private:
    std::vector<SEntry> m_entries;
};
