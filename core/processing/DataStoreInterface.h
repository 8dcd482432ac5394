#pragma once
// IDataStore: the run-time copies of every description object for one access
// mode: the online store (the device, access 0) and the offline store (the
// data set, access 1). Every user reaches a store through the library
// context's getDataStore; some call its operations by position, so their
// order is binding.
//
// Ownership: the store keeps deep copies of what it is given and hands out
// new copies; the caller owns every object it gets back.
#include "core/model/DDStoreBoundItems.h"
#include "core/processing/CoreEnumerations.h"
#include "core/values/DDCommonVariant.h"
#include "core/values/StrPP.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class CDDDefinition;
class CDDDefinitionSet;
class CDDObject;
class CDDObjectVariable;
class CDDVariable;
class CIdTable;
class CObjectLock;
class CSharedStoreRun;
class ILibraryContext;
struct SNameSlot;

// The tables of a store's IDs and names, shared for the stores of later
// instances to follow; null: none to share. `variables`: how many variables
// and arrays the store listed, which a follower lists again and makes room
// for once.
struct SSharedStoreTables {
    std::shared_ptr<const CIdTable> ids;
    std::shared_ptr<const std::vector<SNameSlot>> names;
    std::size_t variables = 0;
};

// Outcome of IDataStore::WriteObject.
enum i_enumWriteObjectResult : std::int32_t {
    i_kvxwoRUndefined = -1,
    i_kvxwoRNotLocked = 0,
    i_kvxwoRStatusChanged = 1,
    i_kvxwoROk = 2,
};

// How current the value of a stored variable or array is.
struct SStoredReadState {
    bool available = false;
    std::uint32_t lastSetTime = 0;
};

class IDataStore {
public:
    virtual ~IDataStore() = default;

    // Component protocol. QueryDisconnect agrees while no object is locked.
    virtual void Initialize(ILibraryContext* context) = 0;
    virtual bool QueryDisconnect() = 0;
    virtual void Disconnect() = 0;

    virtual bool GetModified() = 0;
    virtual void PutModified(bool modified) = 0;

    // Keeps a copy; an ID added twice throws the set's unique-key exception.
    virtual void AddObject(const CDDObject& object) = 0;
    // Adds an object that others hold too and nobody changes; the base
    // keeps a copy, the core's store shares it until it changes.
    virtual void AddSharedObject(const std::shared_ptr<const CDDObject>& object) { AddObject(*object); }
    virtual std::unique_ptr<CDDDefinition> GetDefinitionById(std::int32_t id) = 0;
    virtual std::unique_ptr<CDDDefinition> GetDefinition(const CStrPP& name) = 0;
    // Definitions of one object kind, or of every object for -1.
    virtual std::unique_ptr<CDDDefinitionSet> GetDefinitionSet(std::int32_t kind) = 0;
    // The definitions GetDefinitionSet would copy, in the same order; the
    // core's store hands its own, and the visitor does not change the store.
    virtual void VisitDefinitions(std::int32_t kind, const std::function<void(const CDDDefinition&)>& visit);
    virtual std::unique_ptr<CDDObject> ReadObject(const CDDDefinition& definition) = 0;
    // The value ReadObject's copy would hold, without the copy: none when
    // the store holds no variable of that definition. The base reads the
    // copy; the core's store reads in place.
    virtual std::optional<CDDCommonVariant> ReadValue(const CDDDefinition& definition);
    // Hands `visit` the object ReadObject would copy for the definition of
    // that ID, nothing when the store holds none. The base hands a copy; the
    // core's store hands its own object, which lives for the call only: the
    // visitor neither keeps it nor writes the store.
    virtual void VisitObject(std::int32_t id, const std::function<void(CDDObject&)>& visit);
    // What the copy ReadObject hands out for a variable or an array answers
    // for Available and LastSetTime, without the copy: none when the store
    // holds neither for the definition. Unlike ReadObject it leaves the
    // object's attribute checks alone, and the store as it is. The base
    // reads the copy; the core's store reads in place.
    virtual std::optional<SStoredReadState> ReadState(const CDDDefinition& definition);

