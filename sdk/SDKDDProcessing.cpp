/*
 * Turns each ISDKDDProcessing call into a queued request and works the queue one request per
 * window message or timer tick. HandleQueue resolves the request's two object IDs to a store and a
 * definition. Run then sends menu kinds to RunMenu and every other kind through a table of session
 * families. Each family is a set of function pointers built from a traits struct over the
 * processing model's typed Start, Enter, Execute, ExitObject and Exit calls. Sessions live in
 * m_sessions by container ID with a use count, so Starts and Exits pair up. Each run ends in an
 * SOutcome that decides whether the caller's status object hears a result and whether the next
 * message is posted.
 */
#include "sdk/SDKDDProcessing.h"

#include "core/com/InformationInterfaces.h"
#include "platform/com/Bstr.h"
#include "sdk/SDKDDObjectID.h"
#include "sdk/SDKManager.h"

namespace {

// The steps of a session family, as offsets from its Start kind.
enum class EStep { Start, Enter, Execute, ExitObject, Exit };
// The kinds of one family are consecutive. With kStartWriteAsOne 11, kinds 11 to 15 are the
// write-as-one family, and the kind minus 11 is its EStep.
constexpr LONG kStepsPerFamily = 5;

// What one family of sessions calls. The members are the same for every
// family; the interfaces of the session object, its item list and items
// differ (the traits below).
struct SSessionFamily {
    // The family's first request kind; FamilyOfKind matches a kind against startKind up to, but
    // not including, startKind + kStepsPerFamily.
    LONG startKind;
    // The session object; null when the processing model starts none.
    plat::CComPtr<ICDDObject> (*start)(IDDProcessingModel& model, i_enumDDAccessType access,
                                       ICDDDefinition* definition);
    // The index of the session's item whose definition has that ID, with
    // the item's object; -1 when there is none.
    LONG (*findItem)(ICDDObject& session, LONG id, plat::CComPtr<ICDDObject>& itemObject);
    // Runs Enter, Execute or ExitObject on the item at `index`; any other step answers False.
    VARIANT_BOOL (*runItem)(IDDProcessingModel& model, i_enumDDAccessType access, ICDDObject& session, EStep step,
                            ICDDObject* itemObject, LONG index);
    // Ends the session in the model; removing it from m_sessions is left to the caller.
    VARIANT_BOOL (*exit)(IDDProcessingModel& model, i_enumDDAccessType access, ICDDDefinition* definition);
};

// Each traits struct names, per family, the session, item-list, item and item-object interfaces
// and member pointers to the calls, so TFamily is written once for all three.
struct SEditDisplayTraits {
    using Session = ICDDEditDisplay;
    using ItemList = ICDDEditDisplayItemList;
    using Item = ICDDEditDisplayItem;
    using ItemObject = ICDDObject;
    static constexpr auto kStart = &IDDProcessingModel::StartEditDisplay;
    static constexpr auto kCast = &ICDDObject::get_CastToEditDisplay;
    static constexpr auto kItems = &ICDDEditDisplay::get_EditItems;
    static constexpr auto kItemObject = &ICDDEditDisplayItem::get_Object;
    static constexpr auto kEnter = &IDDProcessingModel::EnterEditDisplayObject;
    static constexpr auto kExecute = &IDDProcessingModel::ExecuteEditDisplayObject;
    static constexpr auto kExitObject = &IDDProcessingModel::ExitEditDisplayObject;
    // The module's changes are kept.
    static HRESULT Exit(IDDProcessingModel& model, i_enumDDAccessType access, ICDDDefinition* definition,
                        VARIANT_BOOL* result)
    {
        return model.ExitEditDisplay(access, definition, VARIANT_TRUE, result);
    }
};

// Unlike the edit display, the write-as-one and record Exit calls take no flag for keeping
// changes.
struct SWriteAsOneTraits {
    using Session = ICDDWriteAsOne;
    using ItemList = ICDDVariableItemList;
    using Item = ICDDVariableItem;
    using ItemObject = ICDDVariable;
    static constexpr auto kStart = &IDDProcessingModel::StartWriteAsOne;
    static constexpr auto kCast = &ICDDObject::get_CastToWriteAsOne;
    static constexpr auto kItems = &ICDDWriteAsOne::get_Modified;
    static constexpr auto kItemObject = &ICDDVariableItem::get_Variable;
    static constexpr auto kEnter = &IDDProcessingModel::EnterWriteAsOneObject;
    static constexpr auto kExecute = &IDDProcessingModel::ExecuteWriteAsOneObject;
    static constexpr auto kExitObject = &IDDProcessingModel::ExitWriteAsOneObject;
    static HRESULT Exit(IDDProcessingModel& model, i_enumDDAccessType access, ICDDDefinition* definition,
                        VARIANT_BOOL* result)
    {
        return model.ExitWriteAsOne(access, definition, result);
    }
};

struct SRecordTraits {
    using Session = ICDDRecord;
    using ItemList = ICDDMemberList;
    using Item = ICDDMember;
    using ItemObject = ICDDVariable;
    static constexpr auto kStart = &IDDProcessingModel::StartRecord;
    static constexpr auto kCast = &ICDDObject::get_CastToRecord;
    static constexpr auto kItems = &ICDDRecord::get_Members;
    static constexpr auto kItemObject = &ICDDMember::get_Variable;
    static constexpr auto kEnter = &IDDProcessingModel::EnterRecordObject;
    static constexpr auto kExecute = &IDDProcessingModel::ExecuteRecordObject;
    static constexpr auto kExitObject = &IDDProcessingModel::ExitRecordObject;
    static HRESULT Exit(IDDProcessingModel& model, i_enumDDAccessType access, ICDDDefinition* definition,
                        VARIANT_BOOL* result)
    {
        return model.ExitRecord(access, definition, result);
    }
};


// Adapts one traits struct to SSessionFamily's untyped signatures: the session travels as
// ICDDObject and is cast back to the family's interface on each use.
template <class T>
struct TFamily {
    using Session = typename T::Session;

