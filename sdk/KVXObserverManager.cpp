/*
 * Delivers device data objects to per-definition observers in timed batches, and serves as the GUI
 * callback that the data context reports to. Each queue entry is keyed by definition ID and has
 * one slot per access type, 0 and 1, holding the observer's update interface. Timer ticks and
 * posted wake-ups reach OnTimer, which serves slots from the queue front under the processing lock
 * until a marker reaches the front, the time budget ends or an asynchronous read starts. Only one
 * such read is outstanding at a time: m_readSlotFree and m_pendingReadId track it, and ShowObject,
 * CommunicationSignal and going offline release it. CreateTarget must precede Initialize, since
 * timer and wake-up calls do nothing without the message target.
 */
#include "sdk/KVXObserverManager.h"

#include "core/com/InformationInterfaces.h"
#include "core/com/ProcessingModelInterfaces.h"
#include "platform/base/Clock.h"
#include "platform/com/VariantBool.h"
#include "sdk/SDKDDObjectID.h"
#include "sdk/SDKManager.h"
#include "sdk/SDKObjectObserver.h"

#include <string_view>
#include <vector>

namespace {

// This text goes to the owner with each connection state change.
constexpr std::u16string_view kEmptyText = u"<empty>";
constexpr LONG kConnectedState = 0;
constexpr LONG kOfflineState = 2;
constexpr std::u16string_view kOnlineStateVariable = u"__KVX__DTMOnlineState";
// DeviceReady accepts only these two values of the online-state variable; any other value halts
// the batch.
constexpr LONG kNotConnected = 1;
constexpr LONG kConnected = 100;
// These enumerator values are named by role and compared with incoming signals, command operations
// and data item kinds.
constexpr auto kSignalStopped = static_cast<i_enumCommunicationSignal>(3);
constexpr auto kSignalFinished = static_cast<i_enumCommunicationSignal>(4);
constexpr auto kReadOperation = static_cast<i_enumDDCommandOperationType>(2);
constexpr auto kReferenceItem = static_cast<i_enumDDDataItemType>(1);

// Only access types 0 and 1 have a slot and a status store; callbacks given any other access
// return S_FALSE.
bool ValidAccess(i_enumDDAccessType access)
{
    return access == 0 || access == 1;
}

} // namespace

const plat::CDispatchTable& CKVXObserverManager::DispatchTable()
{
    return joinery::DispatchTableOf<CKVXObserverManager, ISDKObserverManagerCB>();
}

CKVXObserverManager::~CKVXObserverManager()
{
    // The message target's callback captures this, so it is dropped before any other member is
    // destroyed.
    m_target.reset();
}

void* CKVXObserverManager::FindInterface(REFIID iid)
{
    // IDDGUI is answered here; every other interface is left to CObject.
    if (iid == IDDGUI::kIid)
        return static_cast<IDDGUI*>(this);
    return CObject::FindInterface(iid);
}

// ---- own operations ----

void CKVXObserverManager::CreateTarget()
{
    // All timer and wake-up traffic goes through this target. Before it exists, StartTimer,
    // StopTimer and WakeCycle do nothing and IsTimerRunning is false.
    m_target = std::make_unique<plat::CMessageTarget>(
        [this](std::uint32_t message, std::uintptr_t, std::intptr_t) { return HandleMessage(message); });
}

std::intptr_t CKVXObserverManager::HandleMessage(std::uint32_t message)
{
    // Posted wake-ups and timer ticks both run one OnTimer pass; any other message returns 0.
    if (message == WM_SDK_OBSERVERUPDATE || message == plat::CMessageTarget::kTimerMessage)
        return OnTimer();
    return 0;
}

void CKVXObserverManager::WakeCycle()
{
    // The wake-up is posted rather than handled at once, so callbacks arriving during a batch ask
    // for another pass without entering OnTimer themselves.
    if (m_target)
        m_target->Post(WM_SDK_OBSERVERUPDATE, 0, 0);
}

void CKVXObserverManager::StartTimer()
{
    if (m_target)
        m_target->SetTimer(IDT_SDK_OBSERVERCYCLE, kCyclePeriodMs);
}

void CKVXObserverManager::StopTimer()
{
    if (m_target)
        m_target->KillTimer(IDT_SDK_OBSERVERCYCLE);
}

bool CKVXObserverManager::IsTimerRunning() const
{
    return m_target && m_target->HasTimer(IDT_SDK_OBSERVERCYCLE);
}

HRESULT CKVXObserverManager::Initialize(IDDContext* context, CSDKManager* owner)
{
    // Nothing is bound for a null context. With an owner, the owner's processing lock replaces the
    // manager's own lock.
    if (!context)
        return S_FALSE;
    m_context = context;
    m_owner = owner;
    if (owner) {
        m_lock = &owner->ProcessingLock();
        m_ownLock.reset();
    }
    // Without a communication object the device counts as offline.
    plat::CComPtr<IDDCommunication> communication;
    VARIANT_BOOL online = VARIANT_FALSE;
    if (SUCCEEDED(context->get_Communication(communication.Out())) && communication)
        communication->IsOnline(&online);
    m_offline = online == VARIANT_FALSE;

    // Context and owner stay bound even if a step below fails with S_FALSE; in that case no advise
    // is made and the timer never starts.
    plat::CComPtr<IDDGUI> gui;
    if (FAILED(context->get_DDDTMGUI(gui.Out())) || !gui)
        return S_FALSE;
    plat::CComPtr<IDDGUIManage> manage;
    if (FAILED(gui.QueryInterface(manage)) || !manage)
        return S_FALSE;
    m_guiManager = std::move(manage);
    // The advise makes the context call this object's IDDGUI methods. m_adviseId is kept for
    // UnAdviseDirect in Unbind.
    m_guiManager->AdviseDirect(static_cast<IDDGUI*>(this), &m_adviseId);
    if (owner)
        m_waitCycleSetting = owner->GetExclusiveWaitCycle();
    // One status store is fetched per access type. A failed fetch leaves that store empty, and
    // later code checks m_status[access] before each use.
    for (LONG access = 0; access < 2; ++access)
        context->get_Status(static_cast<i_enumDDAccessType>(access), m_status[access].Out());
    // The timer starts only after every binding step has succeeded.
    StartTimer();
    return S_OK;
}

