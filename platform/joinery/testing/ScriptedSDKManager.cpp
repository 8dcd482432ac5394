/*
 * Named variables map to object ids. Each id and access pair gets one shared object observer, and
 * each of those keeps one shared attribute observer per kind. Attribute observers take their
 * handles from a counter the whole manager shares, replay the last delivered value to a sink when
 * it is enabled, and drop repeated values. Menu processing calls are only recorded, with the ids
 * read off their object ids and the async status they carried, so that CompleteExecute can later
 * finish the latest execute through that status.
 */
#include "platform/joinery/testing/ScriptedSDKManager.h"

#include "platform/com/SafeArray.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

namespace joinery {

namespace {

// Put as the status, after the result, in CompleteExecute.
constexpr LONG kStatusDone = 5;

bool SameValue(const VARIANT& left, const VARIANT& right);

bool SameArray(SAFEARRAY* left, SAFEARRAY* right, VARTYPE elementType)
{
    // Two null arrays count as equal; one null and one not count as different.
    if (!left || !right)
        return left == right;
    const UINT dimensions = SafeArrayGetDim(left);
    if (dimensions != SafeArrayGetDim(right))
        return false;
    // Bounds must match dimension by dimension; count then becomes the element total, for example
    // 6 for bounds [0..1] by [0..2].
    std::size_t count = 1;
    for (UINT dimension = 1; dimension <= dimensions; ++dimension) {
        LONG leftLower = 0, leftUpper = 0, rightLower = 0, rightUpper = 0;
        SafeArrayGetLBound(left, dimension, &leftLower);
        SafeArrayGetUBound(left, dimension, &leftUpper);
        SafeArrayGetLBound(right, dimension, &rightLower);
        SafeArrayGetUBound(right, dimension, &rightUpper);
        if (leftLower != rightLower || leftUpper != rightUpper)
            return false;
        count *= static_cast<std::size_t>(leftUpper - leftLower + 1);
    }
    void* leftData = nullptr;
    void* rightData = nullptr;
    if (FAILED(SafeArrayAccessData(left, &leftData)))
        return false;
    // The first array is unlocked again before giving up, so no lock is left behind.
    if (FAILED(SafeArrayAccessData(right, &rightData))) {
        SafeArrayUnaccessData(left);
        return false;
    }
    bool same = true;
    // VARIANT and BSTR elements are compared one by one, nested values recursively and texts by
    // their characters; other element types skip this loop's bodies and are compared as raw bytes
    // below.
    for (std::size_t index = 0; same && index < count; ++index) {
        if (elementType == VT_VARIANT)
            same = SameValue(static_cast<VARIANT*>(leftData)[index], static_cast<VARIANT*>(rightData)[index]);
        else if (elementType == VT_BSTR)
            same = plat::BstrView(static_cast<BSTR*>(leftData)[index])
                   == plat::BstrView(static_cast<BSTR*>(rightData)[index]);
    }
    if (same && elementType != VT_VARIANT && elementType != VT_BSTR)
        same = std::memcmp(leftData, rightData, count * SafeArrayGetElemsize(left)) == 0;
    SafeArrayUnaccessData(right);
    SafeArrayUnaccessData(left);
    return same;
}

// Whether an attribute value is the one delivered before: same type and
// same content (texts by their characters, arrays element by element).
bool SameValue(const VARIANT& left, const VARIANT& right)
{
    if (left.vt != right.vt)
        return false;
    if (left.vt & VT_ARRAY)
        return SameArray(left.parray, right.parray, left.vt & VT_TYPEMASK);
    // Values of equal type are compared through the union member of their width: one byte, two
    // bytes or four bytes, and the full eight-byte member for every other type.
    switch (left.vt) {
    case VT_EMPTY:
    case VT_NULL:
        return true;
    case VT_BSTR:
        return plat::BstrView(left.bstrVal) == plat::BstrView(right.bstrVal);
    case VT_I1:
    case VT_UI1:
        return left.bVal == right.bVal;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        return left.iVal == right.iVal;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
    case VT_R4:
        return left.lVal == right.lVal;
    default:
        return left.llVal == right.llVal;
    }
}

LONG Property(ISDKDDObjectID* object, HRESULT (ISDKDDObjectID::*get)(LONG*))
{
    // Gives -1 when the object is null, and also when the getter fails without writing its out
    // value.
    LONG value = -1;
    if (object)
        (object->*get)(&value);
    return value;
}

} // namespace

class CScriptedObjectID final
    : public plat::CDispatchObject<CScriptedObjectID, plat::CPlainRefCount, ISDKDDObjectID> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return DispatchTableOf<CScriptedObjectID, ISDKDDObjectID>();
    }
    CScriptedObjectID(LONG access, LONG id) : m_access(access), m_id(id) {}

    HRESULT put_AccessType(LONG access) override
    {
        m_access = access;
        return S_OK;
    }
    HRESULT get_AccessType(LONG* access) override { return Answer(m_access, access); }
    HRESULT put_ID(LONG id) override
    {
        m_id = id;
        return S_OK;
    }
    HRESULT get_ID(LONG* id) override { return Answer(m_id, id); }

