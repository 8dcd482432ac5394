/*
 * Lets many attribute observers watch one DD object. CreateObserver makes at most one attribute
 * observer for each attribute kind that the object's kind allows. Those observers attach sinks
 * here, under handles taken from a counter shared by every object observer of the module.
 * Initialize resolves the object's definition and registers with the observer manager, which later
 * pushes the object through Update; Update hands a copy of it to each enabled sink. The first
 * enabled sink enables the observer at the manager, and the last one disabled disables it and
 * drops the cached copy. A Detach made during Update only marks its record, and the record is
 * erased once the walk ends.
 */
#include "sdk/SDKObjectObserver.h"

#include "core/com/ProcessingModelInterfaces.h"
#include "platform/joinery/SDKObserverAttribute.h"
#include "sdk/SDKDDObjectID.h"
#include "sdk/SDKObserver.h"
#include "sdk/attributes/AttributeObserverFactory.h"
#include "sdk/ScopeExit.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace {

// Shared by every object observer of the module; the first handle is 1.
LONG s_lastObjectObserverHandle = 0;

LONG NextObjectObserverHandle()
{
    // The increment runs in unsigned arithmetic, so passing LONG's maximum wraps to its minimum
    // instead of overflowing a signed value.
    s_lastObjectObserverHandle = static_cast<LONG>(static_cast<ULONG>(s_lastObjectObserverHandle) + 1U);
    return s_lastObjectObserverHandle;
}

bool Among(LONG kind, std::initializer_list<LONG> kinds)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

} // namespace

const plat::CDispatchTable& CSDKObjectObserver::DispatchTable()
{
    return joinery::DispatchTableOf<CSDKObjectObserver, ISDKObjectObserver>();
}

// CreateObserver fails with E_FAIL whenever m_makeObserver is empty.
CSDKObjectObserver::CSDKObjectObserver() : m_makeObserver(CreateAttributeObserver) {}

CSDKObjectObserver::~CSDKObjectObserver()
{
    while (!m_kinds.empty())
        m_kinds.erase(m_kinds.begin());
    m_context.Reset();
    m_cached.Reset();
    m_manager.Reset();
    m_sinks.clear();
}

// A kind not listed for the object kind is refused, and so is every object kind outside these six.
// For example, kObserveArray is allowed for an array definition but not for a variable definition.
bool CSDKObjectObserver::AllowsKind(i_enumDDObjectKind objectKind, LONG attributeKind)
{
    using namespace joinery;
    switch (objectKind) {
    case i_ddoKVariableDef:
        return Among(attributeKind, {kObserveValue, kObserveUnit, kObserveStatus, kObserveValidity, kObserveHandling,
                                     kObserveRanges, kObserveValidEnums, kObserveValidEnums2, kObserveFormatString,
                                     kObserveLabelRefString, kObserveType, kObserveAvailable, kObserveUnitXLang,
                                     kObserveDefaultValue, kObserveInitialValue});
    case i_ddoKMenuDef:
        return Among(attributeKind, {kObserveMenuItems, kObserveValidity, kObserveMenuItemsExt});
    case i_ddoKMethodDef:
        return Among(attributeKind, {kObserveStatus, kObserveValidity, kObserveHandling, kObserveLabelRefString});
    case i_ddoKArrayDef:
        return Among(attributeKind, {kObserveStatus, kObserveValidity, kObserveArray});
    case i_ddoKCollectionDef:
        return Among(attributeKind, {kObserveCollectionType, kObserveCollectionItemsExt});
    case i_ddoKItemArrayDef:
        return Among(attributeKind, {kObserveStatus, kObserveValidity, kObserveItemArray});
    default:
        return false;
    }
}

