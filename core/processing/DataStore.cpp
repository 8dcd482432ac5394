/*
 * Holds one copy of each object of a description for one access type, online or offline, keyed by
 * definition ID, and serves every read, write, lock and run-state flag of those objects. Beside
 * the object set it keeps an ID index whose entries carry a content mark, a registered bit and,
 * for a shared object, the run-state flags and kept fields kept apart from it; a name index; and a
 * list of the variable entries. An own object comes in as a copy (AddObject), a shared one as it
 * is (AddSharedObject, TakeSharedRun), and OwnedObject turns a shared entry into an own object by
 * moving its flags onto it. Reads hand out copies with the flags applied and check the recorded
 * read dependencies; writes need a lock, raise the content mark, mark the attributes of dependent
 * objects unavailable, and copy a variable kept in one storage into the other store. A caller that
 * keeps the mark a write returned can later refresh its copy cheaply while nothing has marked the
 * entry since.
 */
#include "core/processing/DataStore.h"

#include "core/model/DDArray.h"
#include "core/model/DDMember.h"
#include "core/model/DDMemberList.h"
#include "core/model/DDObjectVariable.h"
#include "core/model/DDRecord.h"
#include "core/model/DDVariable.h"
#include "core/processing/CoreGUI.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/processing/ObjectLock.h"
#include "core/processing/PersistentDataSet.h"
#include "core/processing/SharedStoreRun.h"
#include "core/processing/ProcessingModelInterface.h"
#include "core/processing/StoreAssignments.h"
#include "core/values/BinaryIO.h"
#include "core/values/CommonException.h"
#include "core/values/DDVariantOperators.h"
#include "core/values/SerializeException.h"
#include "platform/base/Clock.h"
#include "platform/base/HResult.h"

#include <algorithm>
#include <atomic>
#include <istream>
#include <optional>
#include <typeinfo>
#include <ostream>
#include <utility>
#include <vector>

namespace {

// Each call answers a number one higher than the last, starting at 1 and counted over every store
// in the process; a note that BindVariable takes carries the layout of the index it was taken
// under, and IndexAllEntries takes a new one when it rebuilds the index.
std::uint64_t NextIndexLayout()
{
    // Atomic, so stores constructed on different threads never draw the same number.
    static std::atomic<std::uint64_t> layouts {0};
    return ++layouts;
}

// Written first by WriteState; ReadState reads past it without comparing it.
constexpr std::int32_t kStateVersion = 1;

// False for a null object or one without a definition; the name is compared byte for byte, so a
// hash match of another name in the name index is told apart here.
bool HasName(const CDDObject* object, std::string_view name)
{
    const CDDDefinition* definition = object ? object->getcDefinition() : nullptr;
    return definition && std::string_view(definition->getcName().ptr()) == name;
}

// Arrays count with variables: both carry availability and run-state flags, and both go through
// the variable paths below.
bool IsVariableKind(enumDDObjectKind kind)
{
    return kind == ddoKVariableDef || kind == ddoKArrayDef;
}

// The face through which a copy answers how current its value is: a
// variable's or an array's; null for any other object.
const CDDObjectVariable* ReadStateFace(const CDDObject& object)
{
    if (const auto* variable = dynamic_cast<const CDDVariable*>(&object))
        return variable;
    // The return converts a CDDArray to CDDObjectVariable, so an array answers through the same
    // face as a variable.
    return dynamic_cast<const CDDArray*>(&object);
}

template <typename T>
bool Equal(const T& left, const T& right)
{
    // A comparison that throws ECommonException counts as a difference, so ChangedFromStored
    // reports a record it cannot compare as changed and RestoreSnapshot treats it as differing.
    try {
        return left == right;
    } catch (const ECommonException&) {
        return false;
    }
}

// Arrays of different element counts differ at once; otherwise elements are compared in order and
// the first differing pair ends the walk, so two arrays of 0 elements never differ.
bool ArraysDiffer(const CDDArray& left, const CDDArray& right)
{
    const std::int32_t count = left.getNumberOfElements();
    if (count != right.getNumberOfElements())
        return true;
    for (std::int32_t index = 0; index < count; ++index) {
        if (ValuesDiffer(*left.getcItem(index), *right.getcItem(index)))
            return true;
    }
    return false;
}

// Whether the two values are of one type, neither a pointer nor a text, and
// hold the same bytes: then either is the other in every respect.
bool SameNumberBits(const CDDCommonVariant& left, const CDDCommonVariant& right)
{
    // WriteBoundEntryLocked uses this to leave an identical number where it is; a text or pointer
    // value always fails it and goes on to the full ValuesDiffer comparison.
    return left.getVariantType() == right.getVariantType() && left.getVariantType() != vtString
        && !left.IsPointer() && !right.IsPointer() && left.StoredBytes() == right.StoredBytes();
}

// The object as a T (CDDVariable or one of its bases): the store holds
// variables of that very class, which the type check finds without the
// general cast's walk.
template <class T> inline const T* AsClassOf(const CDDObject* object)
{
    if (object && typeid(*object) == typeid(CDDVariable))
        return static_cast<const CDDVariable*>(object);
    return dynamic_cast<const T*>(object);
}

// Null unless the object's definition is of the variable or the array kind, so a record or any
// other object never reaches a run-state path.
const CDDObjectVariable* AsVariable(const CDDObject* object)
{
    const CDDDefinition* definition = object ? object->getcDefinition() : nullptr;
    return definition && IsVariableKind(definition->getKind()) ? AsClassOf<CDDObjectVariable>(object) : nullptr;
}

// The keys are copied out first: SaveMethodValues and DiscardMethodValues remove each entry from
// the set while they walk these IDs.
std::vector<std::int32_t> KeysOf(const CDDObjectSet& set)
{
    std::vector<std::int32_t> keys;
    for (auto entry = set.getcBegin(); entry != set.getcEnd(); ++entry)
        keys.push_back(entry->first);
    return keys;
}

} // namespace

// Marks the store as mirroring for the length of one mirror step.
class CDataStore::CMirrorGuard {
public:
    // While the flag is set MirrorObject returns at once, so a write the other store mirrors back
    // into this store is not mirrored out again.
    explicit CMirrorGuard(CDataStore& store) : m_store(store) { m_store.m_mirroring = true; }
    ~CMirrorGuard() { m_store.m_mirroring = false; }
    CMirrorGuard(const CMirrorGuard&) = delete;
    CMirrorGuard& operator=(const CMirrorGuard&) = delete;

private:
    CDataStore& m_store;
};

// Each store draws its own layout number when it is made.
CDataStore::CDataStore(i_enumDDAccessType access) : m_access(access), m_indexLayout(NextIndexLayout())
{
}

CDataStore::~CDataStore() = default;

// A null context leaves the model and the other store null; the other store is the one of the
// opposite access type, so an online store mirrors into the offline one and the offline store into
// the online one.
void CDataStore::Initialize(ILibraryContext* context)
{
    m_context = context;
    m_model = context ? context->getProcessingModel() : nullptr;
    // MirrorObject and MirrorFlagToOther reach the other store without a null check, so a variable
    // kept in one storage may be written only once Initialize has found the other store.
    const i_enumDDAccessType other = m_access == i_ddmaTOnline ? i_ddmaTOffline : i_ddmaTOnline;
    m_otherStore = context ? context->getDataStore(other) : nullptr;
}

// Disconnecting is allowed only while no object of this store is locked.
bool CDataStore::QueryDisconnect()
{
    return m_locks.empty();
}

// Only the context goes: the model and the other store stay, while DiscardMethodValues and
// SaveSnapshot stop reaching the GUI and restoring values.
void CDataStore::Disconnect()
{
    m_context = nullptr;
}

// The stored object is a copy of the one passed, so the caller keeps its own; an object without a
// definition throws E_INVALIDARG before anything is stored.
void CDataStore::AddObject(const CDDObject& object)
{
    std::unique_ptr<CDDObject> copy = object.GetObjectCopy();
    const CDDDefinition* definition = copy->getcDefinition();
    if (!definition)
        throw ECommonException(static_cast<std::uint32_t>(E_INVALIDARG), "CDataStore.AddObject",
                               "Object without definition");
    // A variable or array starts with the store's current availability limits, so it expires as
    // the store's other variables do.
    if (CDDObjectVariable* variable = IsVariableKind(definition->getKind()) ? copy->CastToObjectVariable() : nullptr) {
        variable->putDynamicAvailability(m_dynamicAvailability);
        variable->putStaticAvailability(m_staticAvailability);
        variable->putAvailability(m_staticAvailability);
    }
    // The reference is taken before the copy is moved into the set, after which the unique pointer
    // is empty.
    const CDDObject& added = *copy;
    // The index entry points at the slot the set hands back, so later lookups by ID reach the
    // stored pointer without searching the set.
    SIndexedEntry& indexed =
        IndexEntry(definition->getID(), m_objects.Add(definition->getID(), CDDObjectPtr(std::move(copy))));
    ListVariableEntry(definition->getID(), added, &indexed);
    // Marked after indexing: the mark is found through the index entry, which has to exist first.
    MarkContentChanged(definition->getID());
    AddToNameIndex(*definition, CNameIndex::Hash(definition->getcName().ptr()));
}

// A null object or one without a definition gets hash 0 and is then rejected by the hashed
// overload with E_INVALIDARG.
void CDataStore::AddSharedObject(const std::shared_ptr<const CDDObject>& object)
{
    const CDDDefinition* definition = object ? object->getcDefinition() : nullptr;
    AddSharedObjectHashed(object, definition ? CNameIndex::Hash(definition->getcName().ptr()) : 0);
}

