#pragma once
// CDataStore: the store of one access mode (online: the device's view,
// offline: the data set). It keeps every description object keyed by ID,
// indexes them by name, hands out copies only, takes
// changed objects back under a lock token, keeps the objects' run-time flags
// and the two availability limits, remembers which attribute calculations
// read which variables, mirrors single-storage variables into the store of
// the other access mode, and keeps the snapshots of a running method.
//
// An object added as shared is the device library's own, read by every
// instance of the library: the store keeps the object's run-time flags
// (attributes available, and a variable's or array's availability, checked
// and to-be-written flags) in a table of its own, and copies the object,
// taking those flags, at the first change of anything else (copy on write).
// Everything handed out shows what a copy made at the start would show.
//
// Mirroring goes through the other store's public operations and stops after
// one step back: a flag is mirrored only while its value differs in the
// other store, and a store never mirrors again while it is mirroring, so
// variables whose flag cannot take the value (one without Read handling is
// always available) do not bounce between the stores.
#include "core/model/DDDefinitionSet.h"
#include "core/model/DDDefinitionSetSet.h"
#include "core/model/DDObjectVariable.h"
#include "core/model/DDVariable.h"
#include "core/model/DDObjectSet.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/IdMap.h"
#include "core/processing/NameIndex.h"
#include "core/processing/ObjectLock.h"
#include "core/processing/ProcessingModelInterface.h"
#include "core/processing/StoredObjects.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

class CDataStore : public IDataStore {
    // An index entry: a found entry may point to it.
    struct SIndexedEntry;
    // An entry of the variable list, which a name cursor walks.
    struct SVariableEntry;

public:
    static constexpr std::int32_t kPersistenceVersion = 2;
    static constexpr std::int32_t kInitialAvailability = -1000;

    explicit CDataStore(i_enumDDAccessType access);
    ~CDataStore() override;

    CDataStore(const CDataStore&) = delete;
    CDataStore& operator=(const CDataStore&) = delete;

    void Initialize(ILibraryContext* context) override;
    bool QueryDisconnect() override;
    void Disconnect() override;

    bool GetModified() override { return m_modified; }
    void PutModified(bool modified) override { m_modified = modified; }

    void AddObject(const CDDObject& object) override;
    void AddSharedObject(const std::shared_ptr<const CDDObject>& object) override;
    void ReserveObjects(std::size_t count) override;
    SSharedStoreTables ShareTables() const override
    {
        return {m_entries.ShareTable(), m_nameIndex.ShareTable(), m_variableEntries.size()};
    }
    void FollowTables(const SSharedStoreTables& tables) override
    {
        m_entries.Follow(tables.ids);
        m_nameIndex.Follow(tables.names);
        m_variableEntries.reserve(tables.variables);
    }
    // Whether the store still follows the shared ID and name tables.
    bool FollowsIdTable() const { return m_entries.IsFollowing(); }
    bool FollowsNameTable() const { return m_nameIndex.IsFollowing(); }
    void AddSharedObjectHashed(const std::shared_ptr<const CDDObject>& object, std::uint32_t nameHash) override;
    bool TakeSharedRun(const CSharedStoreRun& run) override;
    std::unique_ptr<CDDDefinition> GetDefinitionById(std::int32_t id) override;
    std::unique_ptr<CDDDefinition> GetDefinition(const CStrPP& name) override;
    std::unique_ptr<CDDDefinitionSet> GetDefinitionSet(std::int32_t kind) override;
    void VisitDefinitions(std::int32_t kind, const std::function<void(const CDDDefinition&)>& visit) override;
    std::unique_ptr<CDDObject> ReadObject(const CDDDefinition& definition) override;
    bool ReadObjectInto(const CDDDefinition& definition, CDDObject& object) override;
    std::optional<CDDCommonVariant> ReadValue(const CDDDefinition& definition) override;
    void VisitObject(std::int32_t id, const std::function<void(CDDObject&)>& visit) override;
    std::optional<SStoredReadState> ReadState(const CDDDefinition& definition) override;

