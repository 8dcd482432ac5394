/*
 * Runs one menu through its life for the processing model. StartMenu fetches the menu, runs its
 * pre-edit actions, prepares its items, fills each item with its object and shows it on the GUI.
 * EnterMenuObject, ExecuteMenuObject and ExitMenuObject then work on one item at a time, and
 * ExitMenu runs the post-edit actions. After an item changes, a fresh menu is built from the
 * definition and compared with the shown one. The GUI gets an update only when structure or
 * validity differ. The set of menus under update keeps a menu from being updated again while its
 * own update runs.
 */
#include "core/processing/MenuSession.h"

#include "core/model/DDArray.h"
#include "core/model/DDEditDisplay.h"
#include "core/model/DDMember.h"
#include "core/model/DDMemberList.h"
#include "core/model/DDMenu.h"
#include "core/model/DDMenuItem.h"
#include "core/model/DDMenuItemList.h"
#include "core/model/DDMethod.h"
#include "core/model/DDRecord.h"
#include "core/model/DDVariable.h"
#include "core/model/DDVariableClass.h"
#include "core/model/DDWriteAsOne.h"
#include "core/processing/CoreCommunication.h"
#include "core/processing/CoreGUI.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/DefinitionInSet.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/processing/ModelTrace.h"
#include "core/processing/ProcessingModel.h"
#include "core/values/DDCommonVariant.h"
#include "core/values/DDVariantOperators.h"

namespace {

CDDMenuItem* ItemAt(CDDMenu& menu, std::int32_t index)
{
    // Null when the menu has no item list; otherwise the list alone decides which indices give an
    // item.
    CDDMenuItemList* items = menu.getMenuItems();
    return items ? items->getItem(index) : nullptr;
}

std::int32_t ItemCount(CDDMenu& menu)
{
    // A menu without an item list counts as empty, so every loop over it does nothing.
    const CDDMenuItemList* items = menu.getMenuItems();
    return items ? items->getCount() : 0;
}

// The item at the index takes the object; without such an item it goes.
void PutIntoItem(CDDMenu& menu, std::int32_t index, std::unique_ptr<CDDObject> object)
{
    if (CDDMenuItem* item = ItemAt(menu, index); item && object)
        item->setObject(std::move(object));
}

i_enumDDAccessType AccessOf(const CDDMenu& menu)
{
    return static_cast<i_enumDDAccessType>(menu.getAccess());
}

bool ValidityDiffers(CDDObject* left, CDDObject* right)
{
    // Two non-variables count as equal, and a variable against a non-variable differs. Two
    // variables differ only in validity, never in value.
    const CDDObjectVariable* first = left ? left->CastToObjectVariable() : nullptr;
    const CDDObjectVariable* second = right ? right->CastToObjectVariable() : nullptr;
    if (!first || !second)
        return (first == nullptr) != (second == nullptr);
    return first->getValidity() != second->getValidity();
}

bool RecordsDiffer(CDDObject* left, CDDObject* right)
{
    CDDRecord* first = left ? left->CastToRecord() : nullptr;
    CDDRecord* second = right ? right->CastToRecord() : nullptr;
    if (!first || !second)
        return (first == nullptr) != (second == nullptr);
    CDDMemberList* firstMembers = first->getMembers();
    CDDMemberList* secondMembers = second->getMembers();
    // Member counts are compared first. With equal counts, members are compared by position, for
    // validity alone.
    const std::int32_t count = firstMembers ? firstMembers->getCount() : 0;
    if (count != (secondMembers ? secondMembers->getCount() : 0))
        return true;
    for (std::int32_t i = 0; i < count; ++i) {
        if (ValidityDiffers(firstMembers->getItem(i)->getVariable(), secondMembers->getItem(i)->getVariable()))
            return true;
    }
    return false;
}

bool ItemsDiffer(CDDMenuItem& item, CDDMenuItem& other)
{
    const CDDDefinition* definition = item.getcDefinition();
    const CDDDefinition* otherDefinition = other.getcDefinition();
    // Items whose definitions are missing or unequal always count as changed. Otherwise the
    // definition's kind decides what else is compared.
    if (!definition || !otherDefinition || !(*definition == *otherDefinition))
        return true;
    switch (definition->getKind()) {
    case ddoKVariableDef:
    case ddoKArrayDef:
        return ValidityDiffers(item.getObject(), other.getObject());
    case ddoKMenuDef: {
        CDDMenu* menu = item.getObject()->CastToMenu();
        CDDMenu* otherMenu = other.getObject() ? other.getObject()->CastToMenu() : nullptr;
        // Counts as changed when either side is not a menu or the two validities differ.
        return !menu || !otherMenu || menu->getValidity() != otherMenu->getValidity();
    }
    case ddoKRecordDef:
        return RecordsDiffer(item.getObject(), other.getObject());
    default:
        // Edit displays, methods and other kinds never differ beyond their definition.
        return false;
    }
}

} // namespace