private:
    static HRESULT Answer(LONG value, LONG* out)
    {
        if (!out)
            return E_POINTER;
        *out = value;
        return S_OK;
    }

    LONG m_access;
    LONG m_id;
};

class CScriptedAttributeObserver final
    : public plat::CDispatchObject<CScriptedAttributeObserver, plat::CPlainRefCount, ISDKObserver> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return DispatchTableOf<CScriptedAttributeObserver, ISDKObserver>();
    }
    // The handle counter is shared with every other observer the manager creates, so handles are
    // unique across all of them.
    CScriptedAttributeObserver(LONG kind, std::shared_ptr<LONG> lastHandle)
        : m_kind(kind), m_lastHandle(std::move(lastHandle))
    {
    }

    HRESULT Attach(LONG callbackId, ISDKObserverCallback* sink, LONG* handle) override
    {
        if (!sink || !handle)
            return E_POINTER;
        // A new handle is refused once the counter reaches the largest LONG, instead of wrapping
        // around.
        if (*m_lastHandle == std::numeric_limits<LONG>::max())
            return E_FAIL;
        *handle = ++*m_lastHandle;
        // A sink starts disabled and receives nothing until it is enabled.
        m_sinks[*handle] = {.callbackId = callbackId, .sink = sink, .enabled = false};
        return S_OK;
    }

    HRESULT Enable(LONG handle) override
    {
        const auto found = m_sinks.find(handle);
        // Unknown handles and sinks that are already enabled are ignored, so a second Enable
        // neither counts nor replays.
        if (found == m_sinks.end() || found->second.enabled)
            return S_OK;
        found->second.enabled = true;
        ++m_enables;
        // A newly enabled sink gets the last delivered value at once; for kObserveValue and the
        // two valid-enum kinds, an empty last value is not replayed.
        if (m_last && !(SkipsEmpty() && m_last->vt == VT_EMPTY)) {
            // Copied before Update, because the sink may detach itself and erase its map entry
            // while it is being called.
            const SSink sink = found->second;
            sink.sink->Update(sink.callbackId, *m_last);
        }
        return S_OK;
    }

    HRESULT Disable(LONG handle) override
    {
        const auto found = m_sinks.find(handle);
        if (found == m_sinks.end() || !found->second.enabled)
            return S_OK;
        found->second.enabled = false;
        ++m_disables;
        // When the last enabled sink goes, the remembered value is dropped, so a later Enable
        // replays nothing and the next Deliver goes through even if it repeats that value.
        if (EnabledSinks() == 0)
            m_last.reset();
        return S_OK;
    }

    HRESULT Detach(LONG handle) override
    {
        // Disabled first, so detaching an enabled sink counts as a disable and can clear the
        // remembered value.
        Disable(handle);
        m_sinks.erase(handle);
        return S_OK;
    }

    void Deliver(const VARIANT& value)
    {
        // With no sink enabled, the value is not even remembered; a value equal to the last one is
        // not delivered again.
        if (EnabledSinks() == 0 || (m_last && SameValue(*m_last, value)))
            return;
        // Remembered before the sinks are called, so a sink that delivers the same value again
        // from inside Update is ignored.
        m_last = plat::CVariant(value);
        // Looping over a snapshot of the handles keeps the loop valid while entries change;
        // handles attached during the loop are not called this round.
        std::vector<LONG> handles;
        for (const auto& [handle, sink] : m_sinks)
            handles.push_back(handle);
        // A sink may detach itself or others while it is called.
        for (const LONG handle : handles) {
            const auto found = m_sinks.find(handle);
            if (found == m_sinks.end() || !found->second.enabled)
                continue;
            const SSink sink = found->second;
            sink.sink->Update(sink.callbackId, value);
        }
    }

    std::size_t AttachedSinks() const { return m_sinks.size(); }
    std::size_t Enables() const { return m_enables; }
    std::size_t Disables() const { return m_disables; }
    std::size_t EnabledSinks() const
    {
        return static_cast<std::size_t>(
            std::count_if(m_sinks.begin(), m_sinks.end(), [](const auto& entry) { return entry.second.enabled; }));
    }

private:
    struct SSink {
        LONG callbackId = 0;
        plat::CComPtr<ISDKObserverCallback> sink;
        bool enabled = false;
    };

    bool SkipsEmpty() const
    {
        return m_kind == kObserveValue || m_kind == kObserveValidEnums || m_kind == kObserveValidEnums2;
    }

    LONG m_kind;
    std::shared_ptr<LONG> m_lastHandle;
    std::map<LONG, SSink> m_sinks;
    std::optional<plat::CVariant> m_last;
    std::size_t m_enables = 0;
    std::size_t m_disables = 0;
};