    static plat::CComPtr<ICDDObject> Start(IDDProcessingModel& model, i_enumDDAccessType access,
                                           ICDDDefinition* definition)
    {
        plat::CComPtr<Session> object;
        // A call that succeeds but gives no object counts as no session, so RunSessionFamily opens
        // none and answers False.
        if (FAILED((model.*T::kStart)(access, definition, object.Out())) || !object)
            return nullptr;
        return plat::CComPtr<ICDDObject>(object.Get());
    }

    static plat::CComPtr<Session> Cast(ICDDObject& session)
    {
        plat::CComPtr<Session> typed;
        // A failed cast leaves null, which FindItem turns into -1 and RunItem into False.
        if (FAILED((session.*T::kCast)(typed.Out())))
            typed.Reset();
        return typed;
    }

    static LONG FindItem(ICDDObject& session, LONG id, plat::CComPtr<ICDDObject>& itemObject)
    {
        const plat::CComPtr<Session> typed = Cast(session);
        plat::CComPtr<typename T::ItemList> items;
        // Without the typed session or its item list there is nothing to search.
        if (!typed || FAILED(((*typed).*T::kItems)(items.Out())) || !items)
            return -1;
        LONG count = 0;
        // The count stays 0 if get_Count fails, and the loop then searches nothing.
        items->get_Count(&count);
        for (LONG index = 0; index < count; ++index) {
            plat::CComPtr<typename T::Item> item;
            plat::CComPtr<ICDDDefinition> definition;
            LONG itemId = -1;
            // Items whose item, definition or ID cannot be read are skipped rather than ending the
            // search. The first match wins: with id 7 at index 2 and again at index 5, the result
            // is 2.
            if (FAILED(items->get_Item(index, item.Out())) || !item || FAILED(item->get_Definition(definition.Out())) ||
                !definition || FAILED(definition->get_ID(&itemId)) || itemId != id)
                continue;
            plat::CComPtr<typename T::ItemObject> object;
            ((*item).*T::kItemObject)(object.Out());
            itemObject = plat::CComPtr<ICDDObject>(object.Get());
            return index;
        }
        return -1;
    }