    std::unique_ptr<CObjectLock> LockObject(const CDDDefinition& definition) override;
    bool IsLocked(const CDDDefinition& definition) override;
    using IDataStore::WriteObject;
    using IDataStore::WriteObjectUnderOwnLock;
    i_enumWriteObjectResult WriteObject(const CObjectLock& lock, CDDObject& object) override;
    i_enumWriteObjectResult WriteObjectMarked(const CObjectLock& lock, CDDObject& object,
                                              std::uint64_t& mark) override;
    bool RefreshObjectInto(const CDDDefinition& definition, CDDObject& object, std::uint64_t mark) override;
    bool RefreshAvailableInto(const CDDDefinition& definition, CDDObjectVariable& object, std::uint64_t mark,
                              std::uint32_t now) override;
    std::uint64_t WriteObjectUnderOwnLock(CDDObject& object) override;

    // Definitions the store does not hold, and for the variable flags
    // definitions that are neither variables nor arrays, are left alone and
    // answer false.
    void SetVariableAvailable(bool available, const CDDDefinition* definition) override;
    bool GetVariableAvailable(const CDDDefinition& definition) override;
    void SetVariableIsChecked(bool checked, const CDDDefinition* definition) override;
    bool GetVariableIsChecked(const CDDDefinition& definition) override;
    void SetVariableToBeWritten(bool toBeWritten, const CDDDefinition* definition) override;
    bool GetVariableToBeWritten(const CDDDefinition& definition) override;
    void SetAttributesAvailable(bool available, const CDDDefinition* definition) override;
    bool GetAttributesAvailable(const CDDDefinition& definition) override;

    void putAccess(std::int32_t access) override { m_access = access; }
    std::int32_t getAccess() override { return m_access; }

    void SetDynamicAvailability(std::int32_t milliseconds) override;
    std::int32_t GetDynamicAvailability() override { return m_dynamicAvailability; }
    void SetStaticAvailability(std::int32_t milliseconds) override;
    std::int32_t GetStaticAvailability() override { return m_staticAvailability; }

    // The offline data set (CPersistentDataSet); a part that cannot be read
    // throws ESerializeException after keeping what was read completely.
    void WritePersistentData(std::ostream& stream) override;
    void ReadPersistentData(std::istream& stream) override;
    // The whole object set and the limits. ReadState reads everything before
    // it changes anything.
    void WriteState(std::ostream& stream) override;
    void ReadState(std::istream& stream) override;

    std::unique_ptr<CDDObject> GetMethodObject(const CDDDefinition& definition) override;
    void SaveMethodValues(const CDDDefinitionSet* definitions, const CDDDefinition* skip) override;
    void DiscardMethodValues(const CDDDefinitionSet* definitions) override;

    bool IsDefinitionRegistered(const CDDDefinition& definition) const;
    bool RegisterDefinition(const CDDDefinition& definition) override;
    void AddReadDependency(const CDDDefinition& object, const CDDDefinition& variable) override;
    void AddWriteDependency(const CDDDefinition& object, const CDDDefinition& variable) override;
    bool MarksWriteDependents() const override { return true; }

    // The stored object of that name itself (name index, else the walk in ID
    // order), or null: the persistence reader changes it in place, so a
    // shared one is copied first.
    CDDObject* FindStoredObject(std::string_view name);
    // A stored object found without being copied.
    // Its index entry comes with it: keeping the fields of the object needs
    // no second lookup by ID.
    struct SFoundEntry {
        std::int32_t id = 0;
        CDDObjectPtr* entry = nullptr;
        SIndexedEntry* indexed = nullptr;
    };
    // Finds stored objects as FindStoredObject does, for names that come with
    // their IDs in ascending ID order, as the records of a saved data set do:
    // while every stored object has a name of its own, the variable or array
    // of the ID is taken when it has the name, found on one walk through the
    // variable list instead of a lookup per name. The store must not gain or
    // lose objects while a cursor is in use.
    class CNameCursor {
    public:
        explicit CNameCursor(CDataStore& store);
        // The entry of the object found, not copied; its entry is null when
        // none is found.
        SFoundEntry Find(std::string_view name, std::int32_t id);
        // The definitions of the listed variables of the variable kind that
        // have a unit variable, in ID order: those the walk passed, each
        // looked at while its object was at hand, and then the rest of the
        // list. The cursor is done with then.
        std::vector<CDDDefinition> VariablesWithUnitVariable();

