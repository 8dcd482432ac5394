/*
 * Runs a transaction through the processing model in three stages. PrepareRequest binds the
 * request and reply items to store objects, runs pre-actions and gathers RESPONSE_CODES objects.
 * The exchange goes to the communication adaptor, either synchronously or as an async start and
 * end pair. ProcessReply records the outcome through CTransactionErrorInformation, commits request
 * and reply objects into the store, runs post-actions and relations, refreshes the items from the
 * store and shows the carried objects in the GUI. Qualifying reply variables are bound straight to
 * the store instead of holding copies, and a read whose reply is wholly bound takes one store pass
 * (TakeBoundReply). A failed exchange marks carried objects through SetCommunicationFailure.
 */
#include "core/processing/TransactionExecution.h"

#include "core/model/DDArray.h"
#include "core/model/DDDataItem.h"
#include "core/model/DDMember.h"
#include "core/model/DDMemberList.h"
#include "core/model/DDObjectSet.h"
#include "core/model/DDRecord.h"
#include "core/model/DDReference.h"
#include "core/model/DDResponseCode.h"
#include "core/model/DDResponseCodeSpecifier.h"
#include "core/model/DDResponseCodes.h"
#include "core/model/DDSlot.h"
#include "core/model/DDTransaction.h"
#include "core/model/DDTransactionDef.h"
#include "core/model/DDTransactionSet.h"
#include "core/model/DDVariable.h"
#include "core/processing/CoreCommunication.h"
#include "core/processing/CoreGUI.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/ErrorHandlerInterface.h"
#include "core/processing/ExecutedItems.h"
#include "core/processing/FrameCodec.h"
#include "core/processing/LentList.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/processing/ModelTrace.h"
#include "core/processing/ObjectLock.h"
#include "core/processing/ProcessingModel.h"
#include "core/processing/RelationExecution.h"
#include "core/processing/StoreBoundReply.h"
#include "core/processing/ValueTextFormatting.h"
#include "core/values/CommonException.h"
#include "core/values/DDCommonVariant.h"
#include "core/values/DDVariantOperators.h"
#include "platform/base/Clock.h"
#include "platform/base/HResult.h"

#include <algorithm>
#include <functional>
#include <typeinfo>
#include <utility>

namespace {

// GetFDTDTMState looks up the store variable by this name to decide whether online traffic is
// allowed.
constexpr const char* kFDTDTMStateName = "__KVX__FDTDTMState";
// These are passed to trace.Exit to mark which return path was taken.
constexpr std::int32_t kExchangeFailedExit = 4;
constexpr std::int32_t kExecutedExit = 3;
constexpr std::int32_t kStartExit = 3;
constexpr std::int32_t kEndExit = 1;

// The definition of a reference item, null for other items.
const CDDDefinition* Referred(const CDDDataItem& item)
{
    // A reference item without a reference object counts as no reference.
    if (item.getKind() != dddiTReference || !item.getcReference())
        return nullptr;
    return item.getcReference()->getcDefinition();
}

// The walk uses the list's iterators, so a visit must not replace the list itself.
template <class Visit> void ForEachReference(CDDDataItemList* items, Visit visit)
{
    if (!items)
        return;
    for (auto item = items->getBegin(); item != items->getEnd(); ++item) {
        if (const CDDDefinition* definition = Referred(*item))
            visit(*item, *definition);
    }
}

// Reference items that carry data, not information only, and have an object.
template <class Visit> void ForEachCarried(CDDDataItemList* items, Visit visit)
{
    // Information-only items and items still without an object are skipped.
    ForEachReference(items, [&](CDDDataItem& item, const CDDDefinition& definition) {
        if (!item.getInfo() && item.getReferencedObject())
            visit(item, definition, *item.getReferencedObject());
    });
}

// The walk does not stop at the first hit; it answers whether any item was visited.
bool HasCarried(CDDDataItemList& items)
{
    bool carried = false;
    ForEachCarried(&items, [&](CDDDataItem&, const CDDDefinition&, CDDObject&) { carried = true; });
    return carried;
}

// Members without a variable are skipped, as is a record with no member list.
template <class Visit> void ForEachMemberVariable(CDDRecord& record, Visit visit)
{
    CDDMemberList* members = record.getMembers();
    if (!members)
        return;
    for (auto member = members->getBegin(); member != members->getEnd(); ++member) {
        if (CDDVariable* variable = member->getVariable())
            visit(*member, *variable);
    }
}

bool IsVariableOrArray(const CDDDefinition& definition)
{
    return definition.getKind() == ddoKVariableDef || definition.getKind() == ddoKArrayDef;
}

CDDTransaction* TransactionOf(CDDTransactionDef& transaction)
{
    CDDTransactionSet* transactions = transaction.getTransactionSet();
    // The transaction number indexes the set; without a set there is no transaction.
    return transactions ? transactions->getItem(transaction.getTransNumber()) : nullptr;
}

using ActionsGetter = const CDDDefinitionList* (CDDObjectVariable::*)() const;

bool HoldsActions(const CDDDefinitionList* actions)
{
    return actions && actions->getCount() > 0;
}

// Takes a getter such as &CDDObjectVariable::getcPostReadActions, so one helper serves both
// post-write and post-read checks.
bool HasActions(const CDDObjectVariable& object, ActionsGetter actions)
{
    return HoldsActions((object.*actions)());
}

// Whether a pass of post-actions over the items runs a method on one of the
// items' objects, which may change it.
bool RunsActions(CDDDataItemList& items, ActionsGetter actions)
{
    bool runs = false;
    ForEachReference(&items, [&](CDDDataItem& item, const CDDDefinition&) {
        CDDObject* object = item.getReferencedObject();
        if (!object)
            return;
        if (CDDRecord* record = object->CastToRecord()) {
            ForEachMemberVariable(*record, [&](CDDMember&, CDDVariable& variable) {
                runs = runs || HasActions(variable, actions);
            });
        } else if (const CDDObjectVariable* value = object->CastToObjectVariable()) {
            runs = runs || HasActions(*value, actions);
        }
    });
    return runs;
}

// These two functions convert only the type, keeping the numeric value.
enumDDBuiltinResponses AsResult(i_enumDDBuiltinResponses response)
{
    return static_cast<enumDDBuiltinResponses>(response);
}

i_enumDDBuiltinResponses AsResponse(enumDDBuiltinResponses result)
{
    return static_cast<i_enumDDBuiltinResponses>(result);
}

void RequireTransaction(const CDDTransactionDef* transaction, const char* operation)
{
    // A null transaction throws E_POINTER with a message that names the operation.
    if (!transaction)
        throw ECommonException(static_cast<std::uint32_t>(E_POINTER), CProcessingModel::kErrorSource,
                               CStrPP("\"") + operation + "\" was given no transaction!");
}

// A missing value counts as changed.
bool Differ(const CDDCommonVariant* before, const CDDCommonVariant* now)
{
    // Example: a variable without an old value, or with no current value, always runs its full
    // relations.
    return !before || !now || ValuesDiffer(*before, *now);
}

// The transaction's bound reply items, null when it has none.
CDDStoreBoundItems* BoundItemsOf(const CDDTransactionDef& transaction)
{
    CDDStoreBoundItems* bound = transaction.getStoreBoundItems();
    // An empty bound list is treated like none, so callers test only for null.
    return bound && !bound->IsEmpty() ? bound : nullptr;
}

// Each bound item of the list with its position and its definition. The
// list is asked for anew at every item: the visit may have given the
// transaction its own items.
template <class Visit>
void ForEachBound(const CExecutedItems& items, CExecutedItems::EList list, CDDStoreBoundItems* bound, Visit visit)
{
    // Only reference items are looked up, by their position in the list. When there are no bound
    // items, nothing is visited.
    if (!bound)
        return;
    for (std::int32_t position = 0; position < items.Read(list).getCount(); ++position) {
        const CDDDefinition* definition = Referred(*items.Read(list).getcItem(position));
        if (CDDStoreBoundItems::SItem* found = definition ? bound->Find(position) : nullptr)
            visit(*definition, *found, position);
    }
}

// The room of the list of a reply's items that TakeBoundReply takes: the
// thread's, kept from one reply to the next (an execution lasts one call).
std::vector<IDataStore::SBoundReplyItem>& SpareTaken()
{
    // One vector per thread keeps its capacity between replies, so a bound reply seldom allocates.
    thread_local std::vector<IDataStore::SBoundReplyItem> spare;
    return spare;
}

// The object of the first request item that refers to `definition`; null
// when that item carries none or there is no such item.
const CDDObject* SentObject(const CDDDataItemList& request, const CDDDefinition& definition)
{
    // Definitions are compared by value, and the first matching request item decides, even when it
    // holds no object.
    for (auto sent = request.getcBegin(); sent != request.getcEnd(); ++sent) {
        const CDDDefinition* referred = Referred(*sent);
        if (referred && *referred == definition)
            return sent->getcReferencedObject();
    }
    return nullptr;
}

} // namespace