    static VARIANT_BOOL RunItem(IDDProcessingModel& model, i_enumDDAccessType access, ICDDObject& session, EStep step,
                                ICDDObject* itemObject, LONG index)
    {
        const plat::CComPtr<Session> typed = Cast(session);
        if (!typed)
            return VARIANT_FALSE;
        VARIANT_BOOL result = VARIANT_FALSE;
        // E_INVALIDARG marks a step this function does not handle, so Answer turns it into False
        // without any model call.
        HRESULT call = E_INVALIDARG;
        if (step == EStep::Enter)
            call = (model.*T::kEnter)(access, typed.Get(), index, &result);
        else if (step == EStep::Execute)
            call = (model.*T::kExecute)(access, typed.Get(), itemObject, index, &result);
        else if (step == EStep::ExitObject)
            call = (model.*T::kExitObject)(access, typed.Get(), index, &result);
        return CSDKDDProcessing::Answer(call, result);
    }

    static VARIANT_BOOL Exit(IDDProcessingModel& model, i_enumDDAccessType access, ICDDDefinition* definition)
    {
        VARIANT_BOOL result = VARIANT_FALSE;
        const HRESULT call = T::Exit(model, access, definition, &result);
        return CSDKDDProcessing::Answer(call, result);
    }
};

template <class T>
constexpr SSessionFamily FamilyOf(LONG startKind)
{
    // Each family is a constant table of pointers to TFamily's static functions, built at compile
    // time.
    return {startKind, &TFamily<T>::Start, &TFamily<T>::FindItem, &TFamily<T>::RunItem, &TFamily<T>::Exit};
}

constexpr SSessionFamily kEditDisplayFamily = FamilyOf<SEditDisplayTraits>(CSDKDDProcessing::kStartEditDisplay);
constexpr SSessionFamily kWriteAsOneFamily = FamilyOf<SWriteAsOneTraits>(CSDKDDProcessing::kStartWriteAsOne);
constexpr SSessionFamily kRecordFamily = FamilyOf<SRecordTraits>(CSDKDDProcessing::kStartRecord);
// The menu kinds 6 to 10 have no family; Run routes them to RunMenu before FamilyOfKind is
// reached.
constexpr const SSessionFamily* kFamilies[] = {&kEditDisplayFamily, &kWriteAsOneFamily, &kRecordFamily};

// The family of a request kind; null for the menu kinds and unknown ones.
const SSessionFamily* FamilyOfKind(LONG kind)
{
    for (const SSessionFamily* family : kFamilies)
        if (kind >= family->startKind && kind < family->startKind + kStepsPerFamily)
            return family;
    return nullptr;
}

} // namespace

const plat::CDispatchTable& CSDKDDProcessing::DispatchTable()
{
    return joinery::DispatchTableOf<CSDKDDProcessing, ISDKDDProcessing>();
}

plat::CComPtr<CSDKDDProcessing> CreateSDKDDProcessing()
{
    return plat::CreateComObject<CSDKDDProcessing>();
}

// Queued requests and sessions go without reports and without Exit calls.
CSDKDDProcessing::~CSDKDDProcessing()
{
    // Drops the message target, whose callback captures this, before any other member is
    // destroyed.
    m_target.reset();
}

// ---- own operations ----

void CSDKDDProcessing::Initialize(IDDContext* context)
{
    // Only the first non-null context is taken; later calls, and a null context, change nothing.
    if (m_context || !context)
        return;
    m_context = context;
}

