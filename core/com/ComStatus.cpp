/*
 * Implements the status service on the data store of one access mode, which Bind fixes once. Most
 * members check their out slot first (E_POINTER), then run inside dtm::Guarded. There they unwrap
 * the wrapper arguments and answer E_FAIL if no store is bound or an argument does not unwrap.
 * Results the store hands back go to AnswerNewObject with the bound registry. The eight flag
 * members are generated in pairs by DTM_STATUS_FLAG on top of SetFlag and GetFlag, and the IsDirty
 * pair never touches the store.
 */
#include "core/com/ComStatus.h"

#include "core/automation/AutomationConversions.h"
#include "core/automation/Wrappers.h"
#include "core/com/AnswerNewObject.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/processing/ObjectLock.h"

ComStatus::ComStatus() = default;

ComStatus::~ComStatus() = default;

// TakeBinding runs only once a store and a registry exist, so a Bind that fails for either leaves
// the binding untaken and can be retried. A null core counts as a missing store.
HRESULT ComStatus::Bind(ILibraryContext* core, i_enumDDAccessType mode, CObjectRegistry* registry,
                        IDDContext* context)
{
    IDataStore* store = core ? core->getDataStore(mode) : nullptr;
    if (!store || !registry || !TakeBinding(context))
        return E_FAIL;
    m_store = store;
    m_registry = registry;
    return S_OK;
}

// The out slot is checked before anything runs; `read` is called only while a store is bound and
// gets it by reference.
template <typename Read>
HRESULT ComStatus::AnswerStoreCopy(ICDDDefinition** result, Read&& read)
{
    if (!result)
        return E_POINTER;
    return dtm::Guarded([&] {
        if (!m_store)
            return E_FAIL;
        return AnswerNewObject(result, read(*m_store), m_registry);
    });
}

HRESULT ComStatus::get_Definition(BSTR ident, ICDDDefinition** result)
{
    return AnswerStoreCopy(result, [&](IDataStore& store) { return store.GetDefinition(BSTRToText(ident)); });
}

HRESULT ComStatus::get_DefinitionById(LONG ident, ICDDDefinition** result)
{
    return AnswerStoreCopy(result, [&](IDataStore& store) { return store.GetDefinitionById(ident); });
}

HRESULT ComStatus::get_DefinitionSet(i_enumDDObjectKind kind, ICDDDefinitionSet** result)
{
    if (!result)
        return E_POINTER;
    return dtm::Guarded([&] {
        if (!m_store)
            return E_FAIL;
        return AnswerNewObject(result, m_store->GetDefinitionSet(kind), m_registry);
    });
}

HRESULT ComStatus::ReadObject(ICDDDefinition* definition, ICDDObject** result)
{
    if (!result)
        return E_POINTER;
    return dtm::Guarded([&] {
        const CDDDefinition* read = Unwrap(definition);
        if (!m_store || !read)
            return E_FAIL;
        return AnswerNewObject(result, m_store->ReadObject(*read), m_registry);
    });
}

// Clears `states` and appends one entry for each definition of the set for which the store answers
// a read state; definitions without one are skipped, so the vector can be shorter than the set. An
// E_FAIL from a missing store or set leaves the vector as the caller passed it.
HRESULT ComStatus::ReadStatesOf(ICDDDefinitionSet* set, std::vector<SDefinitionReadState>* states)
{
    if (!set || !states)
        return E_POINTER;
    return dtm::Guarded([&] {
        const CDDDefinitionSet* definitions = Unwrap(set);
        if (!m_store || !definitions)
            return E_FAIL;
        states->clear();
        for (auto entry = definitions->getcBegin(); entry != definitions->getcEnd(); ++entry) {
            const CDDDefinition& definition = entry->second;
            if (const std::optional<SStoredReadState> state = m_store->ReadState(definition))
                states->push_back({.id = definition.getID(),
                                   .available = state->available,
                                   .lastSetTime = static_cast<std::int32_t>(state->lastSetTime)});
        }
        return S_OK;
    });
}

// The definition comes from the object itself, so no separate definition argument is needed.
// `*done` is written only on S_OK.
HRESULT ComStatus::WriteObject(ICDDObject* object, VARIANT_BOOL* done)
{
    if (!done)
        return E_POINTER;
    return dtm::Guarded([&] {
        CDDObject* written = Unwrap(object);
        const CDDDefinition* definition = written ? written->getcDefinition() : nullptr;
        if (!m_store || !definition)
            return E_FAIL;
        // The lock lives until the end of this lambda, so WriteObject runs while it is held. A
        // null lock means the object is locked elsewhere, which answers false with S_OK rather
        // than an error.
        const std::unique_ptr<CObjectLock> lock = m_store->LockObject(*definition);
        if (!lock) {
            *done = VARIANT_FALSE;
            return S_OK;
        }
        m_store->WriteObject(*lock, *written);
        *done = VARIANT_TRUE;
        return S_OK;
    });
}

// A null definition is passed on to the store as null. A non-null one that does not unwrap is
// E_FAIL and never reaches the store. No out slot is involved.
template <typename Set>
HRESULT ComStatus::SetFlag(ICDDDefinition* definition, Set&& set)
{
    return dtm::Guarded([&] {
        const CDDDefinition* flagged = definition ? Unwrap(definition) : nullptr;
        if (!m_store || (definition && !flagged))
            return E_FAIL;
        set(*m_store, flagged);
        return S_OK;
    });
}

// Unlike SetFlag, this needs a definition that unwraps; otherwise E_FAIL and `*result` keeps its
// value.
template <typename Get>
HRESULT ComStatus::GetFlag(ICDDDefinition* definition, VARIANT_BOOL* result, Get&& get)
{
    if (!result)
        return E_POINTER;
    return dtm::Guarded([&] {
        const CDDDefinition* flagged = Unwrap(definition);
        if (!m_store || !flagged)
            return E_FAIL;
        *result = dtm::ToVariantBool(get(*m_store, *flagged));
        return S_OK;
    });
}

// `value != 0` makes any non-zero VARIANT_BOOL true, so 1 sets a flag just as -1 does.
#define DTM_STATUS_FLAG(Flag)                                                                             \
    HRESULT ComStatus::Set##Flag(ICDDDefinition* definition, VARIANT_BOOL value)                          \
    {                                                                                                     \
        return SetFlag(definition, [value](IDataStore& store, const CDDDefinition* flagged) {             \
            store.Set##Flag(value != 0, flagged);                                                         \
        });                                                                                               \
    }                                                                                                     \
    HRESULT ComStatus::Get##Flag(ICDDDefinition* definition, VARIANT_BOOL* result)                        \
    {                                                                                                     \
        return GetFlag(definition, result,                                                                \
                       [](IDataStore& store, const CDDDefinition& flagged) { return store.Get##Flag(flagged); }); \
    }

DTM_STATUS_FLAG(VariableAvailable)
DTM_STATUS_FLAG(AttributesAvailable)
DTM_STATUS_FLAG(VariableIsChecked)
DTM_STATUS_FLAG(VariableToBeWritten)

#undef DTM_STATUS_FLAG

HRESULT ComStatus::get_IsDirty(VARIANT_BOOL* result)
{
    // Answers false without consulting the store.
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    return S_OK;
}

HRESULT ComStatus::put_IsDirty(VARIANT_BOOL)
{
    return S_OK;
}
