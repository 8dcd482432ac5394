/*
 * Routes each command transaction either to the host's main communication object (slot 1) or to a
 * simulator connector made on demand (slot 0), or to both, according to the stored mode.
 * CLentTransaction moves the caller's transaction into a registry-owned heap run for each object
 * call. The run comes back as a move, or as a copy when an object still holds it. The two callback
 * sinks, made in the constructor, call back into OnAsyncTransactionEnd and OnCommunicationSignal
 * with their slot index. Initialize must run before anything else: IsInitialized needs both the
 * core and the address-description wrapper, and Disconnect clears the core so that every later
 * call stops at that check. The address set's BusAddress item is kept in step with the offline and
 * online stores through a cached bus-address definition.
 */
#include "core/com/CommunicationAdaptor.h"

#include "core/automation/ObjectRegistry.h"
#include "core/automation/Wrappers.h"
#include "core/processing/CoreGUI.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/DeviceInformation.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/processing/ObjectLock.h"
#include "core/processing/ProcessingModelInterface.h"
#include "core/processing/StoreBoundReply.h"
#include "platform/com/ClassTable.h"

#include <new>

namespace {

constexpr const char16_t* kSimulatorConnectorClassName = u"Devlore.CommSimConnector";

plat::CComPtr<IDDCommunication> CreateSimulatorConnector()
{
    plat::CComPtr<IDDCommunication> connector;
    // Resetting on failure makes null the only failure signal, even if the call wrote into the out
    // pointer.
    if (FAILED(plat::CreateInstanceByName(kSimulatorConnectorClassName, IDDCommunication::kIid, connector.OutVoid())))
        connector.Reset();
    return connector;
}

// What a synchronous run hands back to the caller's transaction.
struct SRunOutcome {
    enumDDBuiltinResponses result;
    std::int32_t responseCode;
};

// The outcome the transaction a wrapper holds carries; `before` when the
// wrapper holds none of ours.
SRunOutcome OutcomeOf(const CDDTransactionDef* transaction, SRunOutcome before)
{
    if (!transaction)
        return before;
    return {transaction->getCommunicationResult(), transaction->getCommandResponseCode()};
}

// A caller's transaction lent to the communication objects: they run a heap
// object, the registry's to delete with its last wrapper (an object may keep
// the wrapper beyond the call), that took the transaction's contents over
// without copying them. The contents go back when the call ends; if an
// object kept the run (a simulator run that timed out keeps it in its data
// object), the caller gets a copy and the run stays with the object.
class CLentTransaction {
public:
    CLentTransaction(CDDTransactionDef& transaction, CObjectRegistry* registry)
        : m_transaction(transaction), m_registry(registry)
    {
        // From here until GiveBack the caller's transaction is in its moved-from state; the run
        // holds the contents.
        auto run = std::make_unique<CDDTransactionDef>(std::move(transaction));
        // Adopt takes over the reference the wrap call returns without adding another. The
        // registry gets the run both as the wrapped object and as the object it deletes.
        m_wrapper = plat::CComPtr<ICDDTransactionDef>::Adopt(WrapCDDTransactionDef(run.get(), registry, run.get()));
        // If wrapping fails, the contents go straight back and m_run stays null. Callers must
        // check Wrapper before Run or GiveBack.
        if (!m_wrapper) {
            transaction = std::move(*run);
            return;
        }
        // The unique_ptr owns the run until the wrapper exists, so an exception before this point
        // still deletes it.
        m_run = run.release();
    }
    CLentTransaction(const CLentTransaction&) = delete;
    CLentTransaction& operator=(const CLentTransaction&) = delete;

    // Null when the run could not be wrapped: nothing was lent then.
    const plat::CComPtr<ICDDTransactionDef>& Wrapper() const { return m_wrapper; }
    const CDDTransactionDef& Run() const { return *m_run; }

