/*
 * Thin steps that session classes share, each forwarding to the processing model: the entry stack
 * for the active item, the data store of an access mode, the GUI, and action execution. EnterItem,
 * FindActiveItem, ClearActiveItem and StopActiveEdit all work on the one entry stack the model
 * owns, so they see the same active item. IsActiveItem guards an execute call against a stale or
 * foreign item. FinishVariableEdit chains RunActions, ExecuteRelations and ShowStored in that
 * order, so the object it shows and returns is read from the store only after post-edit actions
 * and relations have changed it.
 */
#include "core/processing/SessionProtocol.h"

#include "core/model/DDDefinitionList.h"
#include "core/model/DDDefinitionSet.h"
#include "core/model/DDMember.h"
#include "core/model/DDMemberList.h"
#include "core/model/DDObjectVariable.h"
#include "core/model/DDRecord.h"
#include "core/model/DDVariable.h"
#include "core/processing/CoreGUI.h"
#include "core/processing/CoreTracer.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/ErrorHandlerInterface.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/processing/MethodExecution.h"
#include "core/processing/ObjectLock.h"
#include "core/processing/ProcessingModel.h"
#include "core/values/CommonException.h"
#include "core/values/DDCommonVariant.h"
#include "core/values/DDVariantOperators.h"
#include "platform/base/HResult.h"

namespace {

// An object without a definition gives an empty name, so the error text below can still be built.
CStrPP NameOf(const CDDObject& object)
{
    const CDDDefinition* definition = object.getcDefinition();
    return definition ? definition->getName() : CStrPP();
}


} // namespace

void CSessionProtocol::StopActiveEdit()
{
    m_model.getEntryStack()->StopUserEdit();
}

bool CSessionProtocol::RefuseUnknownItem(i_enumDDAccessType access, CDDObject& container)
{
    // The false result lets a caller end with "return RefuseUnknownItem(...)".
    m_model.ReportObjectError(m_model.getContext(), access, container, i_oeUnknownMenuItem);
    return false;
}

void CSessionProtocol::EnterItem(i_enumDDAccessType access, const CDDObject& item, std::int32_t index,
                                 const CDDObject& container)
{
    m_model.getEntryStack()->EnterItem(access, item, index, container);
}

CEntryStack::SFoundItem CSessionProtocol::FindActiveItem(i_enumDDAccessType access, CDDObject& container,
                                                         std::int32_t& index)
{
    return m_model.getEntryStack()->FindActiveItem(access, container, index);
}

bool CSessionProtocol::IsActiveItem(const CDDObject& executed, const CDDObject& active, const char* operation)
{
    // Compared by definition ID, not by address: a different object of the same definition counts
    // as the active item.
    if (executed.getDefinitionID() == active.getDefinitionID())
        return true;
    // Without a tracer the mismatch shows only in the false result.
    if (ICoreTracer* tracer = m_model.getContext()->getTracer())
        tracer->RuntimeError(kNotTheActiveItem, CStrPP(CProcessingModel::kErrorSource) + ": CProcesingModel::" + operation,
                             "The executed item \"" + NameOf(executed) + "\" is not the active item \""
                                 + NameOf(active) + "\"!");
    return false;
}

void CSessionProtocol::ClearActiveItem()
{
    m_model.getEntryStack()->ClearActiveItem();
}

IDataStore& CSessionProtocol::Store(i_enumDDAccessType access)
{
    return m_model.getStore(access);
}

void CSessionProtocol::Show(i_enumDDAccessType access, CDDObject& object)
{
    // Without a GUI nothing is shown and no error is raised.
    if (ICoreGUI* gui = m_model.getContext()->getGUI())
        gui->ShowObject(access, &object);
}

std::unique_ptr<CDDObject> CSessionProtocol::ShowStored(i_enumDDAccessType access, const CDDDefinition& definition)
{
    // A fresh object read from the store of this access mode, not the caller's object; when the
    // store has none, nothing is shown and null is returned.
    std::unique_ptr<CDDObject> stored = Store(access).ReadObject(definition);
    if (stored)
        Show(access, *stored);
    return stored;
}

void CSessionProtocol::MarkChecked(i_enumDDAccessType access, CDDObjectVariable& object)
{
    // Both flags are set on the object and on the store's entry for its definition, so the two
    // agree afterwards.
    object.putIsChecked(true);
    object.putToBeWritten(true);
    IDataStore& store = Store(access);
    store.SetVariableIsChecked(true, object.getcDefinition());
    store.SetVariableToBeWritten(true, object.getcDefinition());
}

i_enumDDBuiltinResponses CSessionProtocol::RunActions(i_enumDDAccessType access, const CDDDefinitionList* actions,
                                                      CDDObject* object)
{
    // An absent list yields i_BI_SUCCESS without calling the model.
    return actions ? m_model.ExecuteActions(access, *actions, object) : i_BI_SUCCESS;
}

i_enumDDBuiltinResponses CSessionProtocol::RunEditActions(i_enumDDAccessType access,
                                                          const CDDDefinitionList* actions, CDDObject* object)
{
    // Unlike RunActions, a null list is passed on to CMethodExecution as it is.
    return CMethodExecution(m_model).ExecutePrePostEdits(access, actions, object);
}

std::unique_ptr<CDDRecord> CSessionProtocol::RecordWithMemberVariables(i_enumDDAccessType access,
                                                                       const CDDDefinition& definition)
{
    std::unique_ptr<CDDRecord> record = m_model.GetRecord(access, definition);
    CDDMemberList* members = record->getMembers();
    // The members pointer is checked on each pass, so a record without a member list comes back
    // unchanged.
    for (std::int32_t i = 0; members && i < members->getCount(); ++i) {
        CDDMember& member = *members->getItem(i);
        // A member without a definition keeps whatever variable it had; the others get the model's
        // variable for a copy of their definition.
        if (const CDDDefinition* memberDefinition = member.getcDefinition())
            member.setVariable(m_model.GetVariable(access, CDDDefinition(*memberDefinition)));
    }
    return record;
}

void CSessionProtocol::StoreUnderLock(i_enumDDAccessType access, CDDObject& object)
{
    // An object without a definition has no store entry to lock, so nothing is written.
    if (!object.getcDefinition())
        return;
    IDataStore& store = Store(access);
    // The lock lives only for this if statement and is released right after the write; when it is
    // refused, the object is silently not written.
    if (const std::unique_ptr<CObjectLock> lock = store.LockObject(*object.getcDefinition()))
        m_model.WriteObjectToStore(store, *lock, object);
}

std::unique_ptr<CDDObject> CSessionProtocol::FinishVariableEdit(i_enumDDAccessType access, CDDObject& variable)
{
    // Copied by value before any action runs, so relations and the store read below use this
    // definition even if the post-edit actions change the variable.
    const CDDDefinition definition = *variable.getcDefinition();
    const CDDObjectVariable* actions = variable.CastToObjectVariable();
    // A variable that is not an object variable has no post-edit list, and RunActions then reports
    // success; the response is ignored, and the relations run either way.
    RunActions(access, actions ? actions->getcPostEditActions() : nullptr, &variable);
    m_model.ExecuteRelations(access, definition);
    return ShowStored(access, definition);
}