    // Null when the definition is locked already. Destroying the token
    // releases the lock; it must not outlive the store.
    virtual std::unique_ptr<CObjectLock> LockObject(const CDDDefinition& definition) = 0;
    // LockObject with the token made in `lock`, not on the heap: false, with
    // `lock` left empty, when the definition is locked already. The base
    // keeps LockObject's token inside the one it makes.
    virtual bool LockObjectInPlace(const CDDDefinition& definition, std::optional<CObjectLock>& lock);
    // Whether a lock would be granted now, for a caller that would run
    // nothing under it: the base takes the lock and hands it back at once; a
    // store that can tell without locking need not.
    virtual bool LockToCheck(const CDDDefinition& definition);
    virtual bool IsLocked(const CDDDefinition& definition) = 0;
    // A variable written takes the store's availability limits and, when
    // LOCAL, becomes available: the object given first, so that the writer
    // holds what the store then holds.
    virtual i_enumWriteObjectResult WriteObject(const CObjectLock& lock, CDDObject& object) = 0;
    // A temporary object: nobody keeps what it takes.
    i_enumWriteObjectResult WriteObject(const CObjectLock& lock, CDDObject&& object)
    {
        return WriteObject(lock, object);
    }

    // Run-time flags of the stored objects. A null definition sets the flag
    // on every object of the setter's scope.
    virtual void SetVariableAvailable(bool available, const CDDDefinition* definition) = 0;
    virtual bool GetVariableAvailable(const CDDDefinition& definition) = 0;
    virtual void SetVariableIsChecked(bool checked, const CDDDefinition* definition) = 0;
    virtual bool GetVariableIsChecked(const CDDDefinition& definition) = 0;
    virtual void SetVariableToBeWritten(bool toBeWritten, const CDDDefinition* definition) = 0;
    virtual bool GetVariableToBeWritten(const CDDDefinition& definition) = 0;
    virtual void SetAttributesAvailable(bool available, const CDDDefinition* definition) = 0;
    virtual bool GetAttributesAvailable(const CDDDefinition& definition) = 0;

    virtual void putAccess(std::int32_t access) = 0;
    virtual std::int32_t getAccess() = 0;

    // Time limits of variable values in milliseconds; negative: no expiry.
    virtual void SetDynamicAvailability(std::int32_t milliseconds) = 0;
    virtual std::int32_t GetDynamicAvailability() = 0;
    virtual void SetStaticAvailability(std::int32_t milliseconds) = 0;
    virtual std::int32_t GetStaticAvailability() = 0;

    // The persistent form of the store (the offline data set) and the
    // store's state.
    virtual void WritePersistentData(std::ostream& stream) = 0;
    virtual void ReadPersistentData(std::istream& stream) = 0;
    virtual void WriteState(std::ostream& stream) = 0;
    virtual void ReadState(std::istream& stream) = 0;

