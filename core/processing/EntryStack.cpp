/*
 * Tracks the one item entered inside a menu, edit display, write-as-one group or record, and finds
 * it again when the model calls back with a container and an index. The helpers turn each
 * container kind's item list into pairs of the item's own definition and the object it holds, so
 * lookup by definition ID works the same way for all four kinds. FindActiveItem either finds the
 * held item again in the container passed, falling back to a copy of it, or, with nothing held,
 * enters a container item of a menu or edit display. StopUserEdit goes through the GUI and then
 * through the model's Exit for the held container's kind; that Exit clears the stored item and
 * container, so both methods work from local copies.
 */
#include "core/processing/EntryStack.h"

#include "core/model/DDEditDisplay.h"
#include "core/model/DDEditDisplayItem.h"
#include "core/model/DDEditDisplayItemList.h"
#include "core/model/DDMember.h"
#include "core/model/DDMemberList.h"
#include "core/model/DDMenu.h"
#include "core/model/DDMenuItem.h"
#include "core/model/DDMenuItemList.h"
#include "core/model/DDRecord.h"
#include "core/model/DDVariable.h"
#include "core/model/DDVariableItem.h"
#include "core/model/DDVariableItemList.h"
#include "core/model/DDWriteAsOne.h"
#include "core/processing/CoreGUI.h"
#include "core/processing/CoreTracer.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/processing/ProcessingModelInterface.h"

#include <vector>

namespace {

constexpr const char* kErrorSource = "Tessary.DLL";

// One item of a container: its own definition and the object it holds.
struct SItemView {
    CDDDefinition* definition = nullptr;
    CDDObject* object = nullptr;
};

CDDObject* ObjectOf(CDDMenuItem& item)
{
    return item.getObject();
}
CDDObject* ObjectOf(CDDEditDisplayItem& item)
{
    return item.getObject();
}
CDDObject* ObjectOf(CDDVariableItem& item)
{
    return item.getVariable();
}
CDDObject* ObjectOf(CDDMember& item)
{
    return item.getVariable();
}

// A null list gives no items; each entry pairs the item's definition with its object, taken by the
// ObjectOf overload for the list's item type, which means variables for variable items and record
// members.
template <class List> std::vector<SItemView> ViewsOf(List* list)
{
    std::vector<SItemView> views;
    if (!list)
        return views;
    for (std::int32_t i = 0; i < list->getCount(); ++i) {
        auto* item = list->getItem(i);
        views.push_back({item->getDefinition(), ObjectOf(*item)});
    }
    return views;
}

// The items of `container` read as a container of `kind`; none when the
// container is not one of that kind or the kind has no items.
std::vector<SItemView> ItemsOf(CDDObject& container, enumDDObjectKind kind)
{
    switch (kind) {
    case ddoKMenuDef:
        if (CDDMenu* menu = container.CastToMenu())
            return ViewsOf(menu->getMenuItems());
        break;
    case ddoKEditDisplayDef:
        if (CDDEditDisplay* editDisplay = container.CastToEditDisplay())
            return ViewsOf(editDisplay->getEditItems());
        break;
    // A write-as-one group is read through its modified list.
    case ddoKWriteAsOneDef:
        if (CDDWriteAsOne* group = container.CastToWriteAsOne())
            return ViewsOf(group->getModified());
        break;
    case ddoKRecordDef:
        if (CDDRecord* record = container.CastToRecord())
            return ViewsOf(record->getMembers());
        break;
    default:
        break;
    }
    return {};
}

bool HasId(const CDDDefinition* definition, std::int32_t id)
{
    return definition && definition->getID() == id;
}

// These are the same four kinds that ItemsOf can list.
bool IsContainerKind(enumDDObjectKind kind)
{
    return kind == ddoKMenuDef || kind == ddoKEditDisplayDef || kind == ddoKWriteAsOneDef || kind == ddoKRecordDef;
}

// Negative indexes, including -1, are never in range.
bool IsInRange(const std::vector<SItemView>& items, std::int32_t index)
{
    return index >= 0 && static_cast<std::size_t>(index) < items.size();
}

} // namespace

CEntryStack::CEntryStack(ILibraryContext* context, IProcessingModel* model) : m_model(model), m_context(context)
{
}

CEntryStack::~CEntryStack() = default;

void CEntryStack::EnterItem(i_enumDDAccessType access, const CDDObject& item, std::int32_t index,
                            const CDDObject& container)
{
    // Both copies are made before the old held objects are released, so passing this stack's own
    // getItem() or getContainer() still works.
    auto itemCopy = item.GetObjectCopy();
    auto containerCopy = container.GetObjectCopy();
    m_item = std::move(itemCopy);
    m_container = std::move(containerCopy);
    m_index = index;
    m_access = access;
}