    void GiveBack()
    {
        // A move is only made when nothing else can see the run. Otherwise the caller gets a copy
        // and the object keeps the intact run, which the registry deletes with its last wrapper.
        if (HeldOnlyHere())
            m_transaction = std::move(*m_run);
        else
            m_transaction = *m_run;
        m_wrapper.Reset();
    }

    // The run went on to an object, which ends it: the caller's emptied
    // transaction is not given anything back.
    void HandOver() { m_wrapper.Reset(); }

private:
    // No other reference to the wrapper, and no other wrapper of the run.
    bool HeldOnlyHere() const
    {
        // AddRef followed by Release reads the current count. Example: an object that stored the
        // wrapper makes Release answer 2, so GiveBack copies.
        m_wrapper->AddRef();
        const ULONG references = m_wrapper->Release();
        // getCount counts the registry's wrappers over this run. A second wrapper, even if
        // unreferenced by the objects, forces a copy.
        return references == 1 && m_registry->getCount(m_run) == 1;
    }

    // The caller's transaction, written back by GiveBack; it must outlive this object.
    CDDTransactionDef& m_transaction;
    CObjectRegistry* m_registry;
    CDDTransactionDef* m_run = nullptr;
    plat::CComPtr<ICDDTransactionDef> m_wrapper;
};

bool ReachesRepliesByFrames(IDDCommunication& communication)
{
    plat::CComPtr<IDDFrameCommunication> face;
    VARIANT_BOOL byFrames = VARIANT_FALSE;
    // A missing IDDFrameCommunication, a failed call or a false answer all count as not by frames.
    return SUCCEEDED(communication.QueryInterface(IDDFrameCommunication::kIid, face.OutVoid())) && face
        && SUCCEEDED(face->get_ReachesRepliesByFrames(&byFrames)) && byFrames != VARIANT_FALSE;
}

// Every reply item the processing bound to its store is given a copy of its
// stored variable, unless the object reaches the reply by frames only.
void LetReach(IDDCommunication& communication, ILibraryContext* core, ICDDTransactionDef* transaction)
{
    CDDTransactionDef* run = Unwrap(transaction);
    // Only runs the adaptor recognizes and that have store-bound items are unbound.
    if (run && run->getStoreBoundItems() && !ReachesRepliesByFrames(communication))
        CStoreBoundReply::UnbindAll(core, *run);
}

// Runs the by-reference ExecuteTransaction of `communication` on `wrapper`,
// which afterwards holds what the object handed back.
bool RunWrappedTransaction(IDDCommunication& communication, ILibraryContext* core, i_enumDDAccessType access,
                           plat::CComPtr<ICDDTransactionDef>& wrapper)
{
    // Unbinding happens before the call, so the object sees the reply with its copies in place.
    LetReach(communication, core, wrapper.Get());
    // Detach hands the wrapper's reference to the in/out parameter. The object may replace the
    // pointer, and whatever comes back is adopted, so that one reference is neither leaked nor
    // released twice.
    ICDDTransactionDef* passed = wrapper.Detach();
    VARIANT_BOOL ok = VARIANT_FALSE;
    const HRESULT hr = communication.ExecuteTransaction(access, &passed, &ok);
    wrapper = plat::CComPtr<ICDDTransactionDef>::Adopt(passed);
    return SUCCEEDED(hr) && ok != VARIANT_FALSE;
}

} // namespace

CCommunicationAdaptor::CCommunicationAdaptor(CObjectRegistry* registry, bool ownsRegistry)
    : m_registry(registry), m_ownsRegistry(ownsRegistry), m_connectorFactory(CreateSimulatorConnector)
{
    // Attach gives each sink its slot index, which is how OnAsyncTransactionEnd tells which object
    // ended a run.
    for (std::int32_t index : {kMainIndex, kSimulatorIndex}) {
        m_sinks[index] = plat::CreateComObject<AsyncCallBack>();
        // The exception reaches GetCommunication, which answers null for it.
        if (!m_sinks[index])
            throw std::bad_alloc();
        m_sinks[index]->Attach(index, this);
    }
}