    // Not operations of the binding order; the core's own calls.
    // The attribute calculations' bookkeeping: RegisterDefinition is true
    // when the definition's object was registered already (its attributes
    // were calculated once); the two dependencies say that the calculation
    // of `object`'s attributes read `variable`, a DYNAMIC one or any one.
    virtual bool RegisterDefinition(const CDDDefinition& definition) = 0;
    virtual void AddReadDependency(const CDDDefinition& object, const CDDDefinition& variable) = 0;
    virtual void AddWriteDependency(const CDDDefinition& object, const CDDDefinition& variable) = 0;
    // True when WriteObject itself marks the objects calculated from a
    // changed object (the core's store); otherwise a writer marks them all.
    virtual bool MarksWriteDependents() const { return false; }
    // Makes `object` what ReadObject would hand out for the definition, in
    // the storage the object has. False, with nothing read, where the store
    // cannot (the base never does; the core's store for the variables it
    // holds): the caller then reads a copy.
    virtual bool ReadObjectInto(const CDDDefinition& /*definition*/, CDDObject& /*object*/) { return false; }
    // WriteObject that also hands back the stored object's content mark
    // after the write (0 where the store keeps none, as the base does). The
    // mark stays while the stored object's content stays: its run-time
    // flags, change levels and attributes-available flag may change.
    virtual i_enumWriteObjectResult WriteObjectMarked(const CObjectLock& lock, CDDObject& object,
                                                      std::uint64_t& mark)
    {
        mark = 0;
        return WriteObject(lock, object);
    }
    // WriteObjectMarked under a lock held for this write only: the stored
    // object's content mark after the write, 0 when the object has no
    // definition, its definition is locked already or the store keeps no
    // marks. The base takes a lock token from LockObject; the core's store
    // locks without making one on the heap.
    virtual std::uint64_t WriteObjectUnderOwnLock(CDDObject& object);
    std::uint64_t WriteObjectUnderOwnLock(CDDObject&& object) { return WriteObjectUnderOwnLock(object); }
    // ReadObjectInto for an object that was written with that mark and has
    // not changed since: while the stored object keeps the mark, its content
    // is the object's already and only the flags are taken over.
    virtual bool RefreshObjectInto(const CDDDefinition& definition, CDDObject& object, std::uint64_t /*mark*/)
    {
        return ReadObjectInto(definition, object);
    }
    // The refresh of an object a reply carried: the stored availability set
    // to the object's (SetVariableAvailable), then RefreshObjectInto. The
    // core's store finds the entry once for both and stamps a variable made
    // available with `now`, the tick count its caller read once for all the
    // objects of a reply.
    virtual bool RefreshAvailableInto(const CDDDefinition& definition, CDDObjectVariable& object, std::uint64_t mark,
                                      std::uint32_t now);
    // The method cache: the variables and arrays a running method reads,
    // each with a snapshot of the first state it saw. GetMethodObject reads
    // the object through the processing model; SaveMethodValues shows the
    // objects' current state and forgets their snapshots (the skip
    // definition's snapshot is forgotten without being shown);
    // DiscardMethodValues puts back every snapshot that differs from the
    // stored object. Null definitions: every cached object.
    virtual std::unique_ptr<CDDObject> GetMethodObject(const CDDDefinition& definition) = 0;
    virtual void SaveMethodValues(const CDDDefinitionSet* definitions, const CDDDefinition* skip) = 0;
    virtual void DiscardMethodValues(const CDDDefinitionSet* definitions) = 0;

    // Reply processing: whether ReadValue of the definition would leave the
    // store as it is (its checks find nothing to mark, the value needs no
    // filling in), so that a caller that reads only for the read's effect
    // on the store may skip it. False where the store cannot tell, as the
    // base never can.
    virtual bool ValueReadChangesNothing(const CDDDefinition& /*definition*/) { return false; }

    // Reply items bound to the store (CDDStoreBoundItems): a reply reads and
    // writes the stored variable itself instead of a copy. A store that
    // cannot hand its variables out so answers null and nothing, as the base
    // does; the processing then binds copies.
    //
    // The stored variable of the definition, as ReadObject shows it (its
    // read dependencies checked first), to read in place and to show as
    // VisitObject hands it out: null unless the store holds it as a
    // variable of its own. Good until the store next changes.
    virtual CDDVariable* BoundVariable(const CDDDefinition& /*definition*/) { return nullptr; }
    // BoundVariable for an item about to be bound, with the store's note of
    // where the variable is, which the item keeps (CDDStoreBoundItems::SItem)
    // for the steps that follow to find it again without a lookup. The base
    // notes nothing.
    virtual CDDVariable* BindVariable(const CDDDefinition& definition, CDDStoreBoundItems::SStoreNote& /*note*/)
    {
        return BoundVariable(definition);
    }
    // The stored variable without the checks, for reading a bound item's
    // type while its reply is decoded.
    virtual const CDDVariable* PeekBoundVariable(std::int32_t /*id*/) const { return nullptr; }
    // The same for a bound item, found through its note where that is still
    // good.
    virtual const CDDVariable* PeekBoundItem(std::int32_t id, const CDDStoreBoundItems::SItem& /*item*/) const
    {
        return PeekBoundVariable(id);
    }
    // What WriteObjectUnderOwnLock does with a copy of the stored variable
    // that took `value` (when given) and then what `change` does, done to
    // the stored variable itself: the content mark after the write, 0 when
    // the definition is locked already. Nothing, with nothing done, when
    // the store holds no variable of its own for the definition: the caller
    // then writes a copy.
    virtual std::optional<std::uint64_t> WriteBoundVariable(const CDDDefinition& /*definition*/,
                                                            CDDCommonVariant* /*value*/,
                                                            const std::function<void(CDDVariable&)>& /*change*/)
    {
        return std::nullopt;
    }
    // The refresh of a bound item: what RefreshAvailableInto does to the
    // store for a copy that shows the stored variable; answers the stored
    // variable after it, as PeekBoundVariable would.
    virtual const CDDVariable* RefreshBoundVariable(const CDDDefinition& definition, std::uint32_t now);