void CSDKDDProcessing::CreateTarget()
{
    // The callback captures this without a reference; it lives only as long as m_target. The
    // posted queue message and the cycle timer's message both lead to HandleQueue, and any other
    // message answers 0.
    m_target = std::make_unique<plat::CMessageTarget>([this](std::uint32_t message, std::uintptr_t, std::intptr_t) {
        if (message == WM_SDK_PROCESSQUEUE || message == plat::CMessageTarget::kTimerMessage)
            return HandleQueue();
        return std::intptr_t{0};
    });
}

void CSDKDDProcessing::SetManager(CSDKManager* manager)
{
    m_manager = manager;
    // Without a message-loop object the queue counts it as not busy: the
    // timer runs all the same.
    EnableCycle(true);
    if (manager)
        m_auditTrail = manager->ReadDtmSetting(u"AuditTrailEnabled", 0) != 0;
}

void CSDKDDProcessing::Unbind()
{
    // The timer stops first, so the cycle no longer reaches HandleQueue; a call that still arrives
    // is stopped by Paused once the manager is null.
    EnableCycle(false);
    m_manager = nullptr;
    m_context = nullptr;
}

void CSDKDDProcessing::EnableCycle(bool enable)
{
    // Without a target (before CreateTarget or after DestroyTarget) there is no timer to set or
    // kill.
    if (!m_target)
        return;
    if (enable)
        m_target->SetTimer(IDT_SDK_CYCLE, kCyclePeriodMs);
    else
        m_target->KillTimer(IDT_SDK_CYCLE);
}

bool CSDKDDProcessing::IsTimerRunning() const
{
    return m_target && m_target->HasTimer(IDT_SDK_CYCLE);
}

void CSDKDDProcessing::QueueRequest(LONG kind, ISDKDDObjectID* container, ISDKDDObjectID* item, const VARIANT* value,
                                    ISDKAsyncStatus* status)
{
    // The request is appended before its fields are filled, so even a failed value copy leaves it
    // queued; requests run in arrival order.
    SDKDDRequest& request = m_queue.emplace_back();
    request.kind = kind;
    request.container = container;
    request.item = item;
    request.status = status;
    if (value) {
        // A value that cannot be copied travels as the copy's failure.
        if (const HRESULT copied = VariantCopy(&request.value, value); FAILED(copied)) {
            // For example, a copy that fails with E_OUTOFMEMORY queues a VT_ERROR value carrying
            // that HRESULT as its scode.
            request.value.vt = VT_ERROR;
            request.value.scode = copied;
        }
    }
    // One message per queued request. A message that arrives while the queue is paused does
    // nothing, and the 300 ms timer retries.
    PostNext();
}

void CSDKDDProcessing::PostNext()
{
    if (m_target)
        m_target->Post(WM_SDK_PROCESSQUEUE, 0, 0);
}

bool CSDKDDProcessing::Paused() const
{
    // A null manager pauses first, so the later checks and HandleQueue's use of m_manager never
    // see null.
    return !m_manager || m_messageLoop.IsBusy() || m_lockUpdate || m_manager->IsExclusiveActive();
}

std::intptr_t CSDKDDProcessing::HandleQueue()
{
    if (Paused())
        return 0;
    // A request or a batch further up this thread's stack holds the lock.
    CProcessingLockGuard lock(m_manager->ProcessingLock());
    // Entered is false when the lock is already held further up the stack; the request then stays
    // queued for the next message or tick.
    if (!lock.Entered() || m_queue.empty())
        return 0;
    // Keeps this object alive for the whole run, even if a call releases every other reference.
    const plat::CComPtr<CSDKDDProcessing> keep(this);
    // The request leaves the queue before it runs, so it is run at most once, whatever its calls
    // do.
    const SDKDDRequest request = std::move(m_queue.front());
    m_queue.pop_front();
    const SResolved container = Resolve(request.container.Get());
    const SResolved item = Resolve(request.item.Get());
    // A request is online when either object names store 0. An absent object resolves to access -1
    // and does not count, so an offline container with a null item is not online.
    const bool online = container.access == 0 || item.access == 0;
    // An online request while disconnected is not run but is still reported: result 0, status
    // kFinished, and the next message posted.
    const SOutcome outcome = online && m_connectionState == kOffline ? SOutcome{} : Run(request, container, item);
    if (outcome.reported)
        Report(request.status.Get(), outcome);
    // Without a post, the next request waits for the timer tick.
    if (outcome.postsNext)
        PostNext();
    return 0;
}

