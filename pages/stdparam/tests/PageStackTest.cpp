/*
 * Builds description objects for test menus, and a fixture that shows a real page stack in a
 * top-level site and reads its pages back. The free helpers return shared description objects:
 * double variables, methods, submenus, records whose members are variables, and edit displays
 * listing objects. MenuOf combines such objects with per-item read-only flags and descriptions
 * into a menu owned by a wrapper in the registry. The readers go through automation, from Page to
 * Items to Item and then to the row's Control, ParamState or ParamValue. SetUp creates, shows and
 * pumps the site before taking the stack, and TearDown releases the stack, site and owner before
 * the base teardown.
 */
#include "pages/stdparam/tests/PageStackTest.h"

#include "core/model/DDEditDisplay.h"
#include "core/model/DDEditDisplayItem.h"
#include "core/model/DDMember.h"
#include "core/model/DDMenuItem.h"
#include "core/model/DDRecord.h"
#include "pages/TextLanguage.h"
#include "platform/com/Bstr.h"
#include "testsupport/platform/RunLoop.h"
#include "widgets/display/DisplayPage.h"
#include "widgets/display/KVXDisplay.h"
#include "widgets/display/KVXDisplayStack.h"

#include <gtest/gtest.h>

std::shared_ptr<CDDObject> Var(const char* name, std::int32_t id, double value)
{
    // The variable is marked available and checked, so it is not set up as missing or unchecked.
    auto variable = std::make_shared<CDDVariable>(CDDDefinition(id, name, ddoKVariableDef));
    variable->putTypeInfo(CDDType(ddvTDouble));
    variable->putValue(CDDCommonVariant(value));
    variable->putAvailable(true);
    variable->putIsChecked(true);
    return variable;
}

std::shared_ptr<CDDObject> Method(const char* name, std::int32_t id)
{
    return std::make_shared<CDDMethod>(CDDDefinition(id, name, ddoKMethodDef));
}

std::shared_ptr<CDDObject> SubMenu(const char* name, std::int32_t id)
{
    auto menu = std::make_shared<CDDMenu>(CDDDefinition(id, name, ddoKMenuDef));
    menu->putLabel("Sub menu");
    return menu;
}

std::shared_ptr<CDDObject> Record(const char* name, std::int32_t id, std::initializer_list<const char*> members)
{
    // Members take consecutive IDs after the record's own: id 10 with members {"a", "b"} gives
    // a=11 and b=12. Each member's variable is a Var with the default value.
    auto record = std::make_shared<CDDRecord>(CDDDefinition(id, name, ddoKRecordDef));
    CDDMemberList list;
    std::int32_t memberId = id + 1;
    for (const char* member : members) {
        CDDMember entry(member);
        entry.putDefinition(CDDDefinition(memberId, member, ddoKVariableDef));
        entry.putVariable(*Var(member, memberId++)->CastToVariable());
        list.Add(entry);
    }
    record->putMembers(list);
    return record;
}

std::shared_ptr<CDDObject> EditDisplay(const char* name, std::int32_t id,
                                       std::initializer_list<const CDDObject*> editItems)
{
    // Each edit item takes its definition and object from the passed object. The passed pointers
    // are only read during this call.
    auto display = std::make_shared<CDDEditDisplay>(CDDDefinition(id, name, ddoKEditDisplayDef));
    display->putLabel("Edit display");
    CDDEditDisplayItemList items;
    for (const CDDObject* object : editItems) {
        CDDEditDisplayItem item(*object->getcDefinition());
        item.putObject(*object);
        items.Add(item);
    }
    display->putEditItems(items);
    return display;
}

void CPageStackTest::SetUp()
{
    // The base setup runs first so the registry and error handling exist before the stack is
    // created.
    CPageTest::SetUp();
    // If creation fails, ASSERT_EQ returns from SetUp, so Show, RunLoop and m_stack are skipped
    // and m_stack stays empty.
    ASSERT_EQ(m_site.Create(CKVXDisplayStack::kProgId, 600 * 15, 400 * 15), S_OK) << "the page stack";
    m_site.Show();
    // Pumps the loop so the shown window handles its pending work before the stack object is
    // taken.
    RunLoop();
    m_stack = m_site.Object();
}

void CPageStackTest::TearDown()
{
    // The rows hold copies of description objects; they go before the leak check.
    m_stack.Reset();
    // The site is destroyed and the loop run again so destruction work finishes before the owner
    // goes.
    m_site.Destroy();
    RunLoop();
    m_owner.Reset();
    // Sets the text language back to "" so a language set by one test does not reach the next.
    plotwidgets::SetTextLanguage(u"");
    CPageTest::TearDown();
}

CKVXDisplayStack& CPageStackTest::StackControl() const
{
    // A reference dynamic_cast throws std::bad_cast if the site's control is not a
    // CKVXDisplayStack.
    return dynamic_cast<CKVXDisplayStack&>(*m_site.Control());
}

LONG CPageStackTest::Count() const
{
    return StackControl().Count();
}

CKVXDisplay& CPageStackTest::Panel(LONG page) const
{
    return StackControl().PanelAt(page);
}

CScriptObject CPageStackTest::Page(LONG page) const
{
    // Exposes the page's display as IDispatch, so the readers below go through its automation
    // properties.
    return CScriptObject(plat::CComPtr<IDispatch>(&StackControl().Page(page).Display()));
}

CScriptObject CPageStackTest::Row(LONG page, LONG position) const
{
    // Positions are 1-based, as the loop in Keys shows.
    return Page(page).Get(u"Items").Object().Get(u"Item", {plat::CVariant(position)}).Object();
}

LONG CPageStackTest::Rows(LONG page) const
{
    return Page(page).Get(u"Items").Object().Get(u"Count").value.lVal;
}

std::vector<std::u16string> CPageStackTest::Keys(LONG page) const
{
    std::vector<std::u16string> keys;
    // Rows(page) is read again on every pass. The key of a row is the Name of its Control.
    for (LONG position = 1; position <= Rows(page); ++position)
        keys.emplace_back(plat::BstrView(Row(page, position).Get(u"Control").Object().Get(u"Name").value.bstrVal));
    return keys;
}

LONG CPageStackTest::State(LONG page, LONG position) const
{
    return Row(page, position).Get(u"ParamState").value.lVal;
}

double CPageStackTest::Value(LONG page, LONG position) const
{
    plat::CVariant value = Row(page, position).Get(u"ParamValue").value;
    // Converting to VT_R8 lets integer and floating values both read as a double.
    value.ChangeType(VT_R8);
    return value.dblVal;
}

plat::CComPtr<ICDDMenu> CPageStackTest::MenuOf(const char* name, std::int32_t id, const std::vector<SItem>& items,
                                               enumDDAccessType access)
{
    // The raw menu is handed to WrapFresh, which ties its lifetime to the wrapper in m_registry.
    auto* menu = new CDDMenu(CDDDefinition(id, name, ddoKMenuDef));
    // The label has a "|de|" part, the same form the enumeration descriptions use for their German
    // text.
    menu->putLabel("Menu|de|Men\xFC");
    menu->putAccess(access);
    CDDMenuItemList list;
    for (const SItem& entry : items) {
        CDDMenuItem item(*entry.object->getcDefinition());
        // Each item takes its read-only qualification and its row description from the SItem, and
        // the description defaults to "".
        item.putQualification(ddmiqTReadOnly, entry.readOnly);
        item.putDescription(entry.description);
        item.putObject(*entry.object);
        list.Add(item);
    }
    menu->putMenuItems(list);
    return WrapFresh<ICDDMenu>(m_registry, menu);
}
