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
// Menus (kinds 6 to 10, SDKDDProcessingMenus.cpp) are sessions too; their
// Execute writes a value into a variable item or runs a method item, with
// audit-trail events through the DTM while "AuditTrailEnabled" is set.
// Without a menu session an Execute writes the variable or runs the method
// directly, and a write into "__KVX__INVOKEFUNCTIONID" starts the DTM's
// asynchronous upload or download, which reports to the caller itself.
//
// The context and the manager are back references, not counted: the
// manager owns this object and the context owns the manager.
#include "core/com/ContextInterfaces.h"
#include "core/com/HostInterfaces.h"
#include "core/com/ProcessingModelInterfaces.h"
#include "platform/com/RefCount.h"
#include "platform/joinery/Joinery.h"
#include "platform/loop/MessageTarget.h"
#include "sdk/MessageLoopGuard.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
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
    // The status of a method run without a menu that did not succeed, and
    // of an invoke no DTM could take.
    static constexpr LONG kFailed = -1;
    // The DTM's asynchronous functions a write into the invoke variable starts.
    static constexpr SHORT kUploadFunctionId = 31425;
    static constexpr SHORT kDownloadFunctionId = 31426;
    static constexpr char16_t kInvokeVariableName[] = u"__KVX__INVOKEFUNCTIONID";
    static constexpr char16_t kMenuNotValidText[] = u"SDKManager: Menu is currently not valid";
    static constexpr char16_t kStartMenuFailedText[] = u"SDKManager: StartMenu call failed";
    static constexpr LONG kOnline = 0;
    static constexpr LONG kOffline = 2;
    // The access type of the online store.
    static constexpr LONG kOnlineAccess = 0;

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

    using BusyQuery = CMessageLoopGuard::BusyQuery;

    // A processing-model call's Boolean; False for a call that fails with
    // an error HRESULT, whose out value was never set.
    static VARIANT_BOOL Answer(HRESULT call, VARIANT_BOOL result)
    {
        return SUCCEEDED(call) && result != VARIANT_FALSE ? VARIANT_TRUE : VARIANT_FALSE;
    }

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
    // What SetManager reads from the setting "AuditTrailEnabled", for tests
    // whose manager has no device key.
    void SetAuditTrailEnabled(bool enabled) { m_auditTrail = enabled; }
    // A test's answer in place of the message-loop object's.
    void SetMessageLoopBusyQuery(BusyQuery query) { m_messageLoop.SetBusyQuery(std::move(query)); }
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
    const CMessageLoopGuard& MessageLoop() const { return m_messageLoop; }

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
    // What a run request tells its caller: putResult (VT_I2), putText when
    // there is a text, putStatus; then the message for the next request.
    struct SOutcome {
        SHORT result = 0;
        std::u16string_view text;
        LONG status = kFinished;
        // The invoke of a host function leaves the report to the host and the
        // next request to the timer.
        bool reported = true;
        bool postsNext = true;
    };
    static SOutcome Answered(VARIANT_BOOL result) { return Reported(result, kFinished); }
    static SOutcome Reported(SHORT result, LONG status)
    {
        SOutcome outcome;
        outcome.result = result;
        outcome.status = status;
        return outcome;
    }
    // Result 0 with the failure's text.
    static SOutcome Failed(std::u16string_view text)
    {
        SOutcome outcome;
        outcome.text = text;
        return outcome;
    }
    // Nothing reported; the next request posted or left to the timer.
    static SOutcome LeftToTheHost(bool postsNext)
    {
        SOutcome outcome;
        outcome.reported = false;
        outcome.postsNext = postsNext;
        return outcome;
    }

    // An item of a menu session.
    struct SMenuItem {
        plat::CComPtr<ICDDMenu> menu;
        LONG index = -1;
        plat::CComPtr<ICDDDefinition> definition;
        plat::CComPtr<ICDDObject> object;
    };

    HRESULT Queue(LONG kind, ISDKDDObjectID* container, ISDKDDObjectID* item, const VARIANT* value,
                  ISDKAsyncStatus* status);
    bool Paused() const;
    SResolved Resolve(ISDKDDObjectID* object) const;
    SOutcome Run(const SDKDDRequest& request, const SResolved& container, const SResolved& item);
    VARIANT_BOOL RunSessionFamily(IDDProcessingModel& model, LONG kind, const SResolved& container,
                                  const SResolved& item);
    // A new entry with one use, or one more use of the entry (its object kept).
    void OpenSession(LONG id, plat::CComPtr<ICDDObject> object);
    // One use less; the entry goes at 0.
    void CloseSessionUse(LONG id);
    static void Report(ISDKAsyncStatus* status, const SOutcome& outcome);
    void PostNext();

    // ---- menus (SDKDDProcessingMenus.cpp) ----
    SOutcome RunMenu(IDDProcessingModel& model, const SDKDDRequest& request, const SResolved& container,
                     const SResolved& item);
    SOutcome RunStartMenu(IDDProcessingModel& model, const SResolved& container);
    SOutcome RunEnterMenuObject(IDDProcessingModel& model, const SResolved& container, const SResolved& item);
    SOutcome RunExecuteMenuObject(IDDProcessingModel& model, const SDKDDRequest& request, const SResolved& container,
                                  const SResolved& item);
    SOutcome RunExitMenuObject(IDDProcessingModel& model, const SResolved& container, const SResolved& item);
    SOutcome RunExitMenu(IDDProcessingModel& model, const SResolved& container);
    // The session's menu restarted in place: its uses stay, the item
    // entered again wherever the new menu has it. Without a new menu the
    // session ends.
    bool RestartMenu(IDDProcessingModel& model, const SResolved& container, const SResolved& item);
    // The item of the session of `containerId` whose definition has
    // `itemId`; nothing without the session or the item.
    std::optional<SMenuItem> FindMenuItem(LONG containerId, LONG itemId) const;
    VARIANT_BOOL WriteMenuVariable(IDDProcessingModel& model, const SDKDDRequest& request,
                                   const SResolved& container, const SResolved& item, const SMenuItem& found);
    VARIANT_BOOL RunMenuMethod(IDDProcessingModel& model, const SResolved& container, const SMenuItem& found);
    SOutcome RunWithoutSession(IDDProcessingModel& model, const SDKDDRequest& request, const SResolved& item);
    SOutcome WriteVariable(IDDProcessingModel& model, const SDKDDRequest& request, const SResolved& item,
                           ICDDVariable& variable);
    SOutcome RunInvokeFunction(SHORT functionId, ISDKAsyncStatus* status);
    plat::CComPtr<IDDStatus> Store(LONG access) const;
    // The variable's value in the online store; null when it has none.
    plat::CComPtr<ICDDCommonVariant> OnlineValue(ICDDDefinition& definition) const;
    // The DTM's audit-trail face, asked only while the audit trail is on.
    plat::CComPtr<IDtmSDKAuditTrailEvents> AuditTrail() const;
    // The write's event under the variable's name, read before the write.
    void AuditVariableWrite(std::u16string_view name, const VARIANT& oldValue, const VARIANT& newValue, bool written);
    // Runs the method between the started and finished events of one
    // transaction; the finished event only when it succeeded.
    VARIANT_BOOL AuditMethodRun(ICDDDefinition& definition, std::u16string_view description,
                                const std::function<VARIANT_BOOL()>& run);

    std::deque<SDKDDRequest> m_queue;
    std::map<LONG, SDKDDSession> m_sessions;
    IDDContext* m_context = nullptr;
    bool m_lockUpdate = false;
    CSDKManager* m_manager = nullptr;
    LONG m_connectionState = kOffline;
    bool m_auditTrail = false;
    CMessageLoopGuard m_messageLoop;
    std::unique_ptr<plat::CMessageTarget> m_target;
};

// A new object with its one reference.
plat::CComPtr<CSDKDDProcessing> CreateSDKDDProcessing();