// Example: a write whose pre-write actions left BI_ABORT is refused and never sent, while a
// command with BI_ABORT carried in goes on.
bool CTransactionExecution::RefusedByActions(const CDDTransactionDef& transaction)
{
    // Only reads and writes run pre-actions; other operations keep whatever
    // result the transaction carried in.
    const bool hasPreActions = transaction.getOperation() == ddcoTWrite || transaction.getOperation() == ddcoTRead;
    const enumDDBuiltinResponses result = transaction.getCommunicationResult();
    return hasPreActions && (result == BI_ABORT || result == BI_ERROR);
}

bool CTransactionExecution::AllowsTraffic(std::int32_t fdtState)
{
    // Any other state is refused, including the 0 that GetFDTDTMState answers when the state
    // cannot be read.
    return fdtState == i_enFDTGoingOffline || fdtState == i_enFDTOnline || fdtState == i_enFDTGoingOnline
        || fdtState == i_enFDTCommunicationSet;
}

i_enumDDBuiltinResponses CTransactionExecution::ExecuteTransaction(i_enumDDAccessType access,
                                                                 CDDTransactionDef& transaction)
{
    m_model.RequireInitialized("ExecuteTransaction");
    CModelTrace trace(m_model, "ExecuteTransaction");
    trace.In("Access", access);
    trace.In("Trans", transaction);

    // Pre-actions set the communication result, so the refusal check can only follow them.
    PrepareRequest(access, transaction);
    // A refused transaction still signals finished, so the GUI sees the end of what PrepareRequest
    // signalled as started.
    if (RefusedByActions(transaction)) {
        SignalFinished(transaction);
        trace.Out("Trans.getCommunicationResult()", transaction.getCommunicationResult());
        trace.Exit(kExchangeFailedExit);
        return AsResponse(transaction.getCommunicationResult());
    }
    // Offline access, or online access in a state that refuses traffic, skips the exchange and
    // goes to ProcessReply with the result the pre-actions left.
    if (access == i_ddmaTOnline && AllowsTraffic(GetFDTDTMState(i_ddmaTOnline))) {
        ICoreCommunication* communication = m_model.getContext()->getCommunication();
        if (!communication)
            transaction.putCommunicationResult(BI_NO_DEVICE);
        // When the adaptor answers false, the result it left on the transaction is reported and
        // ProcessReply does not run.
        if (!communication || !communication->ExecuteTransaction(i_ddmaTOnline, &transaction)) {
            SetCommunicationFailure(i_ddmaTOnline, transaction);
            trace.Out("Trans.getCommunicationResult()", transaction.getCommunicationResult());
            trace.Exit(kExchangeFailedExit);
            return AsResponse(transaction.getCommunicationResult());
        }
    }
    // Once ProcessReply runs this answers success; the outcome of the exchange and of the
    // post-actions is in the transaction's communication result.
    ProcessReply(access, transaction);
    trace.Out("BI_SUCCESS", BI_SUCCESS);
    trace.Exit(kExecutedExit);
    return i_BI_SUCCESS;
}

i_enumDDBuiltinResponses CTransactionExecution::AsyncExecuteTransactionStart(
    i_enumDDAccessType access, std::unique_ptr<CDDTransactionDef> transaction)
{
    m_model.RequireInitialized("AsyncExecuteTransactionStart");
    RequireTransaction(transaction.get(), "AsyncExecuteTransactionStart");
    CModelTrace trace(m_model, "AsyncExecuteTransactionStart");
    trace.In("Access", access);
    trace.In("*pTrans", *transaction);

    PrepareRequest(access, *transaction);
    ICoreCommunication* communication = m_model.getContext()->getCommunication();
    // Default when no adaptor is online: BI_NO_DEVICE for online access and BI_COMM_ERR otherwise.
    // Unlike ExecuteTransaction, the FDT state is not checked here.
    enumDDBuiltinResponses result = access == i_ddmaTOnline ? BI_NO_DEVICE : BI_COMM_ERR;
    if (RefusedByActions(*transaction)) {
        result = transaction->getCommunicationResult();
        SignalFinished(*transaction);
    } else if (communication && communication->IsOnline()) {
        // With the adaptor online, only an online access is handed on; any other access answers
        // BI_COMM_ERR.
        result = BI_COMM_ERR;
        if (access == i_ddmaTOnline) {
            // The adaptor may end the exchange (and delete the transaction)
            // before it returns: what is answered is read beforehand.
            const enumDDBuiltinResponses preActions = transaction->getCommunicationResult();
            // Ownership is released before the call. On success the adaptor holds the transaction;
            // on failure it is taken back and destroyed when this returns.
            CDDTransactionDef* handedOn = transaction.release();
            if (communication->AsyncExecuteTransaction(i_ddmaTOnline, handedOn))
                result = preActions;
            else
                transaction.reset(handedOn);
        }
    }
    trace.Out("result", result);
    trace.Exit(kStartExit);
    return AsResponse(result);
}

i_enumDDBuiltinResponses CTransactionExecution::AsyncExecuteTransactionEnd(
    i_enumDDAccessType access, std::unique_ptr<CDDTransactionDef> transaction)
{
    m_model.RequireInitialized("AsyncExecuteTransactionEnd");
    RequireTransaction(transaction.get(), "AsyncExecuteTransactionEnd");
    CModelTrace trace(m_model, "AsyncExecuteTransactionEnd");
    trace.In("Access", access);
    trace.In("*pTrans", *transaction);

    // The transaction is owned again here and is destroyed at return, after its result has been
    // read.
    ProcessReply(access, *transaction);
    const enumDDBuiltinResponses response = transaction->getCommunicationResult();
    trace.Out("response", response);
    trace.Exit(kEndExit);
    return AsResponse(response);
}