    // A read's reply whose every item is bound, taken in one pass over its
    // variables with each one's entry found once: what ReadValue (the old
    // value), WriteBoundVariable, the relations' value read (where
    // ValueReadChangesNothing says it does something; the caller's items
    // trigger no relation) and RefreshBoundVariable do, one variable after
    // the other, each found through its item's note where that is still
    // good. That order does to the store what the steps taken each
    // over all the variables would, as long as no checked read dependency
    // ties one variable to another: a store that holds such a dependency
    // for one of them, or no variable of its own for one, answers false
    // with nothing done, as the base always does; the caller then takes the
    // steps one by one.
    struct SBoundReplyItem {
        const CDDDefinition* definition = nullptr;
        CDDStoreBoundItems::SItem* decoded = nullptr;
        // The item's position in the reply.
        std::int32_t position = 0;
        // Set by the store: whether the variable shows an error after its
        // refresh, and the store's own note of where the variable is.
        bool failed = false;
        void* entry = nullptr;
    };
    // What the commit applies for the item besides the value.
    using BoundChange = std::function<void(CDDVariable&, const CDDStoreBoundItems::SItem&)>;
    virtual bool TakeBoundReply(std::span<SBoundReplyItem> /*items*/, const BoundChange& /*change*/,
                                std::uint32_t /*now*/)
    {
        return false;
    }
    // After TakeBoundReply took them: hands `visit` each item's variable as
    // VisitObject would, in the items' order, without looking them up.
    virtual void VisitBoundReply(std::span<const SBoundReplyItem> items, const std::function<void(CDDObject&)>& visit);

    // Room for that many objects more, for a caller that knows how many it
    // is about to add: a hint, which the base ignores.
    virtual void ReserveObjects(std::size_t /*count*/) {}
    // The tables of the stored objects' IDs and names as they are now, for
    // the stores of later instances to follow, and an empty store following
    // such tables until its objects depart from them: the stores of one
    // device library's instances take the same objects in the same order.
    virtual SSharedStoreTables ShareTables() const { return {}; }
    virtual void FollowTables(const SSharedStoreTables& /*tables*/) {}
    // AddSharedObject for a caller that adds the object to both stores and
    // works out its name's hash (CNameIndex::Hash) once for the two.
    virtual void AddSharedObjectHashed(const std::shared_ptr<const CDDObject>& object, std::uint32_t /*nameHash*/)
    {
        AddSharedObject(object);
    }
    // An empty store takes the objects of the run as AddSharedObjectHashed
    // takes them one by one; false, with nothing changed, when it holds
    // objects already or (the base) takes no runs: the caller then adds them
    // one by one.
    virtual bool TakeSharedRun(const CSharedStoreRun& /*run*/) { return false; }
};

// The two stores of a context, made with their access mode set.
std::unique_ptr<IDataStore> NewOnlineDataStore();
std::unique_ptr<IDataStore> NewOfflineDataStore();