// The shared object is held as const and never changed in place: its attributes flag and run state
// start in the index entry's flags, where every later read and write of them goes until
// OwnedObject takes the entry over.
void CDataStore::AddSharedObjectHashed(const std::shared_ptr<const CDDObject>& object, std::uint32_t nameHash)
{
    const CDDDefinition* definition = object ? object->getcDefinition() : nullptr;
    if (!definition)
        throw ECommonException(static_cast<std::uint32_t>(E_INVALIDARG), "CDataStore.AddObject",
                               "Object without definition");
    const CDDObjectVariable* variable = AsVariable(object.get());
    // A non-variable object passes no run state, so StartingFlags leaves the variable part of its
    // flags at their defaults.
    const SVariableRunState state = variable ? variable->getRunState() : SVariableRunState {};
    SSharedFlags flags = StartingFlags(object->getAttributesAvailable(), variable ? &state : nullptr);
    const std::int32_t id = definition->getID();
    SIndexedEntry& indexed = IndexEntry(id, m_objects.AddShared(id, object));
    ListVariableEntry(id, *object, &indexed);
    MarkContentChanged(indexed);
    // Replaces the empty flags IndexEntry put in; their held bit is what makes SharedFlags answer
    // this entry.
    indexed.flags = std::move(flags);
    // Counts the entries whose flags are held in the table; DropFlags lowers it again and OwnAll
    // stops its walk once it reaches 0.
    ++m_sharedCount;
    AddToNameIndex(*definition, nameHash);
}

// The run's IDs ascend and its names differ: in an empty store each entry
// goes at the end of the ID order and of the variable list, and no other
// object can hold its name. The objects go into the set in one pass
// (CStoredObjects::AddBorrowedRun). The store keeps the run, which keeps
// the objects its entries read.
bool CDataStore::TakeSharedRun(const CSharedStoreRun& run)
{
    // Answers false and changes nothing unless the store is empty in its objects, its variable
    // list and its name index, so a second run never mixes with objects already held.
    if (m_objects.getCount() != 0 || !m_variableEntries.empty() || m_nameIndex.Size() != 0)
        return false;
    // shared_from_this needs the run to be owned by a shared pointer; holding it keeps alive the
    // objects the borrowed entries point at.
    m_takenRun = run.shared_from_this();
    // Read once: when nothing is registered the lookup per entry is skipped.
    const bool anyRegistered = m_registered.Size() != 0;
    const std::vector<CSharedStoreRun::SEntry>& sharedEntries = run.Entries();
    // The borrowed entries come back in the run's order, so the entry at position n of the span
    // belongs to the run entry at position n.
    const std::span<CStoredObjects::SEntry> taken = m_objects.AddBorrowedRun(run);
    for (std::size_t n = 0; n < taken.size(); ++n) {
        const CSharedStoreRun::SEntry& shared = sharedEntries[n];
        CDDObjectPtr& entry = taken[n].second;
        // The index entry filled in its place: marked as MarkContentChanged
        // marks, with the flags the object starts with.
        SIndexedEntry& indexed = m_entries.Insert(shared.id);
        indexed.entry = &entry;
        // Each entry takes its own next mark, so a later MarkAllContentChanged still raises every
        // one of them at once.
        indexed.mark = ++m_contentChanges;
        indexed.registered = anyRegistered && m_registered.Contains(shared.id);
        indexed.flags = StartingFlags(shared.attributesAvailable, shared.hasRunState ? &shared.runState : nullptr);
        // Only entries the run marks as listed join the variable list; the others can still be
        // found by ID and name.
        if (shared.listed)
            m_variableEntries.push_back({shared.id, &entry, &indexed});
        m_nameIndex.Add(shared.nameHash, shared.id);
    }
    // Every entry of the run is shared with held flags, so each counts for OwnAll.
    m_sharedCount += taken.size();
    return true;
}

// The flags start held, with the object's attributes flag and empty kept fields; the variable part
// stays default for an object that is no variable.
CDataStore::SSharedFlags CDataStore::StartingFlags(bool attributesAvailable, const SVariableRunState* variable) const
{
    SSharedFlags flags {true, attributesAvailable, {}, {}};
    if (variable) {
        flags.variable = *variable;
        // The store's limits override whatever the object carried, as AddObject does for an own
        // copy.
        flags.variable.dynamicAvailability = m_dynamicAvailability;
        flags.variable.staticAvailability = m_staticAvailability;
        flags.variable.availability = m_staticAvailability;
    }
    return flags;
}

// The count is of objects still to come: with 100 stored and 50 announced, the set, the ID index
// and the name index are each reserved for 150.
void CDataStore::ReserveObjects(std::size_t count)
{
    const std::size_t total = static_cast<std::size_t>(m_objects.getCount()) + count;
    m_objects.Reserve(total);
    m_entries.Reserve(total);
    m_nameIndex.Reserve(total);
}

// The object added is held already: a name table the store follows may
// hold its entry too, which is no other object of the name.
void CDataStore::AddToNameIndex(const CDDDefinition& definition, std::uint32_t hash)
{
    // The search skips the added ID itself and accepts only an ID whose stored object holds the
    // same name, so a mere hash collision adds a second index entry.
    const std::string_view name = definition.getcName().ptr();
    const std::int32_t added = definition.getID();
    std::int32_t* indexed = m_nameIndex.Find(
        hash, [this, name, added](std::int32_t id) { return id != added && HasName(StoredObject(id), name); });
    // No other object holds the name: the new ID joins the hash bucket.
    if (!indexed) {
        m_nameIndex.Add(hash, added);
        return;
    }
    // Two objects now share a name, so the index no longer tells every object of a name.
    m_namesAsIndexed = false;
    // A positive ID takes over the slot, so the name then finds the newer object: with the name at
    // ID 5 and ID 9 added under it, the slot reads 9; an ID of 0 or below leaves the older one
    // found.
    if (added > 0)
        *indexed = added;
}

// The finder stops at the first ID of the hash whose object really holds the name; null when none
// does.
const CDDObject* CDataStore::IndexedObject(std::string_view name) const
{
    const CDDObject* found = nullptr;
    m_nameIndex.Find(CNameIndex::Hash(name), [this, name, &found](std::int32_t id) {
        const CDDObject* object = StoredObject(id);
        if (!HasName(object, name))
            return false;
        found = object;
        return true;
    });
    return found;
}

// A fresh entry has mark 0 and no held flags, and copies whether the ID is registered, so
// IsRegistered can read it without the registration map.
CDataStore::SIndexedEntry& CDataStore::IndexEntry(std::int32_t id, CDDObjectPtr& entry)
{
    return m_entries.InsertOrAssign(id, SIndexedEntry{&entry, 0, m_registered.Contains(id), {}});
}

// The marks go with the old entries: a caller marks every object changed.
void CDataStore::IndexAllEntries()
{
    m_entries.Clear();
    m_indexLayout = NextIndexLayout();
    for (auto entry = m_objects.getBegin(); entry != m_objects.getEnd(); ++entry)
        m_entries.TryInsert(entry->first, SIndexedEntry{&entry->second, 0, m_registered.Contains(entry->first), {}});
}

// Null when the ID has no index entry.
CDDObjectPtr* CDataStore::Entry(std::int32_t id) const
{
    const SIndexedEntry* indexed = Indexed(id);
    return indexed ? indexed->entry : nullptr;
}

const CDDObject* CDataStore::StoredObject(std::int32_t id) const
{
    const CDDObjectPtr* pointer = Entry(id);
    return pointer ? pointer->getcPtr() : nullptr;
}

namespace {

// Copies the flags kept in the table onto an object; the run state reaches only a variable or an
// array, while the attributes flag goes onto any object.
void TakeFlags(CDDObject& object, bool attributesAvailable, const SVariableRunState& state)
{
    object.putAttributesAvailable(attributesAvailable);
    const CDDDefinition* definition = object.getcDefinition();
    CDDObjectVariable* variable =
        definition && IsVariableKind(definition->getKind()) ? object.CastToObjectVariable() : nullptr;
    if (variable)
        variable->putRunState(state);
}

// What a variable written into the store and unchanged since differs in
// from the stored one at most.
void TakeStoredFlags(CDDVariable& variable, const CDDVariable& stored)
{
    variable.putRunState(stored.getRunState());
    variable.putChangeLevel(stored.getChangeLevel());
    variable.putLastChangeLevel(stored.getLastChangeLevel());
    variable.putAttributesAvailable(stored.getAttributesAvailable());
}

} // namespace

const CDDObjectVariable* CDataStore::StoredVariable(std::int32_t id) const
{
    return AsVariable(StoredObject(id));
}

// Null for an own entry and for a shared one whose flags were already dropped, so a non-null
// answer means the table is where the flags live.
CDataStore::SSharedFlags* CDataStore::SharedFlags(std::int32_t id)
{
    SIndexedEntry* indexed = Indexed(id);
    return indexed && indexed->flags.held ? &indexed->flags : nullptr;
}

const CDataStore::SSharedFlags* CDataStore::SharedFlags(std::int32_t id) const
{
    const SIndexedEntry* indexed = Indexed(id);
    return indexed && indexed->flags.held ? &indexed->flags : nullptr;
}

// Kept fields are released before the flags are reset; resetting clears the held bit, so the count
// falls once for each entry that had flags.
void CDataStore::DropFlags(SSharedFlags& flags)
{
    if (flags.kept)
        ReleaseKeptFields(*flags.kept);
    flags = {};
    --m_sharedCount;
}

// Null when the ID has no index entry.
CDDObject* CDataStore::OwnedObject(std::int32_t id)
{
    CDDObjectPtr* entry = Entry(id);
    return entry ? OwnedObject(id, *entry) : nullptr;
}

CDDObject* CDataStore::OwnedObject(std::int32_t id, CDDObjectPtr& entry)
{
    // An own entry is already writable and keeps its flags on the object.
    if (!entry.IsShared())
        return entry.getPtr();
    SSharedFlags* flags = SharedFlags(id);
    if (!flags)
        return entry.getPtr();
    // The order counts: flags and kept fields go onto the object before DropFlags releases the
    // kept fields and clears the table's copy.
    CDDObject* owned = entry.getPtr();
    TakeFlags(*owned, flags->attributesAvailable, flags->variable);
    ShowKept(*owned, *flags);
    DropFlags(*flags);
    return owned;
}

// The walk ends early once no flags remain in the table; WriteState calls it so the serialized
// objects carry their own flags.
void CDataStore::OwnAll()
{
    for (auto entry = m_objects.getBegin(); m_sharedCount > 0 && entry != m_objects.getEnd(); ++entry)
        OwnedObject(entry->first, entry->second);
}