std::intptr_t CKVXObserverManager::OnTimer()
{
    // 1 means the tick did nothing, because the manager is unbound or the processing model was
    // missing; 0 means the tick ran.
    if (!m_context)
        return 1;
    // While IsExclusive holds, no batch is served; only the exclusive request below is sent.
    if (!IsExclusive()) {
        // With nothing to serve no cycle could ever complete: each batch
        // counts as one, so that queued requests are still granted.
        if (m_queue.HasNothingToServe())
            CountCompletedCycle();
        else if (!ServeBatch())
            return 1;
    }
    SendExclusiveRequest();
    return 0;
}

bool CKVXObserverManager::ServeBatch()
{
    // A lock that cannot be entered counts as a finished tick, so OnTimer still sends its request.
    CProcessingLockGuard lock(Lock());
    if (!lock.Entered())
        return true;
    plat::CComPtr<IDDProcessingModel> model;
    m_context->get_ProcessingModel(model.Out());
    if (!model)
        return false;
    // A null ChooseSlot means nothing can be served now. A marker already at the front means the
    // cycle has ended, so the batch is skipped.
    if (ChooseSlot() && !m_queue.MarkerAtFront())
        RunBatch(*model);
    if (m_queue.MarkerAtFront())
        CompleteCycle();
    // Obsolete slots are cleared only here, once no delivery is running, because Detach defers the
    // removal while one is.
    if (m_cleanupPending && m_updatesRunning == 0) {
        m_cleanupPending = false;
        RemoveObsoleteObservers();
    }
    return true;
}

void CKVXObserverManager::CompleteCycle()
{
    // Steps past the marker before counting, so the next cycle begins with the first real pair.
    m_queue.Advance();
    CountCompletedCycle();
}

void CKVXObserverManager::CountCompletedCycle()
{
    // The counter falls to zero and stops there: from 2, two completed cycles leave 0 and any
    // further cycles leave it at 0.
    if (m_iExclusiveObserversUpdate > 0)
        --m_iExclusiveObserversUpdate;
}

void CKVXObserverManager::RunBatch(IDDProcessingModel& model)
{
    // The unsigned difference survives tick-count wrap-around: a start of 0xFFFFFFF0 and a now of
    // 0x10 give 0x20, 32 ms.
    const std::uint32_t start = plat::CClock::TickCount();
    bool readStarted = false;
    while (plat::CClock::TickCount() - start < kBatchBudgetMs && !m_queue.MarkerAtFront() && !readStarted) {
        const SServicePair pair = m_queue.FrontPair();
        // An access-0 pair met while offline is stepped over, and the batch ends there.
        if (pair.access == 0 && m_offline) {
            m_queue.Advance();
            return;
        }
        // If the device is not ready, the pair is not advanced, so the same pair is tried again on
        // the next tick.
        if (!m_offline && !DeviceReady(model, pair.access))
            return;
        readStarted = ServeSlot(model, pair.id, pair.access);
        m_queue.Advance();
        // ChooseSlot is checked again after each pair, because serving may have taken the read
        // slot and left nothing servable.
        if (!ChooseSlot())
            return;
    }
}

bool CKVXObserverManager::IsMessageLoopBusy() const
{
    return m_messageLoop.IsBusy();
}

ObserverEntry* CKVXObserverManager::ChooseSlot()
{
    // With the read slot free and the message loop idle, the front entry is chosen. Otherwise only
    // access-1 entries qualify, since FetchUnavailable reads those synchronously without the read
    // slot.
    if (m_readSlotFree && !IsMessageLoopBusy())
        return m_queue.FrontEntry();
    return m_queue.FirstEntryOfAccess(1);
}

bool CKVXObserverManager::DeviceReady(IDDProcessingModel& model, std::int32_t access)
{
    // Without the reserved variable the batch goes on.
    const std::optional<LONG> state = ReservedNumber(model, access, kOnlineStateVariable, true);
    // The online-state variable is read even when it is unavailable. The batch may go on when the
    // variable is absent or when its value is kNotConnected or kConnected.
    return !state || *state == kNotConnected || *state == kConnected;
}

