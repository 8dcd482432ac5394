/*
 * Runs the edit session of a write-as-one group over the processing model, reaching items by their
 * index in the group's modified list. StartWriteAsOne fetches the group, binds an object to each
 * item and shows it. Per item, EnterWriteAsOneObject ends any earlier edit, marks the item's
 * object checked, reads and shows it, then recomputes the group's completeness.
 * ExecuteWriteAsOneObject stores the edited copy, and ExitWriteAsOneObject finishes the edit. Both
 * act only when the session protocol's FindActiveItem finds an active object for the index, and
 * return false otherwise. ExitWriteAsOne only traces.
 */
#include "core/processing/WriteAsOneSession.h"

#include "core/model/DDArray.h"
#include "core/model/DDMember.h"
#include "core/model/DDMemberList.h"
#include "core/model/DDRecord.h"
#include "core/model/DDVariable.h"
#include "core/model/DDVariableItem.h"
#include "core/model/DDVariableItemList.h"
#include "core/model/DDWriteAsOne.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/processing/ModelTrace.h"
#include "core/processing/ProcessingModel.h"
#include "core/values/DDCommonVariant.h"

namespace {

// Null when the group has no modified list; otherwise whatever the list hands out for the index.
CDDVariableItem* ItemAt(CDDWriteAsOne& group, std::int32_t index)
{
    CDDVariableItemList* items = group.getModified();
    return items ? items->getItem(index) : nullptr;
}

// The object becomes the item's variable only when it is a variable and the item exists; in every
// other case it is destroyed on return.
void GiveToItem(CDDWriteAsOne& group, std::int32_t index, std::unique_ptr<CDDObject> object)
{
    CDDVariable* variable = object ? object->CastToVariable() : nullptr;
    CDDVariableItem* item = ItemAt(group, index);
    if (!variable || !item)
        return;
    // The pointer from CastToVariable is wrapped in a new unique_ptr, so the object must give up
    // ownership first; otherwise the same object would be deleted twice.
    object.release();
    item->setVariable(std::unique_ptr<CDDVariable>(variable));
}

// A variable or an array by its own mark; a record when every member's
// variable is checked.
bool IsChecked(const CDDObject* object)
{
    // Variables and arrays both derive from CDDObjectVariable and carry their own checked mark.
    if (const auto* value = dynamic_cast<const CDDObjectVariable*>(object))
        return value->getIsChecked();
    const auto* record = dynamic_cast<const CDDRecord*>(object);
    // Any object that is neither an object variable nor a record, including null, counts as
    // unchecked.
    if (!record)
        return false;
    const CDDMemberList* members = record->getcMembers();
    // A record without a member list passes the loop and counts as checked. A member without a
    // variable counts as unchecked.
    for (std::int32_t i = 0; members && i < members->getCount(); ++i) {
        const CDDVariable* variable = members->getcItem(i)->getcVariable();
        if (!variable || !variable->getIsChecked())
            return false;
    }
    return true;
}

} // namespace