std::unique_ptr<CDDMenu> CMenuSession::StartMenu(i_enumDDAccessType access, const CDDDefinition& definition)
{
    // Each traced entry point records its inputs and its result, then exits the trace with 1.
    CModelTrace trace(m_model, "StartMenu");
    trace.In("Access", access);
    trace.In("Definition", definition);

    std::unique_ptr<CDDMenu> menu = m_model.GetMenu(access, definition);
    // The steps below use the menu's own access; only the reread checks the requested access.
    const i_enumDDAccessType menuAccess = AccessOf(*menu);
    // Pre-edit actions run first, so preparation and object construction see their effects. The
    // GUI receives the menu only after every item holds its object.
    RunActions(menuAccess, menu->getPreEditActions(), menu.get());
    PrepareItems(menuAccess, *menu);
    ConstructMenuObjects(menuAccess, *menu);
    if (ICoreGUI* gui = m_model.getContext()->getGUI())
        gui->StartMenu(menuAccess, menu.get());
    // Only an online start with the model's reread option rereads the items, after the GUI already
    // shows the menu.
    if (access == i_ddmaTOnline && m_model.getRereadAllItemsInMenu())
        RereadMenuItems(i_ddmaTOnline, *menu);

    trace.Out("*pMenu", *menu);
    trace.Exit(1);
    return menu;
}

void CMenuSession::PrepareItems(i_enumDDAccessType access, CDDMenu& menu)
{
    // Takes the variable by value, so each variable is released once its actions and unit relation
    // have run.
    const auto prepareVariable = [&](std::unique_ptr<CDDVariable> variable, const CDDDefinition& definition) {
        RunEditActions(access, variable->getPreEditActions(), variable.get());
        m_model.ExecuteUnitRelation(access, definition);
    };
    // Fetches the count and the item again on every pass because edit actions run here. The
    // definition is copied for the same reason.
    for (std::int32_t i = 0; i < ItemCount(menu); ++i) {
        const CDDDefinition* found = ItemAt(menu, i)->getcDefinition();
        if (!found)
            continue;
        const CDDDefinition definition = *found;
        switch (definition.getKind()) {
        case ddoKVariableDef: {
            std::unique_ptr<CDDVariable> variable = m_model.GetVariable(access, definition);
            // A valid variable that is not yet available is read first, so its edit actions see a
            // current value.
            if (variable->getValidity() && !variable->getAvailable())
                variable = m_model.ReadVariable(access, definition);
            prepareVariable(std::move(variable), definition);
            break;
        }
        case ddoKArrayDef: {
            const std::unique_ptr<CDDArray> array = m_model.GetArray(access, definition);
            RunEditActions(access, array->getPreEditActions(), array.get());
            m_model.ExecuteUnitRelation(access, definition);
            break;
        }
        case ddoKRecordDef: {
            const std::unique_ptr<CDDRecord> record = m_model.GetRecord(access, definition);
            CDDMemberList* members = record->getMembers();
            // Record members get the same actions and unit relation as plain variables, but an
            // unavailable member is not read first.
            for (std::int32_t m = 0; members && m < members->getCount(); ++m) {
                if (const CDDDefinition* member = members->getItem(m)->getcDefinition())
                    prepareVariable(m_model.GetVariable(access, *member), *member);
            }
            break;
        }
        default:
            break;
        }
    }
}