CCommunicationAdaptor::~CCommunicationAdaptor()
{
    // Sinks are detached before the objects are dropped, since an object may keep its sink beyond
    // the adaptor.
    for (plat::CComPtr<AsyncCallBack>& sink : m_sinks) {
        if (sink)
            sink->Detach();
        sink.Reset();
    }
    m_communication = {};
    m_addressDescription.Reset();
    // Not deleted here: the registry owns the set through its wrapper, so the pointer is only
    // cleared.
    m_addressSet = nullptr;
    if (m_ownsRegistry && m_registry)
        m_registry->Close();
}

void CCommunicationAdaptor::Initialize(ILibraryContext* core)
{
    m_core = core;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // The set passes to the registry only once its wrapper exists. m_addressSet stays a raw view
    // of it, valid while m_addressDescription holds the wrapper.
    auto set = std::make_unique<CDDNamedVariantSet>();
    plat::CComPtr<ICDDNamedVariantSet> wrapper =
        plat::CComPtr<ICDDNamedVariantSet>::Adopt(WrapCDDNamedVariantSet(set.get(), m_registry, set.get()));
    if (!wrapper)
        throw std::bad_alloc();
    m_addressSet = set.release();
    m_addressDescription = std::move(wrapper);
}

HRESULT CCommunicationAdaptor::SetMainCommunicationObject(IDDCommunication* communication)
{
    // The slot is replaced before anything else, so null simply empties it and answers S_OK.
    m_communication[kMainIndex] = communication;
    if (!communication)
        return S_OK;
    const HRESULT initialized = communication->Initialize(m_sinks[kMainIndex].Get());
    if (!m_addressDescription)
        return initialized;
    return communication->put_AddressDescription(m_addressDescription.Get());
}

bool CCommunicationAdaptor::QueryDisconnect()
{
    if (!IsInitialized())
        return false;
    for (const plat::CComPtr<IDDCommunication>& communication : m_communication) {
        VARIANT_BOOL agrees = VARIANT_FALSE;
        // An empty slot counts as agreeing. The first failure or refusal answers false and leaves
        // the cached definition in place.
        if (communication && (FAILED(communication->QueryDisconnect(&agrees)) || agrees == VARIANT_FALSE))
            return false;
    }
    // Dropping the cached definition makes the next FindBusAddressDefinition read it afresh.
    m_busAddressDefinition.reset();
    return true;
}

void CCommunicationAdaptor::Disconnect()
{
    if (!IsInitialized())
        return;
    // Clearing the core first makes IsInitialized false, so sink callbacks arriving during the
    // disconnects below end at once. A second Disconnect also stops at that check.
    m_core = nullptr;
    for (plat::CComPtr<IDDCommunication>& communication : m_communication) {
        if (communication)
            communication->Disconnect();
        communication.Reset();
    }
    for (plat::CComPtr<AsyncCallBack>& sink : m_sinks) {
        // Sinks exist from construction until this point, so no null check is needed while
        // initialized.
        sink->Detach();
        sink.Reset();
    }
    m_addressSet = nullptr;
    m_addressDescription.Reset();
}

bool CCommunicationAdaptor::FindBusAddressDefinition()
{
    // A failure leaves the member null, so each later call tries the lookup again.
    if (m_busAddressDefinition)
        return true;
    IDeviceInformation* information = m_core->getInformation();
    IDataStore* offline = m_core->getDataStore(i_ddmaTOffline);
    if (!information || !offline)
        return false;
    CStrPP name;
    information->StandardAttributeName(i_kvxsaNBusAddress, name);
    // An empty attribute name means the device description names no bus-address variable.
    if (name.Length() == 0)
        return false;
    m_busAddressDefinition = offline->GetDefinition(name);
    return m_busAddressDefinition != nullptr;
}

