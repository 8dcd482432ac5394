#pragma once
// CKVXObserverManager: keeps the SDK's object observers supplied with
// current description objects. The SDK manager makes one at activation and
// initialises it with the context and itself; the manager then is a direct
// GUI sink of the core (IDDGUI, AdviseDirect), so every object the core
// shows reaches its observer at once and the connection changes, GUI
// locks, update locks and the disconnection reach the SDK manager through
// it. Object observers attach, enable, disable and detach themselves per
// definition and access type through ISDKObserverManagerCB.
//
// Its hidden window is a message target: the wake message and every timer
// tick run OnTimer on the owning thread. Observers may call back from
// inside a hand-over (re-entry on the same thread): the processing lock
// then fails, and a detached slot is only marked obsolete and released at
// the end of the batch (RemoveObsoleteObservers), never while an update
// runs.
//
// Exclusive communication (KVXObserverManagerExclusive.cpp): modules'
// requests wait in a queue and are granted one at a time, at the end of a
// batch or at once when nothing stands in the way; while a module holds
// exclusive communication no slot is served. After its release the next
// request waits until the observers completed the cycles that the SDK
// manager's wait-cycle setting asks for, so that exclusive phases cannot
// starve the observers. A request is never granted while the host uploads
// or downloads ("__KVX__ONLINEACTIONSTATE" other than 1).
//
// The context and the owning SDK manager are back references, not counted:
// the SDK manager owns this object and the context owns the SDK manager.
#include "core/com/ContextInterfaces.h"
#include "core/com/GUIInterfaces.h"
#include "core/com/ProcessingModelInterfaces.h"
#include "platform/com/RefCount.h"
#include "platform/joinery/Joinery.h"
#include "platform/joinery/SecondDispatch.h"
#include "platform/loop/MessageTarget.h"
#include "sdk/MessageLoopGuard.h"
#include "sdk/ObserverQueue.h"
#include "sdk/ProcessingLock.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

class CSDKManager;

// A module's request for exclusive communication: the host comm server
// behind its transparent server and the status object its reports go to
// (may be null). Copies share the references.
struct ExclusiveRequest {
    plat::CComPtr<ISDKCommServer> server;
    plat::CComPtr<ISDKAsyncStatus> status;
};