    private:
        // Fetches the entries a few places ahead of the one at the position
        // into the cache, the nearer ones down to their objects' definitions.
        void FetchAhead() const;
        // Notes the entry the walk passes when its object is a variable with
        // a unit variable.
        void Pass(const CDDObjectPtr& entry);

        // Every object counts as changed once anything is found: one mark
        // for the whole load.
        void MarkFound();

        CDataStore& m_store;
        bool m_namesOwn;
        bool m_marked = false;
        std::size_t m_at = 0;
        std::vector<CDDDefinition> m_withUnitVariable;
    };
    // The stored objects; a shared one's run-time flags are the store's
    // (VisitVariableStates).
    const CStoredObjects& getcObjects() const { return m_objects; }
    struct SKeptFields;
    // Each stored variable and array in ID order, with its run-time flags and
    // its kept fields (null when it has none).
    void VisitVariableStates(
        const std::function<void(const CDDObjectVariable&, const SVariableRunState&, const SKeptFields*)>& visit)
        const;
    std::int32_t getPersistenceVersion() const { return m_persistenceVersion; }

    // Kept fields: a record of the data set read for a shared plain variable
    // leaves the variable shared. Its value and error code are kept beside
    // the variable's run-time flags and show, with the unit text cleared,
    // wherever the variable is handed out (ReadObject, ReadObjectInto,
    // ReadValue, VisitObject, VisitVariableStates, the copy made at the first
    // change), as in a copy the record changed. A kept value is never Null.
    struct SKeptFields {
        CDDCommonVariant value;
        std::int32_t errorCode = 0;
    };
    struct SKeptRunState {
        bool available = false;
        bool toBeWritten = false;
        std::uint32_t lastSetTime = 0;
    };
    // The fields as a record of the data set holds them: the value as the
    // bytes CDDCommonVariant::FromStoredBytes takes, never Null.
    struct SKeptRecord {
        enumVariantType valueKind = vtNull;
        std::string_view valueBytes;
        std::int32_t errorCode = 0;
    };
    // Keeps the fields and sets the run state's flags for the shared object
    // of the entry; false, with nothing changed, when the entry holds an
    // object of its own. A value kept before is replaced in place.
    bool KeepFields(const SFoundEntry& found, const SKeptRecord& record, const SKeptRunState& state);
    const SKeptFields* KeptFields(std::int32_t id) const;
    // The stored object of the entry to change: a shared one is copied first.
    CDDObject* OwnedObject(const SFoundEntry& found);

    // Lock tokens on the caller's stack, for the getters.
    bool LockObjectInPlace(const CDDDefinition& definition, std::optional<CObjectLock>& lock) override;
    bool LockToCheck(const CDDDefinition& definition) override;

    // Reply processing: no read dependency recorded for the definition
    // (before any is recorded: the definition registered) and a value that
    // needs no filling in.
    bool ValueReadChangesNothing(const CDDDefinition& definition) override;