// Only a shared entry has flags in the table.
std::unique_ptr<CDDObject> CDataStore::CopyOfStored(std::int32_t id, const CDDObjectPtr& entry) const
{
    // The copy shows what an own object would: a shared entry's table flags and kept fields are
    // laid over it, while an own entry's copy already has them.
    std::unique_ptr<CDDObject> copy = entry.getcPtr()->GetObjectCopy();
    if (const SSharedFlags* flags = entry.IsShared() ? SharedFlags(id) : nullptr) {
        TakeFlags(*copy, flags->attributesAvailable, flags->variable);
        ShowKept(*copy, *flags);
    }
    return copy;
}

// A shared variable's flags change in the store's table, an own one's in
// the object.
void CDataStore::ChangeRunState(std::int32_t id, CDDObjectPtr& entry, const RunStateChange& change)
{
    // Only a shared entry is asked for table flags; an own entry's flags are on its object.
    ChangeRunState(entry.IsShared() ? SharedFlags(id) : nullptr, entry, change);
}

void CDataStore::ChangeRunState(SSharedFlags* flags, CDDObjectPtr& entry, const RunStateChange& change)
{
    // Flags in the table are changed there and the shared object stays untouched.
    if (flags) {
        change(flags->variable);
        return;
    }
    // An own entry's state is read, changed and written back whole; the entry is taken to be a
    // variable, as every caller has checked through AsVariable.
    CDDObjectVariable* variable = entry.getPtr()->CastToObjectVariable();
    SVariableRunState state = variable->getRunState();
    change(state);
    variable->putRunState(state);
}

template <typename Apply>
void CDataStore::ForEachVariable(Apply apply)
{
    // Only listed entries whose object is a variable or an array reach the callback, with the
    // entry so the callback can change flags in place.
    ForEachListedEntry([&apply](std::int32_t id, CDDObjectPtr& entry) {
        if (const CDDObjectVariable* variable = AsVariable(entry.getcPtr()))
            apply(id, entry, *variable);
    });
}

// Each variable is visited with the flags a copy would carry: the table's and its kept fields for
// a shared entry with held flags, the object's own and no kept fields otherwise.
void CDataStore::VisitVariableStates(
    const std::function<void(const CDDObjectVariable&, const SVariableRunState&, const SKeptFields*)>& visit) const
{
    ForEachListedRecord([this, &visit](std::int32_t id, const CDDObjectPtr& entry) {
        const CDDObjectVariable* variable = AsVariable(entry.getcPtr());
        if (!variable)
            return;
        const SSharedFlags* flags = entry.IsShared() ? SharedFlags(id) : nullptr;
        if (!flags) {
            visit(*variable, variable->getRunState(), nullptr);
            return;
        }
        visit(*variable, flags->variable, flags->kept);
    });
}

// The name index answers first; when it is known to be complete a miss is final, otherwise the
// whole set is searched by name, as after Replace or ReadState cleared the mark.
const CDDObject* CDataStore::FindObject(const CStrPP& name) const
{
    if (const CDDObject* indexed = IndexedObject(name.ptr()))
        return indexed;
    if (m_nameIndexComplete)
        return nullptr;
    for (auto entry = m_objects.getcBegin(); entry != m_objects.getcEnd(); ++entry) {
        const CDDObject* object = entry->second.getcPtr();
        const CDDDefinition* definition = object ? object->getcDefinition() : nullptr;
        if (definition && definition->getcName() == name)
            return object;
    }
    return nullptr;
}

CDataStore::CNameCursor::CNameCursor(CDataStore& store) : m_store(store), m_namesOwn(store.m_namesAsIndexed)
{
    // Asks for the variable list once when the cursor is made, before any name is looked up
    // through it.
    store.VariableEntries();
}

// However many names the cursor finds, every content mark is raised only once, at the first.
void CDataStore::CNameCursor::MarkFound()
{
    if (m_marked)
        return;
    m_store.MarkAllContentChanged();
    m_marked = true;
}

// An empty result when no object holds the name; otherwise the ID, its stored pointer and its
// index entry from one lookup.
CDataStore::SFoundEntry CDataStore::FoundByName(std::string_view name)
{
    const CDDObject* object = IndexedObject(name);
    // The name is copied into a std::string so CStrPP gets a terminated text; FindObject asks the
    // name index once more before searching.
    if (!object && !m_nameIndexComplete)
        object = FindObject(CStrPP(std::string(name).c_str()));
    if (!object)
        return {};
    const std::int32_t id = object->getDefinitionID();
    SIndexedEntry* indexed = Indexed(id);
    return {id, indexed ? indexed->entry : nullptr, indexed};
}

// The caller gets a writable object, so every content mark is raised first and any copy refreshed
// with an older mark is read again in full.
CDDObject* CDataStore::FindStoredObject(std::string_view name)
{
    const SFoundEntry found = FoundByName(name);
    if (!found.entry)
        return nullptr;
    MarkAllContentChanged();
    return OwnedObject(found);
}

// The answer is a copy of the definition; null when no object with a definition is stored under
// the ID.
std::unique_ptr<CDDDefinition> CDataStore::GetDefinitionById(std::int32_t id)
{
    const CDDObject* object = StoredObject(id);
    const CDDDefinition* definition = object ? object->getcDefinition() : nullptr;
    return definition ? std::make_unique<CDDDefinition>(*definition) : nullptr;
}

std::unique_ptr<CDDDefinition> CDataStore::GetDefinition(const CStrPP& name)
{
    const CDDObject* object = FindObject(name);
    const CDDDefinition* definition = object ? object->getcDefinition() : nullptr;
    return definition ? std::make_unique<CDDDefinition>(*definition) : nullptr;
}

// The general form builds the whole set of definitions of the kind and then visits it.
void IDataStore::VisitDefinitions(std::int32_t kind, const std::function<void(const CDDDefinition&)>& visit)
{
    const std::unique_ptr<CDDDefinitionSet> definitions = GetDefinitionSet(kind);
    if (!definitions)
        return;
    for (auto entry = definitions->getcBegin(); entry != definitions->getcEnd(); ++entry)
        visit(entry->second);
}

// Variables and arrays are found on the variable list alone; any other kind, or -1 for every kind,
// walks the whole set.
void CDataStore::VisitDefinitions(std::int32_t kind, const std::function<void(const CDDDefinition&)>& visit)
{
    if (kind == ddoKVariableDef || kind == ddoKArrayDef) {
        ForEachListedEntry([kind, &visit](std::int32_t, const CDDObjectPtr& entry) {
            const CDDObject* object = entry.getcPtr();
            const CDDDefinition* definition = object ? object->getcDefinition() : nullptr;
            if (definition && definition->getKind() == kind)
                visit(*definition);
        });
        return;
    }
    for (auto entry = m_objects.getcBegin(); entry != m_objects.getcEnd(); ++entry) {
        const CDDObject* object = entry->second.getcPtr();
        const CDDDefinition* definition = object ? object->getcDefinition() : nullptr;
        if (definition && (kind == -1 || definition->getKind() == kind))
            visit(*definition);
    }
}

// A kind of -1 takes the definition of every stored object.
std::unique_ptr<CDDDefinitionSet> CDataStore::GetDefinitionSet(std::int32_t kind)
{
    auto definitions = std::make_unique<CDDDefinitionSet>();
    for (auto entry = m_objects.getcBegin(); entry != m_objects.getcEnd(); ++entry) {
        const CDDObject* object = entry->second.getcPtr();
        const CDDDefinition* definition = object ? object->getcDefinition() : nullptr;
        if (definition && (kind == -1 || definition->getKind() == kind))
            definitions->Insert(*definition);
    }
    return definitions;
}

// Null when nothing is stored under the ID; the copy is made before the check, so a failing check
// is marked on the copy as well as on the stored object.
std::unique_ptr<CDDObject> CDataStore::ReadObject(const CDDDefinition& definition)
{
    const CDDObjectPtr* entry = Entry(definition.getID());
    if (!entry || !entry->getcPtr())
        return nullptr;
    std::unique_ptr<CDDObject> copy = CopyOfStored(definition.getID(), *entry);
    if (!CheckReadDependencies(definition))
        copy->putAttributesAvailable(false);
    return copy;
}

// False when nothing is stored or AssignCopy does not take the stored object over, leaving the
// caller's object as it was.
bool CDataStore::ReadObjectInto(const CDDDefinition& definition, CDDObject& object)
{
    const CDDObjectPtr* entry = Entry(definition.getID());
    const CDDObject* stored = entry ? entry->getcPtr() : nullptr;
    if (!stored || !CDDVariable::AssignCopy(object, *stored))
        return false;
    if (const SSharedFlags* flags = entry->IsShared() ? SharedFlags(definition.getID()) : nullptr) {
        TakeFlags(object, flags->attributesAvailable, flags->variable);
        ShowKept(object, *flags);
    }
    if (!CheckReadDependencies(definition))
        object.putAttributesAvailable(false);
    return true;
}

// Written with the mark and unchanged since, the object differs from the
// stored one at most in what AssignCopy takes over besides the content.
bool CDataStore::RefreshObjectInto(const CDDDefinition& definition, CDDObject& object, std::uint64_t mark)
{
    const std::int32_t id = definition.getID();
    const SIndexedEntry* indexed = Indexed(id);
    const CDDObject* stored = indexed ? indexed->entry->getcPtr() : nullptr;
    // The short path needs a non-zero mark equal to the entry's current one and both objects of
    // exactly CDDVariable: a caller that wrote and got mark 42 still finds 42 when nothing has
    // marked the entry since, but after MarkAllContentChanged raised the common mark to 50 it
    // reads 50 and takes the full copy.
    if (mark == 0 || !stored || ContentMark(*indexed) != mark || typeid(object) != typeid(CDDVariable)
        || typeid(*stored) != typeid(CDDVariable))
        return ReadObjectInto(definition, object);
    // The value is already the caller's own, so only the flags are carried over, with a shared
    // entry's table flags over the stored ones.
    TakeStoredFlags(static_cast<CDDVariable&>(object), static_cast<const CDDVariable&>(*stored));
    if (const SSharedFlags* flags = indexed->entry->IsShared() ? SharedFlags(id) : nullptr)
        TakeFlags(object, flags->attributesAvailable, flags->variable);
    if (!CheckReadDependencies(definition, indexed))
        object.putAttributesAvailable(false);
    return true;
}

