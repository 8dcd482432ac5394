#pragma once
// CSDKDDProcessing: description processing for extension modules and
// display controls (ISDKDDProcessing, from ISDKManager::get_DDProcessing).
// A call only queues a request and answers S_OK; the hidden window's
// messages work the queue one request per message on the manager's thread,
// each request as the few processing-model calls its kind names, and
// report on the caller's status object: putResult (VT_I2, -1 success, 0
// failure), then putStatus 5.
//
// Requests never overlap one another or the observer manager's batches:
// the queue waits while the message loop is busy, while updates are
// locked, while a module holds exclusive communication, and whenever the
// SDK manager's processing lock cannot be taken (a request or batch
// further up this thread's stack). A waiting queue is picked up again by
// the 300 ms timer; every request run posts the message for the next.
//
// Edit displays, write-as-one groups and records are sessions: a Start
// opens one per container object ID (online and offline share it), later
// Starts count uses, Enter/Execute/Exit object find the item among the
// session object's items by definition ID, and each Exit ends one use.
// Menus (kinds 6 to 10) run nothing yet and answer 0.
//
// The context and the manager are back references, not counted: the
// manager owns this object and the context owns the manager.
#include "core/com/ContextInterfaces.h"
#include "core/com/ProcessingModelInterfaces.h"
#include "platform/com/RefCount.h"
#include "platform/joinery/Joinery.h"
#include "platform/loop/MessageTarget.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>

class CSDKManager;

// One queued call.
struct SDKDDRequest {
    LONG kind = 0;
    plat::CComPtr<ISDKDDObjectID> container;
    plat::CComPtr<ISDKDDObjectID> item;
    plat::CComPtr<ISDKAsyncStatus> status;
    plat::CVariant value;
};

// One started session: the object the Start returned and its uses.
struct SDKDDSession {
    plat::CComPtr<ICDDObject> object;
    LONG useCount = 0;
};