    // Reply items bound to the store: own variables of the variable class.
    CDDVariable* BoundVariable(const CDDDefinition& definition) override;
    CDDVariable* BindVariable(const CDDDefinition& definition, CDDStoreBoundItems::SStoreNote& note) override;
    const CDDVariable* PeekBoundVariable(std::int32_t id) const override;
    const CDDVariable* PeekBoundItem(std::int32_t id, const CDDStoreBoundItems::SItem& item) const override;
    std::optional<std::uint64_t> WriteBoundVariable(const CDDDefinition& definition, CDDCommonVariant* value,
                                                    const std::function<void(CDDVariable&)>& change) override;
    const CDDVariable* RefreshBoundVariable(const CDDDefinition& definition, std::uint32_t now) override;
    bool TakeBoundReply(std::span<SBoundReplyItem> items, const BoundChange& change, std::uint32_t now) override;
    void VisitBoundReply(std::span<const SBoundReplyItem> items,
                         const std::function<void(CDDObject&)>& visit) override;

private:
    class CMirrorGuard;

    // The run-time flags of a shared object, kept in its index entry while
    // `held`.
    struct SSharedFlags {
        bool held = false;
        bool attributesAvailable = true;
        SVariableRunState variable;
        // Apart: most shared objects never keep fields. The store's
        // (NewKeptFields), given back when the flags are dropped.
        SKeptFields* kept = nullptr;
    };
    using RunStateChange = std::function<void(SVariableRunState&)>;

    // An entry of the object set with its content mark (ContentMark) and,
    // while the object is shared, its run-time flags: a store holds one for
    // every object of the description, and nearly all of them start shared,
    // so the flags lie here rather than in a table of their own.
    struct SIndexedEntry {
        CDDObjectPtr* entry = nullptr;
        std::uint64_t mark : 63 = 0;
        // What IsDefinitionRegistered answers for the ID, kept here for the
        // read checks, which find the entry anyway.
        std::uint64_t registered : 1 = 0;
        SSharedFlags flags;
    };

    // The entry of the ID in the object set, or null: found through the
    // entry index, which every change of the set's entries keeps whole.
    CDDObjectPtr* Entry(std::int32_t id) const;
    // In the header: every store operation on an object starts here.
    SIndexedEntry* Indexed(std::int32_t id) { return m_entries.Find(id); }
    const SIndexedEntry* Indexed(std::int32_t id) const { return m_entries.Find(id); }
    SIndexedEntry& IndexEntry(std::int32_t id, CDDObjectPtr& entry);
    void IndexAllEntries();
    // The entry of an own stored variable that a reply may bind to, or null.
    SIndexedEntry* BoundEntry(std::int32_t id) const { return HoldsBound(Indexed(id)); }
    // BoundEntry through a bound item's note: the entry noted, while the
    // note is of this store's present index, whose entries stay where they
    // are until it is built anew; the lookup otherwise.
    SIndexedEntry* NotedEntry(std::int32_t id, const CDDStoreBoundItems::SStoreNote& note) const
    {
        if (note.entry && note.layout == m_indexLayout)
            return HoldsBound(static_cast<const SIndexedEntry*>(note.entry));
        return BoundEntry(id);
    }
    // The entry itself when its object is one a reply may bind to, else null.
    // In the header: a reply asks for each bound item in every pass.
    static SIndexedEntry* HoldsBound(const SIndexedEntry* indexed)
    {
        const CDDObject* stored = indexed && !indexed->entry->IsShared() ? indexed->entry->getcPtr() : nullptr;
        if (!stored || typeid(*stored) != typeid(CDDVariable) || stored->getDefinitionKind() != ddoKVariableDef)
            return nullptr;
        // The index hands out its entries for change; a const store only looks.
        return const_cast<SIndexedEntry*>(indexed);
    }
    // The steps of a bound item on its entry, the entry looked up by the
    // caller: the write (0 when the definition is locked already, the
    // content mark otherwise), whether a value read would change the store,
    // the refresh (the entry after it, null when it holds no bound variable
    // any more) and one item of TakeBoundReply.
    template <class Change>
    std::uint64_t WriteBoundEntry(SIndexedEntry& indexed, const CDDDefinition& definition, CDDCommonVariant* value,
                                  Change&& change);
    // The write with the lock held or not needed; singleStorage is what
    // IsSingleStorage answers for the definition, asked once per variable.
    template <class Change>
    std::uint64_t WriteBoundEntryLocked(SIndexedEntry& indexed, const CDDDefinition& definition,
                                        CDDCommonVariant* value, Change&& change, bool singleStorage);
    bool ValueReadChangesNothing(const CDDDefinition& definition, const SIndexedEntry* indexed) const;
    const SIndexedEntry* RefreshBoundEntry(const SIndexedEntry& bound, const CDDDefinition& definition,
                                           std::uint32_t now, bool singleStorage);
    void TakeBoundItem(SBoundReplyItem& item, const BoundChange& change, std::uint32_t now);
    const CDDObject* StoredObject(std::int32_t id) const;
    const CDDObjectVariable* StoredVariable(std::int32_t id) const;
    const CDDObject* FindObject(const CStrPP& name) const;
    // The stored object the name index holds under that name, or null.
    const CDDObject* IndexedObject(std::string_view name) const;
    // The stored object to change: a shared one is copied first.
    CDDObject* OwnedObject(std::int32_t id);
    CDDObject* OwnedObject(std::int32_t id, CDDObjectPtr& entry);
    void OwnAll();
    SSharedFlags* SharedFlags(std::int32_t id);
    const SSharedFlags* SharedFlags(std::int32_t id) const;
    // The object of the entry is its own from now on.
    void DropFlags(SSharedFlags& flags);
    // The flags of an object added shared: its own (null: it has no
    // variable's run-time flags), with the store's availabilities.
    SSharedFlags StartingFlags(bool attributesAvailable, const SVariableRunState* variable) const;
    // A copy of the stored object as it shows.
    std::unique_ptr<CDDObject> CopyOfStored(std::int32_t id, const CDDObjectPtr& entry) const;
    void ChangeRunState(std::int32_t id, CDDObjectPtr& entry, const RunStateChange& change);
    // The same with the entry's flags at hand (null: the entry owns its
    // object).
    void ChangeRunState(SSharedFlags* flags, CDDObjectPtr& entry, const RunStateChange& change);
    template <typename Apply>
    void ForEachVariable(Apply apply);
    bool VariableAvailable(std::int32_t id);
    // SetVariableAvailable for every stored variable and array.
    void SetEveryVariableAvailable(bool available, std::uint32_t now);
    bool ToBeWritten(std::int32_t id) const;

