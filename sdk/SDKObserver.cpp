/*
 * Implements the shared work of the attribute observers: issuing handles, keeping the sink table,
 * counting enables toward the parent, pushing to late sinks, and walking the sinks. A fresh object
 * arrives through Update, which checks its kind and lets the kind's hooks build and judge the
 * payload, then hands news to Dispatch. Dispatch stores the payload before walking the sinks, so
 * re-entrant calls see it. The walk copies each record, so its sink outlives a detach, and finds
 * its place again by handle after every call. Records marked for removal are erased only when the
 * walk ends.
 */
#include "sdk/SDKObserver.h"

#include "sdk/ScopeExit.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Shared by every attribute observer of the module; 0 is never a handle.
LONG s_lastAttributeObserverHandle = 0;

// Wraps around like the 32-bit counter it is, without signed overflow.
LONG NextAttributeObserverHandle()
{
    // Going through ULONG makes LONG_MAX + 1 become LONG_MIN without signed overflow; after -1
    // comes 0, which Attach refuses.
    s_lastAttributeObserverHandle =
        static_cast<LONG>(static_cast<ULONG>(s_lastAttributeObserverHandle) + 1U);
    return s_lastAttributeObserverHandle;
}

template <typename Real>
bool RealsEqual(Real left, Real right)
{
    // A NaN on either side counts as equal, so a value changing to or from NaN is not news by
    // VariantsEqual.
    return std::isnan(left) || std::isnan(right) || left == right;
}

bool BstrsEqual(BSTR left, BSTR right)
{
    // SysStringByteLen gives 0 for a null BSTR, so a null and an empty string compare equal;
    // memcmp is skipped for zero bytes, where a pointer may be null.
    const UINT bytes = SysStringByteLen(left);
    return bytes == SysStringByteLen(right) && (bytes == 0 || std::memcmp(left, right, bytes) == 0);
}

} // namespace

bool VariantsEqual(const VARIANT& left, const VARIANT& right)
{
    if (left.vt != right.vt)
        return false;
    switch (left.vt) {
    case VT_EMPTY:
    case VT_NULL:
        return true;
    // VT_BOOL shares the 16 bits of iVal.
    case VT_BOOL:
    case VT_I2:
        return left.iVal == right.iVal;
    case VT_UI1:
        return left.bVal == right.bVal;
    case VT_I4:
    case VT_ERROR:
        return left.lVal == right.lVal;
    case VT_DISPATCH:
    case VT_UNKNOWN:
        return left.punkVal == right.punkVal;
    case VT_R4:
        return RealsEqual(left.fltVal, right.fltVal);
    case VT_R8:
        return RealsEqual(left.dblVal, right.dblVal);
    case VT_BSTR:
        return BstrsEqual(left.bstrVal, right.bstrVal);
    default:
        return false;
    }
}

void SetLastAttributeObserverHandle(LONG handle)
{
    s_lastAttributeObserverHandle = handle;
}

const plat::CDispatchTable& CSDKObserver::DispatchTable()
{
    return joinery::DispatchTableOf<CSDKObserver, ISDKObserver>();
}

CSDKObserver::~CSDKObserver()
{
    m_sinks.clear();
    m_parent.Reset();
}

ULONG CSDKObserver::Release()
{
    // The parent's kind table, the parent's sink record and the last client.
    constexpr LONG kLastClientCount = 3;
    // The guard stops the Release made inside the parent's Detach, when it drops its sink record,
    // from disconnecting a second time. A handle of -1 marks an observer that is already
    // disconnected.
    if (RefCount() == kLastClientCount && m_parent && m_parentHandle >= 0 && !m_releaseGuard)
        DisconnectFromParent();
    return CObject::Release();
}

void CSDKObserver::DisconnectFromParent()
{
    m_releaseGuard = true;
    m_parent->Detach(m_parentHandle);
    // Moved to a local, so the parent is let go only at the end of the function, after the handle
    // and guard are reset.
    const plat::CComPtr<ISDKObserver> parent = std::move(m_parent);
    m_parentHandle = -1;
    m_releaseGuard = false;
}

// ---- ISDKObserver ----

HRESULT CSDKObserver::Attach(LONG callbackId, ISDKObserverCallback* sink, LONG* handle)
{
    if (!sink || !handle)
        return E_POINTER;
    const LONG issued = NextAttributeObserverHandle();
    // This happens only when the counter wraps to 0; the next call issues 1 again.
    if (issued == 0)
        return E_FAIL;
    m_sinks[issued] = SSinkRecord{.callbackId = callbackId, .sink = sink};
    *handle = issued;
    ++m_attachedCount;
    return S_OK;
}

HRESULT CSDKObserver::Enable(LONG handle)
{
    const auto found = m_sinks.find(handle);
    if (found == m_sinks.end() || found->second.enabled)
        return S_OK;
    found->second.enabled = true;
    // Read before the parent hears of it: a first sink gets the payload the
    // parent's immediate push dispatches, and must not get it twice.
    const bool pushStored = m_sent;
    // Only the step from 0 to 1 tells the parent, which may push a fresh object at once through
    // Update.
    if (m_enabledCount++ == 0 && m_parent)
        m_parent->Enable(m_parentHandle);
    if (!pushStored)
        return S_OK;
    plat::CVariant form;
    if (!PushForm(form))
        return S_OK;
    // Looked up again because the parent's call may have disabled or detached this sink. The
    // record is copied, so its sink stays referenced while it runs.
    const auto record = m_sinks.find(handle);
    if (record != m_sinks.end() && record->second.enabled) {
        const SSinkRecord called = record->second;
        called.sink->Update(called.callbackId, form);
    }
    return S_OK;
}

