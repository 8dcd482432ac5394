/*
 * Drives an edit display through its life. Starting it fills the display and edit items with
 * current objects and remembers the stored originals of the edit variables. Entering, executing
 * and exiting then handle one edit item at a time through the active-item bookkeeping. Exiting the
 * whole display either restores or drops those originals. Variables and write-as-one groups take
 * separate paths throughout. The originals are kept in the model, keyed by access type and display
 * ID, so ExitEditDisplay can only restore what an earlier StartEditDisplay remembered.
 */
#include "core/processing/EditDisplaySession.h"

#include "core/model/DDEditDisplay.h"
#include "core/model/DDEditDisplayItem.h"
#include "core/model/DDEditDisplayItemList.h"
#include "core/model/DDMember.h"
#include "core/model/DDMemberList.h"
#include "core/model/DDRecord.h"
#include "core/model/DDVariable.h"
#include "core/model/DDVariableItem.h"
#include "core/model/DDVariableItemList.h"
#include "core/model/DDWriteAsOne.h"
#include "core/processing/CoreGUI.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/ErrorHandlerInterface.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/processing/ModelTrace.h"
#include "core/processing/ProcessingModel.h"
#include "core/values/DDCommonVariant.h"

namespace {

CDDEditDisplayItem* EditItemAt(CDDEditDisplay& editDisplay, std::int32_t index)
{
    CDDEditDisplayItemList* items = editDisplay.getEditItems();
    // A display without an edit list yields null.
    return items ? items->getItem(index) : nullptr;
}

void PutIntoEditItem(CDDEditDisplay& editDisplay, std::int32_t index, std::unique_ptr<CDDObject> object)
{
    // Nothing is replaced when no item is found or the object is null, so the item keeps its
    // previous object.
    if (CDDEditDisplayItem* item = EditItemAt(editDisplay, index); item && object)
        item->setObject(std::move(object));
}

} // namespace

std::unique_ptr<CDDObject> CEditDisplaySession::CurrentVariable(i_enumDDAccessType access,
                                                                const CDDDefinition& definition)
{
    // The value is read only when the model reports it valid; otherwise the variable is taken as
    // the model holds it.
    if (m_model.GetVariableValidity(access, definition))
        return m_model.ReadVariable(access, definition);
    return m_model.GetVariable(access, definition);
}

void CEditDisplaySession::FillItem(i_enumDDAccessType access, CDDEditDisplay& editDisplay, CDDEditDisplayItem& item,
                                   bool editItem)
{
    // An item without a definition gets a default one, which matches neither kind below and is
    // therefore reported as an error.
    const CDDDefinition definition = item.getcDefinition() ? *item.getcDefinition() : CDDDefinition();
    std::unique_ptr<CDDObject> object;
    if (definition.getKind() == ddoKVariableDef)
        object = CurrentVariable(access, definition);
    else if (editItem && definition.getKind() == ddoKWriteAsOneDef)
        object = m_model.StartWriteAsOne(access, definition);
    else
        m_model.ReportObjectError(m_model.getContext(), access, editDisplay,
                                  editItem ? i_oeEditItemMustBeVariableOrWAORelation : i_oeDisplayItemMustBeVariable);
    if (object)
        item.setObject(std::move(object));
}

std::unique_ptr<CDDEditDisplay> CEditDisplaySession::StartEditDisplay(i_enumDDAccessType access,
                                                                      const CDDDefinition& definition)
{
    CModelTrace trace(m_model, "StartEditDisplay");
    trace.In("Access", access);
    trace.In("Definition", definition);

    {
        // The pre-edit actions first run on a separate copy that is dropped before any item is
        // filled; the display is then fetched anew after them.
        const std::unique_ptr<CDDEditDisplay> first = m_model.GetEditDispaly(access, definition);
        RunActions(access, first->getPreEditActions(), first.get());
    }
    std::unique_ptr<CDDEditDisplay> editDisplay = m_model.GetEditDispaly(access, definition);
    // Display items are filled first, then edit items, and only the second pass passes editItem as
    // true.
    for (const bool editItems : {false, true}) {
        CDDEditDisplayItemList* items = editItems ? editDisplay->getEditItems() : editDisplay->getDisplayItems();
        for (std::int32_t i = 0; items && i < items->getCount(); ++i)
            FillItem(access, *editDisplay, *items->getItem(i), editItems);
    }
    // Once more on the filled items: the actions may look at them.
    RunActions(access, editDisplay->getPreEditActions(), editDisplay.get());
    // The originals are taken after the actions have run, so a later restore returns to the values
    // those actions left.
    RememberEditVariables(access, definition, *editDisplay);
    // The GUI is told only when the context has one.
    if (ICoreGUI* gui = m_model.getContext()->getGUI())
        gui->StartEditDisplay(access, editDisplay.get());

    trace.Out("*pEdDisp", *editDisplay);
    trace.Exit(1);
    return editDisplay;
}