std::optional<LONG> CKVXObserverManager::ReservedNumber(IDDProcessingModel& model, std::int32_t access,
                                                        std::u16string_view name, bool readUnavailable)
{
    // The definition is looked up by name in the store for this access type. A missing store,
    // definition, variable or integer value gives nullopt.
    IDDStatus* store = m_status[access].Get();
    if (!store)
        return std::nullopt;
    const auto typed = static_cast<i_enumDDAccessType>(access);
    plat::CComPtr<ICDDDefinition> definition;
    const plat::CBstr text(name);
    if (FAILED(store->get_Definition(text.Get(), definition.Out())) || !definition)
        return std::nullopt;
    plat::CComPtr<ICDDVariable> variable;
    model.get_Variable(typed, definition.Get(), variable.Out());
    VARIANT_BOOL available = VARIANT_FALSE;
    // With readUnavailable set, a missing or unavailable variable triggers a synchronous
    // ReadVariable, and the value is taken from that result.
    if (readUnavailable && (!variable || FAILED(variable->get_Available(&available)) || !plat::IsTrue(available))) {
        variable.Reset();
        model.ReadVariable(typed, definition.Get(), variable.Out());
    }
    plat::CComPtr<ICDDCommonVariant> value;
    LONG number = 0;
    if (!variable || FAILED(variable->get_Value(value.Out())) || !value || FAILED(value->get_Int(&number)))
        return std::nullopt;
    return number;
}

bool CKVXObserverManager::ServeSlot(IDDProcessingModel& model, std::int32_t id, std::int32_t access)
{
    // True is returned only when an asynchronous variable or array read has started; disabled
    // slots, and slots with no interface or no definition, are skipped.
    ObserverEntry* entry = m_queue.Find(id);
    if (!entry)
        return false;
    // Observers may detach or re-enter while they are served: the batch
    // keeps its own references.
    const plat::CComPtr<ICDDDefinition> definition = entry->definition;
    SObserverSlot& slot = entry->Slot(access);
    const plat::CComPtr<ISDKObjectObserverUpdate> face = slot.updateFace;
    if (!slot.enabled || !face || !definition)
        return false;
    // Due is decided before dispatching by kind. ServeArray ignores it and relies on updateNeeded
    // alone.
    const bool due = IsDue(slot, access, *definition);
    i_enumDDObjectKind kind = i_ddoKUndefined;
    definition->get_Kind(&kind);
    if (kind == i_ddoKVariableDef)
        return ServeVariable(model, id, access, *definition, due);
    if (kind == i_ddoKArrayDef)
        return ServeArray(model, id, access, *definition);
    ServeOtherKind(model, id, access, *definition, kind, due);
    return false;
}

bool CKVXObserverManager::IsDue(const SObserverSlot& slot, std::int32_t access, ICDDDefinition& definition)
{
    // A slot is due when an update is flagged, when it has no observer object, or when there is no
    // status store. Otherwise the observer decides from the object cached in the store.
    if (slot.updateNeeded || !slot.observer || !m_status[access])
        return true;
    plat::CComPtr<ICDDObject> cached;
    m_status[access]->ReadObject(&definition, cached.Out());
    // When m_needsUpdate is set, it replaces the observer's own NeedsUpdate.
    return m_needsUpdate ? m_needsUpdate(*slot.observer, cached.Get()) : slot.observer->NeedsUpdate(cached);
}

SObserverSlot* CKVXObserverManager::LiveSlot(std::int32_t id, std::int32_t access)
{
    // Entries are looked up again after each outside call because observers may detach or re-enter
    // meanwhile. The pointer stays usable only until the queue changes, and is null once the entry
    // is gone.
    ObserverEntry* entry = m_queue.Find(id);
    return entry ? &entry->Slot(access) : nullptr;
}

bool CKVXObserverManager::ServeVariable(IDDProcessingModel& model, std::int32_t id, std::int32_t access,
                                        ICDDDefinition& definition, bool due)
{
    const auto typed = static_cast<i_enumDDAccessType>(access);
    bool readStarted = false;
    // While m_updatesRunning is above zero, Detach only marks slots obsolete instead of erasing
    // them.
    ++m_updatesRunning;
    // The flag is cleared before the validity call. If the call re-enters through Attach or Enable
    // and sets it again, renewed below becomes true.
    LiveSlot(id, access)->updateNeeded = false;
    VARIANT_BOOL valid = VARIANT_FALSE;
    model.get_VariableValidity(typed, &definition, &valid);
    SObserverSlot* slot = LiveSlot(id, access);
    if (slot && !slot->obsolete) {
        const bool renewed = slot->updateNeeded;
        if (due) {
            slot->updateNeeded = false;
            plat::CComPtr<ICDDVariable> variable;
            model.get_Variable(typed, &definition, variable.Out());
            // The variable is handed over only when the flag was set again during the validity
            // call; otherwise it is only fetched.
            if (renewed)
                HandOver(*slot, variable.Get());
        }
        // Unavailable variables are looked at even when the slot is not due.
        readStarted = FetchUnavailable(model, id, access, definition, plat::IsTrue(valid));
    }
    --m_updatesRunning;
    return readStarted;
}

bool CKVXObserverManager::FetchUnavailable(IDDProcessingModel& model, std::int32_t id, std::int32_t access,
                                           ICDDDefinition& definition, bool valid)
{
    const auto typed = static_cast<i_enumDDAccessType>(access);
    VARIANT_BOOL available = VARIANT_FALSE;
    if (m_status[access])
        m_status[access]->GetVariableAvailable(&definition, &available);
    SObserverSlot* slot = LiveSlot(id, access);
    // Nothing is fetched for an available or invalid variable. A slot flagged again in the
    // meantime is also skipped and waits for its next turn.
    if (!slot || slot->updateNeeded || plat::IsTrue(available) || !valid)
        return false;
    plat::CComPtr<ICDDVariable> variable;
    // Access 1 is read synchronously and handed over at once, without using the read slot.
    if (access == 1) {
        model.ReadVariable(typed, &definition, variable.Out());
        HandOver(*slot, variable.Get());
        return false;
    }
    // The slot is taken before the call, so a ShowObject arriving during the asynchronous read
    // already matches m_pendingReadId.
    TakeReadSlot(id);
    i_enumDDBuiltinResponses response = i_BI_SUCCESS;
    // A failed call counts as an answer other than success.
    if (SUCCEEDED(model.AsyncReadVariable(typed, &definition, &response)) && response == i_BI_SUCCESS)
        return true;
    // No read is pending, so the read slot is released and the observer gets the variable as
    // stored.
    model.get_Variable(typed, &definition, variable.Out());
    m_pendingReadId = -1;
    m_readSlotFree = true;
    if ((slot = LiveSlot(id, access)))
        HandOver(*slot, variable.Get());
    return false;
}