// The general form writes the object's availability into the store and then refreshes the whole
// object; the time stamp argument is not used here.
bool IDataStore::RefreshAvailableInto(const CDDDefinition& definition, CDDObjectVariable& object, std::uint64_t mark,
                                      std::uint32_t)
{
    SetVariableAvailable(object.getAvailable(), &definition);
    return RefreshObjectInto(definition, object, mark);
}

// An own stored variable written with the mark takes the object's
// availability as SetVariableAvailable sets it there, and hands its flags
// back, on one lookup; anything else takes the two steps.
bool CDataStore::RefreshAvailableInto(const CDDDefinition& definition, CDDObjectVariable& object, std::uint64_t mark,
                                      std::uint32_t now)
{
    // A zero mark never takes the short path, so no lookup is made for it.
    SIndexedEntry* indexed = mark == 0 ? nullptr : Indexed(definition.getID());
    // A shared entry is left to the general path, which keeps its flags in the table.
    CDDObject* stored = indexed && !indexed->entry->IsShared() ? indexed->entry->getPtr() : nullptr;
    if (!stored || ContentMark(*indexed) != mark || typeid(object) != typeid(CDDVariable)
        || typeid(*stored) != typeid(CDDVariable) || !stored->getcDefinition()
        || !IsVariableKind(stored->getcDefinition()->getKind()))
        return IDataStore::RefreshAvailableInto(definition, object, mark, now);
    auto& source = static_cast<CDDVariable&>(*stored);
    const bool available = object.getAvailable();
    // The stamp is taken only when the variable becomes available; an unavailable one keeps its
    // last time.
    source.putAvailablePlain(available);
    if (available)
        source.putLastSetTime(now);
    // The availability reaches the other store as SetVariableAvailable would send it.
    MirrorFlag(*source.getcDefinition(), available, &IDataStore::GetVariableAvailable,
               &IDataStore::SetVariableAvailable);
    TakeStoredFlags(static_cast<CDDVariable&>(object), source);
    if (!CheckReadDependencies(definition, indexed))
        object.putAttributesAvailable(false);
    return true;
}

// Setting the availability to its present value stamps it anew; the variable answered comes with
// no further checks.
const CDDVariable* IDataStore::RefreshBoundVariable(const CDDDefinition& definition, std::uint32_t)
{
    SetVariableAvailable(GetVariableAvailable(definition), &definition);
    return PeekBoundVariable(definition.getID());
}

// No check and no mark: the bound entry's variable as it stands, or null when none is bound.
const CDDVariable* CDataStore::PeekBoundVariable(std::int32_t id) const
{
    const SIndexedEntry* indexed = BoundEntry(id);
    return indexed ? static_cast<const CDDVariable*>(indexed->entry->getcPtr()) : nullptr;
}

// Checks that fail mark the stored variable, which is then looked up again;
// checks that pass change nothing.
CDDVariable* CDataStore::BoundVariable(const CDDDefinition& definition)
{
    CDDStoreBoundItems::SStoreNote note;
    return BindVariable(definition, note);
}

CDDVariable* CDataStore::BindVariable(const CDDDefinition& definition, CDDStoreBoundItems::SStoreNote& note)
{
    // A failed check can change the entry, so it is looked up once more before the note records
    // it.
    SIndexedEntry* bound = BoundEntry(definition.getID());
    if (bound && !CheckReadDependencies(definition, bound))
        bound = BoundEntry(definition.getID());
    // The note keeps the entry with the current index layout, or layout 0 when nothing is bound.
    note = {bound, bound ? m_indexLayout : 0};
    return bound ? static_cast<CDDVariable*>(bound->entry->getPtr()) : nullptr;
}

const CDDVariable* CDataStore::PeekBoundItem(std::int32_t id, const CDDStoreBoundItems::SItem& item) const
{
    // The note taken at binding stands in for a lookup.
    const SIndexedEntry* indexed = NotedEntry(id, item.note);
    return indexed ? static_cast<const CDDVariable*>(indexed->entry->getcPtr()) : nullptr;
}

// What WriteLocked does for a copy of the stored variable that differs from
// it only in what the value and the change make new: the copy is not made,
// the stored variable changes itself.
std::optional<std::uint64_t> CDataStore::WriteBoundVariable(const CDDDefinition& definition, CDDCommonVariant* value,
                                                            const std::function<void(CDDVariable&)>& change)
{
    // No value when nothing is bound under the ID; 0 when the lock cannot be taken.
    SIndexedEntry* const bound = BoundEntry(definition.getID());
    if (!bound)
        return std::nullopt;
    return WriteBoundEntry(*bound, definition, value, change);
}

template <class Change>
std::uint64_t CDataStore::WriteBoundEntry(SIndexedEntry& indexed, const CDDDefinition& definition,
                                          CDDCommonVariant* value, Change&& change)
{
    // A locked variable is left unwritten and the answer is 0.
    if (!TakeLock(definition))
        return 0;
    // The lock is given back when the write returns or throws.
    const SHeldLock held(*this, definition.getID());
    return WriteBoundEntryLocked(indexed, definition, value, change, IsSingleStorage(definition));
}

// A value the same bit for bit as the stored one is left where it is: taking
// it over would change nothing.
template <class Change>
std::uint64_t CDataStore::WriteBoundEntryLocked(SIndexedEntry& indexed, const CDDDefinition& definition,
                                                CDDCommonVariant* value, Change&& change, bool singleStorage)
{
    auto& stored = static_cast<CDDVariable&>(*indexed.entry->getPtr());
    // Taken when a value is given and not the same bit for bit: two equal integers of 5 leave the
    // stored value in place, while two equal texts are taken without the store counting as
    // modified.
    const bool taken = value && !SameNumberBits(*value, *stored.getcValuePlain());
    // Only a real change marks the store modified and the attributes calculated from the variable
    // unavailable.
    if (taken && ValuesDiffer(*value, *stored.getcValuePlain())) {
        m_modified = true;
        InvalidateWriteDependents(definition.getID());
    }
    if (taken)
        *stored.getValuePlain() = std::move(*value);
    // The change runs after the value is in, so it sees the new value.
    change(stored);
    MarkContentChanged(indexed);
    TakeStoreLimits(stored);
    // The other store gets a copy, never the stored variable itself.
    if (singleStorage)
        MirrorObject(*stored.GetObjectCopy());
    return ContentMark(indexed);
}

// The stored variable is the copy the refresh would read: it takes its own
// availability, stamped with `now`, as RefreshAvailableInto sets it, and its
// read dependencies are checked as there. The entry keeps its place meanwhile,
// so the variable answered is found on it again, not looked up.
const CDDVariable* CDataStore::RefreshBoundVariable(const CDDDefinition& definition, std::uint32_t now)
{
    const SIndexedEntry* const bound = BoundEntry(definition.getID());
    // An unbound variable takes the general refresh.
    if (!bound)
        return IDataStore::RefreshBoundVariable(definition, now);
    const SIndexedEntry* const after = RefreshBoundEntry(*bound, definition, now, IsSingleStorage(definition));
    return after ? static_cast<const CDDVariable*>(after->entry->getcPtr()) : nullptr;
}

const CDataStore::SIndexedEntry* CDataStore::RefreshBoundEntry(const SIndexedEntry& bound,
                                                               const CDDDefinition& definition, std::uint32_t now,
                                                               bool singleStorage)
{
    auto& stored = static_cast<CDDVariable&>(*bound.entry->getPtr());
    const bool available = stored.getAvailable();
    // Re-setting the present availability stamps it with the given time.
    stored.putAvailablePlain(available);
    if (available)
        stored.putLastSetTime(now);
    // While this store is mirroring, the flag came from the other store and is not sent back.
    if (singleStorage && !m_mirroring)
        MirrorFlagToOther(definition, available, &IDataStore::GetVariableAvailable, &IDataStore::SetVariableAvailable);
    // The check's answer is not needed: a failing check marks the stored variable itself, and the
    // caller reads it from the entry.
    CheckReadDependencies(definition, &bound);
    return HoldsBound(&bound);
}

// A variable without a checked read dependency is checked on its own entry
// only, so that each variable can take every step before the next one takes
// any. Nothing is done unless every variable is one to bind to, none of them
// locked. Nothing in the pass locks a variable of this store but the mirror
// of a variable kept in one storage, which may reach back for the variable
// it mirrors: only such a variable is locked for its write.
bool CDataStore::TakeBoundReply(std::span<SBoundReplyItem> items, const BoundChange& change, std::uint32_t now)
{
    // Every item is checked before any is changed, so a reply is taken whole or not at all: one
    // item with recorded read dependencies, a held lock or nothing to bind to stops the whole
    // reply.
    for (SBoundReplyItem& item : items) {
        const std::int32_t id = item.definition->getID();
        if ((m_readDependencies && m_readDependencies->getcItem(id)) || HoldsLock(id))
            return false;
        // A decoded item's note finds its entry without a lookup.
        item.entry = item.decoded ? NotedEntry(id, item.decoded->note) : BoundEntry(id);
        if (!item.entry)
            return false;
    }
    for (SBoundReplyItem& item : items)
        TakeBoundItem(item, change, now);
    return true;
}