class CScriptedObjectObserver final
    : public plat::CDispatchObject<CScriptedObjectObserver, plat::CPlainRefCount, ISDKObjectObserver> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return DispatchTableOf<CScriptedObjectObserver, ISDKObjectObserver>();
    }
    CScriptedObjectObserver(std::shared_ptr<LONG> lastHandle, bool menuObject)
        : m_lastHandle(std::move(lastHandle)), m_menuObject(menuObject)
    {
    }

    HRESULT CreateObserver(LONG kind, ISDKObserver** observer) override
    {
        if (!observer)
            return E_POINTER;
        *observer = nullptr;
        if (!AcceptsKind(kind))
            return E_FAIL;
        // One attribute observer per kind, created on the first request, so every request for a
        // kind returns the same object with the same sinks.
        plat::CComPtr<CScriptedAttributeObserver>& shared = m_observers[kind];
        if (!shared)
            shared = plat::CreateComObject<CScriptedAttributeObserver>(kind, m_lastHandle);
        // CopyTo hands out an added reference; the map keeps its own.
        return shared.CopyTo(observer);
    }
    HRESULT Reserved8() override { return E_NOTIMPL; }

    CScriptedAttributeObserver* Find(LONG kind) const
    {
        const auto found = m_observers.find(kind);
        // The pointer is not counted; it stays valid while this object observer keeps its map
        // entry.
        return found == m_observers.end() ? nullptr : found->second.Get();
    }

private:
    // The kinds that suit a variable, or a menu object.
    bool AcceptsKind(LONG kind) const
    {
        // A menu object accepts only the two menu item kinds; a variable accepts the value kind,
        // two ranges of kinds, and the default and initial value kinds.
        if (m_menuObject)
            return kind == kObserveMenuItems || kind == kObserveMenuItemsExt;
        return kind == kObserveValue || (kind >= kObserveUnit && kind <= kObserveLabelRefString)
               || (kind >= kObserveType && kind <= kObserveUnitXLang) || kind == kObserveDefaultValue
               || kind == kObserveInitialValue;
    }

    std::shared_ptr<LONG> m_lastHandle;
    bool m_menuObject;
    std::map<LONG, plat::CComPtr<CScriptedAttributeObserver>> m_observers;
};

CScriptedSDKManager::CScriptedSDKManager() = default;

CScriptedSDKManager::~CScriptedSDKManager() = default;

plat::CComPtr<ISDKDDObjectID> CScriptedSDKManager::MakeObjectID(LONG access, LONG id)
{
    return plat::CreateComObject<CScriptedObjectID>(access, id).As<ISDKDDObjectID>();
}

HRESULT CScriptedSDKManager::GetObjectID(LONG offline, BSTR name, ISDKDDObjectID** objectId)
{
    if (!objectId)
        return E_POINTER;
    *objectId = nullptr;
    const auto found = m_variables.find(plat::BstrView(name));
    // An unknown name is not an error: the call succeeds and hands back a null object id.
    if (found == m_variables.end())
        return S_OK;
    // Any nonzero offline flag selects offline access.
    return MakeObjectID(offline ? kOfflineAccess : kOnlineAccess, found->second).CopyTo(objectId);
}

HRESULT CScriptedSDKManager::GetObjectObserver(ISDKDDObjectID* objectId, ISDKObjectObserver** observer)
{
    if (!objectId || !observer)
        return E_POINTER;
    // The access type read back is reduced to two values: zero means online, and anything else,
    // including -1 from a failed read, means offline.
    const CObserverKey key(Property(objectId, &ISDKDDObjectID::get_ID),
                           Property(objectId, &ISDKDDObjectID::get_AccessType) ? kOfflineAccess : kOnlineAccess);
    plat::CComPtr<CScriptedObjectObserver>& shared = m_objectObservers[key];
    // One shared object observer per id and access; whether it serves a menu object is fixed when
    // it is first created.
    if (!shared)
        shared = plat::CreateComObject<CScriptedObjectObserver>(m_lastHandle, m_menuObjects.contains(key.first));
    return shared.CopyTo(observer);
}

CScriptedAttributeObserver* CScriptedSDKManager::FindAttributeObserver(std::u16string_view variable, LONG access,
                                                                       LONG kind) const
{
    // Resolves the name to an id, the id and access to the object observer, then the kind to its
    // attribute observer; null if any step finds nothing, for example a kind never requested.
    const auto variableFound = m_variables.find(variable);
    if (variableFound == m_variables.end())
        return nullptr;
    const auto observer = m_objectObservers.find(CObserverKey(variableFound->second, access));
    return observer == m_objectObservers.end() ? nullptr : observer->second->Find(kind);
}