bool CKVXObserverManager::ServeArray(IDDProcessingModel& model, std::int32_t id, std::int32_t access,
                                     ICDDDefinition& definition)
{
    SObserverSlot* slot = LiveSlot(id, access);
    // Arrays are served only when an update is flagged, whatever IsDue decided.
    if (!slot->updateNeeded)
        return false;
    ++m_updatesRunning;
    slot->updateNeeded = false;
    const auto typed = static_cast<i_enumDDAccessType>(access);
    i_enumDDBuiltinResponses response = i_BI_SUCCESS;
    // A failed call counts as an answer other than success.
    const bool readStarted =
        SUCCEEDED(model.AsyncReadARRAY(typed, &definition, &response)) && response == i_BI_SUCCESS;
    if (readStarted) {
        // The read's end shows the array.
        TakeReadSlot(id);
    } else {
        // No read comes (an offline array, one available already): the
        // stored array is all there is.
        plat::CComPtr<ICDDArray> array;
        model.get_Array(typed, &definition, array.Out());
        if ((slot = LiveSlot(id, access)) && !slot->obsolete)
            HandOver(*slot, array.Get());
    }
    --m_updatesRunning;
    return readStarted;
}

template <typename O>
void CKVXObserverManager::FetchAndHand(IDDProcessingModel& model,
                                       HRESULT (IDDProcessingModel::*getter)(i_enumDDAccessType, ICDDDefinition*, O**),
                                       std::int32_t id, std::int32_t access, ICDDDefinition& definition)
{
    // O has to convert to ICDDObject* for HandOver. The slot is looked up again after the getter,
    // because the getter may let observers detach.
    plat::CComPtr<O> object;
    (model.*getter)(static_cast<i_enumDDAccessType>(access), &definition, object.Out());
    SObserverSlot* slot = LiveSlot(id, access);
    if (slot && !slot->obsolete)
        HandOver(*slot, object.Get());
}

void CKVXObserverManager::ServeOtherKind(IDDProcessingModel& model, std::int32_t id, std::int32_t access,
                                         ICDDDefinition& definition, i_enumDDObjectKind kind, bool due)
{
    SObserverSlot* slot = LiveSlot(id, access);
    VARIANT_BOOL attributes = VARIANT_FALSE;
    if (m_status[access])
        m_status[access]->GetAttributesAvailable(&definition, &attributes);
    // Attributes that are already available, with no update flagged, leave nothing to do.
    if (plat::IsTrue(attributes) && !slot->updateNeeded)
        return;
    slot->updateNeeded = false;
    // Transaction definitions and response codes are never handed over;
    // refresh objects are fetched and not handed over either.
    if (kind == i_ddoKTransactionDefDef || kind == i_ddoKResponseCodesDef || !due)
        return;
    ++m_updatesRunning;
    // m_updatesRunning brackets the fetches, so a detach during one is deferred. Kinds not listed
    // are ignored.
    switch (kind) {
    case i_ddoKCommandDef: FetchAndHand(model, &IDDProcessingModel::get_Command, id, access, definition); break;
    case i_ddoKMenuDef: FetchAndHand(model, &IDDProcessingModel::get_Menu, id, access, definition); break;
    case i_ddoKEditDisplayDef: FetchAndHand(model, &IDDProcessingModel::get_EditDisplay, id, access, definition); break;
    case i_ddoKMethodDef: FetchAndHand(model, &IDDProcessingModel::get_Method, id, access, definition); break;
    case i_ddoKRefreshDef: {
        plat::CComPtr<ICDDRefresh> refresh;
        model.get_Refresh(static_cast<i_enumDDAccessType>(access), &definition, refresh.Out());
        break;
    }
    case i_ddoKUnitDef: FetchAndHand(model, &IDDProcessingModel::get_Unit, id, access, definition); break;
    case i_ddoKWriteAsOneDef: FetchAndHand(model, &IDDProcessingModel::get_WriteAsOne, id, access, definition); break;
    case i_ddoKCollectionDef: FetchAndHand(model, &IDDProcessingModel::get_Collection, id, access, definition); break;
    case i_ddoKItemArrayDef: FetchAndHand(model, &IDDProcessingModel::get_ItemArray, id, access, definition); break;
    case i_ddoKConnectionDef: FetchAndHand(model, &IDDProcessingModel::get_Connection, id, access, definition); break;
    case i_ddoKBlockDef: FetchAndHand(model, &IDDProcessingModel::get_Block, id, access, definition); break;
    case i_ddoKRecordDef: FetchAndHand(model, &IDDProcessingModel::get_Record, id, access, definition); break;
    case i_ddoKDomainDef: FetchAndHand(model, &IDDProcessingModel::get_Domain, id, access, definition); break;
    case i_ddoKVariableListDef: FetchAndHand(model, &IDDProcessingModel::get_VariableList, id, access, definition); break;
    case i_ddoKProgramDef: FetchAndHand(model, &IDDProcessingModel::get_Program, id, access, definition); break;
    default: break;
    }
    --m_updatesRunning;
}

