/*
 * Reads, writes and edits records for the processing model, one member at a time. StartRecord
 * gives each member a copy of its variable; EnterRecordObject then makes one member the active
 * item and refreshes it from the device. ExecuteRecordObject writes the edited value, and
 * ExitRecordObject hands the stored value back and clears the active item. ExitRecord runs each
 * member's post-edit actions and relations. ReadRecord and ReadFromDevice try read commands one
 * after another, and WriteRecord stores the record before sending it with a write command.
 */
#include "core/processing/RecordSession.h"

#include "core/model/DDMember.h"
#include "core/model/DDMemberList.h"
#include "core/model/DDRecord.h"
#include "core/model/DDTransactionDef.h"
#include "core/model/DDVariable.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/DefinitionInSet.h"
#include "core/processing/ErrorHandlerInterface.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/processing/ModelTrace.h"
#include "core/processing/ObjectLock.h"
#include "core/processing/ProcessingModel.h"
#include "core/values/DDCommonVariant.h"

namespace {

// Null when the record has no member list.
CDDMember* MemberAt(CDDRecord& record, std::int32_t index)
{
    CDDMemberList* members = record.getMembers();
    return members ? members->getItem(index) : nullptr;
}

// Moves ownership from the generic object to the variable view of the same object. The pointer is
// released only after the cast succeeds, so an object that is not a variable is freed here.
std::unique_ptr<CDDVariable> AsVariable(std::unique_ptr<CDDObject> object)
{
    CDDVariable* variable = object ? object->CastToVariable() : nullptr;
    if (!variable)
        return nullptr;
    object.release();
    return std::unique_ptr<CDDVariable>(variable);
}

// The member takes the variable; one it refuses goes.
void GiveToMember(CDDRecord& record, std::int32_t index, std::unique_ptr<CDDVariable> variable)
{
    // A null variable leaves the member's current variable in place.
    if (CDDMember* member = MemberAt(record, index); member && variable)
        member->setVariable(std::move(variable));
}

} // namespace

std::unique_ptr<CDDRecord> CRecordSession::StartRecord(i_enumDDAccessType access, const CDDDefinition& definition)
{
    CModelTrace trace(m_model, "StartRecord");
    trace.In("Access", access);
    trace.In("Definition", definition);

    std::unique_ptr<CDDRecord> record = m_model.GetRecord(access, definition);
    CDDMemberList* members = record->getMembers();
    // Each member with a definition gets a fresh copy of its variable, so EnterRecordObject finds
    // one. Members without a definition keep whatever they hold.
    for (std::int32_t i = 0; members && i < members->getCount(); ++i) {
        CDDMember& member = *members->getItem(i);
        if (const CDDDefinition* memberDefinition = member.getcDefinition())
            member.setVariable(m_model.GetVariable(access, CDDDefinition(*memberDefinition)));
    }
    Show(access, *record);
    trace.Out("*pRecord", *record);
    trace.Exit(1);
    return record;
}

bool CRecordSession::EnterRecordObject(i_enumDDAccessType access, CDDRecord& record, std::int32_t index)
{
    CModelTrace trace(m_model, "EnterRecordObject");
    trace.In("Access", access);
    trace.In("Record", record);
    trace.In("Index", index);

    // Stopping the current edit first keeps at most one item active across all sessions.
    StopActiveEdit();
    CDDMember* member = MemberAt(record, index);
    // False when the index names no member or the member holds no variable, for example a member
    // that had no definition at StartRecord.
    const bool result = member && member->getVariable();
    if (!result) {
        RefuseUnknownItem(access, record);
    } else {
        CDDVariable& variable = *member->getVariable();
        EnterItem(access, variable, index, record);
        MarkChecked(access, variable);
        // The definition is copied because setVariable below replaces, and so may destroy, the
        // variable it belongs to.
        const CDDDefinition definition = *variable.getcDefinition();
        // The device read replaces the member's variable only when it returns one; otherwise the
        // copy from StartRecord stays and is shown.
        if (std::unique_ptr<CDDVariable> read = m_model.ReadVariable(access, definition))
            member->setVariable(std::move(read));
        if (CDDVariable* shown = member->getVariable())
            Show(access, *shown);
    }
    trace.Out("result", result ? 1 : 0);
    trace.Exit(1);
    return result;
}