std::int32_t CTransactionExecution::GetFDTDTMState(i_enumDDAccessType access)
{
    // Made once: every exchange asks for the state by this name.
    static const CStrPP name(kFDTDTMStateName);
    // A missing definition or stored value answers 0, which AllowsTraffic refuses.
    IDataStore& store = m_model.getStore(access);
    const std::unique_ptr<CDDDefinition> definition = store.GetDefinition(name);
    if (!definition)
        return 0;
    const std::optional<CDDCommonVariant> stored = store.ReadValue(*definition);
    if (!stored)
        return 0;
    // An available stored value is used as it is. Otherwise the variable is read through the
    // model, and a failed read answers 0.
    if (store.GetVariableAvailable(*definition))
        return stored->getInt();
    const std::unique_ptr<CDDVariable> read = m_model.ReadVariable(access, *definition);
    return read ? read->getcValue()->getInt() : 0;
}

void CTransactionExecution::SignalFinished(CDDTransactionDef& transaction)
{
    // Without a GUI nothing is signalled.
    if (ICoreGUI* gui = m_model.getContext()->getGUI())
        gui->CommunicationSignal(i_kvxSFinished, &transaction);
}

// ---------------------------------------------------------------------------
// Request

bool CTransactionExecution::PrepareRequest(i_enumDDAccessType access, CDDTransactionDef& transaction)
{
    // Steps run in order. Index values go to the store first. The request and reply are bound, the
    // reply against the bound request's objects. Pre-actions set the result, the request is taken
    // from the store again, the slot number is fixed, and response codes are gathered. Then the
    // GUI is told the exchange started. The answer is always true.
    CExecutedItems items(transaction);
    using EList = CExecutedItems::EList;
    // A request without items, as a read's mostly is, leaves the items shared.
    CDDDataItemList noItems;
    // For an empty request, the binding steps below work on this empty local list, so the
    // transaction's list is never made its own.
    CDDDataItemList& request = items.Read(EList::Request).getCount() > 0 ? items.Own(EList::Request) : noItems;

    WriteIndexValues(access, request);
    BindRequest(access, request);
    BindReply(access, transaction, items, request);
    // Pre-writes run on the request; pre-reads run on the reply's items. Other operations run no
    // pre-actions and keep their result.
    if (transaction.getOperation() == ddcoTWrite)
        transaction.putCommunicationResult(AsResult(m_model.ExecutePreWrites(access, request)));
    else if (transaction.getOperation() == ddcoTRead)
        transaction.putCommunicationResult(AsResult(m_model.ExecutePreReads(access, ActionItems(items, EList::Reply))));
    // Runs after the pre-actions, which may have written to the store, so the request carries the
    // store's objects as they now are.
    RebindRequest(access, request);
    BindSlotNumber(access, transaction);
    // Only a carried transaction can name the response codes that SetErrorInformation looks up.
    if (const CDDTransaction* carried = transaction.getcTransaction())
        GatherResponseCodes(access, transaction, *carried);
    if (ICoreGUI* gui = m_model.getContext()->getGUI())
        gui->CommunicationSignal(i_kvxSStarted, &transaction);
    return true;
}

void CTransactionExecution::WriteIndexValues(i_enumDDAccessType access, CDDDataItemList& request)
{
    // Only index items whose object is a variable with a definition write their value.
    ForEachReference(&request, [&](CDDDataItem& item, const CDDDefinition&) {
        const CDDVariable* index = item.getIndex() && item.getReferencedObject()
            ? item.getReferencedObject()->CastToVariable()
            : nullptr;
        if (index && index->getcDefinition())
            m_model.WriteVariableValue(access, *index->getcDefinition(), *index->getcValue());
    });
}

std::unique_ptr<CDDArray> CTransactionExecution::ArrayWithType(i_enumDDAccessType access,
                                                               const CDDDefinition& definition)
{
    // The array's element type variable is attached when the array names a type; an array that is
    // not found answers null.
    std::unique_ptr<CDDArray> array = m_model.GetArray(access, definition);
    if (array && array->getType())
        array->setTypeVariable(m_model.GetVariable(access, *array->getType()));
    return array;
}

std::unique_ptr<CDDRecord> CTransactionExecution::RecordWithMembers(i_enumDDAccessType access,
                                                                    const CDDDefinition& definition)
{
    std::unique_ptr<CDDRecord> record = m_model.GetRecord(access, definition);
    if (record)
        GiveMemberVariables(access, *record);
    return record;
}

void CTransactionExecution::GiveMemberVariables(i_enumDDAccessType access, CDDRecord& record)
{
    CDDMemberList* members = record.getMembers();
    // A null member list is skipped by the loop condition. Members without a definition keep their
    // variable.
    for (auto member = members ? members->getBegin() : decltype(members->getBegin())(); members && member != members->getEnd();
         ++member) {
        if (member->getcDefinition())
            member->setVariable(m_model.GetVariable(access, *member->getcDefinition()));
    }
}

void CTransactionExecution::BindRequest(i_enumDDAccessType access, CDDDataItemList& request)
{
    // An object already on an item is kept. Records get their member variables, arrays get their
    // element type, and variables and arrays may be read anew if unavailable. Other kinds are left
    // alone.
    ForEachReference(&request, [&](CDDDataItem& item, const CDDDefinition& definition) {
        switch (definition.getKind()) {
        case ddoKRecordDef:
            if (!item.getReferencedObject())
                item.setReferencedObject(m_model.GetRecord(access, definition));
            if (CDDRecord* record = item.getReferencedObject() ? item.getReferencedObject()->CastToRecord() : nullptr)
                GiveMemberVariables(access, *record);
            break;
        case ddoKArrayDef:
            if (!item.getReferencedObject())
                item.setReferencedObject(m_model.GetArray(access, definition));
            if (CDDArray* array = item.getReferencedObject() ? item.getReferencedObject()->CastToArray() : nullptr) {
                if (array->getType())
                    array->setTypeVariable(m_model.GetVariable(access, *array->getType()));
            }
            RefreshIfUnavailable(access, item);
            break;
        case ddoKVariableDef:
            if (!item.getReferencedObject())
                item.setReferencedObject(m_model.GetVariable(access, definition));
            RefreshIfUnavailable(access, item);
            break;
        default:
            break;
        }
    });
}