void CKVXObserverManager::TakeReadSlot(LONG definitionId)
{
    // -1 in m_pendingReadId means no read is pending. ShowObject and CommunicationSignal compare
    // incoming definition IDs with the ID stored here.
    m_readSlotFree = false;
    m_pendingReadId = definitionId;
}

void CKVXObserverManager::HandOver(SObserverSlot& slot, ICDDObject* object)
{
    // The local reference keeps the interface alive if Update detaches the observer and clears
    // slot.updateFace.
    plat::CComPtr<ISDKObjectObserverUpdate> face = slot.updateFace;
    if (!face)
        return;
    try {
        face->Update(object);
    } catch (...) {
        // An observer's fault must not stop the deliveries to the others.
    }
}

void CKVXObserverManager::ReleaseSlot(std::int32_t id, SObserverSlot& slot)
{
    slot.enabled = false;
    slot.updateFace = nullptr;
    slot.observer = nullptr;
    ObserverEntry* entry = m_queue.Find(id);
    // The entry is erased only when neither of its two slots still holds an interface. After that,
    // slot refers to erased storage and is not touched again.
    if (entry && !entry->slots[0].updateFace && !entry->slots[1].updateFace)
        m_queue.Erase(id);
}

void CKVXObserverManager::RemoveObsoleteObservers()
{
    // Erase returns the next position. The inner loop breaks right after an erase, because entry
    // no longer exists.
    for (auto position = m_queue.begin(); position != m_queue.end();) {
        ObserverEntry& entry = position->second;
        bool erased = false;
        for (SObserverSlot& slot : entry.slots) {
            if (!slot.obsolete)
                continue;
            // An obsolete slot is cleared even when the other slot keeps the entry alive; its
            // obsolete mark stays set.
            slot.enabled = false;
            slot.updateFace = nullptr;
            if (!entry.slots[0].updateFace && !entry.slots[1].updateFace) {
                position = m_queue.Erase(position);
                erased = true;
                break;
            }
        }
        if (!erased)
            ++position;
    }
}

plat::CComPtr<ISDKObjectObserverUpdate> CKVXObserverManager::MakeObserver(SObserverSlot& slot)
{
    CSDKObjectObserver* observer = nullptr;
    // m_observerFactory, when set, replaces CreateSDKObserver. Either one fills observer with the
    // concrete object behind the returned interface.
    plat::CComPtr<ISDKObjectObserverUpdate> face =
        m_observerFactory ? m_observerFactory(observer) : CreateSDKObjectObserver(observer);
    // On failure the slot is left untouched.
    if (!face)
        return face;
    // The new slot is flagged so that the next batch delivers its first object.
    slot.updateNeeded = true;
    slot.updateFace = face;
    slot.observer = observer;
    return face;
}

HRESULT CKVXObserverManager::GetObjectObserver(ISDKDDObjectID* objectId, ISDKObjectObserver** observer)
{
    if (!objectId || !observer)
        return E_POINTER;
    // The key is the definition's own ID from the store, and it is what the queue and later
    // callbacks use.
    LONG accessType = 0;
    LONG id = 0;
    objectId->get_AccessType(&accessType);
    objectId->get_ID(&id);
    const std::int32_t access = StoreAccess(accessType);
    if (!m_status[access])
        return S_FALSE;
    plat::CComPtr<ICDDDefinition> definition;
    if (FAILED(m_status[access]->get_DefinitionById(id, definition.Out())) || !definition)
        return S_FALSE;
    LONG key = 0;
    definition->get_ID(&key);

    ObserverEntry* entry = m_queue.Find(key);
    // A live, non-obsolete observer is returned again through QueryInterface instead of creating a
    // second one.
    if (entry && entry->Slot(access).updateFace && !entry->Slot(access).obsolete)
        return entry->Slot(access).updateFace->QueryInterface(ISDKObjectObserver::kIid,
                                                              reinterpret_cast<void**>(observer));
    *observer = nullptr;
    // A new entry is built locally and copied into the queue by Insert. slot refers into either
    // that local entry or the existing one.
    ObserverEntry fresh;
    SObserverSlot& slot = entry ? entry->Slot(access) : fresh.Slot(access);
    slot.updateFace = nullptr;
    slot.obsolete = false;
    plat::CComPtr<ISDKObjectObserverUpdate> face = MakeObserver(slot);
    // A failed creation still returns S_OK, with *observer left null.
    if (!face)
        return S_OK;
    if (!entry) {
        fresh.definition = definition;
        m_queue.Insert(key, fresh, access);
    } else {
        m_queue.Insert(key, *entry, access);
    }
    // The observer receives its key and this manager's callback interface, through which it later
    // calls Attach, Enable, Disable and Detach.
    face->Initialize(objectId, key, static_cast<ISDKObserverManagerCB*>(this), m_context);
    face->QueryInterface(ISDKObjectObserver::kIid, reinterpret_cast<void**>(observer));
    return S_OK;
}

// ---- ISDKObserverManagerCB ----