class CKVXObserverManager final
    : public plat::CDispatchObject<CKVXObserverManager, plat::CPlainRefCount, ISDKObserverManagerCB>,
      public joinery::CSecondDispatch<CKVXObserverManager, IDDGUI> {
    using CObject = plat::CDispatchObject<CKVXObserverManager, plat::CPlainRefCount, ISDKObserverManagerCB>;

public:
    static const plat::CDispatchTable& DispatchTable();

    static constexpr std::uint32_t WM_SDK_OBSERVERUPDATE = 1046;
    static constexpr std::uintptr_t IDT_SDK_OBSERVERCYCLE = 275;
    static constexpr std::uint32_t kCyclePeriodMs = 100;
    // A batch serves slots until this much time has passed.
    static constexpr std::uint32_t kBatchBudgetMs = 32;
    // The status a queued exclusive request is told, and reads until its
    // turn; a request whose status reads otherwise is dropped then.
    static constexpr LONG kExclusiveQueued = 2;
    // The status of a grant the host comm server failed.
    static constexpr LONG kExclusiveFailed = -1;

    // While the thread's message loop is busy (CMessageLoopGuard) no device
    // read starts and only offline slots are served.
    using BusyQuery = CMessageLoopGuard::BusyQuery;
    // Whether the observer holds no usable copy of the object. None: the
    // observer's own NeedsUpdate.
    using NeedsUpdateQuery = std::function<bool(CSDKObjectObserver& observer, ICDDObject* object)>;

    // Makes a new object observer's update face and its direct pointer
    // (the pointer may be null); a null face when none could be made.
    // None: CreateSDKObjectObserver.
    using ObserverFactory = std::function<plat::CComPtr<ISDKObjectObserverUpdate>(CSDKObjectObserver*& observer)>;

    CKVXObserverManager() = default;
    ~CKVXObserverManager() override;

    HRESULT QueryInterface(REFIID iid, void** object) override { return CObject::QueryInterface(iid, object); }
    ULONG AddRef() override { return CObject::AddRef(); }
    ULONG Release() override { return CObject::Release(); }

    // ---- own operations, called by the SDK manager ----
    // The hidden window on the calling thread; it goes before the object.
    void CreateTarget();
    void DestroyTarget() { m_target.reset(); }
    // The end of the work: the timer stops, the sink is unadvised and the
    // context, its stores and the owner are let go; later batches do
    // nothing. The observers stay until the object goes.
    void Unbind();
    bool HasTarget() const { return static_cast<bool>(m_target); }
    HRESULT Initialize(IDDContext* context, CSDKManager* owner);
    HRESULT GetObjectObserver(ISDKDDObjectID* objectId, ISDKObjectObserver** observer);
    void SetObserverFactory(ObserverFactory factory) { m_observerFactory = std::move(factory); }
    // A test's answer in place of the message-loop object's.
    void SetMessageLoopBusyQuery(BusyQuery query) { m_messageLoop.SetBusyQuery(std::move(query)); }
    const CMessageLoopGuard& MessageLoop() const { return m_messageLoop; }
    void SetNeedsUpdateQuery(NeedsUpdateQuery query) { m_needsUpdate = std::move(query); }
    // One batch; 1 without a context, else 0.
    std::intptr_t OnTimer();
    // Posts the wake message while the hidden window exists.
    void WakeCycle();
    void RemoveObsoleteObservers();
    // The online variables that can be read are marked unavailable, so the
    // next batches read them from the device again.
    void InvalidateAllVariables();

    // ---- exclusive communication (KVXObserverManagerExclusive.cpp) ----
    // Queues the request (the module hears status 2) and tries to grant the
    // oldest; false only when the host comm server fails that grant.
    bool RequestExclusive(ISDKCommServer* server, ISDKAsyncStatus* status);
    // Grants the oldest waiting request when the lock can be taken, nobody
    // holds exclusive communication, no cycles are still owed and no upload
    // or download runs; false only when the host comm server fails it.
    bool SendExclusiveRequest();
    // Ends the exclusive phase of the owner: false for another server or
    // when the host comm server fails the release. A full observer cycle
    // then starts, and the wait-cycle setting's count of cycles is owed
    // before the next grant.
    bool ReleaseExclusive(ISDKCommServer* server);
    // The owner's grant was refused: it is dropped without a release call,
    // the owed cycles untouched.
    void AbandonExclusive(ISDKCommServer* server);
    bool IsExclusive() const { return static_cast<bool>(m_exclusiveOwner); }
    ISDKCommServer* ExclusiveOwner() const { return m_exclusiveOwner.Get(); }
    std::size_t ExclusiveQueueLength() const { return m_exclusiveQueue.size(); }
    LONG ExclusiveObserversUpdate() const { return m_iExclusiveObserversUpdate; }
    // The SDK manager's setting, which Initialize copies.
    void SetWaitCycleSetting(std::int32_t cycles) { m_waitCycleSetting = cycles; }

    // ---- ISDKObserverManagerCB ----
    HRESULT Attach(LONG handle, i_enumDDAccessType access) override;
    HRESULT Enable(LONG handle, i_enumDDAccessType access) override;
    HRESULT Disable(LONG handle, i_enumDDAccessType access) override;
    HRESULT Detach(LONG handle, i_enumDDAccessType access) override;

    // ---- IDDGUI ----
    HRESULT Initialize(IDDContext* context) override;
    HRESULT QueryDisconnect(VARIANT_BOOL* result) override;
    HRESULT Disconnect(VARIANT_BOOL* result) override;
    HRESULT ShowObject(i_enumDDAccessType access, ICDDObject* object) override;
    HRESULT StartMenu(i_enumDDAccessType access, ICDDMenu* menu) override;
    HRESULT StartEditDisplay(i_enumDDAccessType access, ICDDEditDisplay* edit) override;
    HRESULT LockGUI() override;
    HRESULT UnlockGUI() override;
    HRESULT ShowUserMessage(i_enumDDMessageIcons icon, BSTR title, BSTR prompt, ICDDVariable* inputVariable,
                            BSTR helpString, LONG delayTime, i_enumDDBuiltinResponses* result) override;
    HRESULT CommunicationSignal(i_enumCommunicationSignal signalType, ICDDTransactionDef* transaction) override;
    HRESULT NotifyConnectionStatusChange(VARIANT_BOOL deviceOnline) override;
    HRESULT put_LanguageIdentifier(BSTR value) override;
    HRESULT StopEditItem(ICDDDefinition* contextDefinition, LONG item, ICDDDefinition* itemDefinition) override;
    HRESULT put_LockUpdate(VARIANT_BOOL value) override;
    HRESULT get_LockUpdate(VARIANT_BOOL* result) override;
    HRESULT RefreshView(VARIANT_BOOL* result) override;
    HRESULT StartRecord(i_enumDDAccessType access, ICDDRecord* record) override;
    HRESULT StartWriteAsOne(i_enumDDAccessType access, ICDDWriteAsOne* writeAsOne) override;
    HRESULT UpdateMenu(i_enumDDAccessType access, ICDDMenu* menu) override;
    HRESULT UpdateEditDisplay(i_enumDDAccessType access, ICDDEditDisplay* edit) override;
    HRESULT OnLockDataSet(BSTR userName) override;
    HRESULT OnUnlockDataSet(BSTR userName) override;

    // ---- state, for the SDK manager and tests ----
    bool IsOffline() const { return m_offline; }
    bool IsReadSlotFree() const { return m_readSlotFree; }
    LONG PendingReadId() const { return m_pendingReadId; }
    bool IsCleanupPending() const { return m_cleanupPending; }
    bool IsUpdateLocked() const { return m_updateLocked; }
    bool IsTimerRunning() const;
    LONG AdviseId() const { return m_adviseId; }
    ObserverQueue& Queue() { return m_queue; }
    // Starts an asynchronous read as the batch does: the slot is taken.
    void TakeReadSlot(LONG definitionId);

private:
    void* FindInterface(REFIID iid) override;
    std::intptr_t HandleMessage(std::uint32_t message);
    void StartTimer();
    // One batch under the processing lock; false without a processing model.
    bool ServeBatch();
    void RunBatch(IDDProcessingModel& model);
    // The cycle marker at the front goes to the back.
    void CompleteCycle();
    void CountCompletedCycle();
    // A reserved variable of the store as a number; none when it is missing
    // or cannot be read. An unavailable variable is read from the store's
    // source first when `readUnavailable` is set.
    std::optional<LONG> ReservedNumber(IDDProcessingModel& model, std::int32_t access, std::u16string_view name,
                                       bool readUnavailable);
    bool UploadOrDownloadRunning();
    static bool StillQueued(const ExclusiveRequest& request);
    bool GrantExclusive(const ExclusiveRequest& request);
    bool IsMessageLoopBusy() const;
    // The entry of the slot to serve next, now at the front; null for none.
    ObserverEntry* ChooseSlot();
    // The device's online state lets online work go on.
    bool DeviceReady(IDDProcessingModel& model, std::int32_t access);
    // True when an asynchronous read was started.
    bool ServeSlot(IDDProcessingModel& model, std::int32_t id, std::int32_t access);
    bool IsDue(const SObserverSlot& slot, std::int32_t access, ICDDDefinition& definition);
    // The slot as it stands now: an observer may have erased its entry.
    SObserverSlot* LiveSlot(std::int32_t id, std::int32_t access);
    bool ServeVariable(IDDProcessingModel& model, std::int32_t id, std::int32_t access, ICDDDefinition& definition,
                       bool due);
    bool FetchUnavailable(IDDProcessingModel& model, std::int32_t id, std::int32_t access,
                          ICDDDefinition& definition, bool valid);
    bool ServeArray(IDDProcessingModel& model, std::int32_t id, std::int32_t access, ICDDDefinition& definition);
    void ServeOtherKind(IDDProcessingModel& model, std::int32_t id, std::int32_t access, ICDDDefinition& definition,
                        i_enumDDObjectKind kind, bool due);
    template <typename O>
    void FetchAndHand(IDDProcessingModel& model,
                      HRESULT (IDDProcessingModel::*getter)(i_enumDDAccessType, ICDDDefinition*, O**),
                      std::int32_t id, std::int32_t access, ICDDDefinition& definition);
    void StopTimer();
    CProcessingLock& Lock() { return m_ownLock ? *m_ownLock : *m_lock; }
    // Hands the object to the slot's update face; whatever the face throws
    // is swallowed, as if the call had returned.
    void HandOver(SObserverSlot& slot, ICDDObject* object);
    // Ends the pending read when the shown variable settles it.
    void JudgePendingRead(ICDDObject* object);
    static bool SettlesRead(ICDDVariable& variable);
    static bool IsLocalClass(ICDDVariable& variable);
    // An ended read transaction whose reply refers to the pending read's
    // variable.
    bool RepliesPendingRead(ICDDTransactionDef& transaction) const;
    bool ReferencesPendingRead(ICDDDataItemList& reply, LONG index) const;
    using VariableVisit = std::function<void(IDDProcessingModel& model, std::int32_t id, std::int32_t access,
                                             ICDDDefinition& definition)>;
    // Online, with a model, a message loop that is not busy and the
    // processing lock: every enabled observed variable, online slots first,
    // each access type in ascending ID order.
    void ForEachObservedVariable(const VariableVisit& visit);
    void ReleaseSlot(std::int32_t id, SObserverSlot& slot);
    // Makes a new observer into the slot and initialises it; null when none
    // was made.
    plat::CComPtr<ISDKObjectObserverUpdate> MakeObserver(SObserverSlot& slot);

    IDDContext* m_context = nullptr;
    std::array<plat::CComPtr<IDDStatus>, 2> m_status;
    CSDKManager* m_owner = nullptr;
    plat::CComPtr<IDDGUIManage> m_guiManager;
    LONG m_adviseId = -1;
    ObserverQueue m_queue;
    bool m_offline = true;
    bool m_readSlotFree = true;
    LONG m_pendingReadId = -1;
    bool m_cleanupPending = false;
    bool m_updateLocked = false;
    int m_updatesRunning = 0;
    std::deque<ExclusiveRequest> m_exclusiveQueue;
    LONG m_iExclusiveObserversUpdate = 0;
    plat::CComPtr<ISDKCommServer> m_exclusiveOwner;
    std::int32_t m_waitCycleSetting = 1;
    // Without an owner (tests) the manager keeps a lock of its own.
    std::unique_ptr<CProcessingLock> m_ownLock = std::make_unique<CProcessingLock>();
    CProcessingLock* m_lock = nullptr;
    ObserverFactory m_observerFactory;
    CMessageLoopGuard m_messageLoop;
    NeedsUpdateQuery m_needsUpdate;
    std::unique_ptr<plat::CMessageTarget> m_target;
};