    // Changes the flags of one stored variable or array, or of all, and
    // mirrors the flag of each one changed.
    void SetVariableFlag(bool value, const CDDDefinition* definition, const RunStateChange& change,
                         bool (IDataStore::*get)(const CDDDefinition&),
                         void (IDataStore::*set)(bool, const CDDDefinition*));
    // Sets a flag of the other store too when the variable is kept in one
    // storage and the other store holds another value. In the header, as
    // the storage check: every refresh of a reply's variable asks, and
    // nearly every variable is kept in both storages.
    void MirrorFlag(const CDDDefinition& definition, bool value, bool (IDataStore::*get)(const CDDDefinition&),
                    void (IDataStore::*set)(bool, const CDDDefinition*))
    {
        if (!m_mirroring && IsSingleStorage(definition))
            MirrorFlagToOther(definition, value, get, set);
    }
    void MirrorFlagToOther(const CDDDefinition& definition, bool value, bool (IDataStore::*get)(const CDDDefinition&),
                           void (IDataStore::*set)(bool, const CDDDefinition*));
    void MirrorObject(CDDObject& object);
    bool IsSingleStorage(const CDDDefinition& definition)
    {
        return m_model && m_otherStore && m_model->CheckDataCategory(definition, i_osQRSingleStorage);
    }
    // False when the definition is locked already; the lock is then the
    // caller's until LockRelease's function runs for it.
    bool TakeLock(const CDDDefinition& definition)
    {
        if (HoldsLock(definition.getID()))
            return false;
        m_locks.push_back(definition.getID());
        return true;
    }
    // In the header: every write and every show of a reply's variable asks.
    bool HoldsLock(std::int32_t id) const { return std::find(m_locks.begin(), m_locks.end(), id) != m_locks.end(); }
    CObjectLock::Release LockRelease();
    // Locks go back mostly in the reverse order they were taken; an ID is
    // locked at most once.
    void ReleaseLock(std::int32_t id)
    {
        if (!m_locks.empty() && m_locks.back() == id)
            m_locks.pop_back();
        else
            std::erase(m_locks, id);
    }
    // A lock taken for one write without a token, given back on every path
    // out.
    struct SHeldLock {
        SHeldLock(CDataStore& store, std::int32_t id) : store(store), id(id) {}
        SHeldLock(const SHeldLock&) = delete;
        SHeldLock& operator=(const SHeldLock&) = delete;
        ~SHeldLock() { store.ReleaseLock(id); }