bool CRecordSession::ExecuteRecordObject(i_enumDDAccessType access, CDDRecord& record, const CDDVariable& member,
                                         std::int32_t index)
{
    CModelTrace trace(m_model, "ExecuteRecordObject");
    trace.In("Access", access);
    trace.In("Record", record);
    trace.In("Index", index);

    bool result = false;
    const CEntryStack::SFoundItem active = FindActiveItem(access, record, index);
    // The member is edited through a copy, and the copy must be a variable for anything to be
    // written.
    const std::unique_ptr<CDDObject> edited = member.GetObjectCopy();
    CDDVariable* variable = edited->CastToVariable();
    if (active.object && IsActiveItem(member, *active.object, "ExecuteRecordObject") && variable) {
        result = true;
        const CDDDefinition definition = *variable->getcDefinition();
        // Post-edit actions run on the copy before the write, so whatever value they leave is the
        // one written. The store's value is then shown and given back to the member.
        RunEditActions(access, variable->getPostEditActions(), variable);
        m_model.WriteVariableValue(access, definition, *variable->getValue());
        GiveToMember(record, index, AsVariable(ShowStored(access, definition)));
    }
    trace.Out("result", result ? 1 : 0);
    trace.Exit(1);
    return result;
}

bool CRecordSession::ExitRecordObject(i_enumDDAccessType access, CDDRecord& record, std::int32_t index)
{
    CModelTrace trace(m_model, "ExitRecordObject");
    trace.In("Access", access);
    trace.In("Record", record);
    trace.In("Index", index);

    const CEntryStack::SFoundItem active = FindActiveItem(access, record, index);
    // Only an active item that is a variable definition can be exited.
    const bool result = active.object && active.object->getDefinitionKind() == ddoKVariableDef;
    if (result) {
        const CDDDefinition definition = *active.object->getcDefinition();
        GiveToMember(record, index, AsVariable(ShowStored(access, definition)));
        // The active item is cleared only after the member has its stored value back.
        ClearActiveItem();
    }
    trace.Out("result", result ? 1 : 0);
    trace.Exit(1);
    return result;
}

bool CRecordSession::ExitRecord(i_enumDDAccessType access, const CDDDefinition& definition)
{
    {
        // The trace is closed in its own scope, so it reports TRUE before the members are
        // processed.
        CModelTrace trace(m_model, "ExitRecord");
        trace.In("Access", access);
        trace.In("Definition", definition);
        trace.Out("TRUE", 1);
        trace.Exit(1);
    }
    const std::unique_ptr<CDDRecord> record = m_model.GetRecord(access, definition);
    CDDMemberList* members = record->getMembers();
    for (std::int32_t i = 0; members && i < members->getCount(); ++i) {
        CDDMember& member = *members->getItem(i);
        if (!member.getcDefinition())
            continue;
        const CDDDefinition memberDefinition = *member.getcDefinition();
        std::unique_ptr<CDDVariable> variable = m_model.GetVariable(access, memberDefinition);
        // A variable whose stored value is not available is read from the device. A read that
        // returns null skips the member, which keeps its old variable.
        if (!variable->getAvailable())
            variable = m_model.ReadVariable(access, memberDefinition);
        if (!variable)
            continue;
        // The actions run before the relations of the same member, and the member takes the
        // variable last.
        RunActions(access, variable->getPostEditActions(), variable.get());
        m_model.ExecuteRelations(access, memberDefinition);
        member.setVariable(std::move(variable));
    }
    return true;
}

std::unique_ptr<CDDRecord> CRecordSession::StoredRecord(i_enumDDAccessType access, const CDDDefinition& definition)
{
    std::unique_ptr<CDDObject> stored = Store(access).ReadObject(definition);
    CDDRecord* record = stored ? stored->CastToRecord() : nullptr;
    if (!record)
        return nullptr;
    stored.release();
    return std::unique_ptr<CDDRecord>(record);
}