std::unique_ptr<CDDMenu> CMenuSession::ConstructMenuObjects(i_enumDDAccessType access, const CDDDefinition& definition)
{
    CModelTrace trace(m_model, "ConstructMenuObjects(1)");
    trace.In("Access", access);
    trace.In("Definition", definition);
    std::unique_ptr<CDDMenu> menu = m_model.GetMenu(access, definition);
    // The menu is built fresh from the definition. It is returned to the caller unshown.
    ConstructMenuObjects(access, *menu);
    trace.Out("*pMenu", *menu);
    trace.Exit(1);
    return menu;
}

void CMenuSession::ConstructMenuObjects(i_enumDDAccessType access, CDDMenu& menu)
{
    CModelTrace trace(m_model, "ConstructMenuObjects(2)");
    trace.In("Access", access);
    trace.In("*pMenu", menu);
    for (std::int32_t i = 0; i < ItemCount(menu); ++i) {
        CDDMenuItem& item = *ItemAt(menu, i);
        // Uses the menu's own access, not the argument. An item whose kind yields no object keeps
        // the object it had.
        if (std::unique_ptr<CDDObject> object = ItemObject(AccessOf(menu), menu, item))
            item.setObject(std::move(object));
    }
    trace.Out("*pMenu", menu);
    trace.Exit(1);
}

std::unique_ptr<CDDObject> CMenuSession::ItemObject(i_enumDDAccessType access, CDDMenu& menu, CDDMenuItem& item)
{
    if (!item.getcDefinition())
        return nullptr;
    const CDDDefinition definition = *item.getcDefinition();
    switch (definition.getKind()) {
    case ddoKVariableDef:
        return m_model.GetVariable(access, definition);
    case ddoKMenuDef:
        return m_model.GetMenu(access, definition);
    case ddoKEditDisplayDef:
        return m_model.GetEditDispaly(access, definition);
    case ddoKMethodDef: {
        std::unique_ptr<CDDMethod> method = m_model.GetMethod(access, definition);
        ICoreCommunication* communication = m_model.getContext()->getCommunication();
        const bool online = communication && communication->IsOnline();
        // A method that needs the device is hidden in an offline menu while communication is
        // offline. It is still returned, so the item holds it.
        if (!online && menu.getAccess() == ddmaTOffline && method->getAccess() == ddmaTOnline)
            item.putQualification(ddmiqTHidden, true);
        return method;
    }
    case ddoKArrayDef: {
        std::unique_ptr<CDDArray> array = m_model.GetArray(access, definition);
        // An array with a type definition gets that type's variable attached.
        if (const CDDDefinition* type = array->getType())
            array->setTypeVariable(m_model.GetVariable(access, CDDDefinition(*type)));
        return array;
    }
    case ddoKRecordDef:
        return m_model.StartRecord(access, definition);
    default:
        return nullptr;
    }
}

bool CMenuSession::MenuObjectsDiffer(CDDMenu& menu, CDDMenu& other)
{
    const std::int32_t count = ItemCount(menu);
    // A different item count counts as changed.
    if (count != ItemCount(other))
        return true;
    for (std::int32_t i = 0; i < count; ++i) {
        CDDMenuItem& item = *ItemAt(menu, i);
        // The comparison ends with "unchanged" at the first item without an object, so later items
        // are never compared.
        if (!item.getObject())
            return false;
        if (ItemsDiffer(item, *ItemAt(other, i)))
            return true;
    }
    return false;
}

void CMenuSession::UpdateMenu(i_enumDDAccessType access, CDDMenu& rebuilt)
{
    // While the GUI call runs, the menu's definition is entered in the set of menus under update.
    // UpdateMenuIfChanged and RecalcMenuObjects skip menus found in that set.
    const CDefinitionInSet updating(m_model.getMenusUnderUpdate(), *rebuilt.getcDefinition());
    if (ICoreGUI* gui = m_model.getContext()->getGUI())
        gui->UpdateMenu(access, &rebuilt);
}