// An update is needed when nothing is cached, when no object is given, or when the object reports
// its attributes as unavailable. A failing get_AttributesAvailable leaves available false and so
// also asks for one.
bool CSDKObjectObserver::NeedsUpdate(plat::CComPtr<ICDDObject> object) const
{
    if (!m_cached || !object)
        return true;
    VARIANT_BOOL available = VARIANT_FALSE;
    object->get_AttributesAvailable(&available);
    return available == VARIANT_FALSE;
}

ULONG CSDKObjectObserver::Release()
{
    // The manager's slot and the last client.
    constexpr LONG kLastClientCount = 2;
    // When only the manager's reference and the releasing client's remain, with no sinks left and
    // the observer still attached, it detaches from the manager before the count drops.
    if (RefCount() == kLastClientCount && m_sinks.empty() && m_manager && m_parentHandle != 0 && !m_releaseGuard)
        LeaveManager();
    return CObject::Release();
}

void CSDKObjectObserver::LeaveManager()
{
    // m_releaseGuard keeps a Release made during the manager's Detach from starting a second
    // detach.
    m_releaseGuard = true;
    m_manager->Detach(m_parentHandle, Access());
    m_manager.Reset();
    m_releaseGuard = false;
}

// ---- ISDKObjectObserver ----

HRESULT CSDKObjectObserver::CreateObserver(LONG attributeKind, ISDKObserver** observer)
{
    if (!observer)
        return E_POINTER;
    // An existing observer of the kind is handed out again, so each kind has at most one attribute
    // observer.
    const auto known = m_kinds.find(attributeKind);
    if (known != m_kinds.end())
        return known->second->QueryInterface(ISDKObserver::kIid, reinterpret_cast<void**>(observer));
    *observer = nullptr;
    if (!AllowsKind(m_objectKind, attributeKind) || !m_makeObserver)
        return E_FAIL;
    const plat::CComPtr<CSDKObserver> made = m_makeObserver(attributeKind);
    if (!made)
        return E_FAIL;
    // The kind table keeps a reference of its own, and CopyTo adds the caller's.
    m_kinds[attributeKind] = static_cast<ISDKObserverCallback*>(made.Get());
    made->ConnectParent(attributeKind, static_cast<ISDKObserver*>(this));
    return made.CopyTo(observer);
}

// ---- ISDKObjectObserverUpdate ----

HRESULT CSDKObjectObserver::Initialize(ISDKDDObjectID* objectId, LONG parentHandle, ISDKObserverManagerCB* manager,
                                       IDDContext* context)
{
    // A second Initialize, or one without a manager, is ignored and still returns S_OK.
    if (m_initialized || !manager)
        return S_OK;
    m_context = context;
    m_initialized = true;
    if (objectId) {
        LONG accessType = 0;
        objectId->get_ID(&m_objectId);
        objectId->get_AccessType(&accessType);
        // The store the observer manager serves the identity from.
        m_accessType = StoreAccess(accessType);
    }
    plat::CComPtr<IDDStatus> store;
    if (m_context)
        m_context->get_Status(Access(), store.Out());
    plat::CComPtr<ICDDDefinition> definition;
    if (store)
        store->get_DefinitionById(m_objectId, definition.Out());
    // Without a definition the object kind stays undefined: no attribute
    // observer can be made, but the manager still hears of the observer.
    if (definition) {
        definition->get_Kind(&m_objectKind);
        // The definition's ID replaces the one read from objectId.
        definition->get_ID(&m_objectId);
    }
    m_parentHandle = parentHandle;
    m_manager = manager;
    // Registration with the manager comes last, once the kind, identity and handle are set.
    m_manager->Attach(m_parentHandle, Access());
    return S_OK;
}