        CDataStore& store;
        std::int32_t id;
    };

    // The content marks: a stored object's mark is the count of content
    // changes when its content last changed (the run-time flags, change
    // levels and attributes-available flag do not count). A change of
    // every object at once is one count for all.
    std::uint64_t ContentMark(std::int32_t id) const;
    std::uint64_t ContentMark(const SIndexedEntry& indexed) const;
    // The ID must have an entry.
    void MarkContentChanged(std::int32_t id);
    void MarkContentChanged(SIndexedEntry& indexed) { indexed.mark = ++m_contentChanges; }
    void MarkAllContentChanged() { m_allContentChangedAt = ++m_contentChanges; }
    // The stored object that took the written one over in place, or null.
    CDDObject* AssignStored(CDDObjectPtr& entry, const CDDObject& object);
    void Replace(std::int32_t id, std::unique_ptr<CDDObject> object);
    void TakeStoreLimits(CDDObject& written);
    void TakeStoreLimits(CDDVariable& written);
    static bool ChangedFromStored(const CDDObject& object, const CDDObject& stored);
    void InvalidateWriteDependents(const CDDObject& changed);
    void InvalidateWriteDependents(std::int32_t id);
    // False when the object read must show its attributes unavailable.
    bool CheckReadDependencies(const CDDDefinition& definition);
    // The same with the definition's entry where the caller has looked it
    // up (null: none, or not looked up). In the header: a read, a visit, a
    // refresh and a bind each check, and nearly every check finds no
    // dependencies recorded and the definition registered.
    bool CheckReadDependencies(const CDDDefinition& definition, const SIndexedEntry* indexed)
    {
        if (!m_readDependencies && indexed && indexed->registered)
            return true;
        return CheckRecordedReadDependencies(definition, indexed);
    }
    // CheckReadDependencies past the common case.
    bool CheckRecordedReadDependencies(const CDDDefinition& definition, const SIndexedEntry* indexed);
    // Whether a read that finds no dependencies recorded finds the
    // definition registered: the entry tells, or else the registry.
    bool IsRegistered(const CDDDefinition& definition, const SIndexedEntry* indexed) const
    {
        return indexed ? bool(indexed->registered) : IsDefinitionRegistered(definition);
    }
    void RestoreSnapshot(CDDObject& snapshot);
    void SaveSnapshot(std::int32_t id, const CDDDefinition* skip);
    void AddToNameIndex(const CDDDefinition& definition, std::uint32_t hash);