// Starts from complete, and the first unchecked item turns it off and stops. A group with no
// modified list, or an empty one, stays complete.
void CWriteAsOneSession::RecomputeCompleteness(CDDWriteAsOne& group)
{
    group.putIsComplete(true);
    CDDVariableItemList* items = group.getModified();
    for (std::int32_t i = 0; items && i < items->getCount(); ++i) {
        if (!IsChecked(items->getItem(i)->getcObject())) {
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

    // The group comes from the model, and its items are bound here before it is shown, so the
    // display already carries the bound objects.
    std::unique_ptr<CDDWriteAsOne> group = m_model.GetWriteAsOne(access, definition);
    CDDVariableItemList* items = group->getModified();
    for (std::int32_t i = 0; items && i < items->getCount(); ++i)
        BindItem(access, *items->getItem(i));
    Show(access, *group);
    trace.Out("*pWAO", *group);
    trace.Exit(1);
    return group;
}

// A variable is read when it is valid; arrays and records are read when
// their item is entered.
void CWriteAsOneSession::BindItem(i_enumDDAccessType access, CDDVariableItem& item)
{
    // An item without a definition is left unbound.
    if (!item.getcDefinition())
        return;
    const CDDDefinition definition = *item.getcDefinition();
    switch (definition.getKind()) {
    case ddoKVariableDef:
        // A valid variable goes through ReadVariable, which may reach the device. An invalid one
        // only takes the stored copy from GetVariable, so no read runs for it.
        if (m_model.GetVariableValidity(access, definition))
            item.setVariable(m_model.ReadVariable(access, definition));
        else
            item.setVariable(m_model.GetVariable(access, definition));
        break;
    case ddoKArrayDef:
        // The array is only taken from the model here. It is read when its item is entered.
        item.setObject(m_model.GetArray(access, definition));
        break;
    case ddoKRecordDef:
        item.setObject(RecordWithMemberVariables(access, definition));
        break;
    default:
        break;
    }
}

bool CWriteAsOneSession::EnterWriteAsOneObject(i_enumDDAccessType access, CDDWriteAsOne& group, std::int32_t index)
{
    CModelTrace trace(m_model, "EnterWriteAsOneObject");
    trace.In("Access", access);
    trace.In("WAOne", group);
    trace.In("Index", index);

    // Ends any edit still running, so that at most one item is being edited when this one becomes
    // active.
    StopActiveEdit();
    CDDVariableItem* item = ItemAt(group, index);
    // Entering needs an item at the index that holds an object with a definition. Otherwise the
    // entry is refused and completeness is left as it was.
    const bool result = item && item->getObject() && item->getObject()->getcDefinition();
    if (!result) {
        RefuseUnknownItem(access, group);
    } else {
        CDDObject& object = *item->getObject();
        EnterItem(access, object, index, group);
        // The definition is copied before the kind branch.
        const CDDDefinition definition = *object.getcDefinition();
        switch (definition.getKind()) {
        case ddoKVariableDef:
            EnterVariable(access, *item, definition);
            break;
        case ddoKArrayDef:
            MarkChecked(access, *object.CastToObjectVariable());
            // The array read is shown; the item keeps the array it holds.
            if (const std::unique_ptr<CDDArray> read = m_model.ReadArray(access, definition))
                Show(access, *read);
            break;
        case ddoKRecordDef:
            EnterRecord(access, *object.CastToRecord());
            break;
        default:
            break;
        }
        // Recomputed after the kind branch has marked the object checked, so the entered item
        // already counts toward completeness.
        RecomputeCompleteness(group);
    }
    trace.Out("result", result ? 1 : 0);
    trace.Exit(1);
    return result;
}

void CWriteAsOneSession::EnterVariable(i_enumDDAccessType access, CDDVariableItem& item,
                                       const CDDDefinition& definition)
{
    // Marks the variable the item already holds. This relies on the item holding a variable, as
    // BindItem gives to variable items.
    MarkChecked(access, *item.getVariable());
    // The held variable is replaced only when the read returns something; a null read keeps the
    // bound copy, which is then the one shown.
    if (std::unique_ptr<CDDVariable> read = m_model.ReadVariable(access, definition))
        item.setVariable(std::move(read));
    if (CDDVariable* shown = item.getVariable())
        Show(access, *shown);
}

void CWriteAsOneSession::EnterRecord(i_enumDDAccessType access, CDDRecord& record)
{
    // Each member's variable is marked checked even when its read returns nothing. Only a
    // successful read is shown and then moved into the member.
    record.ForEachMemberVariable([&](CDDMember& member, CDDVariable& variable) {
        MarkChecked(access, variable);
        const CDDDefinition definition = *variable.getcDefinition();
        if (std::unique_ptr<CDDVariable> read = m_model.ReadVariable(access, definition)) {
            Show(access, *read);
            member.setVariable(std::move(read));
        }
    });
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
    // Acts only when the caller's item matches the active object of this index.
    if (active.object && IsActiveItem(item, *active.object, "ExecuteWriteAsOneObject")) {
        result = true;
        // Post-edit actions run on a copy, so the caller's const item stays untouched.
        const std::unique_ptr<CDDObject> edited = item.GetObjectCopy();
        const CDDDefinition* definition = edited->getcDefinition();
        // The kind comes from the active object, not from the copy. A copy without a definition
        // falls to the default branch, which does nothing, yet the result stays true.
        switch (definition ? active.object->getDefinitionKind() : ddoKUndefined) {
        case ddoKVariableDef:
            if (CDDVariable* variable = edited->CastToVariable()) {
                // The post-edit actions run before the value is written to status, so any change
                // they make to the value is the one stored. The freshly stored copy then replaces
                // the item's variable.
                RunEditActions(access, variable->getPostEditActions(), variable);
                m_model.writeValueToStatus(access, *definition, *variable->getValue());
                GiveToItem(group, index, ShowStored(access, *definition));
            }
            break;
        case ddoKArrayDef:
            if (CDDArray* array = edited->CastToArray()) {
                RunEditActions(access, array->getPostEditActions(), array);
                // The array is stored whole. The shown stored copy is dropped, so the item keeps
                // the array it held.
                StoreUnderLock(access, *array);
                ShowStored(access, *definition);
            }
            break;
        case ddoKRecordDef:
            if (CDDRecord* record = edited->CastToRecord()) {
                // The record is stored first, then each member's value is written through its own
                // definition, and only then is the record session started.
                StoreUnderLock(access, *record);
                // The members' values live in their own variables.
                record->ForEachMemberVariable([&](CDDMember&, CDDVariable& member) {
                    m_model.writeValueToStatus(access, *member.getcDefinition(), *member.getValue());
                });
                m_model.StartRecord(access, *definition);
            }
            break;
        default:
            break;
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
        // As in execution, the branch follows the active object's kind.
        switch (active.object->getDefinitionKind()) {
        case ddoKVariableDef:
            // The finished variable replaces the item's variable. For an array, the finished copy
            // is discarded and the item keeps its array.
            GiveToItem(group, index, FinishVariableEdit(access, *active.object));
            break;
        case ddoKArrayDef:
            FinishVariableEdit(access, *active.object);
            break;
        case ddoKRecordDef:
            // A record's edit ends through the model's record session rather than
            // FinishVariableEdit.
            m_model.ExitRecord(access, CDDDefinition(*active.object->getcDefinition()));
            break;
        default:
            break;
        }
        // The active item is cleared only when one was found.
        ClearActiveItem();
    }
    trace.Out("result", result ? 1 : 0);
    trace.Exit(1);
    return result;
}

// Does no work besides tracing and always reports success.
bool CWriteAsOneSession::ExitWriteAsOne(i_enumDDAccessType access, const CDDDefinition& definition)
{
    CModelTrace trace(m_model, "ExitWriteAsOne");
    trace.In("Access", access);
    trace.In("Definition", definition);
    trace.Out("TRUE", 1);
    trace.Exit(1);
    return true;
}