HRESULT CSDKObjectObserver::Update(ICDDObject* object)
{
    if (!object)
        return S_OK;
    // The previous copy is dropped before the new one is taken, so a failing GetCopy leaves the
    // cache empty.
    m_cached.Reset();
    object->GetCopy(m_cached.Out());
    plat::CVariant copy(static_cast<IDispatch*>(m_cached.Get()));

    // References to every sink are held for the whole walk, so a sink detached by a callback stays
    // alive until Update returns.
    std::vector<plat::CComPtr<ISDKObserverCallback>> held;
    for (const auto& [handle, record] : m_sinks)
        held.push_back(record.sink);
    // While m_dispatching is set, Detach only marks records. The scope exit clears the flag and
    // erases the marked records however the walk ends.
    m_dispatching = true;
    const CScopeExit endOfWalk([this] {
        m_dispatching = false;
        RemovePendingRecords();
    });

    LONG statusHandle = 0;
    LONG availabilityHandle = 0;
    for (auto next = m_sinks.begin(); next != m_sinks.end();) {
        const LONG handle = next->first;
        const LONG callbackId = next->second.callbackId;
        // Only the last status sink and the last availability sink met are held back and called
        // after all the others. With status sinks 3 and 7 and value sink 5, the walk calls 5 and
        // then 7.
        if (callbackId == joinery::kObserveAvailable)
            availabilityHandle = handle;
        else if (callbackId == joinery::kObserveStatus)
            statusHandle = handle;
        else
            CallSinkGuarded(handle, copy);
        // The position is found again by handle after each call, since a callback may attach or
        // erase sinks. If this handle is gone, the walk resumes at the next larger handle.
        const auto again = m_sinks.find(handle);
        next = again == m_sinks.end() ? m_sinks.upper_bound(handle) : std::next(again);
    }
    // A handle left at 0 finds no record, so a kind with no sink calls nothing.
    CallSinkGuarded(statusHandle, copy);
    CallSinkGuarded(availabilityHandle, copy);
    return S_OK;
}

void CSDKObjectObserver::CallSinkGuarded(LONG handle, const VARIANT& object)
{
    try {
        CallSink(handle, object);
    } catch (...) {
        // A failing attribute observer must not keep the others from the read.
    }
}

void CSDKObjectObserver::CallSink(LONG handle, const VARIANT& object)
{
    const auto found = m_sinks.find(handle);
    if (found == m_sinks.end() || !found->second.enabled)
        return;
    // The record is copied so its sink reference lasts through the call even if the callback
    // detaches it.
    const SSinkRecord called = found->second;
    called.sink->Update(called.callbackId, object);
}

// ---- ISDKObserver ----

HRESULT CSDKObjectObserver::Attach(LONG callbackId, ISDKObserverCallback* sink, LONG* handle)
{
    if (!handle)
        return E_POINTER;
    if (!sink)
        return E_FAIL;
    *handle = NextObjectObserverHandle();
    // A sink starts disabled, and Update skips it until Enable.
    m_sinks[*handle] = SSinkRecord{.sink = sink, .callbackId = callbackId};
    return S_OK;
}

HRESULT CSDKObjectObserver::Enable(LONG handle)
{
    const auto found = m_sinks.find(handle);
    if (found == m_sinks.end() || found->second.enabled)
        return S_OK;
    found->second.enabled = true;
    // Only the first enabled sink enables the observer at the manager, and it gets no value at
    // once. Each later sink is given the cached object immediately, after the copy is refreshed if
    // needed.
    if (m_enabledCount++ == 0) {
        if (m_manager)
            m_manager->Enable(m_parentHandle, Access());
        return S_OK;
    }
    if (m_cached)
        RenewCachedObject();
    if (m_cached)
        CallSink(handle, plat::CVariant(static_cast<IDispatch*>(m_cached.Get())));
    return S_OK;
}

void CSDKObjectObserver::RenewCachedObject()
{
    bool answers = false;
    try {
        plat::CComPtr<ICDDDefinition> definition;
        answers = SUCCEEDED(m_cached->get_Definition(definition.Out()));
    } catch (...) {
        answers = false;
    }
    // A cached copy that fails or throws on get_Definition is replaced by a fresh object from the
    // processing model, which may be null.
    if (!answers)
        m_cached = FetchObject();
}