void CTransactionExecution::RefreshIfUnavailable(i_enumDDAccessType access, CDDDataItem& item)
{
    CDDObject* object = item.getReferencedObject();
    CDDObjectVariable* value = object ? object->CastToObjectVariable() : nullptr;
    // Available objects, non-value objects and objects without a definition are kept as they are.
    if (!value || value->getAvailable() || !object->getcDefinition())
        return;
    // An information item is kept unless the value has a unit variable. In that case it is kept
    // only when that unit is still to be written and formats to the value's current unit text.
    bool keep = item.getInfo();
    if (const CDDDefinition* unitDefinition = value->getcUnitVariable()) {
        const std::unique_ptr<CDDVariable> unit = m_model.GetVariable(access, *unitDefinition);
        keep = unit && unit->getToBeWritten() && FormatVariableValue(*unit) == value->getVariableUnit();
    }
    if (keep)
        return;
    // The definition is copied, because replacing the item's object destroys the one that holds
    // it.
    const CDDDefinition definition = *object->getcDefinition();
    std::unique_ptr<CDDObject> fresh;
    if (definition.getKind() == ddoKArrayDef)
        fresh = m_model.ReadArray(access, definition);
    else
        fresh = m_model.ReadVariable(access, definition);
    // A failed read leaves the unavailable object in place.
    if (fresh)
        item.setReferencedObject(std::move(fresh));
}

// An item bound to the store changes nothing: only an item that holds an
// object or is given one makes the transaction take its own items.
void CTransactionExecution::BindReply(i_enumDDAccessType access, CDDTransactionDef& transaction,
                                      CExecutedItems& items, const CDDDataItemList& request)
{
    using EList = CExecutedItems::EList;
    IDataStore& store = m_model.getStore(access);
    // The bound list is created at the first bound item only and reserved for the whole reply. A
    // null list set at the end clears any left from before.
    std::shared_ptr<CDDStoreBoundItems> bound;
    const bool bindsToStore = RepliesBindToStore(items.Read(EList::Reply));
    const bool gui = m_model.getContext()->getGUI() != nullptr;
    for (std::int32_t position = 0; position < items.Read(EList::Reply).getCount(); ++position) {
        const CDDDataItem* item = items.Read(EList::Reply).getcItem(position);
        if (!Referred(*item))
            continue;
        // An object left on the item is dropped first, and the item is read again because Own may
        // have given the transaction a new list.
        if (item->getcReferencedObject()) {
            items.Own(EList::Reply).getItem(position)->setReferencedObject(nullptr);
            item = items.Read(EList::Reply).getcItem(position);
        }
        const CDDDefinition& definition = *Referred(*item);
        // An item whose definition the request also sends takes that request object and is never
        // bound.
        if (const CDDObject* sent = SentObject(request, definition)) {
            items.Own(EList::Reply).getItem(position)->putReferencedObject(*sent);
            continue;
        }
        CDDStoreBoundItems::SStoreNote note;
        // The store fills the note while binding; it is kept with the position for the later
        // commit.
        if (CDDVariable* stored = bindsToStore ? VariableToBind(store, *item, definition, note) : nullptr) {
            if (!bound) {
                bound = std::make_shared<CDDStoreBoundItems>(access);
                bound->Reserve(static_cast<std::size_t>(items.Read(EList::Reply).getCount()));
            }
            bound->Add(position, note);
            if (gui)
                ShowBound(access, store, definition, *stored);
            continue;
        }
        // An item that cannot be bound gets a copy of the object from the model.
        CDDDataItem& own = *items.Own(EList::Reply).getItem(position);
        BindReplyCopy(access, own, *Referred(own));
    }
    transaction.setStoreBoundItems(std::move(bound));
}

// The items an action pass is given: those whose objects it works on; the
// trace and a model of another kind see all of them.
CDDDataItemList& CTransactionExecution::ActionItems(CExecutedItems& items, CExecutedItems::EList list) const
{
    // Outside the trace and for the base model, only items with objects are handed on; bound items
    // hold none.
    if (m_model.getTraceFlag() || typeid(m_model) != typeid(CProcessingModel))
        return items.Own(list);
    return items.WithObjects(list);
}

void CTransactionExecution::BindReplyCopy(i_enumDDAccessType access, CDDDataItem& item,
                                          const CDDDefinition& definition)
{
    switch (definition.getKind()) {
    case ddoKVariableDef:
        item.setReferencedObject(m_model.GetVariable(access, definition));
        break;
    case ddoKArrayDef:
        item.setReferencedObject(ArrayWithType(access, definition));
        break;
    case ddoKRecordDef:
        item.setReferencedObject(RecordWithMembers(access, definition));
        // Records skip the validity check below; only variables and arrays are reported as
        // invalid.
        return;
    default:
        return;
    }
    CDDObjectVariable* object = item.getReferencedObject() ? item.getReferencedObject()->CastToObjectVariable()
                                                           : nullptr;
    if (object && !object->getValidity())
        m_model.ReportObjectError(m_model.getContext(), access, *object, i_oeVariableIsNotValid);
}

bool CTransactionExecution::RepliesBindToStore(const CDDDataItemList& reply) const
{
    // A single item with a nonzero mask keeps the whole reply from binding, as do the trace and
    // any model derived from CProcessingModel.
    if (m_model.getTraceFlag() || typeid(m_model) != typeid(CProcessingModel))
        return false;
    for (auto item = reply.getcBegin(); item != reply.getcEnd(); ++item) {
        if (item->getMask() != 0)
            return false;
    }
    return true;
}

CDDVariable* CTransactionExecution::VariableToBind(IDataStore& store, const CDDDataItem& item,
                                                  const CDDDefinition& definition, CDDStoreBoundItems::SStoreNote& note)
{
    // Only plain variables bind; information and index items do not.
    if (definition.getKind() != ddoKVariableDef || item.getInfo() || item.getIndex())
        return nullptr;
    CDDVariable* stored = store.BindVariable(definition, note);
    // Binding is refused for a variable whose read would need more than a store write. That covers
    // unavailable attributes, invalidity, a unit variable, read actions, own response codes, or a
    // pending entry in the model.
    if (!stored || !stored->getAttributesAvailable() || !stored->getValidity() || stored->getcUnitVariable()
        || HoldsActions(stored->getcPreReadActions()) || HoldsActions(stored->getcPostReadActions())
        || CTransactionErrorInformation::HasOwnCodes(*stored) || m_model.GetPending(definition))
        return nullptr;
    return stored;
}

// The bind found the stored variable, its read dependencies checked, and
// nothing changed the store since: it is what a visit would hand out.
void CTransactionExecution::ShowBound(i_enumDDAccessType access, IDataStore& store, const CDDDefinition& definition,
                                      CDDVariable& stored)
{
    // The variable is shown only when the store can still lock it for a check.
    if (store.LockToCheck(definition))
        m_model.ShowObjectInGUI(access, stored);
}

void CTransactionExecution::RebindRequest(i_enumDDAccessType access, CDDDataItemList& request)
{
    ForEachReference(&request, [&](CDDDataItem& item, const CDDDefinition&) {
        const CDDObject* object = item.getReferencedObject();
        const CDDDefinition* definition = object ? object->getcDefinition() : nullptr;
        if (!definition)
            return;
        // The definition is copied because the object that holds it is replaced below. An item
        // without an object or definition is skipped.
        const CDDDefinition bound = *definition;
        switch (bound.getKind()) {
        case ddoKRecordDef:
            item.setReferencedObject(RecordWithMembers(access, bound));
            break;
        case ddoKArrayDef:
            item.setReferencedObject(ArrayWithType(access, bound));
            break;
        case ddoKVariableDef:
            item.setReferencedObject(m_model.GetVariable(access, bound));
            break;
        default:
            break;
        }
    });
}