// The old value's read checks the variable and fills in a Null value; the
// write leaves nothing to apply to a copy made later; the relations' value
// read, where it does something, checks and fills in once more.
void CDataStore::TakeBoundItem(SBoundReplyItem& item, const BoundChange& change, std::uint32_t now)
{
    const CDDDefinition& definition = *item.definition;
    SIndexedEntry& indexed = *static_cast<SIndexedEntry*>(item.entry);
    // getcValue fills in a Null value only: any other is left as it is.
    const auto read = [&] {
        CheckReadDependencies(definition, &indexed);
        const auto& stored = static_cast<const CDDVariable&>(*indexed.entry->getcPtr());
        if (stored.getcValuePlain()->getVariantType() == vtNull)
            stored.getcValue();
    };
    read();
    CDDStoreBoundItems::SItem& decoded = *item.decoded;
    // Only a decoded value is written; otherwise just the change is applied to the stored
    // variable.
    CDDCommonVariant* value =
        decoded.decoded == CDDStoreBoundItems::EDecoded::Value && decoded.value ? &*decoded.value : nullptr;
    const auto apply = [&](CDDVariable& stored) { change(stored, decoded); };
    const bool singleStorage = IsSingleStorage(definition);
    // A variable kept in one storage is written under its lock because its mirror may reach back;
    // any other is written directly.
    if (singleStorage)
        WriteBoundEntry(indexed, definition, value, apply);
    else
        WriteBoundEntryLocked(indexed, definition, value, apply, false);
    // The decoded value was moved into the store, so the item is marked as holding nothing more to
    // apply.
    decoded.decoded = CDDStoreBoundItems::EDecoded::Nothing;
    // A second read runs only when reading the value would change something and the variable is
    // available.
    if (!ValueReadChangesNothing(definition, &indexed)
        && static_cast<const CDDVariable&>(*indexed.entry->getcPtr()).getAvailable())
        read();
    const SIndexedEntry* after = RefreshBoundEntry(indexed, definition, now, singleStorage);
    // Failed when the refreshed variable reports a non-zero error code; false when the entry is no
    // longer held.
    item.failed = after && static_cast<const CDDVariable*>(after->entry->getcPtr())->getErrorCode() != 0;
}

// The checks of VisitObject on the entry TakeBoundReply found. A visitor
// that changed every object at once (a state read in) may have moved the
// entries: the variables after it are looked up.
void CDataStore::VisitBoundReply(std::span<const SBoundReplyItem> items, const std::function<void(CDDObject&)>& visit)
{
    // The common mark is remembered before the walk, so a visitor that raised it is noticed at the
    // next item.
    const std::uint64_t allChangedAt = m_allContentChangedAt;
    for (const SBoundReplyItem& item : items) {
        if (m_allContentChangedAt != allChangedAt) {
            // After such a visitor the entry found earlier may be gone, so the variable is looked
            // up by ID.
            VisitObject(item.definition->getID(), visit);
            continue;
        }
        const auto& indexed = *static_cast<const SIndexedEntry*>(item.entry);
        const CDDObject* found = indexed.entry->getcPtr();
        const CDDDefinition* definition = found ? found->getcDefinition() : nullptr;
        if (!definition)
            continue;
        CheckReadDependencies(*definition, &indexed);
        CDDObjectPtr& entry = *indexed.entry;
        // A shared entry is made own before the visitor, which may change the object.
        visit(entry.IsShared() ? *OwnedObject(definition->getID(), entry) : *entry.getPtr());
    }
}

std::uint64_t CDataStore::ContentMark(std::int32_t id) const
{
    const SIndexedEntry* indexed = Indexed(id);
    // An ID with no entry answers the common mark.
    return indexed ? ContentMark(*indexed) : m_allContentChangedAt;
}

std::uint64_t CDataStore::ContentMark(const SIndexedEntry& indexed) const
{
    // MarkAllContentChanged raises one common mark instead of every entry's: an entry marked 7
    // reads 12 once the common mark is 12, and 15 if written again after that.
    return std::max(indexed.mark, m_allContentChangedAt);
}

void CDataStore::MarkContentChanged(std::int32_t id)
{
    // Nothing is marked for an ID without an entry.
    if (SIndexedEntry* indexed = Indexed(id))
        MarkContentChanged(*indexed);
}

// The general form reads the whole object and answers the value of a variable, nothing for any
// other object.
std::optional<CDDCommonVariant> IDataStore::ReadValue(const CDDDefinition& definition)
{
    const std::unique_ptr<CDDObject> copy = ReadObject(definition);
    const auto* variable = dynamic_cast<const CDDVariable*>(copy.get());
    return variable ? std::optional<CDDCommonVariant>(*variable->getcValue()) : std::nullopt;
}

// One lookup of the entry: the checks may copy a shared object, so its
// object is taken after them. Only a shared entry keeps fields.
std::optional<CDDCommonVariant> CDataStore::ReadValue(const CDDDefinition& definition)
{
    const std::int32_t id = definition.getID();
    const SIndexedEntry* indexed = Indexed(id);
    if (!indexed || !indexed->entry->getcPtr())
        return std::nullopt;
    CheckReadDependencies(definition, indexed);
    const CDDObjectPtr& entry = *indexed->entry;
    const auto* variable = AsClassOf<CDDVariable>(entry.getcPtr());
    if (!variable)
        return std::nullopt;
    // A shared entry's kept value stands over the value in the shared object.
    if (const SKeptFields* kept = entry.IsShared() ? KeptFields(id) : nullptr)
        return kept->value;
    // getcValue fills in a Null value only: any other is read as it is.
    const CDDCommonVariant* value = variable->getcValuePlain();
    return value->getVariantType() != vtNull ? *value : *variable->getcValue();
}

bool CDataStore::ValueReadChangesNothing(const CDDDefinition& definition)
{
    return ValueReadChangesNothing(definition, Indexed(definition.getID()));
}

// Nothing stored means nothing to change; otherwise a read changes nothing only when the read
// checks pass and the value is not Null.
bool CDataStore::ValueReadChangesNothing(const CDDDefinition& definition, const SIndexedEntry* indexed) const
{
    const CDDObject* stored = indexed ? indexed->entry->getcPtr() : nullptr;
    if (!stored)
        return true;
    // With dependencies recorded, any set recorded for the ID counts as a check that may act;
    // before any is recorded, an unregistered object would be marked.
    const bool checksPass = m_readDependencies ? !m_readDependencies->getcItem(definition.getID())
                                               : IsRegistered(definition, indexed);
    if (!checksPass)
        return false;
    const auto* variable = AsClassOf<CDDVariable>(stored);
    // A Null value would be filled in by the read.
    return !variable || variable->getcValuePlain()->getVariantType() != vtNull;
}

// The general form reads a whole copy and answers its availability and time stamp; nothing for an
// object that is no variable or array.
std::optional<SStoredReadState> IDataStore::ReadState(const CDDDefinition& definition)
{
    const std::unique_ptr<CDDObject> copy = ReadObject(definition);
    const CDDObjectVariable* variable = copy ? ReadStateFace(*copy) : nullptr;
    if (!variable)
        return std::nullopt;
    return SStoredReadState{.available = variable->getAvailable(), .lastSetTime = variable->getLastSetTime()};
}

// The flags a copy would carry (a shared entry's own, else the object's),
// with their expiry applied to a copy of them, not to the store.
std::optional<SStoredReadState> CDataStore::ReadState(const CDDDefinition& definition)
{
    const std::int32_t id = definition.getID();
    const SIndexedEntry* indexed = Indexed(id);
    const CDDObject* stored = indexed ? indexed->entry->getcPtr() : nullptr;
    const CDDObjectVariable* variable = stored ? ReadStateFace(*stored) : nullptr;
    if (!variable)
        return std::nullopt;
    const CDDDefinition* own = stored->getcDefinition();
    // The table's flags count only for a shared variable or array whose flags are still held;
    // otherwise the object's own run state is used.
    const bool flagsApart = indexed->entry->IsShared() && indexed->flags.held && own && IsVariableKind(own->getKind());
    SVariableRunState state = flagsApart ? indexed->flags.variable : variable->getRunState();
    // The expiry is worked out on the state copy, so the store is not changed by the answer.
    const bool available = variable->AvailableIn(state);
    return SStoredReadState{.available = available, .lastSetTime = state.lastSetTime};
}

// The general form looks each item up by ID, ignoring any entry already found.
void IDataStore::VisitBoundReply(std::span<const SBoundReplyItem> items,
                                 const std::function<void(CDDObject&)>& visit)
{
    for (const SBoundReplyItem& item : items)
        VisitObject(item.definition->getID(), visit);
}

// Nothing is visited when the ID has no definition or no object to read.
void IDataStore::VisitObject(std::int32_t id, const std::function<void(CDDObject&)>& visit)
{
    const std::unique_ptr<CDDDefinition> definition = GetDefinitionById(id);
    if (const std::unique_ptr<CDDObject> copy = definition ? ReadObject(*definition) : nullptr)
        visit(*copy);
}

// The checks of ReadObject mark the stored object itself, so it shows what
// the copy would. The visitor may change the object: a shared one is copied
// first.
void CDataStore::VisitObject(std::int32_t id, const std::function<void(CDDObject&)>& visit)
{
    const SIndexedEntry* indexed = Indexed(id);
    const CDDObject* found = indexed ? indexed->entry->getcPtr() : nullptr;
    const CDDDefinition* definition = found ? found->getcDefinition() : nullptr;
    // Nothing is visited without a stored object that has a definition.
    if (!definition)
        return;
    CheckReadDependencies(*definition, indexed);
    CDDObjectPtr& entry = *indexed->entry;
    visit(entry.IsShared() ? *OwnedObject(id, entry) : *entry.getPtr());
}

// Once dependencies are recorded, an object whose attributes read a DYNAMIC
// variable that has since expired needs its attributes calculated again: it
// is the object read that is marked, in the store and in the copy handed
// out, and its entry is dropped until the next calculation records it anew.
// Before any dependency is recorded, an object not yet registered after a
// calculation has none to show.
bool CDataStore::CheckReadDependencies(const CDDDefinition& definition)
{
    // The index entry is passed only before dependencies are recorded, where registration is
    // checked on it.
    return CheckReadDependencies(definition, m_readDependencies ? nullptr : Indexed(definition.getID()));
}