CSDKDDProcessing::SResolved CSDKDDProcessing::Resolve(ISDKDDObjectID* object) const
{
    SResolved resolved;
    // A null identity resolves to access -1, id -1 and no definition.
    if (!object)
        return resolved;
    LONG accessType = 0;
    // If a getter fails and leaves its output alone, the access becomes 0, the online store, and
    // the id stays -1.
    object->get_AccessType(&accessType);
    object->get_ID(&resolved.id);
    resolved.access = StoreAccess(accessType);
    const plat::CComPtr<IDDStatus> store = Store(resolved.access);
    // Without a store, or when the lookup fails, the definition is null. The id is kept either
    // way, since sessions are keyed by it.
    if (store && FAILED(store->get_DefinitionById(resolved.id, resolved.definition.Out())))
        resolved.definition.Reset();
    return resolved;
}

CSDKDDProcessing::SOutcome CSDKDDProcessing::Run(const SDKDDRequest& request, const SResolved& container,
                                                 const SResolved& item)
{
    plat::CComPtr<IDDProcessingModel> processingModel;
    // No context or no processing model is reported as result 0 with status kFinished.
    if (!m_context || FAILED(m_context->get_ProcessingModel(processingModel.Out())) || !processingModel)
        return SOutcome{};
    if (request.kind >= kStartMenu && request.kind <= kExitMenu)
        return RunMenu(*processingModel, request, container, item);
    // Answered turns the family's Boolean into the report's result, so VARIANT_TRUE, -1, is
    // reported as result -1.
    return Answered(RunSessionFamily(*processingModel, request.kind, container, item));
}

VARIANT_BOOL CSDKDDProcessing::RunSessionFamily(IDDProcessingModel& model, LONG kind, const SResolved& container,
                                                const SResolved& item)
{
    const SSessionFamily* family = FamilyOfKind(kind);
    if (!family)
        return VARIANT_FALSE;
    // For kind 13: it lies outside 1 to 5 but inside 11 to 15, so the family is write-as-one and
    // the step is 13 - 11 = 2, Execute.
    const auto step = static_cast<EStep>(kind - family->startKind);
    // The container's store decides the access of every call; the item is used only through its
    // ID.
    const auto access = static_cast<i_enumDDAccessType>(container.access);
    if (step == EStep::Start) {
        plat::CComPtr<ICDDObject> object = family->start(model, access, container.definition.Get());
        if (!object)
            return VARIANT_FALSE;
        // A second Start for the same container ID keeps the first object and only adds a use; the
        // new object is released.
        OpenSession(container.id, std::move(object));
        return VARIANT_TRUE;
    }
    const auto found = m_sessions.find(container.id);
    // Enter, Execute, ExitObject and Exit all need a started session for the container ID.
    if (found == m_sessions.end())
        return VARIANT_FALSE;
    if (step == EStep::Exit) {
        // The model's Exit runs on the container's definition, not on the stored session object.
        // The use is dropped whether or not the Exit succeeded.
        const VARIANT_BOOL result = family->exit(model, access, container.definition.Get());
        CloseSessionUse(container.id);
        return result;
    }
    // The session object stays alive for the call, whatever the call does.
    const plat::CComPtr<ICDDObject> session = found->second.object;
    plat::CComPtr<ICDDObject> itemObject;
    // item.id is -1 for a null item identity, which matches only an item whose definition ID is
    // -1.
    const LONG index = family->findItem(*session, item.id, itemObject);
    if (index < 0)
        return VARIANT_FALSE;
    // The request's value never reaches the three session families; only the found item object and
    // its index are passed.
    return family->runItem(model, access, *session, step, itemObject.Get(), index);
}