HRESULT CKVXObserverManager::Attach(LONG handle, i_enumDDAccessType access)
{
    // Attach calls are counted per slot, and Detach must balance each one. The flag makes the next
    // batch deliver again.
    ObserverEntry* entry = m_queue.Find(handle);
    if (!entry || !ValidAccess(access))
        return S_FALSE;
    SObserverSlot& slot = entry->Slot(access);
    ++slot.attachCount;
    slot.updateNeeded = true;
    WakeCycle();
    return S_OK;
}

HRESULT CKVXObserverManager::Enable(LONG handle, i_enumDDAccessType access)
{
    ObserverEntry* entry = m_queue.Find(handle);
    if (!entry || !ValidAccess(access))
        return S_FALSE;
    CProcessingLockGuard lock(Lock());
    // If the lock is entered, no batch is running on this thread and the slot simply moves to the
    // front.
    if (lock.Entered()) {
        m_queue.MoveToFront(handle, access);
    } else {
        // Called from inside a batch: the slot being served stays first, so
        // the enabled one is served next.
        const bool hasFront = m_queue.FrontEntry() != nullptr;
        const SServicePair served = m_queue.FrontPair();
        // Re-fronting the pair being served keeps it first and puts the enabled one second. With
        // [A0, B1, C0] while A0 is served, Enable(C, 0) gives [C0, A0, B1] and then [A0, C0, B1].
        m_queue.MoveToFront(handle, access);
        if (hasFront)
            m_queue.MoveToFront(served.id, served.access);
    }
    // The entry is looked up again because MoveToFront may have moved entries.
    entry = m_queue.Find(handle);
    SObserverSlot& slot = entry->Slot(access);
    slot.enabled = true;
    slot.updateNeeded = true;
    WakeCycle();
    return S_OK;
}

HRESULT CKVXObserverManager::Disable(LONG handle, i_enumDDAccessType access)
{
    ObserverEntry* entry = m_queue.Find(handle);
    if (!entry || !ValidAccess(access))
        return S_FALSE;
    // A disabled slot stays queued; ServeSlot and ShowObject skip it until Enable.
    entry->Slot(access).enabled = false;
    WakeCycle();
    return S_OK;
}

HRESULT CKVXObserverManager::Detach(LONG handle, i_enumDDAccessType access)
{
    ObserverEntry* entry = m_queue.Find(handle);
    if (!entry || !ValidAccess(access))
        return S_FALSE;
    SObserverSlot& slot = entry->Slot(access);
    // Only the Detach that balances the last Attach releases the slot: after two Attach calls, the
    // second Detach releases it.
    if (--slot.attachCount != 0)
        return S_OK;
    CProcessingLockGuard lock(Lock());
    // Inside a batch, or while a delivery runs, the slot is only disabled and marked obsolete, and
    // ServeBatch removes it later.
    if (lock.Entered() && m_updatesRunning == 0) {
        ReleaseSlot(handle, slot);
    } else {
        slot.enabled = false;
        slot.obsolete = true;
        m_cleanupPending = true;
    }
    WakeCycle();
    return S_OK;
}

// ---- IDDGUI ----

HRESULT CKVXObserverManager::Initialize(IDDContext*)
{
    // Binding happens only through Initialize with an owner; this IDDGUI form does nothing.
    return E_NOTIMPL;
}

HRESULT CKVXObserverManager::QueryDisconnect(VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = (m_owner && !m_owner->QueryDisconnect()) ? VARIANT_FALSE : VARIANT_TRUE;
    return S_OK;
}

HRESULT CKVXObserverManager::Disconnect(VARIANT_BOOL* result)
{
    StopTimer();
    // *result is written only when an owner exists; otherwise it is left as the caller set it.
    m_readSlotFree = false;
    if (m_owner) {
        m_owner->Disconnect();
        if (result)
            *result = VARIANT_TRUE;
    }
    Unbind();
    return S_OK;
}

void CKVXObserverManager::Unbind()
{
    // After Unbind, OnTimer returns 1, GetObjectObserver returns S_FALSE and no more GUI calls are
    // advised. Queue entries are kept.
    StopTimer();
    if (m_guiManager) {
        m_guiManager->UnAdviseDirect(m_adviseId);
        m_guiManager = nullptr;
    }
    m_status = {};
    m_context = nullptr;
    m_owner = nullptr;
}

HRESULT CKVXObserverManager::ShowObject(i_enumDDAccessType access, ICDDObject* object)
{
    if (!object)
        return S_OK;
    plat::CComPtr<ICDDDefinition> definition;
    object->get_Definition(definition.Out());
    if (!definition)
        return S_OK;
    LONG id = 0;
    definition->get_ID(&id);
    // While updates are locked, objects are not delivered, but a pending read is still judged
    // below.
    if (!m_updateLocked && ValidAccess(access)) {
        ObserverEntry* entry = m_queue.Find(id);
        if (entry && entry->Slot(access).enabled) {
            ++m_updatesRunning;
            HandOver(entry->Slot(access), object);
            --m_updatesRunning;
        }
    }
    // If get_Kind fails, the default counts the object as a variable.
    i_enumDDObjectKind kind = i_ddoKVariableDef;
    definition->get_Kind(&kind);
    if (!m_readSlotFree && id == m_pendingReadId && kind == i_ddoKVariableDef)
        JudgePendingRead(object);
    return S_OK;
}

void CKVXObserverManager::JudgePendingRead(ICDDObject* object)
{
    plat::CComPtr<ICDDVariable> variable;
    if (FAILED(object->get_CastToVariable(variable.Out())) || !variable)
        return;
    if (!SettlesRead(*variable))
        return;
    m_readSlotFree = true;
    WakeCycle();
}