bool CMenuSession::UpdateMenuIfChanged(i_enumDDAccessType access, CDDMenu& menu)
{
    const CDDDefinition* definition = menu.getcDefinition();
    if (!definition || m_model.getMenusUnderUpdate().IsInSet(definition->getID()))
        return false;
    // Builds a new menu and only compares it with the shown one, which stays unchanged. True means
    // the GUI got the new menu, so item indices into the old one may no longer hold.
    const std::unique_ptr<CDDMenu> rebuilt = ConstructMenuObjects(access, CDDDefinition(*definition));
    if (!MenuObjectsDiffer(menu, *rebuilt))
        return false;
    UpdateMenu(access, *rebuilt);
    return true;
}

std::unique_ptr<CDDMenu> CMenuSession::RecalcMenuObjects(i_enumDDAccessType access, CDDMenu& menu)
{
    CModelTrace trace(m_model, "RecalcMenuObjects");
    trace.In("Access", access);
    trace.In("Menu", menu);
    // A menu without a definition is rebuilt from a default definition.
    const CDDDefinition definition = menu.getcDefinition() ? *menu.getcDefinition() : CDDDefinition();
    std::unique_ptr<CDDMenu> rebuilt = ConstructMenuObjects(access, definition);
    // Unlike UpdateMenuIfChanged, this returns the rebuilt menu to the caller even when nothing
    // changed.
    if (!m_model.getMenusUnderUpdate().IsInSet(definition.getID()) && MenuObjectsDiffer(menu, *rebuilt))
        UpdateMenu(access, *rebuilt);
    trace.Out("*pMenu", *rebuilt);
    trace.Exit(1);
    return rebuilt;
}

void CMenuSession::RereadMenuItems(i_enumDDAccessType access, CDDMenu& menu)
{
    IDataStore& store = Store(access);
    for (std::int32_t i = 0; i < ItemCount(menu); ++i) {
        const CDDDefinition* definition = ItemAt(menu, i)->getcDefinition();
        const enumDDObjectKind kind = CDDDefinition::KindOf(definition);
        // Only variable and array items are reread.
        if (kind != ddoKVariableDef && kind != ddoKArrayDef)
            continue;
        const CDDDefinition item = *definition;
        std::unique_ptr<CDDObject> stored = store.ReadObject(item);
        if (!stored)
            continue;
        const CDDObjectVariable* variable = stored->CastToObjectVariable();
        // Local-class variables stay as they are. Other variables are marked neither to be written
        // nor available, and arrays are marked not available. Every stored object is shown either
        // way.
        const bool local = kind == ddoKVariableDef && variable && variable->getcClass()
            && variable->getcClass()->getClassInfo(ddvCLocal);
        if (kind == ddoKVariableDef && !local)
            store.SetVariableToBeWritten(false, &item);
        if (!local)
            store.SetVariableAvailable(false, &item);
        Show(access, *stored);
    }
}

bool CMenuSession::EnterMenuObject(i_enumDDAccessType access, CDDMenu& menu, std::int32_t index)
{
    CModelTrace trace(m_model, "EnterMenuObject");
    trace.In("Access", access);
    trace.In("Menu", menu);
    trace.In("Index", index);

    // Stops any edit still open on another item before this one is entered.
    StopActiveEdit();
    const bool result = EnterItemAt(access, menu, index);
    trace.Out("result", result ? 1 : 0);
    trace.Exit(1);
    return result;
}