class CSDKDDProcessing final
    : public plat::CDispatchObject<CSDKDDProcessing, plat::CPlainRefCount, ISDKDDProcessing> {
public:
    static const plat::CDispatchTable& DispatchTable();

    static constexpr std::uint32_t WM_SDK_PROCESSQUEUE = 1045;
    static constexpr std::uintptr_t IDT_SDK_CYCLE = 275;
    static constexpr std::uint32_t kCyclePeriodMs = 300;
    // The status of a finished request.
    static constexpr LONG kFinished = 5;
    static constexpr LONG kOnline = 0;
    static constexpr LONG kOffline = 2;

    // The request kinds, in the order of the interface's members.
    enum ERequestKind : LONG {
        kStartEditDisplay = 1,
        kEnterEditDisplayObject,
        kExecuteEditDisplayObject,
        kExitEditDisplayObject,
        kExitEditDisplay,
        kStartMenu,
        kEnterMenuObject,
        kExecuteMenuObject,
        kExitMenuObject,
        kExitMenu,
        kStartWriteAsOne,
        kEnterWriteAsOneObject,
        kExecuteWriteAsOneObject,
        kExitWriteAsOneObject,
        kExitWriteAsOne,
        kStartRecord,
        kEnterRecordObject,
        kExecuteRecordObject,
        kExitRecordObject,
        kExitRecord,
    };

    using BusyQuery = std::function<bool()>;

    ~CSDKDDProcessing() override;

    // ---- own operations, called by the SDK manager ----
    // Once: the context. Its processing model and stores are asked of it
    // for each request, not kept: they hold counts on the context, which
    // would then keep itself alive through the manager it owns.
    void Initialize(IDDContext* context);
    void CreateTarget();
    void DestroyTarget() { m_target.reset(); }
    bool HasTarget() const { return static_cast<bool>(m_target); }
    // Keeps the manager, starts the cycle timer and reads the audit-trail
    // setting.
    void SetManager(CSDKManager* manager);
    // The manager's end: a module that still holds this object reaches
    // neither the manager nor the context; its calls answer E_FAIL and the
    // queue stands still.
    void Unbind();
    void EnableCycle(bool enable);
    void SetLockUpdate(VARIANT_BOOL locked) { m_lockUpdate = locked != VARIANT_FALSE; }
    // kOnline or kOffline.
    void SetConnectionState(LONG state) { m_connectionState = state; }
    // Whether the thread's message loop is busy; none: never busy.
    void SetMessageLoopBusyQuery(BusyQuery query) { m_messageLoopBusy = std::move(query); }
    void QueueRequest(LONG kind, ISDKDDObjectID* container, ISDKDDObjectID* item, const VARIANT* value,
                      ISDKAsyncStatus* status);
    // One request at most; always 0.
    std::intptr_t HandleQueue();

    // ---- state, for the SDK manager and tests ----
    std::size_t QueueLength() const { return m_queue.size(); }
    const std::map<LONG, SDKDDSession>& Sessions() const { return m_sessions; }
    bool IsTimerRunning() const;
    bool IsAuditTrailEnabled() const { return m_auditTrail; }
    LONG ConnectionState() const { return m_connectionState; }
    bool IsUpdateLocked() const { return m_lockUpdate; }

    // ---- ISDKDDProcessing: E_FAIL before Initialize, else queued, S_OK ----
    HRESULT Reserved7(LONG first, LONG second, LONG third) override;
    HRESULT Reserved8(LONG first, LONG second, LONG third) override;
    HRESULT StartEditDisplay(ISDKDDObjectID* container, ISDKAsyncStatus* status) override;
    HRESULT EnterEditDisplayObject(ISDKDDObjectID* container, ISDKDDObjectID* item, ISDKAsyncStatus* status) override;
    HRESULT ExecuteEditDisplayObject(ISDKDDObjectID* container, ISDKDDObjectID* item, VARIANT value,
                                     ISDKAsyncStatus* status) override;
    HRESULT ExitEditDisplayObject(ISDKDDObjectID* container, ISDKDDObjectID* item, ISDKAsyncStatus* status) override;
    HRESULT ExitEditDisplay(ISDKDDObjectID* container, ISDKAsyncStatus* status) override;
    // Also E_FAIL for a null container.
    HRESULT StartMenu(ISDKDDObjectID* container, ISDKAsyncStatus* status) override;
    HRESULT EnterMenuObject(ISDKDDObjectID* container, ISDKDDObjectID* item, ISDKAsyncStatus* status) override;
    HRESULT ExecuteMenuObject(ISDKDDObjectID* container, ISDKDDObjectID* item, VARIANT value,
                              ISDKAsyncStatus* status) override;
    HRESULT ExitMenuObject(ISDKDDObjectID* container, ISDKDDObjectID* item, ISDKAsyncStatus* status) override;
    HRESULT ExitMenu(ISDKDDObjectID* container, ISDKAsyncStatus* status) override;
    HRESULT StartWriteAsOne(ISDKDDObjectID* container, ISDKAsyncStatus* status) override;
    HRESULT EnterWriteAsOneObject(ISDKDDObjectID* container, ISDKDDObjectID* item, ISDKAsyncStatus* status) override;
    HRESULT ExecuteWriteAsOneObject(ISDKDDObjectID* container, ISDKDDObjectID* item, VARIANT value,
                                    ISDKAsyncStatus* status) override;
    HRESULT ExitWriteAsOneObject(ISDKDDObjectID* container, ISDKDDObjectID* item, ISDKAsyncStatus* status) override;
    HRESULT ExitWriteAsOne(ISDKDDObjectID* container, ISDKAsyncStatus* status) override;
    HRESULT StartRecord(ISDKDDObjectID* container, ISDKAsyncStatus* status) override;
    HRESULT EnterRecordObject(ISDKDDObjectID* container, ISDKDDObjectID* item, ISDKAsyncStatus* status) override;
    HRESULT ExecuteRecordObject(ISDKDDObjectID* container, ISDKDDObjectID* item, VARIANT value,
                                ISDKAsyncStatus* status) override;
    HRESULT ExitRecordObject(ISDKDDObjectID* container, ISDKDDObjectID* item, ISDKAsyncStatus* status) override;
    HRESULT ExitRecord(ISDKDDObjectID* container, ISDKAsyncStatus* status) override;

    // One description object of a request: its store and definition.
    struct SResolved {
        LONG access = -1;
        LONG id = -1;
        plat::CComPtr<ICDDDefinition> definition;
    };

private:
    HRESULT Queue(LONG kind, ISDKDDObjectID* container, ISDKDDObjectID* item, const VARIANT* value,
                  ISDKAsyncStatus* status);
    bool Paused() const;
    SResolved Resolve(ISDKDDObjectID* object) const;
    // The result of the request: VARIANT_TRUE or VARIANT_FALSE.
    VARIANT_BOOL Run(const SDKDDRequest& request, const SResolved& container, const SResolved& item);
    static void Report(ISDKAsyncStatus* status, VARIANT_BOOL result);
    void PostNext();

    std::deque<SDKDDRequest> m_queue;
    std::map<LONG, SDKDDSession> m_sessions;
    IDDContext* m_context = nullptr;
    bool m_lockUpdate = false;
    CSDKManager* m_manager = nullptr;
    LONG m_connectionState = kOffline;
    bool m_auditTrail = false;
    BusyQuery m_messageLoopBusy;
    std::unique_ptr<plat::CMessageTarget> m_target;
};

// A new object with its one reference.
plat::CComPtr<CSDKDDProcessing> CreateSDKDDProcessing();