// The read counts as settled, freeing the slot, when the variable is invalid, has an error, is
// local, is not readable, is available or is waiting to be written. The defaults make a failed
// getter settle nothing on its own.
bool CKVXObserverManager::SettlesRead(ICDDVariable& variable)
{
    VARIANT_BOOL flag = VARIANT_TRUE;
    variable.get_Validity(&flag);
    if (flag == VARIANT_FALSE)
        return true;
    LONG error = 0;
    variable.get_ErrorCode(&error);
    if (error != 0)
        return true;
    if (IsLocalClass(variable))
        return true;
    flag = VARIANT_TRUE;
    variable.get_Handling(i_ddvhTRead, &flag);
    if (flag == VARIANT_FALSE)
        return true;
    flag = VARIANT_FALSE;
    variable.get_Available(&flag);
    if (flag != VARIANT_FALSE)
        return true;
    flag = VARIANT_FALSE;
    variable.get_ToBeWritten(&flag);
    return flag != VARIANT_FALSE;
}

HRESULT CKVXObserverManager::StartMenu(i_enumDDAccessType, ICDDMenu*)
{
    return E_NOTIMPL;
}

HRESULT CKVXObserverManager::StartEditDisplay(i_enumDDAccessType, ICDDEditDisplay*)
{
    return E_NOTIMPL;
}

HRESULT CKVXObserverManager::LockGUI()
{
    // The timer stops while the GUI is locked and restarts on UnlockGUI; both are passed on to the
    // owner.
    StopTimer();
    if (m_owner)
        m_owner->SendLockGUI();
    return S_OK;
}

HRESULT CKVXObserverManager::UnlockGUI()
{
    StartTimer();
    if (m_owner)
        m_owner->SendUnlockGUI();
    return S_OK;
}

HRESULT CKVXObserverManager::ShowUserMessage(i_enumDDMessageIcons, BSTR, BSTR, ICDDVariable*, BSTR, LONG,
                                             i_enumDDBuiltinResponses* result)
{
    // A null result gives E_POINTER; any other call returns E_NOTIMPL.
    return result ? E_NOTIMPL : E_POINTER;
}

HRESULT CKVXObserverManager::CommunicationSignal(i_enumCommunicationSignal signalType, ICDDTransactionDef* transaction)
{
    const bool ended = signalType == kSignalStopped || signalType == kSignalFinished;
    // Only a transaction's stop or finish signal matters, and only while a read is pending.
    if (!ended || m_readSlotFree || !transaction)
        return S_OK;
    if (RepliesPendingRead(*transaction))
        m_readSlotFree = true;
    if (m_readSlotFree)
        WakeCycle();
    return S_OK;
}

bool CKVXObserverManager::RepliesPendingRead(ICDDTransactionDef& transaction) const
{
    plat::CComPtr<ICDDCommand> command;
    i_enumDDCommandOperationType operation{};
    // Only read commands can answer the pending read. The reply is taken from the command's
    // transaction set at the transaction's own number.
    if (FAILED(transaction.get_Command(command.Out())) || !command || FAILED(command->get_Operation(&operation)) ||
        operation != kReadOperation)
        return false;
    LONG number = 0;
    plat::CComPtr<ICDDTransactionSet> set;
    plat::CComPtr<ICDDTransaction> replied;
    plat::CComPtr<ICDDDataItemList> reply;
    transaction.get_TransNumber(&number);
    if (FAILED(command->get_TransactionSet(set.Out())) || !set || FAILED(set->get_Item(number, replied.Out())) ||
        !replied || FAILED(replied->get_Reply(reply.Out())) || !reply)
        return false;
    LONG count = 0;
    reply->get_Count(&count);
    bool found = false;
    for (LONG index = 0; index < count; ++index)
        found = ReferencesPendingRead(*reply, index) || found;
    return found;
}

bool CKVXObserverManager::ReferencesPendingRead(ICDDDataItemList& reply, LONG index) const
{
    plat::CComPtr<ICDDDataItem> item;
    i_enumDDDataItemType kind{};
    // Only reference items can point at the pending definition; any failed step counts as no
    // match.
    if (FAILED(reply.get_Item(index, item.Out())) || !item || FAILED(item->get_Kind(&kind)) ||
        kind != kReferenceItem)
        return false;
    plat::CComPtr<ICDDReference> reference;
    plat::CComPtr<ICDDDefinition> definition;
    LONG id = -1;
    if (FAILED(item->get_Reference(reference.Out())) || !reference ||
        FAILED(reference->get_Definition(definition.Out())) || !definition || FAILED(definition->get_ID(&id)))
        return false;
    return id == m_pendingReadId;
}

HRESULT CKVXObserverManager::NotifyConnectionStatusChange(VARIANT_BOOL deviceOnline)
{
    // Going offline drops any pending read and frees the read slot. Both directions are reported
    // to the owner as kOfflineState or kConnectedState.
    if (deviceOnline == VARIANT_FALSE) {
        m_offline = true;
        m_readSlotFree = true;
        m_pendingReadId = -1;
    } else {
        m_offline = false;
    }
    if (m_owner)
        m_owner->OnConnectionStatusChange(kEmptyText, m_offline ? kOfflineState : kConnectedState);
    return S_OK;
}

HRESULT CKVXObserverManager::put_LanguageIdentifier(BSTR value)
{
    if (m_owner)
        m_owner->OnLanguageIDChange(value ? std::u16string_view(value) : std::u16string_view());
    return S_OK;
}