void CTransactionExecution::BindSlotNumber(i_enumDDAccessType access, CDDTransactionDef& transaction)
{
    // Only slot addresses are handled, and only a slot named by a variable is changed.
    if (transaction.getAddressKind() != ddcTSlot)
        return;
    // Looked at first: only a slot named by a variable is changed.
    const CDDSlot* named = transaction.getcSlot();
    if (!named || named->getType() != ddiTName || !named->getcVariable())
        return;
    // Example: a variable value of 3 sets slot number 3. The long is narrowed to 32 bits, and a
    // failed read leaves the number as it is.
    if (const std::unique_ptr<CDDCommonVariant> value = m_model.ReadVariableValue(access, *named->getcVariable()))
        transaction.getSlot()->putNumber(static_cast<std::int32_t>(value->getLong()));
}

void CTransactionExecution::GatherResponseCodes(i_enumDDAccessType access, CDDTransactionDef& transaction,
                                                const CDDTransaction& carried)
{
    // The set is created once per transaction and filled in order: the transaction's specifier,
    // the carried transaction's specifier, then each request object's own specifier.
    if (!transaction.getResponseCodesObjects())
        transaction.putResponseCodesObjects(CDDObjectSet());
    CDDObjectSet& objects = *transaction.getResponseCodesObjects();
    const auto gather = [&](const CDDResponseCodeSpecifier* specifier) {
        // Embedded specifiers need nothing gathered; only references name an object to fetch.
        if (!specifier || specifier->getKind() != ddrcsTReference || !specifier->getcDefinition())
            return;
        if (std::unique_ptr<CDDResponseCodes> codes = m_model.GetResponseCodes(access, *specifier->getcDefinition()))
            objects.Insert(CDDObjectPtr(std::move(codes)));
    };
    gather(transaction.getcResponseCodes());
    gather(carried.getcResponseCodes());
    const CDDDataItemList* request = carried.getcRequest();
    for (auto item = request ? request->getcBegin() : decltype(request->getcBegin())(); request && item != request->getcEnd();
         ++item) {
        const CDDObject* object = Referred(*item) ? item->getcReferencedObject() : nullptr;
        if (const auto* value = dynamic_cast<const CDDObjectVariable*>(object))
            gather(value->getcResponseCodes());
        else if (const auto* record = dynamic_cast<const CDDRecord*>(object))
            gather(record->getcResponseCodes());
    }
}

// ---------------------------------------------------------------------------
// Reply

bool CTransactionExecution::ProcessReply(i_enumDDAccessType access, CDDTransactionDef& transaction)
{
    using EList = CExecutedItems::EList;
    IDataStore& store = m_model.getStore(access);
    // A failed outcome is marked on objects.
    const enumDDBuiltinResponses result = transaction.getCommunicationResult();
    // A failed exchange gives every bound item its copy again before the outcome is recorded, so
    // MarkFailure finds objects to mark.
    if (result != BI_SUCCESS && result != BI_COMM_ERR)
        CStoreBoundReply::UnbindAll(m_model.getContext(), transaction);
    // Read after the unbinding, which may have emptied the bound list.
    CDDStoreBoundItems* bound = BoundItemsOf(transaction);

    // Runs before the commit, so the codes and availability it gives the objects are written to
    // the store with them.
    m_errorInformation.SetErrorInformation(access, transaction);

    CExecutedItems items(transaction);
    // Only a read can take the short pass. When it does, nothing below runs.
    if (transaction.getOperation() == ddcoTRead && TakeBoundReply(access, store, transaction, items, bound)) {
        SignalFinished(transaction);
        return true;
    }
    // Old values are read before anything is committed, so RunRelations can compare them with the
    // committed values.
    CCarriedValues values;
    CollectReplyValues(store, items, bound, values);
    CollectRequestValues(store, items.WithObjects(EList::Request), values);
    CWrittenMarks requestWritten;
    CWrittenMarks replyWritten;
    // The request is committed before the reply. A definition carried in both ends with the
    // reply's object in the store.
    CommitRequest(store, items.WithObjects(EList::Request), requestWritten);
    SetReplyUnitTexts(items.WithObjects(EList::Reply));
    CommitReply(store, items, bound, replyWritten);

    std::optional<EList> changed;
    CWrittenMarks* written = nullptr;
    enumDDBuiltinResponses postActions = BI_SUCCESS;
    if (transaction.getOperation() == ddcoTWrite) {
        CDDDataItemList& request = items.Own(EList::Request);
        // Actions that may change objects after the commit make the written marks untrustworthy,
        // so the refresh reads whole objects instead.
        if (RunsActions(request, &CDDObjectVariable::getcPostWriteActions))
            requestWritten.Forget();
        postActions = AsResult(m_model.ExecutePostWrites(access, request));
        changed = EList::Request;
        written = &requestWritten;
    } else if (transaction.getOperation() == ddcoTRead) {
        if (RunsActions(items.WithObjects(EList::Reply), &CDDObjectVariable::getcPostReadActions))
            replyWritten.Forget();
        postActions = AsResult(m_model.ExecutePostReads(access, ActionItems(items, EList::Reply)));
        changed = EList::Reply;
        written = &replyWritten;
    }
    // The post-action result replaces only a success, so an earlier failure stays.
    if (transaction.getCommunicationResult() == BI_SUCCESS)
        transaction.putCommunicationResult(postActions);
    if (changed) {
        // Bound items exist only in the reply, so a write's request pass is given none.
        CDDStoreBoundItems* boundChanged = *changed == EList::Reply ? BoundItemsOf(transaction) : nullptr;
        RunRelations(access, store, items, *changed, boundChanged, values);
        RefreshItems(store, items, *changed, boundChanged, *written);
    }
    ShowNewValues(access, store, values);
    SignalFinished(transaction);
    return true;
}

// Carried objects come mostly in ascending ID order: the next entry goes at
// the end.
std::size_t CTransactionExecution::CCarriedValues::Position(std::int32_t id) const
{
    // Example: with IDs 3, 7 and 9 held, ID 12 goes at the end (3) without a search, while ID 8 is
    // found by binary search at 2.
    if (m_entries.empty() || m_entries.back().id < id)
        return m_entries.size();
    const auto at = std::lower_bound(m_entries.begin(), m_entries.end(), id,
                                     [](const SEntry& entry, std::int32_t wanted) { return entry.id < wanted; });
    return static_cast<std::size_t>(at - m_entries.begin());
}

template <class Read> void CTransactionExecution::CCarriedValues::Carry(std::int32_t id, Read&& read)
{
    // An ID already held is ignored, so the first value taken for it stays.
    const std::size_t at = Position(id);
    if (at == m_entries.size())
        m_entries.emplace_back(id, read);
    else if (m_entries[at].id != id)
        m_entries.emplace(m_entries.begin() + static_cast<std::ptrdiff_t>(at), id, read);
}

const CTransactionExecution::CCarriedValues::SEntry* CTransactionExecution::CCarriedValues::Find(std::int32_t id) const
{
    // A cursor follows the last match, so lookups in ascending ID order take one comparison each.
    // Any other order falls back to the binary search and moves the cursor.
    if (m_next < m_entries.size() && m_entries[m_next].id == id)
        return &m_entries[m_next++];
    const std::size_t at = Position(id);
    if (at >= m_entries.size() || m_entries[at].id != id)
        return nullptr;
    m_next = at + 1;
    return &m_entries[at];
}