void CSDKDDProcessing::OpenSession(LONG id, plat::CComPtr<ICDDObject> object)
{
    // operator[] creates the entry with a null object and 0 uses when the ID is new.
    SDKDDSession& session = m_sessions[id];
    if (!session.object)
        session.object = std::move(object);
    // For example, two Starts for ID 12 give useCount 2, and the first Exit leaves the entry in
    // place.
    ++session.useCount;
}

void CSDKDDProcessing::CloseSessionUse(LONG id)
{
    // An ID with no entry is ignored. The `<= 0` test also removes an entry whose count was
    // already 0.
    if (const auto session = m_sessions.find(id); session != m_sessions.end() && --session->second.useCount <= 0)
        m_sessions.erase(session);
}

plat::CComPtr<IDDStatus> CSDKDDProcessing::Store(LONG access) const
{
    plat::CComPtr<IDDStatus> store;
    // `access` is 0 or 1 from StoreAccess, cast straight to the model's access enum.
    if (!m_context || FAILED(m_context->get_Status(static_cast<i_enumDDAccessType>(access), store.Out())))
        store.Reset();
    return store;
}

void CSDKDDProcessing::Report(ISDKAsyncStatus* status, const SOutcome& outcome)
{
    if (!status)
        return;
    // putStatus comes last, so the status object has the result and any text before it hears the
    // status.
    status->putResult(plat::CVariant(outcome.result));
    if (!outcome.text.empty())
        status->putText(plat::CBstr(outcome.text).Get());
    status->putStatus(outcome.status);
}

// ---- ISDKDDProcessing ----

HRESULT CSDKDDProcessing::Queue(LONG kind, ISDKDDObjectID* container, ISDKDDObjectID* item, const VARIANT* value,
                                ISDKAsyncStatus* status)
{
    // Before Initialize and after Unbind, every queuing call answers E_FAIL and queues nothing.
    if (!m_context)
        return E_FAIL;
    QueueRequest(kind, container, item, value, status);
    return S_OK;
}

// The two reserved members answer E_NOTIMPL and queue nothing, unlike all the others.
HRESULT CSDKDDProcessing::Reserved7(LONG, LONG, LONG)
{
    return E_NOTIMPL;
}

HRESULT CSDKDDProcessing::Reserved8(LONG, LONG, LONG)
{
    return E_NOTIMPL;
}

HRESULT CSDKDDProcessing::StartEditDisplay(ISDKDDObjectID* container, ISDKAsyncStatus* status)
{
    return Queue(kStartEditDisplay, container, nullptr, nullptr, status);
}

HRESULT CSDKDDProcessing::EnterEditDisplayObject(ISDKDDObjectID* container, ISDKDDObjectID* item,
                                                 ISDKAsyncStatus* status)
{
    return Queue(kEnterEditDisplayObject, container, item, nullptr, status);
}

HRESULT CSDKDDProcessing::ExecuteEditDisplayObject(ISDKDDObjectID* container, ISDKDDObjectID* item, VARIANT value,
                                                   ISDKAsyncStatus* status)
{
    // The VARIANT arrives by value; QueueRequest copies it with VariantCopy into the request
    // before this returns.
    return Queue(kExecuteEditDisplayObject, container, item, &value, status);
}

HRESULT CSDKDDProcessing::ExitEditDisplayObject(ISDKDDObjectID* container, ISDKDDObjectID* item,
                                                ISDKAsyncStatus* status)
{
    return Queue(kExitEditDisplayObject, container, item, nullptr, status);
}

HRESULT CSDKDDProcessing::ExitEditDisplay(ISDKDDObjectID* container, ISDKAsyncStatus* status)
{
    return Queue(kExitEditDisplay, container, nullptr, nullptr, status);
}