bool CDataStore::CheckRecordedReadDependencies(const CDDDefinition& definition, const SIndexedEntry* indexed)
{
    // Before any dependency is recorded, a registered object passes and an unregistered one has
    // its attributes marked unavailable.
    if (!m_readDependencies) {
        if (IsRegistered(definition, indexed))
            return true;
        SetAttributesAvailable(false, &definition);
        return false;
    }
    const CDDDefinitionSet* dependencies = m_readDependencies->getcItem(definition.getID());
    // An object with no dependencies recorded passes.
    if (!dependencies)
        return true;
    for (auto entry = dependencies->getcBegin(); entry != dependencies->getcEnd(); ++entry) {
        // A dependency that is not stored is passed over; the first stored one no longer available
        // drops the object's set and marks its attributes, so the next check passes until
        // dependencies are recorded again.
        if (StoredVariable(entry->first) && !VariableAvailable(entry->first)) {
            m_readDependencies->Remove(definition.getID());
            SetAttributesAvailable(false, &definition);
            return false;
        }
    }
    return true;
}

// Null when the lock is not taken; the lock gives itself back to this store when it goes.
std::unique_ptr<CObjectLock> CDataStore::LockObject(const CDDDefinition& definition)
{
    if (!TakeLock(definition))
        return nullptr;
    return std::make_unique<CObjectLock>(definition, LockRelease());
}

// The general form wraps a lock made on the heap: the in-place lock's release holds it, so the
// heap lock lasts as long as the in-place one.
bool IDataStore::LockObjectInPlace(const CDDDefinition& definition, std::optional<CObjectLock>& lock)
{
    std::shared_ptr<CObjectLock> held = LockObject(definition);
    if (!held)
        return false;
    lock.emplace(definition, [held](std::int32_t) {});
    return true;
}

bool CDataStore::LockObjectInPlace(const CDDDefinition& definition, std::optional<CObjectLock>& lock)
{
    if (!TakeLock(definition))
        return false;
    lock.emplace(definition, LockRelease());
    return true;
}

// The general form takes the lock and gives it straight back, so the answer says whether it could
// be taken.
bool IDataStore::LockToCheck(const CDDDefinition& definition)
{
    std::optional<CObjectLock> lock;
    return LockObjectInPlace(definition, lock);
}

// Only asks: no lock is taken here.
bool CDataStore::LockToCheck(const CDDDefinition& definition)
{
    return !HoldsLock(definition.getID());
}

// The release refers back to this store, so a lock must go before its store does.
CObjectLock::Release CDataStore::LockRelease()
{
    return [this](std::int32_t id) { ReleaseLock(id); };
}

// 0 when the object has no definition or the lock is not taken; otherwise the mark of the write.
std::uint64_t IDataStore::WriteObjectUnderOwnLock(CDDObject& object)
{
    const CDDDefinition* definition = object.getcDefinition();
    if (!definition)
        return 0;
    std::uint64_t mark = 0;
    if (const std::unique_ptr<CObjectLock> lock = LockObject(*definition))
        WriteObjectMarked(*lock, object, mark);
    return mark;
}

// A commit writes every reply value this way: the lock is held without a
// token, and given back on every path out.
std::uint64_t CDataStore::WriteObjectUnderOwnLock(CDDObject& object)
{
    const CDDDefinition* definition = object.getcDefinition();
    if (!definition || !TakeLock(*definition))
        return 0;
    const SHeldLock held(*this, definition->getID());
    std::uint64_t mark = 0;
    WriteLocked(*definition, object, mark);
    return mark;
}

bool CDataStore::IsLocked(const CDDDefinition& definition)
{
    return HoldsLock(definition.getID());
}

// The same write with the mark thrown away.
i_enumWriteObjectResult CDataStore::WriteObject(const CObjectLock& lock, CDDObject& object)
{
    std::uint64_t mark = 0;
    return WriteObjectMarked(lock, object, mark);
}

i_enumWriteObjectResult CDataStore::WriteObjectMarked(const CObjectLock& lock, CDDObject& object,
                                                      std::uint64_t& mark)
{
    // The mark is cleared first, so any failure answers mark 0.
    mark = 0;
    const CDDDefinition* definition = object.getcDefinition();
    // A lock taken for another ID does not allow this write.
    if (!definition || definition->getID() != lock.getID())
        return i_kvxwoRNotLocked;
    return WriteLocked(*definition, object, mark);
}

i_enumWriteObjectResult CDataStore::WriteLocked(const CDDDefinition& definition, CDDObject& object,
                                                std::uint64_t& mark)
{
    const std::int32_t id = definition.getID();
    // The index keeps its entries where they are while the set only gains
    // entries, as everything below does.
    SIndexedEntry* indexed = Indexed(id);
    const CDDObject* stored = indexed ? indexed->entry->getcPtr() : nullptr;
    // Only an object already stored can be written: the write never adds a new ID.
    if (!stored)
        return i_kvxwoRUndefined;

    // Only a shared entry keeps fields.
    const bool changed =
        indexed->entry->IsShared() ? ChangedFromShown(id, object, *stored) : ChangedFromStored(object, *stored);
    const CDDVariable* newVariable = AsClassOf<CDDVariable>(&object);
    // Clearing ToBeWritten on a stored variable that had it set marks dependents even with an
    // unchanged value: a value 3 written with the flag going from set to clear is not modified,
    // yet its dependents are marked.
    const bool writeCleared = newVariable && newVariable->getcDefinition()->getKind() == ddoKVariableDef
                           && !newVariable->getToBeWritten() && StoredToBeWritten(id, *indexed->entry);
    if (changed)
        m_modified = true;
    if (changed || writeCleared)
        InvalidateWriteDependents(object);

    // The limits go onto the writer's object before it is stored, so the stored copy and the
    // writer's carry one stamp.
    TakeStoreLimits(object);
    CDDObject* written = AssignStored(*indexed->entry, object);
    // A shared entry, or an own one that AssignCopy will not take over, gets a fresh copy in place
    // of its object.
    if (!written) {
        std::unique_ptr<CDDObject> copy = object.GetObjectCopy();
        written = copy.get();
        Replace(id, std::move(copy));
    }
    // The mark handed back is the entry's new one, so the writer can refresh its copy cheaply
    // while nothing else marks the entry.
    MarkContentChanged(*indexed);
    mark = ContentMark(*indexed);

    // The other store gets a copy of its own: mirroring may reach back into
    // this store and replace the stored object.
    if (IsSingleStorage(definition)) {
        const std::unique_ptr<CDDObject> mirrored = written->GetObjectCopy();
        MirrorObject(*mirrored);
    }
    // StatusChanged only for a change of value; a cleared ToBeWritten alone answers Ok.
    return changed ? i_kvxwoRStatusChanged : i_kvxwoROk;
}

// ToBeWritten for a stored variable of the variable class, read from the
// entry at hand.
bool CDataStore::StoredToBeWritten(std::int32_t id, const CDDObjectPtr& entry) const
{
    // False for any object that is not a CDDVariable of the variable or array kind.
    const CDDVariable* variable = AsClassOf<CDDVariable>(entry.getcPtr());
    const CDDDefinition* definition = variable ? variable->getcDefinition() : nullptr;
    if (!definition || !IsVariableKind(definition->getKind()))
        return false;
    const SSharedFlags* flags = entry.IsShared() ? SharedFlags(id) : nullptr;
    return flags ? flags->variable.toBeWritten : variable->getToBeWritten();
}

// An own stored variable takes the written one over in place (an own entry
// has no flags in the table); any other entry is replaced by a copy.
CDDObject* CDataStore::AssignStored(CDDObjectPtr& entry, const CDDObject& object)
{
    // Null tells WriteLocked to replace the entry's object with a copy.
    if (entry.IsShared() || !CDDVariable::AssignCopy(*entry.getPtr(), object))
        return nullptr;
    return entry.getPtr();
}

// The entry keeps its place: no entry of the set is made or dropped.
void CDataStore::Replace(std::int32_t id, std::unique_ptr<CDDObject> object)
{
    // The new object is own, so any flags in the table are dropped before the entry takes it.
    if (SSharedFlags* flags = SharedFlags(id))
        DropFlags(*flags);
    const CDDDefinition* named = object->getcDefinition();
    CDDObjectPtr* entry = Entry(id);
    // A missing entry or a changed name means the name index may no longer be complete or exact.
    if (!entry || !named || !HasName(entry->getcPtr(), named->getcName().ptr())) {
        m_nameIndexComplete = false;
        m_namesAsIndexed = false;
    }
    // An existing entry keeps its slot and takes the new object; otherwise the object is added,
    // indexed and listed as AddObject does.
    if (entry) {
        ListReplacedEntry(id, entry->getcPtr(), *object);
        *entry = CDDObjectPtr(std::move(object));
    } else {
        const CDDObject& inserted = *object;
        SIndexedEntry& indexed = IndexEntry(id, m_objects.Add(id, CDDObjectPtr(std::move(object))));
        ListVariableEntry(id, inserted, &indexed);
    }
    MarkContentChanged(id);
}

// A variable written takes the store's availability limits; a LOCAL one is
// available from then on. The writer's object takes them before the store
// copies it, so that the writer and the next reader see one stamp.
void CDataStore::TakeStoreLimits(CDDObject& written)
{
    // Only an object of the variable kind takes the limits; an array keeps the ones it carries.
    if (CDDVariable* variable = written.getcDefinition()->getKind() == ddoKVariableDef ? written.CastToVariable()
                                                                                       : nullptr)
        TakeStoreLimits(*variable);
}

// For a variable of the variable kind.
void CDataStore::TakeStoreLimits(CDDVariable& written)
{
    written.putDynamicAvailability(m_dynamicAvailability);
    written.putStaticAvailability(m_staticAvailability);
    // A LOCAL variable becomes available with the write.
    if (IsOfClass(written, ddvCLocal))
        written.putAvailable(true);
}

