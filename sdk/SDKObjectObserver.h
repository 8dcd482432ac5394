#pragma once
// CSDKObjectObserver: watches one description object (variable, menu,
// method, array, collection or item array) in one store for the SDK's
// clients. The observer manager makes one per observed object and store
// (CreateSDKObjectObserver), initialises it and, while it has enabled
// sinks, hands it every fresh read of the object (Update). Clients never
// get values from it: they ask it for an attribute observer of one kind
// (CreateObserver, at most one per kind), which attaches itself here under
// its kind and turns each fresh object into its payload.
//
// It tells the manager when the first sink is enabled and when the last
// one is disabled, so that only watched objects are read. Update hands the
// object's copy to the enabled sinks in handle order, except that the
// status observer (kind 4) and then the availability observer (kind 14)
// come last, so they always see the other attributes of the same read
// already sent. Each sink is called under a guard: what one throws is
// swallowed and the others are still called.
//
// Sinks may attach, enable, disable or detach from inside an Update: a
// detach then only marks the record, every sink of the walk is held by an
// extra reference until it is over, and marked records go after it.
//
// Lifetime: the manager's slot holds one reference and every attribute
// observer one. When a release finds two references left and no sink
// attached, the observer detaches from the manager, which gives its
// reference back, so the last client's release ends it.
#include "core/com/ContextInterfaces.h"
#include "core/com/SDKManagerInterfaces.h"
#include "platform/com/RefCount.h"
#include "platform/joinery/Joinery.h"

#include <functional>
#include <map>

class CSDKObserver;

class CSDKObjectObserver final
    : public plat::CDispatchObject<CSDKObjectObserver, plat::CPlainRefCount, ISDKObjectObserver,
                                   ISDKObjectObserverUpdate, ISDKObserver> {
    using CObject = plat::CDispatchObject<CSDKObjectObserver, plat::CPlainRefCount, ISDKObjectObserver,
                                          ISDKObjectObserverUpdate, ISDKObserver>;

public:
    static const plat::CDispatchTable& DispatchTable();

    // Makes the attribute observer class of a kind; null for none. By
    // default the classes of the 21 kinds (CreateAttributeObserver).
    using AttributeObserverMaker = std::function<plat::CComPtr<CSDKObserver>(LONG kind)>;

    CSDKObjectObserver();
    ~CSDKObjectObserver() override;

    ULONG Release() override;

    // Whether the attribute kind may observe an object of that kind.
    static bool AllowsKind(i_enumDDObjectKind objectKind, LONG attributeKind);
    void SetAttributeObserverMaker(AttributeObserverMaker maker) { m_makeObserver = std::move(maker); }

    // Whether the manager should read the object again: no copy is cached,
    // or the store's object (`object`) has no attributes available.
    bool NeedsUpdate(plat::CComPtr<ICDDObject> object) const;

    // ---- ISDKObjectObserver ----
    HRESULT CreateObserver(LONG attributeKind, ISDKObserver** observer) override;
    HRESULT Reserved8() override { return E_NOTIMPL; }

    // ---- ISDKObjectObserverUpdate ----
    HRESULT Update(ICDDObject* object) override;
    HRESULT Initialize(ISDKDDObjectID* objectId, LONG parentHandle, ISDKObserverManagerCB* manager,
                       IDDContext* context) override;

    // ---- ISDKObserver ----
    HRESULT Attach(LONG callbackId, ISDKObserverCallback* sink, LONG* handle) override;
    HRESULT Enable(LONG handle) override;
    HRESULT Disable(LONG handle) override;
    HRESULT Detach(LONG handle) override;

    // ---- state, for the manager and tests ----
    bool IsInitialized() const { return m_initialized; }
    i_enumDDObjectKind ObjectKind() const { return m_objectKind; }
    LONG ObjectId() const { return m_objectId; }
    // The store: 0 online, 1 offline, whatever flag the identity carried.
    LONG AccessType() const { return m_accessType; }
    LONG ParentHandle() const { return m_parentHandle; }
    std::size_t SinkCount() const { return m_sinks.size(); }
    std::size_t EnabledCount() const { return m_enabledCount; }
    std::size_t KindCount() const { return m_kinds.size(); }
    bool HasCachedObject() const { return static_cast<bool>(m_cached); }
    bool IsDispatching() const { return m_dispatching; }

private:
    struct SSinkRecord {
        plat::CComPtr<ISDKObserverCallback> sink;
        LONG callbackId = 0;
        bool enabled = false;
        bool removalPending = false;
    };

    i_enumDDAccessType Access() const { return static_cast<i_enumDDAccessType>(m_accessType); }
    void LeaveManager();
    // The cached copy when it still answers, else the object read anew.
    void RenewCachedObject();
    plat::CComPtr<ICDDObject> FetchObject() const;
    void CallSinkGuarded(LONG handle, const VARIANT& object);
    void CallSink(LONG handle, const VARIANT& object);
    void RemovePendingRecords();

    std::map<LONG, plat::CComPtr<ISDKObserverCallback>> m_kinds;
    std::map<LONG, SSinkRecord> m_sinks;
    std::size_t m_enabledCount = 0;
    bool m_initialized = false;
    bool m_dispatching = false;
    bool m_removalsPending = false;
    bool m_releaseGuard = false;
    i_enumDDObjectKind m_objectKind = i_ddoKUndefined;
    LONG m_accessType = 0;
    LONG m_parentHandle = 0;
    plat::CComPtr<ISDKObserverManagerCB> m_manager;
    plat::CComPtr<ICDDObject> m_cached;
    plat::CComPtr<IDDContext> m_context;
    LONG m_objectId = 0;
    AttributeObserverMaker m_makeObserver;
};

// The observer manager's factory: a new object observer's update face and
// its own pointer.
plat::CComPtr<ISDKObjectObserverUpdate> CreateSDKObjectObserver(CSDKObjectObserver*& observer);