bool CMenuSession::EnterItemAt(i_enumDDAccessType access, CDDMenu& menu, std::int32_t index)
{
    const CDDMenuItem* item = ItemAt(menu, index);
    if (!item || !item->getcObject())
        return RefuseUnknownItem(access, menu);
    // Once the menu has been rebuilt, the index may point elsewhere, so entering is refused.
    if (UpdateMenuIfChanged(access, menu))
        return false;
    // A GUI sink may have changed the menu while it was updated.
    CDDMenuItem* entered = ItemAt(menu, index);
    if (!entered || !entered->getObject())
        return false;
    CDDObject& object = *entered->getObject();
    EnterItem(access, object, index, menu);
    const CDDDefinition definition = *object.getcDefinition();
    // Read-only items are entered but not read again.
    if (entered->getQualification(ddmiqTReadOnly))
        return true;
    std::unique_ptr<CDDObject> read;
    // Only variables and arrays are read on entry, and a successful read replaces the item's
    // object.
    if (definition.getKind() == ddoKVariableDef)
        read = m_model.ReadVariable(access, definition);
    else if (definition.getKind() == ddoKArrayDef)
        read = m_model.ReadArray(access, definition);
    if (read)
        entered->setObject(std::move(read));
    return true;
}

bool CMenuSession::ExecuteMenuObject(i_enumDDAccessType access, CDDMenu& menu, const CDDObject& item,
                                     std::int32_t index)
{
    CModelTrace trace(m_model, "ExecuteMenuObject");
    trace.In("Access", access);
    trace.In("Menu", menu);
    trace.In("Index", index);

    bool result = false;
    const CEntryStack::SFoundItem active = FindActiveItem(access, menu, index);
    // Runs only when the given object matches the active item found for this index; otherwise the
    // result is false. Sub-menus, edit displays and methods leave the result true.
    if (active.object && IsActiveItem(item, *active.object, "ExecuteMenuObject") && item.getcDefinition()) {
        result = true;
        // The executed object carries the item's definition: the item itself
        // is not needed, so a menu that lost the item still runs it.
        const CDDDefinition definition = *item.getcDefinition();
        switch (definition.getKind()) {
        case ddoKVariableDef:
            result = ExecuteVariable(access, menu, item, index);
            break;
        case ddoKMenuDef:
            ExecuteSubMenu(access, menu, definition, index);
            break;
        case ddoKEditDisplayDef:
            m_model.StartEditDisplay(access, definition);
            break;
        case ddoKMethodDef:
            m_model.ExecuteMethod(access, definition, &menu, false);
            UpdateMenuIfChanged(access, menu);
            break;
        case ddoKArrayDef:
            result = ExecuteArray(access, menu, item, index);
            break;
        default:
            break;
        }
    }
    trace.Out("result", result ? 1 : 0);
    trace.Exit(1);
    return result;
}

bool CMenuSession::ExecuteVariable(i_enumDDAccessType access, CDDMenu& menu, const CDDObject& edited,
                                   std::int32_t index)
{
    const CDDDefinition definition = *edited.getcDefinition();
    const std::unique_ptr<CDDObject> editedCopy = edited.GetObjectCopy();
    CDDVariable* editedVariable = editedCopy->CastToVariable();
    if (!editedVariable)
        return false;
    // The new value comes from a copy of the edited object, the old one from the store.
    const CDDCommonVariant newValue = *editedVariable->getValue();

    std::unique_ptr<CDDObject> stored = Store(access).ReadObject(definition);
    CDDVariable* storedVariable = stored ? stored->CastToVariable() : nullptr;
    if (!storedVariable)
        return false;
    const CDDCommonVariant oldValue = *storedVariable->getValue();
    // The new value goes into the status first, so post-edit actions and relations see it. The
    // full relations run only when the value changed; otherwise only the unit relation runs.
    m_model.writeValueToStatus(access, definition, newValue);
    RunEditActions(access, storedVariable->getPostEditActions(), storedVariable);
    if (ValuesDiffer(oldValue, newValue))
        m_model.ExecuteRelations(access, definition);
    else
        m_model.ExecuteUnitRelation(access, definition);
    stored.reset();

    bool result = true;
    std::unique_ptr<CDDObject> current = Store(access).ReadObject(definition);
    CDDVariable* currentVariable = current ? current->CastToVariable() : nullptr;
    if (currentVariable) {
        const CDDCommonVariant finalValue = *currentVariable->getValue();
        // Rewrites when the value left by actions and relations differs from the old one, or is
        // marked to be written. The old value goes back into the status and finalValue is written.
        // For example, old 5, edited 7 and a relation setting 6: the status returns to 5, then 6
        // is written.
        if (ValuesDiffer(finalValue, oldValue) || currentVariable->getToBeWritten()) {
            m_model.writeValueToStatus(access, definition, oldValue);
            result = m_model.WriteVariableValue(access, definition, finalValue) == i_BI_SUCCESS;
        }
    }
    // Refreshes even after a failed write or a missing stored variable, so the item shows what the
    // store holds.
    RefreshItem(access, menu, definition, index, true);
    return result;
}