const CDDCommonVariant* CTransactionExecution::CCarriedValues::OldValue(std::int32_t id) const
{
    const SEntry* entry = Find(id);
    // An entry whose store held no value answers null, which Differ counts as changed.
    return entry && entry->old ? &*entry->old : nullptr;
}

// The store's values are taken as the objects' old values before anything
// is committed; a store that does not hold an object has no old value.
// An object carried twice keeps the value read first, which nothing changed
// since.
void CTransactionExecution::CollectReplyValues(IDataStore& store, CExecutedItems& items, CDDStoreBoundItems* bound,
                                              CCarriedValues& values)
{
    const auto add = [&](const CDDDefinition& definition) {
        values.Carry(definition.getID(), [&] { return store.ReadValue(definition); });
    };
    // The reserve covers the reply's items; a record's members add their own reserve below.
    values.Reserve(static_cast<std::size_t>(std::max(items.Read(CExecutedItems::EList::Reply).getCount(), 0)));
    // Bound items are collected first, then carried objects and the member variables of carried
    // records.
    ForEachBound(items, CExecutedItems::EList::Reply, bound,
                 [&](const CDDDefinition& definition, CDDStoreBoundItems::SItem&, std::int32_t) { add(definition); });
    ForEachCarried(&items.WithObjects(CExecutedItems::EList::Reply),
                   [&](CDDDataItem&, const CDDDefinition& definition, CDDObject& object) {
        add(definition);
        CDDRecord* record = object.CastToRecord();
        if (!record)
            return;
        if (const CDDMemberList* members = record->getcMembers())
            values.Reserve(static_cast<std::size_t>(std::max(members->getCount(), 0)));
        ForEachMemberVariable(*record, [&](CDDMember&, CDDVariable& variable) { add(*variable.getcDefinition()); });
    });
}

void CTransactionExecution::CollectRequestValues(IDataStore& store, CDDDataItemList& request, CCarriedValues& values)
{
    const auto addIfNew = [&](const CDDDefinition& definition) {
        values.Carry(definition.getID(), [&] { return store.ReadValue(definition); });
    };
    ForEachCarried(&request, [&](CDDDataItem&, const CDDDefinition& definition, CDDObject& object) {
        if (CDDRecord* record = object.CastToRecord()) {
            addIfNew(definition);
            ForEachMemberVariable(*record, [&](CDDMember&, CDDVariable& variable) { addIfNew(*variable.getcDefinition()); });
            return;
        }
        CDDObjectVariable* value = object.CastToObjectVariable();
        // A variable or array already carried by the reply is skipped, so its old value and
        // to-be-written flag are left alone here.
        if (!value || !IsVariableOrArray(definition) || values.IsCarried(definition.getID()))
            return;
        value->putToBeWritten(false);
        addIfNew(definition);
    });
}

void CTransactionExecution::CWrittenMarks::Reserve(std::int32_t count)
{
    // Negative counts reserve nothing.
    m_marks.reserve(m_marks.size() + static_cast<std::size_t>(std::max(count, 0)));
}

void CTransactionExecution::CWrittenMarks::Reserve(const CDDRecord& record)
{
    if (const CDDMemberList* members = record.getcMembers())
        Reserve(members->getCount());
}

void CTransactionExecution::CWrittenMarks::Add(const CDDObject& object, std::uint64_t mark)
{
    // A zero mark is not kept, so MarkOf answers 0 for that object and the refresh reads it whole.
    if (mark != 0)
        m_marks.emplace_back(&object, mark);
}

// The refresh walks the items in the order the commit wrote them: the next
// mark is the object's, or the object has none that can be trusted. A stale
// mark is harmless, the store then reads the whole object.
std::uint64_t CTransactionExecution::CWrittenMarks::MarkOf(const CDDObject& object)
{
    // Example: marks for objects A and B, refreshed as A, C, B, answer A's mark, then 0 for C,
    // then B's mark.
    if (m_next >= m_marks.size() || m_marks[m_next].first != &object)
        return 0;
    return m_marks[m_next++].second;
}

void CTransactionExecution::CommitRequest(IDataStore& store, CDDDataItemList& request, CWrittenMarks& written)
{
    // A record itself is written without a mark; only its member variables record marks, in the
    // order the refresh will walk them.
    written.Reserve(request.getCount());
    ForEachCarried(&request, [&](CDDDataItem&, const CDDDefinition& definition, CDDObject& object) {
        if (CDDRecord* record = object.CastToRecord()) {
            store.WriteObjectUnderOwnLock(*record);
            written.Reserve(*record);
            ForEachMemberVariable(*record, [&](CDDMember&, CDDVariable& variable) {
                variable.putToBeWritten(false);
                written.Add(variable, store.WriteObjectUnderOwnLock(variable));
            });
        } else if (CDDObjectVariable* value = object.CastToObjectVariable(); value && IsVariableOrArray(definition)) {
            value->putToBeWritten(false);
            written.Add(object, store.WriteObjectUnderOwnLock(object));
        }
    });
}

void CTransactionExecution::CommitReply(IDataStore& store, CExecutedItems& items, CDDStoreBoundItems* bound,
                                       CWrittenMarks& written)
{
    using EList = CExecutedItems::EList;
    // One change serves every bound item: it applies what was decoded for
    // the item being written.
    CDDStoreBoundItems::SItem* writing = nullptr;
    // The function is built once and reads whichever item `writing` points at when the store calls
    // it.
    const std::function<void(CDDVariable&)> change = [this, &writing](CDDVariable& stored) {
        ApplyBoundOutcome(stored, *writing);
    };
    ForEachBound(items, EList::Reply, bound,
                 [&](const CDDDefinition& definition, CDDStoreBoundItems::SItem& decoded, std::int32_t position) {
                     writing = &decoded;
                     CommitBound(store, items, definition, decoded, change, *bound, position);
                 });
    // This runs after the bound items, so copies that CommitBound gave back to unbound items are
    // written here.
    CDDDataItemList& reply = items.WithObjects(EList::Reply);
    written.Reserve(reply.getCount());
    ForEachCarried(&reply, [&](CDDDataItem&, const CDDDefinition& definition, CDDObject& object) {
        if (CDDRecord* record = object.CastToRecord()) {
            store.WriteObjectUnderOwnLock(*record);
            written.Reserve(*record);
            ForEachMemberVariable(*record, [&](CDDMember&, CDDVariable& variable) {
                written.Add(variable, store.WriteObjectUnderOwnLock(variable));
            });
        } else if (IsVariableOrArray(definition)) {
            written.Add(object, store.WriteObjectUnderOwnLock(object));
        }
    });
}

// The outcome stamps the variable available as of its own tick, over the
// stamp a decoded value would give: only the error state is left to clear
// first, where the outcome does not clear it itself.
void CTransactionExecution::ApplyBoundOutcome(CDDVariable& stored, const CDDStoreBoundItems::SItem& decoded) const
{
    // Only an item that decoded something has an error state left to clear. An outcome that clears
    // errors already does it.
    if (decoded.decoded != CDDStoreBoundItems::EDecoded::Nothing && !m_errorInformation.BoundOutcomeClearsError())
        CFrameCodec::ClearErrorState(stored);
    m_errorInformation.ApplyBoundOutcome(stored);
}