HRESULT CKVXObserverManager::StopEditItem(ICDDDefinition*, LONG, ICDDDefinition*)
{
    return E_NOTIMPL;
}

HRESULT CKVXObserverManager::put_LockUpdate(VARIANT_BOOL value)
{
    const bool lock = value != VARIANT_FALSE;
    // Setting the value it already has does nothing. Locking stops the timer and blocks deliveries
    // in ShowObject.
    if (lock == m_updateLocked)
        return S_OK;
    m_updateLocked = lock;
    if (lock)
        StopTimer();
    else
        StartTimer();
    if (m_owner)
        m_owner->OnLock(lock);
    return S_OK;
}

HRESULT CKVXObserverManager::get_LockUpdate(VARIANT_BOOL* result)
{
    return result ? E_NOTIMPL : E_POINTER;
}

HRESULT CKVXObserverManager::RefreshView(VARIANT_BOOL*)
{
    // Each enabled, observed variable gets its stored value again without any device read; the
    // result argument is ignored.
    ForEachObservedVariable([this](IDDProcessingModel& model, std::int32_t id, std::int32_t access,
                                   ICDDDefinition& definition) {
        ++m_updatesRunning;
        plat::CComPtr<ICDDVariable> variable;
        model.get_Variable(static_cast<i_enumDDAccessType>(access), &definition, variable.Out());
        SObserverSlot* slot = LiveSlot(id, access);
        if (slot && !slot->obsolete)
            HandOver(*slot, variable.Get());
        --m_updatesRunning;
    });
    return S_OK;
}

void CKVXObserverManager::InvalidateAllVariables()
{
    ForEachObservedVariable([this](IDDProcessingModel&, std::int32_t, std::int32_t access,
                                   ICDDDefinition& definition) {
        // Only access-0 variables that are readable and not local are marked unavailable in the
        // store, so later batches read them again through FetchUnavailable.
        IDDStatus* store = m_status[0].Get();
        if (access != 0 || !store)
            return;
        plat::CComPtr<ICDDObject> object;
        plat::CComPtr<ICDDVariable> variable;
        if (FAILED(store->ReadObject(&definition, object.Out())) || !object ||
            FAILED(object->get_CastToVariable(variable.Out())) || !variable)
            return;
        VARIANT_BOOL readable = VARIANT_FALSE;
        variable->get_Handling(i_ddvhTRead, &readable);
        if (plat::IsTrue(readable) && !IsLocalClass(*variable))
            store->SetVariableAvailable(&definition, VARIANT_FALSE);
    });
}

void CKVXObserverManager::ForEachObservedVariable(const VariableVisit& visit)
{
    // Nothing is visited while unbound, while the message loop is busy, while offline, or when the
    // processing lock cannot be entered.
    if (!m_context || IsMessageLoopBusy() || m_offline)
        return;
    CProcessingLockGuard lock(Lock());
    if (!lock.Entered())
        return;
    plat::CComPtr<IDDProcessingModel> model;
    m_context->get_ProcessingModel(model.Out());
    if (!model)
        return;
    for (std::int32_t access = 0; access < 2; ++access) {
        // A visit may erase entries: walk a copy of the IDs.
        std::vector<std::int32_t> ids;
        for (const auto& [id, entry] : m_queue)
            ids.push_back(id);
        for (const std::int32_t id : ids) {
            ObserverEntry* entry = m_queue.Find(id);
            // Only enabled slots with an interface and a definition qualify, and of those only
            // variable definitions are visited.
            if (!entry || !entry->Slot(access).enabled || !entry->Slot(access).updateFace || !entry->definition)
                continue;
            const plat::CComPtr<ICDDDefinition> definition = entry->definition;
            i_enumDDObjectKind kind = i_ddoKUndefined;
            definition->get_Kind(&kind);
            if (kind == i_ddoKVariableDef)
                visit(*model, id, access, *definition);
        }
    }
}

bool CKVXObserverManager::IsLocalClass(ICDDVariable& variable)
{
    plat::CComPtr<ICDDVariableClass> variableClass;
    VARIANT_BOOL local = VARIANT_FALSE;
    // A variable without a class counts as not local.
    if (SUCCEEDED(variable.get_Class(variableClass.Out())) && variableClass)
        variableClass->get_ClassInfo(i_ddvCLocal, &local);
    return plat::IsTrue(local);
}

HRESULT CKVXObserverManager::StartRecord(i_enumDDAccessType, ICDDRecord*)
{
    return E_NOTIMPL;
}

HRESULT CKVXObserverManager::StartWriteAsOne(i_enumDDAccessType, ICDDWriteAsOne*)
{
    return E_NOTIMPL;
}

HRESULT CKVXObserverManager::UpdateMenu(i_enumDDAccessType access, ICDDMenu* menu)
{
    plat::CComPtr<ICDDObject> object;
    // A null menu, or one without ICDDObject, reaches ShowObject as null, which returns S_OK at
    // once.
    if (menu)
        menu->QueryInterface(ICDDObject::kIid, reinterpret_cast<void**>(object.Out()));
    return ShowObject(access, object.Get());
}

HRESULT CKVXObserverManager::UpdateEditDisplay(i_enumDDAccessType, ICDDEditDisplay*)
{
    return E_NOTIMPL;
}

HRESULT CKVXObserverManager::OnLockDataSet(BSTR)
{
    return E_NOTIMPL;
}

HRESULT CKVXObserverManager::OnUnlockDataSet(BSTR)
{
    return E_NOTIMPL;
}