CDDNamedVariantSet* CCommunicationAdaptor::GetAddressDescription()
{
    // Without a definition the set is answered as it stands; before Initialize that is null.
    if (!IsInitialized() || !FindBusAddressDefinition())
        return m_addressSet;
    IProcessingModel* model = m_core->getProcessingModel();
    const std::unique_ptr<CDDVariable> variable = model ? model->GetVariable(i_ddmaTOffline, *m_busAddressDefinition)
                                                        : nullptr;
    // The offline value is inserted on every call, so the answered set follows the offline store.
    if (variable)
        m_addressSet->Insert(CDDNamedVariant(kBusAddressName, *variable->getcValue()));
    return m_addressSet;
}

void CCommunicationAdaptor::SetAddressDescription(const CDDNamedVariantSet& description)
{
    // Without a bus-address definition the given description is not merged at all.
    if (!IsInitialized() || !FindBusAddressDefinition())
        return;
    m_addressSet->Union(description);
    const CDDNamedVariant* busAddress = m_addressSet->getcItem(kBusAddressName);
    // Whichever BusAddress the merged set holds, given or already present, goes to the offline
    // variable before the push.
    if (IProcessingModel* model = m_core->getProcessingModel(); busAddress && model)
        model->WriteVariableValue(i_ddmaTOffline, *m_busAddressDefinition, *busAddress);
    PushAddressDescription();
}

void CCommunicationAdaptor::PushAddressDescription()
{
    if (const CDDNamedVariant* busAddress = m_addressSet->getcItem(kBusAddressName);
        busAddress && m_busAddressDefinition)
        WriteOnlineBusAddress(*busAddress);
    // Only one object receives the put. The connector is preferred and made here if needed; the
    // main object gets the put only when no connector can be had. The main object was handed this
    // same wrapper when it was set.
    IDDCommunication* receiver = EnsureCommunication(kSimulatorIndex);
    if (!receiver)
        receiver = m_communication[kMainIndex].Get();
    if (receiver)
        receiver->put_AddressDescription(m_addressDescription.Get());
}

void CCommunicationAdaptor::WriteOnlineBusAddress(const CDDCommonVariant& value)
{
    IProcessingModel* model = m_core->getProcessingModel();
    IDataStore* online = m_core->getDataStore(i_ddmaTOnline);
    std::unique_ptr<CDDVariable> variable = model ? model->GetVariable(i_ddmaTOnline, *m_busAddressDefinition)
                                                  : nullptr;
    if (!variable || !online)
        return;
    // Marked available and not pending a write, so the online copy stands as a current value
    // rather than one still to be sent.
    variable->putValue(value);
    variable->putAvailable(true);
    variable->putToBeWritten(false);
    // The write happens only under the object lock; if the lock cannot be taken, the online store
    // is left as it was.
    if (const std::unique_ptr<CObjectLock> lock = online->LockObject(*m_busAddressDefinition))
        online->WriteObject(*lock, *variable);
}

IDDCommunication* CCommunicationAdaptor::EnsureCommunication(std::int32_t index)
{
    // Only slot 0 is made on demand; slot 1 is filled only by SetMainCommunicationObject. A null
    // factory result leaves the slot empty, so the next call tries again.
    if (index == kSimulatorIndex && !m_communication[index] && m_connectorFactory) {
        plat::CComPtr<IDDCommunication> connector = m_connectorFactory();
        if (connector) {
            // The connector gets sink 0 and the description before it is stored, so it is ready at
            // its first use.
            connector->Initialize(m_sinks[kSimulatorIndex].Get());
            connector->put_AddressDescription(m_addressDescription.Get());
            m_communication[index] = std::move(connector);
        }
    }
    return m_communication[index].Get();
}

void CCommunicationAdaptor::MarkReplyAvailable(CDDTransactionDef& transaction)
{
    CDDTransaction* carried = transaction.getTransaction();
    CDDDataItemList* reply = carried ? carried->getReply() : nullptr;
    if (!reply)
        return;
    for (auto item = reply->getBegin(); item != reply->getEnd(); ++item) {
        // Only reference items without info are touched, and of those only items whose referenced
        // object is a variable.
        if (item->getKind() != dddiTReference || item->getInfo())
            continue;
        CDDObject* object = item->getReferencedObject();
        if (CDDVariable* variable = object ? object->CastToVariable() : nullptr)
            variable->putAvailable(true);
    }
}