bool CDataStore::ChangedFromStored(const CDDObject& object, const CDDObject& stored)
{
    // The kind comes from the written object; any kind other than variable, array or record never
    // counts as changed.
    switch (object.getcDefinition()->getKind()) {
    case ddoKVariableDef: {
        const auto* variable = AsClassOf<CDDVariable>(&object);
        // A written object that is not a CDDVariable counts as unchanged, while a stored one that
        // is not counts as changed.
        if (!variable)
            return false;
        const auto* theirs = AsClassOf<CDDVariable>(&stored);
        return !theirs || ValuesDiffer(*variable->getcValuePlain(), *theirs->getcValuePlain());
    }
    case ddoKArrayDef: {
        const auto* mine = dynamic_cast<const CDDArray*>(&object);
        const auto* theirs = dynamic_cast<const CDDArray*>(&stored);
        return mine && (!theirs || ArraysDiffer(*mine, *theirs));
    }
    case ddoKRecordDef: {
        const auto* mine = dynamic_cast<const CDDRecord*>(&object);
        const auto* theirs = dynamic_cast<const CDDRecord*>(&stored);
        return mine && (!theirs || !Equal(*mine, *theirs));
    }
    default:
        return false;
    }
}

// The objects whose attributes were calculated from the changed object, or
// from a member variable of a changed record.
void CDataStore::InvalidateWriteDependents(const CDDObject& changed)
{
    // The object's own dependents are marked first, then those of each member variable of a
    // record.
    InvalidateWriteDependents(changed.getcDefinition()->getID());
    const auto* record = changed.getcDefinition()->getKind() == ddoKRecordDef ? dynamic_cast<const CDDRecord*>(&changed)
                                                                              : nullptr;
    const CDDMemberList* members = record ? record->getcMembers() : nullptr;
    if (!members)
        return;
    for (auto member = members->getcBegin(); member != members->getcEnd(); ++member) {
        const CDDVariable* variable = member->getcVariable();
        if (variable && variable->getcDefinition())
            InvalidateWriteDependents(variable->getcDefinition()->getID());
    }
}

void CDataStore::InvalidateWriteDependents(std::int32_t id)
{
    // Before any write dependency is recorded there is nothing to mark.
    if (!m_writeDependencies)
        return;
    const CDDDefinitionSet* dependents = m_writeDependencies->getcItem(id);
    if (!dependents)
        return;
    // The walk runs over a copy of the dependents, so marking them cannot disturb the set it
    // walks.
    const CDDDefinitionSet snapshot(*dependents);
    for (auto entry = snapshot.getcBegin(); entry != snapshot.getcEnd(); ++entry)
        SetAttributesAvailable(false, &entry->second);
}

void CDataStore::MirrorObject(CDDObject& object)
{
    // A write that came from the other store's mirror is not sent back.
    if (m_mirroring)
        return;
    CMirrorGuard guard(*this);
    // Nothing is mirrored when the other store's lock cannot be taken; the lock is given back as
    // the statement ends.
    if (std::optional<CObjectLock> lock; m_otherStore->LockObjectInPlace(*object.getcDefinition(), lock))
        m_otherStore->WriteObject(*lock, object);
}

void CDataStore::MirrorFlagToOther(const CDDDefinition& definition, bool value,
                                   bool (IDataStore::*get)(const CDDDefinition&),
                                   void (IDataStore::*set)(bool, const CDDDefinition*))
{
    CMirrorGuard guard(*this);
    // The other store is set only when its flag differs, so an equal flag costs it nothing.
    if ((m_otherStore->*get)(definition) != value)
        (m_otherStore->*set)(value, &definition);
}

void CDataStore::SetVariableFlag(bool value, const CDDDefinition* definition, const RunStateChange& change,
                                 bool (IDataStore::*get)(const CDDDefinition&),
                                 void (IDataStore::*set)(bool, const CDDDefinition*))
{
    // Each variable's flag is changed in place and then sent to the other store.
    const auto apply = [&](std::int32_t id, CDDObjectPtr& entry, const CDDObjectVariable& variable) {
        ChangeRunState(id, entry, change);
        MirrorFlag(*variable.getcDefinition(), value, get, set);
    };
    // No definition means every listed variable and array.
    if (!definition) {
        ForEachVariable(apply);
        return;
    }
    // One lookup finds the entry and its flags.
    SIndexedEntry* indexed = Indexed(definition->getID());
    CDDObjectPtr* entry = indexed ? indexed->entry : nullptr;
    const CDDObjectVariable* variable = entry ? AsVariable(entry->getcPtr()) : nullptr;
    // A definition with nothing stored, or not of the variable or array kind, changes nothing.
    if (!variable)
        return;
    ChangeRunState(entry->IsShared() && indexed->flags.held ? &indexed->flags : nullptr, *entry, change);
    MirrorFlag(*variable->getcDefinition(), value, get, set);
}

// The variables set at once share one stamp, read once: the start sets
// every variable of the data set available.
void CDataStore::SetVariableAvailable(bool available, const CDDDefinition* definition)
{
    // Unavailable variables get stamp 0; available ones share the one tick count read here.
    const std::uint32_t now = available ? plat::CClock::TickCount() : 0;
    if (!definition) {
        SetEveryVariableAvailable(available, now);
        return;
    }
    SetVariableFlag(
        available, definition, [available, now](SVariableRunState& state) { state.putAvailableAt(available, now); },
        &IDataStore::GetVariableAvailable, &IDataStore::SetVariableAvailable);
}

// Every instance's start sets each variable available: one walk over the
// variable list, which has each entry's index entry at hand, changes a
// shared variable's flags there without a lookup, and mirrors each variable
// as SetVariableFlag does. A mirror step may list another entry: the walk
// reads the list's size anew at every step, as ForEachListedEntry does.
void CDataStore::SetEveryVariableAvailable(bool available, std::uint32_t now)
{
    const std::vector<SVariableEntry>& entries = VariableEntries();
    for (std::size_t n = 0; n < entries.size(); ++n) {
        // The entry is copied out: a mirror step that lists another entry may move the list's
        // elements.
        const SVariableEntry listed = entries[n];
        const CDDObjectVariable* variable = AsVariable(listed.entry->getcPtr());
        if (!variable)
            continue;
        // A shared entry with held flags is changed in the table; any other is changed on its
        // object.
        if (listed.entry->IsShared() && listed.indexed->flags.held) {
            listed.indexed->flags.variable.putAvailableAt(available, now);
        } else {
            CDDObjectVariable* own = listed.entry->getPtr()->CastToObjectVariable();
            SVariableRunState state = own->getRunState();
            state.putAvailableAt(available, now);
            own->putRunState(state);
        }
        MirrorFlag(*variable->getcDefinition(), available, &IDataStore::GetVariableAvailable,
                   &IDataStore::SetVariableAvailable);
    }
}

// One lookup finds the variable and its flags: every flag mirrored asks.
bool CDataStore::VariableAvailable(std::int32_t id)
{
    SIndexedEntry* indexed = Indexed(id);
    // Unavailable when no variable or array is stored under the ID.
    const CDDObjectVariable* variable = indexed && indexed->entry ? AsVariable(indexed->entry->getcPtr()) : nullptr;
    if (!variable)
        return false;
    // Held flags are read from the table with their expiry applied, so a variable whose limit ran
    // out reads unavailable.
    if (indexed->flags.held)
        return variable->AvailableIn(indexed->flags.variable);
    return variable->getAvailable();
}

bool CDataStore::GetVariableAvailable(const CDDDefinition& definition)
{
    return VariableAvailable(definition.getID());
}

void CDataStore::SetVariableIsChecked(bool checked, const CDDDefinition* definition)
{
    // isChecked follows the same path as availability, table or object, mirrored into the other
    // store.
    SetVariableFlag(checked, definition, [checked](SVariableRunState& state) { state.isChecked = checked; },
                    &IDataStore::GetVariableIsChecked, &IDataStore::SetVariableIsChecked);
}

bool CDataStore::GetVariableIsChecked(const CDDDefinition& definition)
{
    // False when no variable or array is stored; held flags from the table win over the object's
    // own.
    const CDDObjectVariable* variable = StoredVariable(definition.getID());
    if (!variable)
        return false;
    const SSharedFlags* flags = SharedFlags(definition.getID());
    return flags ? flags->variable.isChecked : variable->getIsChecked();
}

void CDataStore::SetVariableToBeWritten(bool toBeWritten, const CDDDefinition* definition)
{
    // ToBeWritten is set the same way and read back by StoredToBeWritten when WriteLocked decides
    // on dependents.
    SetVariableFlag(toBeWritten, definition,
                    [toBeWritten](SVariableRunState& state) { state.toBeWritten = toBeWritten; },
                    &IDataStore::GetVariableToBeWritten, &IDataStore::SetVariableToBeWritten);
}

bool CDataStore::ToBeWritten(std::int32_t id) const
{
    // False when no variable or array is stored under the ID.
    const CDDObjectVariable* variable = StoredVariable(id);
    if (!variable)
        return false;
    const SSharedFlags* flags = SharedFlags(id);
    return flags ? flags->variable.toBeWritten : variable->getToBeWritten();
}

bool CDataStore::GetVariableToBeWritten(const CDDDefinition& definition)
{
    return ToBeWritten(definition.getID());
}

void CDataStore::SetAttributesAvailable(bool available, const CDDDefinition* definition)
{
    // Unlike the variable flags this reaches any stored object with a definition, records
    // included.
    const auto apply = [this, available](std::int32_t id, CDDObjectPtr& entry) {
        const CDDObject* object = entry.getcPtr();
        if (!object || !object->getcDefinition())
            return;
        if (SSharedFlags* flags = entry.IsShared() ? SharedFlags(id) : nullptr)
            flags->attributesAvailable = available;
        else
            entry.getPtr()->putAttributesAvailable(available);
        MirrorFlag(*object->getcDefinition(), available, &IDataStore::GetAttributesAvailable,
                   &IDataStore::SetAttributesAvailable);
    };
    // One object when a definition is given, nothing when it is not stored; every stored object
    // otherwise.
    if (definition) {
        if (CDDObjectPtr* entry = Entry(definition->getID()))
            apply(definition->getID(), *entry);
        return;
    }
    for (auto entry = m_objects.getBegin(); entry != m_objects.getEnd(); ++entry)
        apply(entry->first, entry->second);
}

bool CDataStore::GetAttributesAvailable(const CDDDefinition& definition)
{
    // False when nothing is stored; held table flags win over the object's own.
    const CDDObject* object = StoredObject(definition.getID());
    if (!object)
        return false;
    const SSharedFlags* flags = SharedFlags(definition.getID());
    return flags ? flags->attributesAvailable : object->getAttributesAvailable();
}

