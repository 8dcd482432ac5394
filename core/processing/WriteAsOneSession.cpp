#include "core/processing/WriteAsOneSession.h"

#include "core/model/DDVariable.h"
#include "core/model/DDVariableItem.h"
#include "core/model/DDVariableItemList.h"
#include "core/model/DDWriteAsOne.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/processing/ModelTrace.h"
#include "core/processing/ProcessingModel.h"
#include "core/values/DDCommonVariant.h"

namespace {

CDDVariableItem* ItemAt(CDDWriteAsOne& group, std::int32_t index)
{
    CDDVariableItemList* items = group.getModified();
    return items ? items->getItem(index) : nullptr;
}

void GiveToItem(CDDWriteAsOne& group, std::int32_t index, std::unique_ptr<CDDObject> object)
{
    CDDVariable* variable = object ? object->CastToVariable() : nullptr;
    CDDVariableItem* item = ItemAt(group, index);
    if (!variable || !item)
        return;
    object.release();
    item->setVariable(std::unique_ptr<CDDVariable>(variable));
}

} // namespace

void CWriteAsOneSession::RecomputeCompleteness(CDDWriteAsOne& group)
{
    group.putIsComplete(true);
    CDDVariableItemList* items = group.getModified();
    for (std::int32_t i = 0; items && i < items->getCount(); ++i) {
        const CDDVariable* variable = items->getItem(i)->getcVariable();
        if (!variable || !variable->getIsChecked()) {
            group.putIsComplete(false);
            return;
        }
    }
}

std::unique_ptr<CDDWriteAsOne> CWriteAsOneSession::StartWriteAsOne(i_enumDDAccessType access,
                                                                   const CDDDefinition& definition)
{
    CModelTrace trace(m_model, "StartWriteAsOne");
    trace.In("Access", access);
    trace.In("Definition", definition);

    std::unique_ptr<CDDWriteAsOne> group = m_model.GetWriteAsOne(access, definition);
    CDDVariableItemList* items = group->getModified();
    for (std::int32_t i = 0; items && i < items->getCount(); ++i) {
        CDDVariableItem& item = *items->getItem(i);
        if (!item.getcDefinition() || item.getcDefinition()->getKind() != ddoKVariableDef)
            continue;
        const CDDDefinition variable = *item.getcDefinition();
        if (m_model.GetVariableValidity(access, variable))
            item.setVariable(m_model.ReadVariable(access, variable));
        else
            item.setVariable(m_model.GetVariable(access, variable));
    }
    Show(access, *group);
    trace.Out("*pWAO", *group);
    trace.Exit(1);
    return group;
}

bool CWriteAsOneSession::EnterWriteAsOneObject(i_enumDDAccessType access, CDDWriteAsOne& group, std::int32_t index)
{
    CModelTrace trace(m_model, "EnterWriteAsOneObject");
    trace.In("Access", access);
    trace.In("WAOne", group);
    trace.In("Index", index);

    StopActiveEdit();
    CDDVariableItem* item = ItemAt(group, index);
    const bool result = item && item->getVariable();
    if (!result) {
        RefuseUnknownItem(access, group);
    } else {
        CDDVariable& variable = *item->getVariable();
        EnterItem(access, variable, index, group);
        MarkChecked(access, variable);
        const CDDDefinition definition = *variable.getcDefinition();
        if (std::unique_ptr<CDDVariable> read = m_model.ReadVariable(access, definition))
            item->setVariable(std::move(read));
        if (CDDVariable* shown = item->getVariable())
            Show(access, *shown);
        RecomputeCompleteness(group);
    }
    trace.Out("result", result ? 1 : 0);
    trace.Exit(1);
    return result;
}

bool CWriteAsOneSession::ExecuteWriteAsOneObject(i_enumDDAccessType access, CDDWriteAsOne& group,
                                                 const CDDObject& item, std::int32_t index)
{
    CModelTrace trace(m_model, "ExecuteWriteAsOneObject");
    trace.In("Access", access);
    trace.In("WAOne", group);
    trace.In("Index", index);

    bool result = false;
    const CEntryStack::SFoundItem active = FindActiveItem(access, group, index);
    if (active.object && IsActiveItem(item, *active.object, "ExecuteWriteAsOneObject")) {
        result = true;
        const std::unique_ptr<CDDObject> edited = item.GetObjectCopy();
        CDDVariable* variable
            = active.object->getDefinitionKind() == ddoKVariableDef ? edited->CastToVariable() : nullptr;
        if (variable) {
            const CDDDefinition definition = *variable->getcDefinition();
            RunEditActions(access, variable->getPostEditActions(), variable);
            m_model.writeValueToStatus(access, definition, *variable->getValue());
            GiveToItem(group, index, ShowStored(access, definition));
        }
    }
    trace.Out("result", result ? 1 : 0);
    trace.Exit(1);
    return result;
}

bool CWriteAsOneSession::ExitWriteAsOneObject(i_enumDDAccessType access, CDDWriteAsOne& group, std::int32_t index)
{
    CModelTrace trace(m_model, "ExitWriteAsOneObject");
    trace.In("Access", access);
    trace.In("WAOne", group);
    trace.In("Index", index);

    const CEntryStack::SFoundItem active = FindActiveItem(access, group, index);
    const bool result = active.object != nullptr;
    if (result) {
        if (active.object->getDefinitionKind() == ddoKVariableDef)
            GiveToItem(group, index, FinishVariableEdit(access, *active.object));
        ClearActiveItem();
    }
    trace.Out("result", result ? 1 : 0);
    trace.Exit(1);
    return result;
}

bool CWriteAsOneSession::ExitWriteAsOne(i_enumDDAccessType access, const CDDDefinition& definition)
{
    CModelTrace trace(m_model, "ExitWriteAsOne");
    trace.In("Access", access);
    trace.In("Definition", definition);
    trace.Out("TRUE", 1);
    trace.Exit(1);
    return true;
}
