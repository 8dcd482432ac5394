#include "sdk/KVXObserverManager.h"

#include "sdk/SDKManager.h"

#include <string_view>

namespace {

constexpr std::u16string_view kEmptyText = u"<empty>";
constexpr LONG kConnectedState = 0;
constexpr LONG kOfflineState = 2;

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
    m_target.reset();
}

void* CKVXObserverManager::FindInterface(REFIID iid)
{
    if (iid == IDDGUI::kIid)
        return static_cast<IDDGUI*>(this);
    return CObject::FindInterface(iid);
}

// ---- own operations ----

void CKVXObserverManager::CreateTarget()
{
    m_target = std::make_unique<plat::CMessageTarget>(
        [this](std::uint32_t message, std::uintptr_t, std::intptr_t) { return HandleMessage(message); });
}

std::intptr_t CKVXObserverManager::HandleMessage(std::uint32_t message)
{
    if (message == WM_SDK_OBSERVERUPDATE || message == plat::CMessageTarget::kTimerMessage)
        return OnTimer();
    return 0;
}

void CKVXObserverManager::WakeCycle()
{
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

    plat::CComPtr<IDDGUI> gui;
    if (FAILED(context->get_DDDTMGUI(gui.Out())) || !gui)
        return S_FALSE;
    plat::CComPtr<IDDGUIManage> manage;
    if (FAILED(gui.QueryInterface(manage)) || !manage)
        return S_FALSE;
    m_guiManager = std::move(manage);
    m_guiManager->AdviseDirect(static_cast<IDDGUI*>(this), &m_adviseId);
    if (owner)
        m_exclusiveWaitCycle = owner->GetExclusiveWaitCycle();
    for (LONG access = 0; access < 2; ++access)
        context->get_Status(static_cast<i_enumDDAccessType>(access), m_status[access].Out());
    StartTimer();
    return S_OK;
}

std::intptr_t CKVXObserverManager::OnTimer()
{
    if (!m_context)
        return 1;
    CProcessingLockGuard lock(Lock());
    if (lock.Entered() && m_cleanupPending && m_updatesRunning == 0) {
        m_cleanupPending = false;
        RemoveObsoleteObservers();
    }
    return 0;
}

void CKVXObserverManager::TakeReadSlot(LONG definitionId)
{
    m_readSlotFree = false;
    m_pendingReadId = definitionId;
}

void CKVXObserverManager::HandOver(SObserverSlot& slot, ICDDObject* object)
{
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
    if (entry && !entry->slots[0].updateFace && !entry->slots[1].updateFace)
        m_queue.Erase(id);
}

void CKVXObserverManager::RemoveObsoleteObservers()
{
    for (auto position = m_queue.begin(); position != m_queue.end();) {
        ObserverEntry& entry = position->second;
        bool erased = false;
        for (SObserverSlot& slot : entry.slots) {
            if (!slot.obsolete)
                continue;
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
    plat::CComPtr<ISDKObjectObserverUpdate> face = m_observerFactory ? m_observerFactory(observer) : nullptr;
    if (!face)
        return face;
    slot.updateNeeded = true;
    slot.updateFace = face;
    slot.observer = observer;
    return face;
}

HRESULT CKVXObserverManager::GetObjectObserver(ISDKDDObjectID* objectId, ISDKObjectObserver** observer)
{
    if (!objectId || !observer)
        return E_POINTER;
    LONG accessType = 0;
    LONG id = 0;
    objectId->get_AccessType(&accessType);
    objectId->get_ID(&id);
    // Any non-zero access type is the offline store.
    const std::int32_t access = accessType == 0 ? 0 : 1;
    if (!m_status[access])
        return S_FALSE;
    plat::CComPtr<ICDDDefinition> definition;
    if (FAILED(m_status[access]->get_DefinitionById(id, definition.Out())) || !definition)
        return S_FALSE;
    LONG key = 0;
    definition->get_ID(&key);

    ObserverEntry* entry = m_queue.Find(key);
    if (entry && entry->Slot(access).updateFace && !entry->Slot(access).obsolete)
        return entry->Slot(access).updateFace->QueryInterface(ISDKObjectObserver::kIid,
                                                              reinterpret_cast<void**>(observer));
    *observer = nullptr;
    ObserverEntry fresh;
    SObserverSlot& slot = entry ? entry->Slot(access) : fresh.Slot(access);
    slot.updateFace = nullptr;
    slot.obsolete = false;
    plat::CComPtr<ISDKObjectObserverUpdate> face = MakeObserver(slot);
    if (!face)
        return S_OK;
    if (!entry) {
        fresh.definition = definition;
        m_queue.Insert(key, fresh, access);
    } else {
        m_queue.Insert(key, *entry, access);
    }
    face->Initialize(objectId, key, static_cast<ISDKObserverManagerCB*>(this), m_context);
    face->QueryInterface(ISDKObjectObserver::kIid, reinterpret_cast<void**>(observer));
    return S_OK;
}

// ---- ISDKObserverManagerCB ----

HRESULT CKVXObserverManager::Attach(LONG handle, i_enumDDAccessType access)
{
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
    if (lock.Entered()) {
        m_queue.MoveToFront(handle, access);
    } else {
        // Called from inside a batch: the slot being served stays first, so
        // the enabled one is served next.
        const bool hasFront = m_queue.FrontEntry() != nullptr;
        const SServicePair served = m_queue.FrontPair();
        m_queue.MoveToFront(handle, access);
        if (hasFront)
            m_queue.MoveToFront(served.id, served.access);
    }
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
    if (--slot.attachCount != 0)
        return S_OK;
    CProcessingLockGuard lock(Lock());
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
    if (!m_updateLocked && ValidAccess(access)) {
        ObserverEntry* entry = m_queue.Find(id);
        if (entry && entry->Slot(access).enabled) {
            ++m_updatesRunning;
            HandOver(entry->Slot(access), object);
            --m_updatesRunning;
        }
    }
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
    plat::CComPtr<ICDDVariableClass> variableClass;
    if (SUCCEEDED(variable.get_Class(variableClass.Out())) && variableClass) {
        flag = VARIANT_FALSE;
        variableClass->get_ClassInfo(i_ddvCLocal, &flag);
        if (flag != VARIANT_FALSE)
            return true;
    }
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
    return result ? E_NOTIMPL : E_POINTER;
}

HRESULT CKVXObserverManager::CommunicationSignal(i_enumCommunicationSignal, ICDDTransactionDef*)
{
    return S_OK;
}

HRESULT CKVXObserverManager::NotifyConnectionStatusChange(VARIANT_BOOL deviceOnline)
{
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
    if (lock == m_updateLocked)
        return S_OK;
    m_updateLocked = lock;
    if (lock)
        StopTimer();
    else
        StartTimer();
    return S_OK;
}

HRESULT CKVXObserverManager::get_LockUpdate(VARIANT_BOOL* result)
{
    return result ? E_NOTIMPL : E_POINTER;
}

HRESULT CKVXObserverManager::RefreshView(VARIANT_BOOL*)
{
    return S_OK;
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