bool CCommunicationAdaptor::ExecuteTransaction(i_enumDDAccessType access, CDDTransactionDef* transaction)
{
    if (!IsInitialized() || !transaction)
        return false;
    // Preset to success so that the paths without traffic report success. An out-of-range mode
    // answers false with this preset.
    transaction->putCommunicationResult(BI_SUCCESS);
    if (m_mode < i_kvxMDefault || m_mode > i_kvxMMonitor)
        return false;
    IDDCommunication* main = m_mode != i_kvxMUseSimulator ? m_communication[kMainIndex].Get() : nullptr;
    // Modes 3 and 4 with neither a main object nor a connector fall back to the no-traffic path.
    if (m_mode == i_kvxMDefault || m_mode == i_kvxMReflectOnly || (!main && !EnsureCommunication(kSimulatorIndex))) {
        MarkReplyAvailable(*transaction);
        return true;
    }
    CLentTransaction lent(*transaction, m_registry);
    if (!lent.Wrapper())
        return false;
    // The run's own response code is the default, so a run no object rewrote keeps it.
    SRunOutcome outcome{BI_SUCCESS, lent.Run().getCommandResponseCode()};
    bool answer = false;
    IDDCommunication* connector = nullptr;
    try {
        // The copy dies at the end of the try block, so by GiveBack its reference is gone and
        // HeldOnlyHere counts only the objects' references.
        plat::CComPtr<ICDDTransactionDef> wrapper = lent.Wrapper();
        bool takeOutcome = true;
        if (main) {
            answer = RunWrappedTransaction(*main, m_core, access, wrapper);
            // In mode 4 the connector's outcome counts only if the main object succeeded. Example:
            // main fails and connector succeeds; the main object's outcome is written, yet the
            // connector's true is answered.
            takeOutcome = answer;
            outcome = OutcomeOf(Unwrap(wrapper.Get()), outcome);
        }
        // The connector runs when there is no main object (mode 2, or mode 3 without one), or
        // after the main object in mode 4, on the wrapper the main object handed back.
        connector = !main || m_mode == i_kvxMMonitor ? EnsureCommunication(kSimulatorIndex) : nullptr;
        if (connector) {
            answer = RunWrappedTransaction(*connector, m_core, access, wrapper);
            if (takeOutcome)
                outcome = OutcomeOf(Unwrap(wrapper.Get()), outcome);
        }
    } catch (...) {
        // The contents go back before the rethrow, so the caller's transaction is not left
        // emptied.
        lent.GiveBack();
        throw;
    }
    lent.GiveBack();
    // Written after GiveBack, which overwrites the whole transaction with the run.
    transaction->putCommunicationResult(outcome.result);
    transaction->putCommandResponseCode(outcome.responseCode);
    // Mode 4 without a connector answers true after marking the replies available, whatever the
    // main object answered.
    if (m_mode == i_kvxMMonitor && !connector) {
        MarkReplyAvailable(*transaction);
        return true;
    }
    return answer;
}

bool CCommunicationAdaptor::AsyncExecuteTransaction(i_enumDDAccessType access, CDDTransactionDef* transaction)
{
    if (!IsInitialized() || !transaction || m_mode < i_kvxMDefault || m_mode > i_kvxMMonitor)
        return false;
    if (m_mode == i_kvxMDefault || m_mode == i_kvxMReflectOnly)
        return EndWithoutTraffic(access, transaction);
    IDDCommunication* main = m_communication[kMainIndex].Get();
    // Mode 4 hands the run to the main object only. The connector sees it later, when the main
    // object's end is replayed in OnAsyncTransactionEnd.
    if (main && m_mode != i_kvxMUseSimulator)
        return HandOn(*main, access, transaction);
    if (IDDCommunication* connector = EnsureCommunication(kSimulatorIndex))
        return HandOn(*connector, access, transaction);
    return EndWithoutTraffic(access, transaction);
}