void CDataStore::SetDynamicAvailability(std::int32_t milliseconds)
{
    // The same limit again changes nothing, so variables stay available.
    if (milliseconds == m_dynamicAvailability)
        return;
    m_dynamicAvailability = milliseconds;
    ForEachVariable([this, milliseconds](std::int32_t id, CDDObjectPtr& entry, const CDDObjectVariable& variable) {
        // Each DYNAMIC variable becomes unavailable and takes the new limit, so going from 500 to
        // 1000 drops the availability of all of them until set again.
        if (IsOfClass(variable, ddvCDynamic))
            ChangeRunState(id, entry, [milliseconds](SVariableRunState& state) {
                state.putAvailable(false);
                state.dynamicAvailability = milliseconds;
            });
    });
}

void CDataStore::SetStaticAvailability(std::int32_t milliseconds)
{
    if (milliseconds == m_staticAvailability)
        return;
    m_staticAvailability = milliseconds;
    ForEachVariable([this, milliseconds](std::int32_t id, CDDObjectPtr& entry, const CDDObjectVariable& variable) {
        // Every variable not of the DYNAMIC class becomes unavailable and takes the new static
        // limit.
        if (!IsOfClass(variable, ddvCDynamic))
            ChangeRunState(id, entry, [milliseconds](SVariableRunState& state) {
                state.putAvailable(false);
                state.staticAvailability = milliseconds;
            });
    });
}

void CDataStore::WritePersistentData(std::ostream& stream)
{
    CPersistentDataSet(*this).Write(stream);
    // The store counts as unmodified once its data is written out.
    m_modified = false;
}

void CDataStore::ReadPersistentData(std::istream& stream)
{
    CPersistentDataSet(*this).Read(stream);
}

void CDataStore::WriteState(std::ostream& stream)
{
    // Written as version, object set, dynamic limit, static limit; every entry is made own first
    // so the set carries each flag on its object.
    binio::WriteInt32(stream, kStateVersion);
    OwnAll();
    m_objects.Serialize(stream);
    binio::WriteInt32(stream, m_dynamicAvailability);
    binio::WriteInt32(stream, m_staticAvailability);
    m_modified = false;
}

void CDataStore::ReadState(std::istream& stream)
{
    binio::ReadInt32(stream);
    std::unique_ptr<CDDObjectSet> objects;
    // The set's class sign means a set follows; the null sign added to it means the writer had no
    // set; anything else throws before the store is touched.
    const std::int32_t signature = binio::ReadInt32(stream);
    if (signature == CDDObjectSet::ClassType) {
        objects = std::make_unique<CDDObjectSet>();
        objects->Deserialize(stream);
    } else if (signature != enumNullSign + CDDObjectSet::ClassType) {
        throw ESerializeException(kSerializeWrongSignature, "Deserialize", "Deserialize_Object");
    }
    const std::int32_t dynamicAvailability = binio::ReadInt32(stream);
    const std::int32_t staticAvailability = binio::ReadInt32(stream);

    // The objects are replaced only when a set was read; the limits are taken in either case.
    if (objects) {
        // Marked before the index is rebuilt, which drops the old marks: every copy handed out
        // before now reads again.
        MarkAllContentChanged();
        m_objects.TakeAll(std::move(*objects));
        IndexAllEntries();
        ListAllVariableEntries();
        // Every object read in is own, so no flags or kept fields remain in the table.
        m_sharedCount = 0;
        DropAllKeptFields();
        // The name index was not rebuilt, so FindObject searches the set on a miss.
        m_nameIndexComplete = false;
        m_namesAsIndexed = false;
    }
    // A limit that differs from the present one makes the matching variables unavailable.
    SetDynamicAvailability(dynamicAvailability);
    SetStaticAvailability(staticAvailability);
    m_modified = false;
}

std::unique_ptr<CDDObject> CDataStore::GetMethodObject(const CDDDefinition& definition)
{
    // Null without a model; only variables and arrays are read, any other kind answers null.
    if (!m_model)
        return nullptr;
    const auto access = static_cast<i_enumDDAccessType>(m_access);
    std::unique_ptr<CDDObject> object;
    if (definition.getKind() == ddoKVariableDef)
        object = m_model->ReadVariable(access, definition);
    else if (definition.getKind() == ddoKArrayDef)
        object = m_model->ReadArray(access, definition);
    // Only the first read of an ID is kept, so the cache holds the object as it was before the
    // method began.
    if (object && !m_methodCache.IsInSet(definition.getID()))
        m_methodCache.Add(definition.getID(), CDDObjectPtr(object->GetObjectCopy()));
    return object;
}

void CDataStore::SaveMethodValues(const CDDDefinitionSet* definitions, const CDDDefinition* skip)
{
    const std::vector<std::int32_t> ids = KeysOf(m_methodCache);
    for (const std::int32_t id : ids) {
        // A null set takes every cached ID; otherwise only the IDs in it.
        if (definitions && !definitions->IsInSet(id))
            continue;
        SaveSnapshot(id, skip);
    }
}

void CDataStore::SaveSnapshot(std::int32_t id, const CDDDefinition* skip)
{
    CDDObjectPtr* entry = m_methodCache.getItem(id);
    // The snapshot is taken out and its cache entry removed even when it is skipped or cannot be
    // shown.
    const std::unique_ptr<CDDObject> snapshot = entry ? entry->Detach() : nullptr;
    m_methodCache.Remove(id);
    if ((skip && skip->getID() == id) || !snapshot || !snapshot->getcDefinition())
        return;
    ICoreGUI* gui = m_context ? m_context->getGUI() : nullptr;
    if (!gui)
        return;
    // The GUI is shown the current stored object, not the snapshot.
    const std::unique_ptr<CDDObject> current = ReadObject(*snapshot->getcDefinition());
    if (current)
        gui->ShowObject(static_cast<i_enumDDAccessType>(m_access), current.get());
}

void CDataStore::DiscardMethodValues(const CDDDefinitionSet* definitions)
{
    // Without a context nothing is restored and the cache keeps its snapshots.
    if (!m_context)
        return;
    const std::vector<std::int32_t> ids = KeysOf(m_methodCache);
    for (const std::int32_t id : ids) {
        if (definitions && !definitions->IsInSet(id))
            continue;
        CDDObjectPtr* entry = m_methodCache.getItem(id);
        const std::unique_ptr<CDDObject> snapshot = entry ? entry->Detach() : nullptr;
        m_methodCache.Remove(id);
        if (snapshot && snapshot->getcDefinition())
            RestoreSnapshot(*snapshot);
    }
}

void CDataStore::RestoreSnapshot(CDDObject& snapshot)
{
    const CDDDefinition definition(*snapshot.getcDefinition());
    const auto access = static_cast<i_enumDDAccessType>(m_access);
    const std::unique_ptr<CDDObject> current = ReadObject(definition);
    // A variable that differs from its snapshot, or is no longer stored, is invalidated through
    // the context instead of restored.
    if (const CDDVariable* variable = snapshot.CastToVariable()) {
        const CDDVariable* now = current ? current->CastToVariable() : nullptr;
        if (!now || !Equal(*variable, *now))
            InvalidateVariable(*m_context, access, *variable);
    } else if (CDDArray* array = snapshot.CastToArray()) {
        const CDDArray* now = current ? current->CastToArray() : nullptr;
        // An array equal to its snapshot is left alone.
        if (now && Equal(*array, *now))
            return;
        {
            // The snapshot is written back under its lock, which is given back before the model is
            // told.
            const std::unique_ptr<CObjectLock> lock = LockObject(definition);
            if (lock)
                WriteObject(*lock, *array);
        }
        if (m_model)
            m_model->WriteArray(access, definition);
        // The array's ToBeWritten and availability go back to the snapshot's, mirrored as any set
        // is.
        SetVariableToBeWritten(array->getToBeWritten(), &definition);
        SetVariableAvailable(array->getAvailablePlain(), &definition);
    }
}

bool CDataStore::IsDefinitionRegistered(const CDDDefinition& definition) const
{
    return m_registered.Contains(definition.getID());
}

bool CDataStore::RegisterDefinition(const CDDDefinition& definition)
{
    // Answers true when the definition was registered already, false when this call registered it.
    if (IsDefinitionRegistered(definition))
        return true;
    m_registered.InsertOrAssign(definition.getID(), true);
    // An indexed entry takes the bit too, so IsRegistered need not ask the map.
    if (SIndexedEntry* indexed = Indexed(definition.getID()))
        indexed->registered = true;
    return false;
}

namespace {

void AddDependency(std::unique_ptr<CDDDefinitionSetSet>& map, std::int32_t key, const CDDDefinition& entry)
{
    // The map is made at the first dependency; from then on CheckRecordedReadDependencies stops
    // going by registration.
    if (!map)
        map = std::make_unique<CDDDefinitionSetSet>();
    if (!map->IsInSet(key))
        map->Add(key, CDDDefinitionSet());
    CDDDefinitionSet* set = map->getItem(key);
    // A dependency already recorded is not added twice.
    if (!set->IsInSet(entry.getID()))
        set->Add(entry);
}

} // namespace

void CDataStore::AddReadDependency(const CDDDefinition& object, const CDDDefinition& variable)
{
    // Keyed by the object: the variables its attributes read, checked when the object is read.
    AddDependency(m_readDependencies, object.getID(), variable);
}

void CDataStore::AddWriteDependency(const CDDDefinition& object, const CDDDefinition& variable)
{
    // Keyed by the variable: the objects whose attributes were calculated from it, marked when the
    // variable is written.
    AddDependency(m_writeDependencies, variable.getID(), object);
}

// Each factory makes a separate store; Initialize then ties it to the store of the other access
// type.
std::unique_ptr<IDataStore> NewOnlineDataStore()
{
    return std::make_unique<CDataStore>(i_ddmaTOnline);
}

std::unique_ptr<IDataStore> NewOfflineDataStore()
{
    return std::make_unique<CDataStore>(i_ddmaTOffline);
}