HRESULT CSDKDDProcessing::StartMenu(ISDKDDObjectID* container, ISDKAsyncStatus* status)
{
    // StartMenu alone refuses a null container. The other kinds queue one, and Resolve turns it
    // into access -1 and id -1.
    if (!container)
        return E_FAIL;
    return Queue(kStartMenu, container, nullptr, nullptr, status);
}

HRESULT CSDKDDProcessing::EnterMenuObject(ISDKDDObjectID* container, ISDKDDObjectID* item, ISDKAsyncStatus* status)
{
    return Queue(kEnterMenuObject, container, item, nullptr, status);
}

HRESULT CSDKDDProcessing::ExecuteMenuObject(ISDKDDObjectID* container, ISDKDDObjectID* item, VARIANT value,
                                            ISDKAsyncStatus* status)
{
    return Queue(kExecuteMenuObject, container, item, &value, status);
}

HRESULT CSDKDDProcessing::ExitMenuObject(ISDKDDObjectID* container, ISDKDDObjectID* item, ISDKAsyncStatus* status)
{
    return Queue(kExitMenuObject, container, item, nullptr, status);
}

HRESULT CSDKDDProcessing::ExitMenu(ISDKDDObjectID* container, ISDKAsyncStatus* status)
{
    return Queue(kExitMenu, container, nullptr, nullptr, status);
}

HRESULT CSDKDDProcessing::StartWriteAsOne(ISDKDDObjectID* container, ISDKAsyncStatus* status)
{
    return Queue(kStartWriteAsOne, container, nullptr, nullptr, status);
}

HRESULT CSDKDDProcessing::EnterWriteAsOneObject(ISDKDDObjectID* container, ISDKDDObjectID* item,
                                                ISDKAsyncStatus* status)
{
    return Queue(kEnterWriteAsOneObject, container, item, nullptr, status);
}

HRESULT CSDKDDProcessing::ExecuteWriteAsOneObject(ISDKDDObjectID* container, ISDKDDObjectID* item, VARIANT value,
                                                  ISDKAsyncStatus* status)
{
    return Queue(kExecuteWriteAsOneObject, container, item, &value, status);
}

HRESULT CSDKDDProcessing::ExitWriteAsOneObject(ISDKDDObjectID* container, ISDKDDObjectID* item,
                                               ISDKAsyncStatus* status)
{
    return Queue(kExitWriteAsOneObject, container, item, nullptr, status);
}

HRESULT CSDKDDProcessing::ExitWriteAsOne(ISDKDDObjectID* container, ISDKAsyncStatus* status)
{
    return Queue(kExitWriteAsOne, container, nullptr, nullptr, status);
}

HRESULT CSDKDDProcessing::StartRecord(ISDKDDObjectID* container, ISDKAsyncStatus* status)
{
    return Queue(kStartRecord, container, nullptr, nullptr, status);
}

HRESULT CSDKDDProcessing::EnterRecordObject(ISDKDDObjectID* container, ISDKDDObjectID* item, ISDKAsyncStatus* status)
{
    return Queue(kEnterRecordObject, container, item, nullptr, status);
}

HRESULT CSDKDDProcessing::ExecuteRecordObject(ISDKDDObjectID* container, ISDKDDObjectID* item, VARIANT value,
                                              ISDKAsyncStatus* status)
{
    return Queue(kExecuteRecordObject, container, item, &value, status);
}

HRESULT CSDKDDProcessing::ExitRecordObject(ISDKDDObjectID* container, ISDKDDObjectID* item, ISDKAsyncStatus* status)
{
    return Queue(kExitRecordObject, container, item, nullptr, status);
}

HRESULT CSDKDDProcessing::ExitRecord(ISDKDDObjectID* container, ISDKAsyncStatus* status)
{
    return Queue(kExitRecord, container, nullptr, nullptr, status);
}