void CScriptedSDKManager::Deliver(std::u16string_view variable, LONG access, LONG kind, const VARIANT& value)
{
    // The temporary reference keeps the observer alive for the whole delivery, whatever the sinks
    // release while they are called.
    if (CScriptedAttributeObserver* observer = FindAttributeObserver(variable, access, kind))
        plat::CComPtr<CScriptedAttributeObserver>(observer)->Deliver(value);
}

std::size_t CScriptedSDKManager::CountAt(std::u16string_view variable, LONG access, LONG kind,
                                         std::size_t (CScriptedAttributeObserver::*count)() const) const
{
    const CScriptedAttributeObserver* observer = FindAttributeObserver(variable, access, kind);
    // Counts through the given member; a variable, access or kind that was never observed counts
    // 0.
    return observer ? (observer->*count)() : 0;
}

std::size_t CScriptedSDKManager::AttachedSinks(std::u16string_view variable, LONG access, LONG kind) const
{
    return CountAt(variable, access, kind, &CScriptedAttributeObserver::AttachedSinks);
}

std::size_t CScriptedSDKManager::EnabledSinks(std::u16string_view variable, LONG access, LONG kind) const
{
    return CountAt(variable, access, kind, &CScriptedAttributeObserver::EnabledSinks);
}

std::size_t CScriptedSDKManager::Enables(std::u16string_view variable, LONG access, LONG kind) const
{
    return CountAt(variable, access, kind, &CScriptedAttributeObserver::Enables);
}

std::size_t CScriptedSDKManager::Disables(std::u16string_view variable, LONG access, LONG kind) const
{
    return CountAt(variable, access, kind, &CScriptedAttributeObserver::Disables);
}

std::vector<std::string> CScriptedSDKManager::CallNames() const
{
    std::vector<std::string> names;
    for (const SProcessingCall& call : m_calls)
        names.push_back(call.member);
    return names;
}

bool CScriptedSDKManager::CompleteExecute(bool success)
{
    // The search runs from the end, so the most recent ExecuteMenuObject is the one completed;
    // false when none was recorded.
    const auto last = std::find_if(m_calls.rbegin(), m_calls.rend(),
                                   [](const SProcessingCall& call) { return call.member == "ExecuteMenuObject"; });
    if (last == m_calls.rend())
        return false;
    // Without a status object nothing is put, but the call still returns true.
    if (const plat::CComPtr<ISDKAsyncStatus> status = last->status) {
        // The result goes first, -1 on success and 0 otherwise, so a status watcher reacting to
        // the final status can already read it.
        status->putResult(plat::CVariant(static_cast<SHORT>(success ? -1 : 0)));
        status->putStatus(kStatusDone);
    }
    return true;
}

HRESULT CScriptedSDKManager::PrivateDialogEnabled(VARIANT_BOOL* enabled)
{
    if (!enabled)
        return E_POINTER;
    *enabled = m_privateDialogEnabled ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

void CScriptedSDKManager::Record(std::string member, ISDKDDObjectID* container, ISDKDDObjectID* item,
                                 const VARIANT* value, ISDKAsyncStatus* status)
{
    // A null container or item records -1 for its access and id; the value is copied, and an empty
    // variant stands in for calls that carry none.
    SProcessingCall call{.member = std::move(member),
                         .menuAccess = Property(container, &ISDKDDObjectID::get_AccessType),
                         .menuId = Property(container, &ISDKDDObjectID::get_ID),
                         .itemAccess = Property(item, &ISDKDDObjectID::get_AccessType),
                         .itemId = Property(item, &ISDKDDObjectID::get_ID),
                         .value = value ? plat::CVariant(*value) : plat::CVariant(),
                         .status = status};
    m_calls.push_back(std::move(call));
}

HRESULT CScriptedSDKManager::EnterMenuObject(ISDKDDObjectID* container, ISDKDDObjectID* item, ISDKAsyncStatus* status)
{
    // Enter and exit only record the call and return S_OK; only ExecuteMenuObject is completed
    // later, by CompleteExecute.
    Record("EnterMenuObject", container, item, nullptr, status);
    return S_OK;
}

HRESULT CScriptedSDKManager::ExecuteMenuObject(ISDKDDObjectID* container, ISDKDDObjectID* item, VARIANT value,
                                               ISDKAsyncStatus* status)
{
    Record("ExecuteMenuObject", container, item, &value, status);
    return S_OK;
}

HRESULT CScriptedSDKManager::ExitMenuObject(ISDKDDObjectID* container, ISDKDDObjectID* item, ISDKAsyncStatus* status)
{
    Record("ExitMenuObject", container, item, nullptr, status);
    return S_OK;
}

} // namespace joinery