void CTransactionExecution::CommitBound(IDataStore& store, CExecutedItems& items, const CDDDefinition& definition,
                                       CDDStoreBoundItems::SItem& decoded,
                                       const std::function<void(CDDVariable&)>& change, CDDStoreBoundItems& bound,
                                       std::int32_t position)
{
    // Only a decoded value is passed; an item that decoded anything else passes null.
    CDDCommonVariant* value =
        decoded.decoded == CDDStoreBoundItems::EDecoded::Value && decoded.value ? &*decoded.value : nullptr;
    // A mark means the store took the write.
    const std::optional<std::uint64_t> mark = store.WriteBoundVariable(definition, value, change);
    if (mark) {
        // The store holds what was decoded: nothing is left to apply to a
        // copy made from it later.
        decoded.decoded = CDDStoreBoundItems::EDecoded::Nothing;
        return;
    }
    // The commit of the copies that follows writes this one too.
    CDDDataItem& item = *items.Own(CExecutedItems::EList::Reply).getItem(position);
    // The store refused the write, so the item gets its own copy, which takes the outcome
    // directly.
    CStoreBoundReply(&bound, &store).Unbind(item, position);
    if (CDDObject* copy = item.getReferencedObject(); copy && copy->CastToObjectVariable())
        m_errorInformation.ApplyBoundOutcome(*copy->CastToObjectVariable());
}

void CTransactionExecution::SetReplyUnitTexts(CDDDataItemList& reply)
{
    ForEachReference(&reply, [&](CDDDataItem& item, const CDDDefinition&) {
        CDDObject* object = item.getReferencedObject();
        CDDObjectVariable* value = object ? object->CastToObjectVariable() : nullptr;
        const CDDDefinition* unitDefinition = value ? value->getcUnitVariable() : nullptr;
        if (!unitDefinition)
            return;
        // The first reply item referring to the unit definition decides. If its object is not a
        // variable, no text is set and the search stops.
        for (auto unitItem = reply.getcBegin(); unitItem != reply.getcEnd(); ++unitItem) {
            const CDDDefinition* referred = Referred(*unitItem);
            if (!referred || !(*referred == *unitDefinition))
                continue;
            const auto* unit = dynamic_cast<const CDDVariable*>(unitItem->getcReferencedObject());
            if (unit)
                value->putVariableUnit(unit->getDisplayString());
            return;
        }
    });
}

// A variable whose relations leave the store as it is, changed or not, and
// whose value read changes nothing there needs neither its old value nor
// its item's availability: nothing is done for it.
void CTransactionExecution::RunRelations(i_enumDDAccessType access, IDataStore& store, CExecutedItems& items,
                                         CExecutedItems::EList list, CDDStoreBoundItems* bound,
                                         const CCarriedValues& values)
{
    // Derived models run their own relations, so the idle test applies only to the base model.
    const bool ownRelations = typeid(m_model) == typeid(CProcessingModel);
    const auto idle = [&](const CDDDefinition& variable) {
        return ownRelations && TriggersNothing(variable) && store.ValueReadChangesNothing(variable);
    };
    // The relations may take the transaction's items: each is read anew.
    for (std::int32_t position = 0; position < items.Read(list).getCount(); ++position) {
        const CDDDataItem& seen = *items.Read(list).getcItem(position);
        const CDDDefinition* referred = Referred(seen);
        if (!referred)
            continue;
        // A bound item runs relations only while its stored variable is available.
        if (bound && bound->Find(position)) {
            const CDDDefinition& definition = *referred;
            if (!idle(definition) && store.GetVariableAvailable(definition))
                RunVariableRelations(access, store, definition, values);
            continue;
        }
        // Items that are information only or have no object are skipped.
        if (seen.getInfo() || !seen.getcReferencedObject())
            continue;
        CDDDataItem& item = *items.Own(list).getItem(position);
        const CDDDefinition& definition = *Referred(item);
        CDDObject* object = item.getReferencedObject();
        // Each member variable of a record runs unless idle, without an availability test.
        if (CDDRecord* record = object->CastToRecord()) {
            ForEachMemberVariable(*record, [&](CDDMember&, CDDVariable& variable) {
                if (!idle(*variable.getcDefinition()))
                    RunVariableRelations(access, store, *variable.getcDefinition(), values);
            });
            continue;
        }
        const CDDObjectVariable* value = object->CastToObjectVariable();
        const bool isVariable = definition.getKind() == ddoKVariableDef;
        // Unavailable objects run nothing. Arrays are never treated as idle and run every relation
        // without an old-value comparison.
        if (!value || (isVariable && idle(definition)) || !value->getAvailable())
            continue;
        if (isVariable)
            RunVariableRelations(access, store, definition, values);
        else if (definition.getKind() == ddoKArrayDef)
            m_model.ExecuteRelations(access, definition);
    }
}

// Untraced, the model's own relation operations run nothing for a variable
// that triggers none.
bool CTransactionExecution::TriggersNothing(const CDDDefinition& variable) const
{
    // Under the trace, every variable counts as triggering something.
    return !m_model.getTraceFlag() && !CRelationExecution::Triggers(m_model.getDependencies(), variable.getID());
}

void CTransactionExecution::RunVariableRelations(i_enumDDAccessType access, IDataStore& store,
                                                 const CDDDefinition& variable, const CCarriedValues& values)
{
    // Example: an old value of 5 and a stored value of 5 run only the unit relation; 5 against 6,
    // or a missing value, runs every relation.
    const std::optional<CDDCommonVariant> current = store.ReadValue(variable);
    if (Differ(values.OldValue(variable.getID()), current ? &*current : nullptr))
        m_model.ExecuteRelations(access, variable);
    else
        m_model.ExecuteUnitRelation(access, variable);
}

// The items' objects show the store's from now on: taken over in place where
// the store can, replaced by a copy otherwise.
void CTransactionExecution::RefreshItems(IDataStore& store, CExecutedItems& items, CExecutedItems::EList list,
                                        CDDStoreBoundItems* bound, CWrittenMarks& written)
{
    // One clock reading stamps every refreshed object.
    const std::uint32_t now = plat::CClock::TickCount();
    const auto refreshed = [&](CDDObjectVariable& value, const CDDDefinition& definition) {
        // The answer is null when the store refreshed the object in place, using the write mark
        // where it still fits. Otherwise it is a fresh copy read from the store.
        return store.RefreshAvailableInto(definition, value, written.MarkOf(value), now) ? nullptr
                                                                                         : store.ReadObject(definition);
    };
    ForEachCarried(&items.WithObjects(list), [&](CDDDataItem& item, const CDDDefinition& definition, CDDObject& object) {
        if (CDDRecord* record = object.CastToRecord()) {
            ForEachMemberVariable(*record, [&](CDDMember& member, CDDVariable& variable) {
                std::unique_ptr<CDDObject> stored = refreshed(variable, *variable.getcDefinition());
                // The copy's ownership moves to the member as a variable. A copy that is not a
                // variable is dropped, and the member keeps its old one.
                if (stored && stored->CastToVariable())
                    member.setVariable(std::unique_ptr<CDDVariable>(stored.release()->CastToVariable()));
            });
        } else if (CDDObjectVariable* value = object.CastToObjectVariable(); value && IsVariableOrArray(definition)) {
            if (std::unique_ptr<CDDObject> stored = refreshed(*value, definition))
                item.setReferencedObject(std::move(stored));
        }
    });
    // A bound item that failed is given its copy, which shows the failure.
    ForEachBound(items, list, bound, [&](const CDDDefinition& definition, CDDStoreBoundItems::SItem&,
                                         std::int32_t position) {
        // A stored variable that now holds an error code makes its item take a copy.
        const CDDVariable* stored = store.RefreshBoundVariable(definition, now);
        if (stored && stored->getErrorCode() != 0)
            CStoreBoundReply(bound, &store).Unbind(*items.Own(list).getItem(position), position);
    });
}