HRESULT CSDKObserver::Disable(LONG handle)
{
    const auto found = m_sinks.find(handle);
    if (found == m_sinks.end() || !found->second.enabled)
        return S_OK;
    found->second.enabled = false;
    // Clearing m_sent makes the first payload after re-enabling news even if it equals the stored
    // one. It also makes a later Enable skip pushing the stale payload.
    if (--m_enabledCount == 0) {
        m_sent = false;
        if (m_parent)
            m_parent->Disable(m_parentHandle);
    }
    return S_OK;
}

HRESULT CSDKObserver::Detach(LONG handle)
{
    if (m_sinks.find(handle) == m_sinks.end())
        return S_OK;
    // Disable keeps the enabled count and the parent in step before the record goes.
    Disable(handle);
    // Disable may have called out: look the record up anew.
    const auto found = m_sinks.find(handle);
    if (found == m_sinks.end())
        return S_OK;
    found->second.enabled = false;
    if (!m_dispatching) {
        // The sink is released at the end of the scope, after the record is erased and the count
        // lowered, so a call back from its end finds a consistent table.
        const plat::CComPtr<ISDKObserverCallback> sink = std::move(found->second.sink);
        m_sinks.erase(found);
        --m_attachedCount;
    } else {
        // Erasing during a walk would lose the walk's place, so RemovePendingRecords erases the
        // record when the walk ends.
        found->second.removalPending = true;
        m_removalsPending = true;
    }
    return S_OK;
}

// ---- ISDKAttributeObserver ----

HRESULT CSDKObserver::ConnectParent(LONG attributeKind, ISDKObserver* parent)
{
    if (!parent)
        return E_FAIL;
    m_parent = parent;
    parent->Attach(attributeKind, static_cast<ISDKObserverCallback*>(this), &m_parentHandle);
    return S_OK;
}

// ---- ISDKObserverCallback ----

HRESULT CSDKObserver::Update(LONG /*callbackId*/, VARIANT object)
{
    plat::CComPtr<ICDDObject> copy;
    // Only an interface pointer that answers for ICDDObject is accepted; anything else gives
    // E_FAIL.
    if ((object.vt == VT_DISPATCH || object.vt == VT_UNKNOWN) && object.punkVal)
        object.punkVal->QueryInterface(ICDDObject::kIid, copy.OutVoid());
    if (!copy)
        return E_FAIL;
    plat::CComPtr<ICDDDefinition> definition;
    i_enumDDObjectKind kind = i_ddoKUndefined;
    if (FAILED(copy->get_Definition(definition.Out())) || !definition || FAILED(definition->get_Kind(&kind))
        || !Serves(kind))
        return E_FAIL;
    plat::CVariant payload;
    // When the kind declines the payload or it is no news, the update ends with S_OK, and the base
    // leaves m_stored and m_sent unchanged.
    if (!BuildPayload(*copy, payload) || !IsNews(payload))
        return S_OK;
    Dispatch(payload);
    return S_OK;
}

bool CSDKObserver::IsNews(const VARIANT& payload)
{
    return !m_sent || !VariantsEqual(payload, m_stored);
}

bool CSDKObserver::PushForm(plat::CVariant& form) const
{
    form = m_stored;
    return true;
}

bool CSDKObserver::PushStoredIfAny(plat::CVariant& form) const
{
    // An empty stored value is not pushed.
    if (m_stored.vt == VT_EMPTY)
        return false;
    return CSDKObserver::PushForm(form);
}

void CSDKObserver::Dispatch(const VARIANT& payload)
{
    m_stored.Clear();
    // Stored before the walk, so a sink that enables another one from inside its Update pushes
    // this payload. A failed copy stores the copy's HRESULT as an error value instead.
    const HRESULT copied = VariantCopy(&m_stored, &payload);
    if (FAILED(copied))
        m_stored = plat::CVariant::Error(copied);
    m_sent = true;
    m_dispatching = true;
    // Runs also when a hook or a sink throws, so the flag never stays set and marked records still
    // go.
    const CScopeExit endOfWalk([this] {
        m_dispatching = false;
        RemovePendingRecords();
    });
    CallEnabledSinks(payload);
}

void CSDKObserver::CallEnabledSinks(const VARIANT& payload)
{
    auto next = m_sinks.begin();
    while (next != m_sinks.end()) {
        const LONG handle = next->first;
        // The copy holds its own reference to the sink, which keeps it alive even if it detaches
        // itself during the call.
        const SSinkRecord called = next->second;
        if (called.enabled)
            called.sink->Update(called.callbackId, payload);
        // The sink may have attached or detached meanwhile.
        const auto again = m_sinks.find(handle);
        // If the record is gone, the walk's place is lost and it stops. Otherwise it goes on after
        // this handle, so sinks attached with higher handles during the walk are called too if
        // enabled.
        if (again == m_sinks.end())
            return;
        next = std::next(again);
    }
}

void CSDKObserver::RemovePendingRecords()
{
    if (!m_removalsPending)
        return;
    m_removalsPending = false;
    // Released once the table is consistent again: a sink's end may call in.
    std::vector<plat::CComPtr<ISDKObserverCallback>> removed;
    for (auto record = m_sinks.begin(); record != m_sinks.end();) {
        if (record->second.removalPending) {
            removed.push_back(std::move(record->second.sink));
            record = m_sinks.erase(record);
            --m_attachedCount;
        } else {
            ++record;
        }
    }
}