// The processing model takes the transaction over (and deletes it) in
// every case, so the transaction is handed on whatever it answers.
bool CCommunicationAdaptor::EndWithoutTraffic(i_enumDDAccessType access, CDDTransactionDef* transaction)
{
    IProcessingModel* model = m_core->getProcessingModel();
    // Without a model the answer is false and the caller keeps the transaction, as false promises.
    if (!model)
        return false;
    MarkReplyAvailable(*transaction);
    model->AsyncExecuteTransactionEnd(access, std::unique_ptr<CDDTransactionDef>(transaction));
    return true;
}

// The object runs the lent transaction; the caller's is deleted only once
// the object took the run, so a refused one goes back to the caller whole.
bool CCommunicationAdaptor::HandOn(IDDCommunication& communication, i_enumDDAccessType access,
                                   CDDTransactionDef* transaction)
{
    CLentTransaction lent(*transaction, m_registry);
    if (!lent.Wrapper())
        return false;
    VARIANT_BOOL ok = VARIANT_FALSE;
    HRESULT started = E_FAIL;
    try {
        LetReach(communication, m_core, lent.Wrapper().Get());
        started = communication.AsyncExecuteTransaction(access, lent.Wrapper().Get(), &ok);
    } catch (...) {
        lent.GiveBack();
        throw;
    }
    // A refused run goes back through GiveBack, which copies if the object kept the wrapper
    // anyway.
    if (FAILED(started) || ok == VARIANT_FALSE) {
        lent.GiveBack();
        return false;
    }
    // Only our reference is dropped. The object's references keep the run alive, and deleting the
    // caller's emptied shell loses nothing.
    lent.HandOver();
    delete transaction;
    return true;
}

i_enumDDBuiltinResponses CCommunicationAdaptor::OnAsyncTransactionEnd(std::int32_t index, i_enumDDAccessType access,
                                                                      ICDDTransactionDef* transaction)
{
    if (!IsInitialized())
        return i_BI_ERROR;
    // Monitoring replays the device's end to the simulator, whose own end
    // comes back through sink 0; without a simulator the end is not lost
    // but reaches the processing model at once.
    IDDCommunication* connector = index == kMainIndex && m_mode == i_kvxMMonitor && m_communication[kMainIndex]
                                      ? EnsureCommunication(kSimulatorIndex)
                                      : nullptr;
    if (connector) {
        VARIANT_BOOL ok = VARIANT_FALSE;
        LetReach(*connector, m_core, transaction);
        // A connector failure or refusal answers i_BI_ERROR, and that end does not reach the
        // processing model.
        if (FAILED(connector->AsyncExecuteTransaction(access, transaction, &ok)))
            return i_BI_ERROR;
        return ok != VARIANT_FALSE ? i_BI_SUCCESS : i_BI_ERROR;
    }
    // Example: in mode 4 the device ends through sink 1, the replay starts the connector on the
    // same wrapper, and the connector's end arrives through sink 0 and lands here.
    const CDDTransactionDef* ended = Unwrap(transaction);
    IProcessingModel* model = m_core->getProcessingModel();
    if (!ended || !model)
        return i_BI_ERROR;
    // The model gets a copy because the run stays with the wrapper the sink was given; the model's
    // answer becomes the sink's.
    return model->AsyncExecuteTransactionEnd(access, std::make_unique<CDDTransactionDef>(*ended));
}

void CCommunicationAdaptor::OnCommunicationSignal(i_enumCommunicationSignal signal, ICDDTransactionDef* transaction)
{
    if (!IsInitialized())
        return;
    if (ICoreGUI* gui = m_core->getGUI())
        gui->CommunicationSignal(signal, Unwrap(transaction));
}

bool CCommunicationAdaptor::ConnectorAnswer(HRESULT (IDDCommunication::*member)(VARIANT_BOOL*))
{
    IDDCommunication* connector = EnsureCommunication(kSimulatorIndex);
    // With no connector, the answer is true so that a missing simulator never vetoes. Calling this
    // creates the connector when it can be made.
    if (!connector)
        return true;
    VARIANT_BOOL answer = VARIANT_FALSE;
    return SUCCEEDED((connector->*member)(&answer)) && answer != VARIANT_FALSE;
}