bool CMenuSession::ExecuteArray(i_enumDDAccessType access, CDDMenu& menu, const CDDObject& edited,
                                std::int32_t index)
{
    const CDDDefinition definition = *edited.getcDefinition();
    const std::unique_ptr<CDDObject> editedCopy = edited.GetObjectCopy();
    CDDObjectVariable* array = editedCopy->CastToObjectVariable();
    if (array)
        RunEditActions(access, array->getPostEditActions(), editedCopy.get());
    // Post-edit actions run on the copy. Success means WriteArray returned 0.
    const bool result = m_model.WriteArray(access, definition) == 0;
    RefreshItem(access, menu, definition, index, true);
    return result;
}

void CMenuSession::RefreshItem(i_enumDDAccessType access, CDDMenu& menu, const CDDDefinition& definition,
                               std::int32_t index, bool rereadAfterEnter)
{
    // A rebuilt menu makes the index untrustworthy, so nothing is put into the item.
    if (UpdateMenuIfChanged(access, menu))
        return;
    PutIntoItem(menu, index, ShowStored(access, definition));
    if (rereadAfterEnter && access == i_ddmaTOnline && m_model.getRereadAllItemsAfterEnter())
        RereadMenuItems(access, menu);
}

void CMenuSession::ExecuteSubMenu(i_enumDDAccessType access, CDDMenu& menu, const CDDDefinition& definition,
                                  std::int32_t index)
{
    const std::unique_ptr<CDDMenu> subMenu = m_model.GetMenu(access, definition);
    const CDDMenuItem* item = ItemAt(menu, index);
    // The sub-menu takes the review flag of the item that opened it. It is stored before the model
    // starts it by definition.
    subMenu->putReview(item && item->getQualification(ddmiqTReview));
    StoreUnderLock(access, *subMenu);
    m_model.StartMenu(access, definition);
}

bool CMenuSession::ExitMenuObject(i_enumDDAccessType access, CDDMenu& menu, std::int32_t index)
{
    CModelTrace trace(m_model, "ExitMenuObject");
    trace.In("Access", access);
    trace.In("Menu", menu);
    trace.In("Index", index);

    bool result = true;
    const CEntryStack::SFoundItem active = FindActiveItem(access, menu, index);
    if (index == -1) {
        // The menu no longer holds the item: it is left on the menu it was
        // entered in.
        StopActiveEdit();
    } else {
        ClearActiveItem();
        // False when no active item was found for the index, or when it has no definition.
        result = active.object != nullptr && active.object->getcDefinition();
        if (result) {
            // Copied: rebuilding the menu may replace the active object.
            const CDDDefinition definition = *active.object->getcDefinition();
            const enumDDObjectKind kind = definition.getKind();
            // Only variable and array items show their stored value again, and only while the menu
            // was not rebuilt.
            if ((kind == ddoKVariableDef || kind == ddoKArrayDef) && !UpdateMenuIfChanged(access, menu))
                PutIntoItem(menu, index, ShowStored(access, definition));
        }
    }
    trace.Out("result", result ? 1 : 0);
    trace.Exit(1);
    return result;
}

bool CMenuSession::ExitMenu(i_enumDDAccessType access, const CDDDefinition& definition)
{
    CModelTrace trace(m_model, "ExitMenu");
    trace.In("Access", access);
    trace.In("Definition", definition);
    const std::unique_ptr<CDDMenu> menu = m_model.GetMenu(access, definition);
    // Post-edit actions run with the menu's own access, and the result is always true.
    RunActions(AccessOf(*menu), menu->getPostEditActions(), menu.get());
    trace.Out("TRUE", 1);
    trace.Exit(1);
    return true;
}