plat::CComPtr<ICDDObject> CSDKObjectObserver::FetchObject() const
{
    plat::CComPtr<IDDProcessingModel> model;
    plat::CComPtr<IDDStatus> store;
    if (!m_context)
        return nullptr;
    m_context->get_ProcessingModel(model.Out());
    m_context->get_Status(Access(), store.Out());
    plat::CComPtr<ICDDDefinition> definition;
    if (store)
        store->get_DefinitionById(m_objectId, definition.Out());
    if (!model || !definition)
        return nullptr;
    // Only variables and methods can be fetched. Other kinds give null, so their later sinks get
    // no immediate value.
    if (m_objectKind == i_ddoKVariableDef) {
        plat::CComPtr<ICDDVariable> variable;
        model->get_Variable(Access(), definition.Get(), variable.Out());
        return variable.As<ICDDObject>();
    }
    if (m_objectKind == i_ddoKMethodDef) {
        plat::CComPtr<ICDDMethod> method;
        model->get_Method(Access(), definition.Get(), method.Out());
        return method.As<ICDDObject>();
    }
    return nullptr;
}

HRESULT CSDKObjectObserver::Disable(LONG handle)
{
    const auto found = m_sinks.find(handle);
    if (found == m_sinks.end() || !found->second.enabled)
        return S_OK;
    found->second.enabled = false;
    // The last sink disabled drops the cached copy and disables the observer at the manager.
    if (--m_enabledCount == 0) {
        m_cached.Reset();
        if (m_manager)
            m_manager->Disable(m_parentHandle, Access());
    }
    return S_OK;
}

HRESULT CSDKObjectObserver::Detach(LONG handle)
{
    if (m_sinks.find(handle) == m_sinks.end())
        return S_OK;
    // Disable may call into the manager, so the record is looked up again after each step.
    Disable(handle);
    const auto found = m_sinks.find(handle);
    if (found == m_sinks.end())
        return S_OK;
    // The sink's callback id selects the kind's attribute observer, which leaves the table
    // whenever any sink with that id detaches.
    const auto kind = m_kinds.find(found->second.callbackId);
    if (kind != m_kinds.end()) {
        // Released after the table has let go: the observer may end here.
        const plat::CComPtr<ISDKObserverCallback> observer = std::move(kind->second);
        m_kinds.erase(kind);
    }
    const auto record = m_sinks.find(handle);
    if (record == m_sinks.end())
        return S_OK;
    // Outside Update the record is erased now. During Update it is only marked, which keeps the
    // walk's position valid, and RemovePendingRecords erases it afterwards.
    if (!m_dispatching) {
        const plat::CComPtr<ISDKObserverCallback> sink = std::move(record->second.sink);
        m_sinks.erase(record);
    } else {
        record->second.removalPending = true;
        m_removalsPending = true;
    }
    return S_OK;
}

void CSDKObjectObserver::RemovePendingRecords()
{
    if (!m_removalsPending)
        return;
    m_removalsPending = false;
    // The removed sinks are released only when this vector goes away after the map walk, so their
    // releases never meet a map that is half updated.
    std::vector<plat::CComPtr<ISDKObserverCallback>> removed;
    for (auto record = m_sinks.begin(); record != m_sinks.end();) {
        if (record->second.removalPending) {
            removed.push_back(std::move(record->second.sink));
            record = m_sinks.erase(record);
        } else {
            ++record;
        }
    }
}

// Returns the update interface, and through observer the raw object without a reference of its
// own. That pointer stays valid only while a reference such as the returned one lives.
plat::CComPtr<ISDKObjectObserverUpdate> CreateSDKObjectObserver(CSDKObjectObserver*& observer)
{
    const plat::CComPtr<CSDKObjectObserver> made = plat::CreateComObject<CSDKObjectObserver>();
    observer = made.Get();
    return made.As<ISDKObjectObserverUpdate>();
}