bool CEditDisplaySession::EnterEditDisplayObject(i_enumDDAccessType access, CDDEditDisplay& editDisplay,
                                                 std::int32_t index)
{
    CModelTrace trace(m_model, "EnterEditDisplayObject");
    trace.In("Access", access);
    trace.In("EdDis", editDisplay);
    trace.In("Index", index);

    // Any earlier active edit is stopped before the new item is entered.
    StopActiveEdit();
    CDDEditDisplayItem* item = EditItemAt(editDisplay, index);
    // An index with no item, or an item without an object, counts as failure and is refused.
    const bool result = item && item->getObject();
    if (!result) {
        RefuseUnknownItem(access, editDisplay);
    } else {
        CDDObject& object = *item->getObject();
        EnterItem(access, object, index, editDisplay);
        // The actions run on a copy; when the read succeeds, the item then receives a freshly read
        // variable showing the value after the actions.
        const std::unique_ptr<CDDObject> copy = object.GetObjectCopy();
        if (CDDVariable* variable = copy->CastToVariable()) {
            RunActions(access, variable->getPreEditActions(), variable);
            if (std::unique_ptr<CDDVariable> read = m_model.ReadVariable(access, *variable->getcDefinition()))
                item->setObject(std::move(read));
        } else if (object.getDefinitionKind() == ddoKWriteAsOneDef) {
            EnterWriteAsOne(access, object);
        }
    }
    trace.Out("result", result ? 1 : 0);
    trace.Exit(1);
    return result;
}

void CEditDisplaySession::EnterWriteAsOne(i_enumDDAccessType access, CDDObject& object)
{
    CDDWriteAsOne* group = object.CastToWriteAsOne();
    if (!group)
        return;
    // The group is marked in progress and complete. Each modified variable then has its check
    // cleared both in the store and on its object; for record items, each member is cleared
    // instead.
    group->putInProgress(true);
    group->putIsComplete(true);
    CDDVariableItemList* items = group->getModified();
    for (std::int32_t i = 0; items && i < items->getCount(); ++i) {
        CDDVariableItem& item = *items->getItem(i);
        Store(access).SetVariableIsChecked(false, item.getcDefinition());
        if (auto* value = dynamic_cast<CDDObjectVariable*>(item.getObject())) {
            value->putIsChecked(false);
            Show(access, *value);
        } else if (auto* record = dynamic_cast<CDDRecord*>(item.getObject())) {
            ClearMemberChecks(access, *record);
        }
    }
}

// A record item of a group counts as checked once all its members are.
void CEditDisplaySession::ClearMemberChecks(i_enumDDAccessType access, CDDRecord& record)
{
    // Each member's check is cleared in the store by definition, and on the member's variable
    // object when it has one.
    CDDMemberList* members = record.getMembers();
    for (std::int32_t i = 0; members && i < members->getCount(); ++i) {
        CDDMember& member = *members->getItem(i);
        Store(access).SetVariableIsChecked(false, member.getcDefinition());
        if (CDDVariable* variable = member.getVariable())
            variable->putIsChecked(false);
    }
}

bool CEditDisplaySession::ExecuteEditDisplayObject(i_enumDDAccessType access, CDDEditDisplay& editDisplay,
                                                   const CDDObject& item, std::int32_t index)
{
    CModelTrace trace(m_model, "ExecuteEditDisplayObject");
    trace.In("Access", access);
    trace.In("EdDis", editDisplay);
    trace.In("Index", index);

    bool result = false;
    // The given item must match the active one found for this index; otherwise nothing is written
    // and false is returned.
    const CEntryStack::SFoundItem active = FindActiveItem(access, editDisplay, index);
    if (active.object && IsActiveItem(item, *active.object, "ExecuteEditDisplayObject")) {
        result = true;
        // Only variables write. The edited copy's value goes into the store through
        // writeValueToStatus, and the edit item is replaced by what ShowStored returns.
        if (active.object->getDefinitionKind() == ddoKVariableDef && item.getcDefinition()) {
            const CDDDefinition definition = *item.getcDefinition();
            const std::unique_ptr<CDDObject> edited = item.GetObjectCopy();
            if (CDDVariable* variable = edited->CastToVariable()) {
                m_model.writeValueToStatus(access, definition, *variable->getValue());
                PutIntoEditItem(editDisplay, index, ShowStored(access, definition));
            }
        }
    }
    trace.Out("result", result ? 1 : 0);
    trace.Exit(1);
    return result;
}