std::unique_ptr<CDDRecord> CRecordSession::ReadRecord(i_enumDDAccessType access, const CDDDefinition& definition)
{
    CModelTrace trace(m_model, "ReadRecord");
    trace.In("Access", access);
    trace.In("Definition", definition);

    std::unique_ptr<CDDRecord> record = m_model.GetRecord(access, definition);
    // Offline access never reads from the device. A record already in the being-read set comes
    // straight from the model, which stops a read of this record from starting another read of it.
    // The set holds the definition for the scope of the read.
    if (access != i_ddmaTOffline && !m_model.getRecordsBeingRead().IsInSet(definition.getID())) {
        const CDefinitionInSet reading(m_model.getRecordsBeingRead(), definition);
        record = ReadFromDevice(access, definition);
    }
    trace.Out("*pRecord", *record);
    trace.Exit(1);
    return record;
}

std::unique_ptr<CDDRecord> CRecordSession::ReadFromDevice(i_enumDDAccessType access, const CDDDefinition& definition)
{
    IDataStore& store = Store(access);
    // `previous` holds the last failed transaction, so FindReadCommand offers a different one on
    // the next pass. The loop ends when no command is left or one succeeds.
    std::unique_ptr<CDDTransactionDef> previous;
    for (;;) {
        // A new lock is taken on each pass and released before the transaction runs.
        std::unique_ptr<CObjectLock> lock = store.LockObject(definition);
        std::unique_ptr<CDDTransactionDef> transaction = m_model.FindReadCommand(access, definition, previous.get());
        previous.reset();
        std::unique_ptr<CDDRecord> record = StoredRecord(access, definition);
        // With no record in the store, the model's record is returned without any read.
        if (!record)
            return m_model.GetRecord(access, definition);
        if (!transaction) {
            // With no command left, the error is reported and the stored record is shown and
            // returned.
            m_model.ReportObjectError(m_model.getContext(), access, *record, i_oeImpossibleToReadVariableFromDevice);
            lock.reset();
            Show(access, *record);
            return record;
        }
        lock.reset();
        m_model.ExecuteTransaction(access, *transaction);
        if (transaction->getCommunicationResult() != BI_SUCCESS) {
            previous = std::move(transaction);
            continue;
        }
        transaction.reset();
        // After a successful read the record is fetched again, so the result carries what the
        // reply delivered.
        record = m_model.GetRecord(access, definition);
        Show(access, *record);
        return record;
    }
}

i_enumDDBuiltinResponses CRecordSession::WriteRecord(i_enumDDAccessType access, const CDDDefinition& definition)
{
    CModelTrace trace(m_model, "WriteRecord");
    trace.In("Access", access);
    trace.In("Definition", definition);

    i_enumDDBuiltinResponses result = i_BI_ERROR;
    const std::unique_ptr<CDDRecord> record = m_model.GetRecord(access, definition);
    IDataStore& store = Store(access);
    // When the lock cannot be taken, nothing is written and the result stays i_BI_ERROR.
    if (std::unique_ptr<CObjectLock> lock = store.LockObject(definition)) {
        // The record is written to the store first and only then sent to the device.
        m_model.WriteObjectToStore(store, *lock, *record);
        lock.reset();
        // Only the first write command is tried; a failed write is not retried with another
        // command, unlike a read.
        const std::unique_ptr<CDDTransactionDef> transaction = m_model.FindWriteCommand(access, definition, nullptr);
        if (!transaction) {
            m_model.ReportObjectError(m_model.getContext(), access, *record, i_oeImpossibleToWriteVariableToDevice);
        } else {
            m_model.ExecuteTransaction(access, *transaction);
            // The device's answer counts: a rejected write is no success.
            result = static_cast<i_enumDDBuiltinResponses>(transaction->getCommunicationResult());
        }
    }
    trace.Out("result", result);
    trace.Exit(1);
    return result;
}