    ILibraryContext* m_context = nullptr;
    // The run taken (TakeSharedRun): it holds the objects that the entries
    // added from it read without a count of their own.
    std::shared_ptr<const CSharedStoreRun> m_takenRun;
    CStoredObjects m_objects;
    // The set's entries by ID (they stay where they are until the set drops
    // them), each with its content mark: one lookup without the walk down
    // the set's tree finds both.
    CIdMap<SIndexedEntry> m_entries;
    // How many entries hold the flags of a shared object.
    std::size_t m_sharedCount = 0;
    // The IDs locked now: a few at a time.
    std::vector<std::int32_t> m_locks;
    bool m_modified = false;
    std::int32_t m_dynamicAvailability = kInitialAvailability;
    std::int32_t m_staticAvailability = kInitialAvailability;
    std::int32_t m_access;
    std::int32_t m_persistenceVersion = kPersistenceVersion;
    IProcessingModel* m_model = nullptr;
    IDataStore* m_otherStore = nullptr;
    // The IDs of the definitions registered.
    CIdMap<bool> m_registered;
    std::unique_ptr<CDDDefinitionSetSet> m_readDependencies;
    std::unique_ptr<CDDDefinitionSetSet> m_writeDependencies;
    // The IDs by the hash of their names: an entry stands for the name of
    // the stored object under its ID, which the lookup compares. A name
    // added again keeps its first ID unless the later one is positive.
    CNameIndex m_nameIndex;
    // While every stored object came through AddObject or AddSharedObject
    // and kept its name, a name the index misses names no stored object.
    bool m_nameIndexComplete = true;
    // Whether every stored object was added under a name of its own and
    // still has it: the index then finds each stored object by its name.
    bool m_namesAsIndexed = true;
    CDDObjectSet m_methodCache;
    std::uint64_t m_contentChanges = 0;
    std::uint64_t m_allContentChangedAt = 0;
    // Which index the notes of bound items were taken from: unique among
    // all stores, and taken anew whenever the index is built anew.
    std::uint64_t m_indexLayout;
    bool m_mirroring = false;

    // The variable list: the entries of the stored variables and arrays in ID
    // order, so that a walk over them passes no other object. An entry whose
    // object became another kind stays listed: a walk checks each object.
    struct SVariableEntry {
        std::int32_t id;
        CDDObjectPtr* entry;
        SIndexedEntry* indexed;
    };
    // The entry's index entry comes with it (null: none).
    void ListVariableEntry(std::int32_t id, const CDDObject& object, SIndexedEntry* indexed);
    // An entry that took an object of another kind.
    void ListReplacedEntry(std::int32_t id, const CDDObject* before, const CDDObject& after);
    void ListAllVariableEntries();
    const std::vector<SVariableEntry>& VariableEntries() const;
    // Each listed entry in ID order; the objects a few entries ahead are
    // fetched into the cache meanwhile. The visit may list more entries.
    void ForEachListedEntry(const std::function<void(std::int32_t, CDDObjectPtr&)>& visit) const;
    mutable std::vector<SVariableEntry> m_variableEntries;
    mutable bool m_variableEntriesSorted = true;

    // Kept fields: a copy of a shared object, or the object read in its
    // place, takes them over.
    static void ShowKept(CDDObject& object, const SSharedFlags& flags);
    // The kept fields lie in blocks the store owns: a load into a fresh
    // instance keeps the fields of nearly every variable, and an allocation
    // for each was a fifth of that load. Fields given back are taken first.
    SKeptFields& NewKeptFields();
    void ReleaseKeptFields(SKeptFields& kept);
    // Once no flags hold kept fields any more.
    void DropAllKeptFields();
    std::vector<std::unique_ptr<SKeptFields[]>> m_keptBlocks;
    std::size_t m_keptBlockUsed = 0;
    std::size_t m_keptBlockSize = 0;
    std::vector<SKeptFields*> m_keptReleased;
    SFoundEntry FoundByName(std::string_view name);
    bool ChangedFromShown(std::int32_t id, const CDDObject& object, const CDDObject& stored) const;

    // Reply commit: WriteObjectMarked once the lock is known to be held, and
    // the write path's reads of the entry at hand.
    i_enumWriteObjectResult WriteLocked(const CDDDefinition& definition, CDDObject& object,
                                        std::uint64_t& mark);
    bool StoredToBeWritten(std::int32_t id, const CDDObjectPtr& entry) const;

    // Saving a data set: each listed entry in ID order, with what the
    // entries ahead are written from fetched into the cache meanwhile.
    void ForEachListedRecord(const std::function<void(std::int32_t, const CDDObjectPtr&)>& visit) const;
};