bool CEditDisplaySession::ExitEditDisplayObject(i_enumDDAccessType access, CDDEditDisplay& editDisplay,
                                                std::int32_t index)
{
    CModelTrace trace(m_model, "ExitEditDisplayObject");
    trace.In("Access", access);
    trace.In("EdDis", editDisplay);
    trace.In("Index", index);

    const CEntryStack::SFoundItem active = FindActiveItem(access, editDisplay, index);
    // Without an active item for the index the call fails and the active state is left as it was.
    const bool result = active.object != nullptr;
    if (result) {
        if (active.object->getDefinitionKind() == ddoKVariableDef)
            PutIntoEditItem(editDisplay, index, FinishVariableEdit(access, *active.object));
        else if (active.object->getDefinitionKind() == ddoKWriteAsOneDef)
            ExitWriteAsOne(access, *active.object);
        // The active item is cleared even when an incomplete group was just reported.
        ClearActiveItem();
    }
    trace.Out("result", result ? 1 : 0);
    trace.Exit(1);
    return result;
}

void CEditDisplaySession::ExitWriteAsOne(i_enumDDAccessType access, CDDObject& object)
{
    CDDWriteAsOne* group = object.CastToWriteAsOne();
    if (!group)
        return;
    // An incomplete group stays in progress and an error is reported; only a complete group leaves
    // progress.
    if (!group->getIsComplete())
        m_model.ReportObjectError(m_model.getContext(), access, *group, i_oeHighlightedVariablesMustBeAllChecked);
    else
        group->putInProgress(false);
}

bool CEditDisplaySession::ExitEditDisplay(i_enumDDAccessType access, const CDDDefinition& definition,
                                          bool keepChanges)
{
    CModelTrace trace(m_model, "ExitEditDisplay");
    trace.In("Access", access);
    trace.In("Definition", definition);
    trace.In("KeepChanges", keepChanges ? 1 : 0);
    // Without keepChanges the remembered originals are written back first. Either way the entry is
    // then dropped, so a second exit restores nothing.
    if (!keepChanges)
        RestoreEditVariables(access, definition);
    m_model.getEditDisplayOriginals().erase({access, definition.getID()});
    trace.Out("TRUE", 1);
    trace.Exit(1);
    return true;
}

void CEditDisplaySession::RememberEditVariables(i_enumDDAccessType access, const CDDDefinition& definition,
                                               CDDEditDisplay& editDisplay)
{
    std::vector<std::unique_ptr<CDDObject>> originals;
    const CDDEditDisplayItemList* items = editDisplay.getEditItems();
    for (std::int32_t i = 0; items && i < items->getCount(); ++i) {
        const CDDDefinition* variable = items->getcItem(i)->getcDefinition();
        // Only variable items are remembered; other kinds are skipped, and so are variables the
        // store returns nothing for.
        if (CDDDefinition::KindOf(variable) != ddoKVariableDef)
            continue;
        if (std::unique_ptr<CDDObject> stored = Store(access).ReadObject(*variable))
            originals.push_back(std::move(stored));
    }
    // A display started again replaces what an earlier start remembered.
    m_model.getEditDisplayOriginals().insert_or_assign({access, definition.getID()}, std::move(originals));
}

void CEditDisplaySession::RestoreEditVariables(i_enumDDAccessType access, const CDDDefinition& definition)
{
    auto& remembered = m_model.getEditDisplayOriginals();
    const auto found = remembered.find({access, definition.getID()});
    // Nothing happens when no start was remembered for this access type and display.
    if (found == remembered.end())
        return;
    for (const std::unique_ptr<CDDObject>& original : found->second) {
        // Each original is stored under lock and then shown, in the order the edit items listed
        // them.
        StoreUnderLock(access, *original);
        Show(access, *original);
    }
}