void CTransactionExecution::ShowNewValues(i_enumDDAccessType access, IDataStore& store, const CCarriedValues& values)
{
    ICoreGUI* gui = m_model.getContext()->getGUI();
    if (!gui)
        return;
    // Objects are shown in the ascending ID order of the collected entries, and only objects the
    // store can still visit.
    const std::function<void(CDDObject&)> show = [gui, access](CDDObject& stored) { gui->ShowObject(access, &stored); };
    for (const CCarriedValues::SEntry& entry : values.Entries())
        store.VisitObject(entry.id, show);
}

// A reply whose items are all bound, of variables in ascending ID order that
// trigger no relation, with a request that carries no object: the commit,
// the relations and the refresh of the steps below come to what the store's
// pass does (IDataStore::TakeBoundReply), and the post-read actions find no
// object to run on. The variables are shown in ID order, as ShowNewValues
// shows them, once all of them took the reply.
bool CTransactionExecution::TakeBoundReply(i_enumDDAccessType access, IDataStore& store,
                                           CDDTransactionDef& transaction, CExecutedItems& items,
                                           CDDStoreBoundItems* bound)
{
    using EList = CExecutedItems::EList;
    // The thread's spare vector is lent for the duration of this call.
    CLentList<IDataStore::SBoundReplyItem> taken(SpareTaken());
    // Any one of these conditions sends the reply down the full path of ProcessReply: no bound
    // items, the trace, a derived model, request objects, or a bound order that does not ascend.
    if (!bound || m_model.getTraceFlag() || typeid(m_model) != typeid(CProcessingModel)
        || HasCarried(items.WithObjects(EList::Request))
        || !BoundItemsInOrder(items.Read(EList::Reply), *bound, *taken))
        return false;
    const IDataStore::BoundChange change = [this](CDDVariable& stored, const CDDStoreBoundItems::SItem& decoded) {
        ApplyBoundOutcome(stored, decoded);
    };
    // The store may refuse the pass. Then nothing is taken, and ProcessReply runs its full steps.
    if (!store.TakeBoundReply(*taken, change, plat::CClock::TickCount()))
        return false;
    // A bound item that failed is given its copy, which shows the failure.
    for (const IDataStore::SBoundReplyItem& item : *taken) {
        // Only items the store reports as failed are given their copies.
        if (item.failed)
            CStoreBoundReply(bound, &store).Unbind(*items.Own(EList::Reply).getItem(item.position), item.position);
    }
    const enumDDBuiltinResponses postActions = AsResult(m_model.ExecutePostReads(access, ActionItems(items, EList::Reply)));
    if (transaction.getCommunicationResult() == BI_SUCCESS)
        transaction.putCommunicationResult(postActions);
    if (ICoreGUI* gui = m_model.getContext()->getGUI()) {
        store.VisitBoundReply(*taken, [gui, access](CDDObject& stored) { gui->ShowObject(access, &stored); });
    }
    return true;
}

bool CTransactionExecution::BoundItemsInOrder(const CDDDataItemList& reply, CDDStoreBoundItems& bound,
                                              std::vector<IDataStore::SBoundReplyItem>& taken) const
{
    // The list is reserved for the whole reply before the first bound item is pushed.
    taken.reserve(static_cast<std::size_t>(std::max(reply.getCount(), 0)));
    for (std::int32_t position = 0; position < reply.getCount(); ++position) {
        const CDDDataItem& item = *reply.getcItem(position);
        const CDDDefinition* definition = Referred(item);
        if (!definition)
            continue;
        CDDStoreBoundItems::SItem* decoded = bound.Find(position);
        // An unbound reference item without an object is allowed; one holding an object would need
        // a commit, so the pass is refused.
        if (!decoded) {
            if (item.getcReferencedObject())
                return false;
            continue;
        }
        // Example: bound IDs 4, 9, 7 stop at 7. An ID repeated, or one that triggers relations,
        // stops the pass too.
        if ((!taken.empty() && taken.back().definition->getID() >= definition->getID())
            || !TriggersNothing(*definition))
            return false;
        taken.push_back({definition, decoded, position});
    }
    return true;
}

// ---------------------------------------------------------------------------
// Failed exchanges

void CTransactionExecution::SetCommunicationFailure(i_enumDDAccessType access, CDDTransactionDef& transaction)
{
    // The formatted text is used only for a communication error; other results get short texts in
    // SetCommunicationError.
    CDDResponseCode code(transaction.getCommandResponseCode());
    CTransactionErrorInformation::FormatProfibusError(m_model.getContext()->getLanguage(), transaction.getOperation(),
                                                      code);
    const CStrPP text = code.getDescription();
    const std::int32_t result = transaction.getCommunicationResult();
    CDDTransaction* carried = TransactionOf(transaction);
    // Without a carried transaction nothing is marked or unbound.
    if (!carried)
        return;
    // Bound items get their copies back first, so the marking below reaches them.
    CStoreBoundReply::UnbindAll(m_model.getContext(), transaction);
    const auto mark = [&](CDDDataItem&, const CDDDefinition& definition, CDDObject& object) {
        CDDObjectVariable* value = object.CastToObjectVariable();
        if (value && IsVariableOrArray(definition))
            SetCommunicationError(access, *value, result, result == BI_COMM_ERR ? &text : nullptr);
    };
    // The reply is marked before the request; both get the same code, text and availability.
    ForEachCarried(carried->getReply(), mark);
    ForEachCarried(carried->getRequest(), mark);
}

void CTransactionExecution::SetCommunicationError(i_enumDDAccessType access, CDDObjectVariable& object,
                                                  std::int32_t result, const CStrPP* text)
{
    object.putErrorCode(result);
    // The given text wins. Without one, only no-device, abort and error results get a text, and
    // any other result leaves the old text.
    if (text)
        object.putErrorText(*text);
    else if (result == BI_NO_DEVICE)
        object.putErrorText("NoDevice");
    else if (result == BI_ABORT)
        object.putErrorText("Abort");
    else if (result == BI_ERROR)
        object.putErrorText("Error");
    const CDDDefinition* definition = object.getcDefinition();
    if (!definition)
        return;
    IDataStore& store = m_model.getStore(access);
    // The object is written only when the store can lock it, but it is marked available in either
    // case.
    if (const std::unique_ptr<CObjectLock> lock = store.LockObject(*definition))
        m_model.WriteObjectToStore(store, *lock, object);
    store.SetVariableAvailable(true, definition);
}