CEntryStack::SFoundItem CEntryStack::FindActiveItem(i_enumDDAccessType access, CDDObject& container,
                                                    std::int32_t& index)
{
    if (m_item)
        return FindHeldItem(container, index);
    return EnterContainerItem(access, container, index);
}

CEntryStack::SFoundItem CEntryStack::FindHeldItem(CDDObject& container, std::int32_t& index)
{
    // A held item without a definition is looked for under ID 0.
    const std::int32_t id = m_item->getcDefinition() ? m_item->getcDefinition()->getID() : 0;
    // The passed container is read as the held container's kind, not as its own kind, so a
    // container of another kind yields no items and the lookup falls through to the copy.
    const enumDDObjectKind heldKind = m_container->getDefinitionKind();
    const std::vector<SItemView> items = ItemsOf(container, heldKind);

    // This check compares the definition of the object at the index, while the search below
    // compares each entry's own definition.
    if (IsInRange(items, index) && items[index].object && HasId(items[index].object->getcDefinition(), id))
        return {items[index].object, nullptr};

    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!HasId(items[i].definition, id))
            continue;
        // Example: an item with ID 7 entered at index 2 and now the fourth entry moves the index
        // to 3; in a record the index stays 2.
        if (heldKind != ddoKRecordDef)
            index = static_cast<std::int32_t>(i);
        return {items[i].object, nullptr};
    }

    // When the item is not found, the index is -1 and the result owns a new copy of the held item,
    // so the pointer stays valid after the call.
    index = -1;
    SFoundItem copy;
    copy.ownedCopy = m_item->GetObjectCopy();
    copy.object = copy.ownedCopy.get();
    return copy;
}

CEntryStack::SFoundItem CEntryStack::EnterContainerItem(i_enumDDAccessType access, CDDObject& container,
                                                        std::int32_t index)
{
    const enumDDObjectKind kind = container.getDefinitionKind();
    // Only menus and edit displays can enter an item here; the item at the index must itself be a
    // container.
    if (kind == ddoKMenuDef || kind == ddoKEditDisplayDef) {
        const std::vector<SItemView> items = ItemsOf(container, kind);
        if (IsInRange(items, index) && items[index].object
            && IsContainerKind(items[index].object->getDefinitionKind())) {
            EnterItem(access, *items[index].object, index, container);
            return {items[index].object, nullptr};
        }
    }
    ReportNothingEntered(container, index);
    // An empty result has a null object, which callers must check.
    return {};
}

void CEntryStack::ReportNothingEntered(const CDDObject& container, std::int32_t index)
{
    // Without a tracer, the failed lookup is not reported anywhere.
    ICoreTracer* tracer = m_context ? m_context->getTracer() : nullptr;
    if (!tracer)
        return;
    const CStrPP name = container.getcDefinition() ? container.getcDefinition()->getName() : CStrPP();
    tracer->RuntimeError(kNoObjectEntered, kErrorSource,
                         "ExitObject called for Element " + CStrPP(static_cast<int>(index)) + "in Object \"" + name
                             + "\" but no object was entered!");
}

void CEntryStack::StopUserEdit()
{
    if (!m_item)
        return;
    if (ICoreGUI* gui = m_context ? m_context->getGUI() : nullptr) {
        // Copies: a GUI sink may exit the item, and so clear the stack, before
        // the call returns.
        CDDDefinition containerDefinition
            = m_container->getcDefinition() ? *m_container->getcDefinition() : CDDDefinition();
        CDDDefinition itemDefinition = m_item->getcDefinition() ? *m_item->getcDefinition() : CDDDefinition();
        gui->StopEditItem(&containerDefinition, m_index, &itemDefinition);
    }
    // Checked again because the GUI sink may already have exited the item and cleared the stack.
    if (m_item)
        ExitHeldItem();
}

void CEntryStack::ExitHeldItem()
{
    // The container is copied and access and index are saved in locals, because the model's Exit
    // clears m_container and m_item while it runs; a container of none of the four kinds exits
    // nothing and leaves the item held.
    const std::unique_ptr<CDDObject> container = m_container->GetObjectCopy();
    const i_enumDDAccessType access = m_access;
    const std::int32_t index = m_index;
    if (CDDMenu* menu = container->CastToMenu())
        m_model->ExitMenuObject(access, *menu, index);
    else if (CDDEditDisplay* editDisplay = container->CastToEditDisplay())
        m_model->ExitEditDisplayObject(access, *editDisplay, index);
    else if (CDDWriteAsOne* group = container->CastToWriteAsOne())
        m_model->ExitWriteAsOneObject(access, *group, index);
    else if (CDDRecord* record = container->CastToRecord())
        m_model->ExitRecordObject(access, *record, index);
}

// The index and access keep their old values; HasNoActiveItem looks only at the item.
void CEntryStack::ClearActiveItem()
{
    m_item.reset();
    m_container.reset();
}