bool CCommunicationAdaptor::EstablishConnection()
{
    if (!IsInitialized())
        return false;
    // The set is refreshed from the offline store and pushed before any object connects.
    GetAddressDescription();
    PushAddressDescription();
    const bool simulator = ConnectorAnswer(&IDDCommunication::EstablishConnection);
    bool main = true;
    if (IDDCommunication* object = m_communication[kMainIndex].Get()) {
        VARIANT_BOOL answer = VARIANT_FALSE;
        main = SUCCEEDED(object->EstablishConnection(&answer)) && answer != VARIANT_FALSE;
    } else if (ICoreGUI* gui = m_core->getGUI()) {
        // Only without a main object is the GUI told, and only of the simulator's outcome.
        gui->NotifyConnectionStatusChange(simulator);
    }
    return simulator && main;
}

bool CCommunicationAdaptor::DisestablishConnection()
{
    if (!IsInitialized())
        return false;
    const bool simulator = ConnectorAnswer(&IDDCommunication::DisestablishConnection);
    bool main = true;
    if (IDDCommunication* object = m_communication[kMainIndex].Get()) {
        VARIANT_BOOL answer = VARIANT_FALSE;
        main = SUCCEEDED(object->DisestablishConnection(&answer)) && answer != VARIANT_FALSE;
    } else if (ICoreGUI* gui = m_core->getGUI()) {
        // Negated: a successful disestablish reports the connection as gone.
        gui->NotifyConnectionStatusChange(!simulator);
    }
    return simulator && main;
}

bool CCommunicationAdaptor::IsOnline()
{
    if (!IsInitialized())
        return false;
    IDDCommunication* asked = nullptr;
    // Modes 0 and 1 leave asked null, so they answer false.
    if (m_mode == i_kvxMUseSimulator)
        asked = EnsureCommunication(kSimulatorIndex);
    else if (m_mode == i_kvxMCommunicate || m_mode == i_kvxMMonitor)
        asked = m_communication[kMainIndex] ? m_communication[kMainIndex].Get() : EnsureCommunication(kSimulatorIndex);
    VARIANT_BOOL online = VARIANT_FALSE;
    return asked && SUCCEEDED(asked->IsOnline(&online)) && online != VARIANT_FALSE;
}

void CCommunicationAdaptor::SetCommunicationMode(i_enumCommunicationMode mode)
{
    if (!IsInitialized())
        return;
    // Both objects get the mode before it is stored, and their answers do not stop it from being
    // stored. The connector is made here if it can be.
    if (IDDCommunication* main = m_communication[kMainIndex].Get())
        main->put_CommunicationMode(mode);
    if (IDDCommunication* connector = EnsureCommunication(kSimulatorIndex))
        connector->put_CommunicationMode(mode);
    m_mode = mode;
}

i_enumCommunicationMode CCommunicationAdaptor::GetCommunicationMode()
{
    if (!IsInitialized())
        return m_mode;
    IDDCommunication* asked =
        m_communication[kMainIndex] ? m_communication[kMainIndex].Get() : EnsureCommunication(kSimulatorIndex);
    i_enumCommunicationMode mode = m_mode;
    // Only a successful answer replaces the stored mode; otherwise the stored one is answered.
    if (asked && SUCCEEDED(asked->get_CommunicationMode(&mode)))
        m_mode = mode;
    return m_mode;
}

ICoreCommunication* GetCommunication()
{
    auto registry = std::make_unique<CObjectRegistry>();
    try {
        // The registry passes to the adaptor only after construction succeeds. If anything throws,
        // the unique_ptr deletes it and null is answered.
        auto adaptor = new CCommunicationAdaptor(registry.get(), true);
        registry.release();
        return adaptor;
    } catch (...) {
        return nullptr;
    }
}
