// The page builders over the widget library's real page stack: menu pages
// of the sample device and of shapes built for the case (positions that
// count rowless items, record members, read-only markers, title styles,
// a second build of a page that exists), edit-display pages with their
// groups, display items and buttons, the refill of the top page, and the
// refresh of an object's rows on the pages under the notification's access.
#include "pages/stdparam/PageBuilders.h"

#include "core/model/DDEditDisplayItem.h"
#include "core/model/DDMember.h"
#include "core/model/DDMenuItem.h"
#include "core/model/DDRecord.h"
#include "core/model/DDVariableItem.h"
#include "core/model/DDWriteAsOne.h"
#include "core/text/StringConstants.h"
#include "devices/demo/DemoDescription.h"
#include "devices/demo/DemoObjectIds.h"
#include "host/documents/WrapperRead.h"
#include "pages/TextLanguage.h"
#include "pages/stdparam/FillParamRow.h"
#include "pages/stdparam/LateBound.h"
#include "pages/stdparam/ToolsModule.h"
#include "pages/stdparam/tests/PageStackTest.h"
#include "platform/base/CodePage.h"
#include "platform/com/ComObject.h"
#include "platform/joinery/InterfaceDeclaration.h"
#include "platform/loop/LoopVirtualClock.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/TopLevelSite.h"
#include "testsupport/platform/RunLoop.h"
#include "testsupport/platform/ScriptClient.h"
#include "widgets/FieldwidgetsRegistration.h"
#include "widgets/display/DisplayPage.h"
#include "widgets/display/KVXDisplay.h"
#include "widgets/display/KVXDisplayStack.h"
#include "widgets/edit/FieldwidgetsLib.h"
#include "widgets/edit/KVXImageList.h"
#include "widgets/edit/KVXMenuItem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Tests drive the page builders against a real widget page stack supplied by the CPageStackTest
// fixture, checking pages by their row keys, row kinds, states, values, title styles and buttons.
// Menus and edit displays come either from the shared sample description, deep-copied by Sample so
// that every nested item carries its object, or from small shapes built by the fixture's helpers.
// Two COM doubles supply a menu holding an item of a kind no model menu holds. Each test builds
// pages with BuildMenuPage, BuildEditDisplayPage or ShowObjectOnPages, then may refill with
// UpdateMenuPage or push changed objects through ShowObjectOnPages, and reads the stack back
// through the fixture's accessors. Those accessors number pages and rows from 1, while key
// positions start at X0000.
DTM_DECLARE_SHELL(ICDDMenu, ICDDMenu_MEMBERS)
DTM_DECLARE_SHELL(ICDDMenuItem, ICDDMenuItem_MEMBERS)
DTM_DECLARE_SHELL(ICDDMenuItemList, ICDDMenuItemList_MEMBERS)

namespace {

using demo::EDemoObjectId;

// Fills the four IDispatch methods with E_NOTIMPL so the doubles below can be created as complete
// COM objects; they answer only through their typed properties, and any late-bound call on them
// fails.
#define DISPATCH_STUBS                                                                                                 \
    HRESULT GetTypeInfoCount(UINT*) override                                                                           \
    {                                                                                                                  \
        return E_NOTIMPL;                                                                                              \
    }                                                                                                                  \
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override                                                              \
    {                                                                                                                  \
        return E_NOTIMPL;                                                                                              \
    }                                                                                                                  \
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override                                             \
    {                                                                                                                  \
        return E_NOTIMPL;                                                                                              \
    }                                                                                                                  \
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override                      \
    {                                                                                                                  \
        return E_NOTIMPL;                                                                                              \
    }

// A menu item of a kind no menu of the object model can hold: only its
// definition and qualifications answer.
class CForeignItemDouble final : public plat::CComObject<plat::CPlainRefCount, dtm::CInterfaceShell<ICDDMenuItem>> {
public:
    explicit CForeignItemDouble(plat::CComPtr<ICDDDefinition> definition) : m_definition(std::move(definition)) { }
    DISPATCH_STUBS
    HRESULT get_Definition(ICDDDefinition** result) override
    {
        *result = plat::CComPtr<ICDDDefinition>(m_definition).Detach();
        return S_OK;
    }
    // Answers false for every qualification type asked, whatever it is.
    HRESULT get_Qualification(i_enumDDMenuItemQualificationType, VARIANT_BOOL* result) override
    {
        *result = VARIANT_FALSE;
        return S_OK;
    }

private:
    plat::CComPtr<ICDDDefinition> m_definition;
};

// A menu whose items are the given ones, in order.
class CMenuItemsDouble final : public plat::CComObject<plat::CPlainRefCount, dtm::CInterfaceShell<ICDDMenu>,
                                                       dtm::CInterfaceShell<ICDDMenuItemList>> {
public:
    // Items are held in the order given, and get_Item returns them by the same zero-based index.
    explicit CMenuItemsDouble(std::vector<plat::CComPtr<ICDDMenuItem>> items) : m_items(std::move(items)) { }
    DISPATCH_STUBS
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wunused-parameter\"")
        ICDDObject_MEMBERS(DTM_SHELL_SLOT) _Pragma("GCC diagnostic pop") HRESULT
        get_MenuItems(ICDDMenuItemList** result) override
    {
        *result = static_cast<ICDDMenuItemList*>(this);
        // The menu is its own item list, so handing out this pointer needs a reference for the
        // caller to release; without AddRef, the caller's Release would drop the double's own
        // count.
        AddRef();
        return S_OK;
    }
    HRESULT get_Count(LONG* result) override
    {
        *result = static_cast<LONG>(m_items.size());
        return S_OK;
    }
    HRESULT get_Item(LONG index, ICDDMenuItem** result) override
    {
        *result = plat::CComPtr<ICDDMenuItem>(m_items.at(static_cast<std::size_t>(index))).Detach();
        return S_OK;
    }

private:
    std::vector<plat::CComPtr<ICDDMenuItem>> m_items;
};

// The sample device's object of that id as the core hands it out: a copy,
// a variable available; a menu's or edit display's items with their objects.
std::unique_ptr<CDDObject> Sample(std::int32_t id)
{
    // Takes a fresh copy of the shared description's object, so tests can change it without
    // touching the shared one. It then recurses by each child's definition id to attach sampled
    // children: menu items, both edit-display lists, record members and write-as-one variables.
    // Objects of other kinds come back as copied.
    std::unique_ptr<CDDObject> copy =
        demo::CDemoDescription::Shared().Objects().getcItem(id)->getcPtr()->GetObjectCopy();
    if (CDDVariable* variable = copy->CastToVariable()) {
        // Every sampled variable, including the nested ones reached through the recursion, is
        // marked available and checked.
        variable->putAvailable(true);
        variable->putIsChecked(true);
    } else if (CDDMenu* menu = copy->CastToMenu()) {
        for (std::int32_t index = 0; index < menu->getMenuItems()->getCount(); ++index) {
            CDDMenuItem& item = *menu->getMenuItems()->getItem(index);
            item.setObject(Sample(item.getcDefinition()->getID()));
        }
    } else if (CDDEditDisplay* display = copy->CastToEditDisplay()) {
        // Edit items and display items are walked alike, and each item gets its own sampled
        // object.
        for (CDDEditDisplayItemList* list : {display->getEditItems(), display->getDisplayItems()})
            for (std::int32_t index = 0; index < list->getCount(); ++index) {
                CDDEditDisplayItem& item = *list->getItem(index);
                item.setObject(Sample(item.getcDefinition()->getID()));
            }
    } else if (CDDRecord* record = copy->CastToRecord()) {
        for (std::int32_t index = 0; index < record->getMembers()->getCount(); ++index) {
            CDDMember& member = *record->getMembers()->getItem(index);
            // Each member takes the sampled variable of its own definition id.
            member.putVariable(*Sample(member.getcDefinition()->getID())->CastToVariable());
        }
    } else if (CDDWriteAsOne* group = copy->CastToWriteAsOne()) {
        // Each variable item in the group's modified list is set from the sample by its definition
        // id.
        for (std::int32_t index = 0; index < group->getModified()->getCount(); ++index) {
            CDDVariableItem& item = *group->getModified()->getItem(index);
            std::unique_ptr<CDDObject> variable = Sample(item.getcDefinition()->getID());
            item.putVariable(*variable->CastToVariable());
        }
    }
    return copy;
}

// Adds readers for row kind and title style, plus helpers that wrap sample objects, on top of the
// page stack that CPageStackTest sets up.
class PageBuildersTest : public CPageStackTest {
protected:
    // "param", or the action's kind by its icon: "menu", "edit", "method".
    std::string Kind(LONG page, LONG position) const
    {
        // A row is classed by its script properties: one exposing ParamState is a parameter row,
        // whatever its control.
        const CScriptObject row = Row(page, position);
        if (row.IdOf(u"ParamState") != DISPID_UNKNOWN)
            return "param";
        // Other rows are expected to hold an extender around a CKVXMenuItem; anything else reads
        // as "?".
        auto* control = dynamic_cast<plat::CExtender*>(row.Get(u"Control").Object().Get());
        const auto* item = plat::ControlOf<CKVXMenuItem>(control);
        if (!item)
            return "?";
        // The kind is told by comparing the item's icon with the panel's own images: folder for a
        // sub-menu, dialog for an edit display, method for a method.
        CKVXImageList& images = Panel(page).Images();
        for (const auto& [image, kind] : {std::pair{kvxImageFolder, "menu"}, std::pair{kvxImageDialog, "edit"},
                                          std::pair{kvxImageMethod, "method"}})
            if (item->Icon().Get() == images.Image(image).Get())
                return kind;
        // A menu-item row whose icon matches none of the three images.
        return "action";
    }
    kvxTitleStyle TitleStyle(LONG page) const
    {
        // Value-initialized, so a failing get still returns a defined style.
        kvxTitleStyle style{};
        Panel(page).get_TitleStyle(&style);
        return style;
    }
    plat::CComPtr<ICDDMenu> SampleMenu(EDemoObjectId id)
    {
        // release() hands the raw menu to WrapFresh, and the unique_ptr no longer deletes it.
        return WrapFresh<ICDDMenu>(m_registry, Sample(id).release()->CastToMenu());
    }
    plat::CComPtr<ICDDEditDisplay> SampleEditDisplay(EDemoObjectId id)
    {
        // As for a menu; the id must name an edit display in the sample.
        return WrapFresh<ICDDEditDisplay>(m_registry, Sample(id).release()->CastToEditDisplay());
    }
    plat::CComPtr<ICDDObject> Wrapped(CDDObject& object)
    {
        // A variable is copied and wrapped as one; any other object is taken as a record and
        // copied, so a test can pass a record it changed without the stack sharing it.
        if (CDDVariable* variable = object.CastToVariable())
            return ObjectOf(Wrap(new CDDVariable(*variable)).Get());
        return WrapObject<ICDDRecord>(new CDDRecord(*object.CastToRecord()));
    }
};

bool IsReadOnly(LONG state)
{
    // True if any read-only bit is set.
    return (state & kvxStateReadOnly) != 0;
}

bool HasMarker(LONG state)
{
    // Unlike IsReadOnly, every bit of the marker must be set; a state sharing only some of its
    // bits does not count.
    return (state & stdparam::kDescriptionReadOnlyMarker) == stdparam::kDescriptionReadOnlyMarker;
}

TEST_F(PageBuildersTest, TheSampleCalibrationMenuBecomesAPageOfRowsAndActions)
{
    const plat::CComPtr<ICDDMenu> menu = SampleMenu(demo::kCalibrationMenu);
    BuildMenuPage(Stack(), *menu, m_owner.Get());
    // The calibration menu built on an empty stack yields exactly one page.
    ASSERT_EQ(Count(), 1) << "one page";
    const CScriptObject page = Page(1);
    EXPECT_EQ(plat::BstrView(page.Get(u"Name").value.bstrVal), u"CALIBRATION_MENU") << "named by the menu";
    EXPECT_EQ(plat::BstrView(page.Get(u"Title").value.bstrVal), u"Calibration") << "its translated label";
    EXPECT_EQ(page.Get(u"Visible").value.boolVal, VARIANT_TRUE) << "shown";
    EXPECT_EQ(page.Get(u"Redraw").value.boolVal, VARIANT_TRUE) << "drawn";
    EXPECT_EQ(TitleStyle(1), kvxTitleNone) << "alone: no title";
    // ExtraData holds the shown menu object, read back through its ICDDObject interface.
    const plat::CComPtr<ICDDObject> shown = stdparam::ObjectAs<ICDDObject>(page.Get(u"ExtraData").value);
    ASSERT_TRUE(shown) << "a copy of the menu";
    EXPECT_EQ(stdparam::KindOf(*shown), i_ddoKMenuDef) << "a menu";

    // The sample calibration menu has eight items, each keyed by name, MenuItem and a four-digit
    // position from X0000.
    EXPECT_EQ(Keys(1), (std::vector<std::u16string>{
                           u"PRIMARY_VALUE_UNIT^MenuItem^X0000", u"SENSOR_HI_LIM^MenuItem^X0001",
                           u"SENSOR_LO_LIM^MenuItem^X0002", u"CAL_POINT_HI^MenuItem^X0003",
                           u"CAL_POINT_LO^MenuItem^X0004", u"CAL_MIN_SPAN^MenuItem^X0005",
                           u"CALIBRATION_DISPLAY^MenuItem^X0006", u"ZERO_POINT_ADJUSTMENT^MenuItem^X0007"}))
        << "one row per item, keyed by position";
    // Rows count from 1, so row 7 is CALIBRATION_DISPLAY at X0006 and row 8 is
    // ZERO_POINT_ADJUSTMENT at X0007.
    EXPECT_EQ(Kind(1, 7), "edit") << "the edit display";
    EXPECT_EQ(Kind(1, 8), "method") << "the method";
    // Row 2 is SENSOR_HI_LIM and row 4 is CAL_POINT_HI; the first is expected read-only and
    // marked, the second writable.
    EXPECT_TRUE(HasMarker(State(1, 2)) && IsReadOnly(State(1, 2))) << "a read-only item carries the marker";
    EXPECT_FALSE(HasMarker(State(1, 4))) << "a writable one does not";
    EXPECT_FALSE(IsReadOnly(State(1, 4))) << "and stays writable";
    // The row controls are read as extenders so their laid-out tops can be compared.
    auto* first = dynamic_cast<plat::CExtender*>(Row(1, 1).Get(u"Control").Object().Get());
    auto* second = dynamic_cast<plat::CExtender*>(Row(1, 2).Get(u"Control").Object().Get());
    ASSERT_TRUE(first && second);
    EXPECT_GT(second->Top(), first->Top()) << "laid out once all rows were there";
    const CKVXDisplay::SColumnModel& columns = Panel(1).ColumnModel();
    EXPECT_EQ(columns.value, 1.0f) << "the value column takes the free width";
    EXPECT_LT(columns.label, 0) << "the label column automatic";
    EXPECT_LT(columns.unit, 0) << "the unit column automatic";
    EXPECT_FLOAT_EQ(columns.tolerance, 8.05f) << "tolerance";
}

TEST_F(PageBuildersTest, PositionsCountEveryItemAndARecordGivesOneRowPerMember)
{
    // Each case names a shape, the items to build, and the expected keys and kinds row by row.
    struct SCase {
        const char* name;
        std::vector<SItem> items;
        std::vector<std::u16string> keys;
        std::vector<std::string> kinds;
    };
    const SCase cases[] = {
        {"variable, method, variable, sub-menu",
         {{Var("P", 10)}, {Method("M", 11)}, {Var("Q", 12)}, {SubMenu("SUB", 13)}},
         {u"P^MenuItem^X0000", u"M^MenuItem^X0001", u"Q^MenuItem^X0002", u"SUB^MenuItem^X0003"},
         {"param", "method", "param", "menu"}},
        {"a record at position 2",
         {{Var("P", 10)}, {Method("M", 11)}, {Record("REC", 30, {"A", "B", "C"})}, {Var("Q", 12)}},
         {u"P^MenuItem^X0000", u"M^MenuItem^X0001", u"REC^REC^X0002^I0000", u"REC^REC^X0002^I0001",
          u"REC^REC^X0002^I0002", u"Q^MenuItem^X0003"},
         {"param", "method", "param", "param", "param", "param"}},
    };
    // Each case gets a new id (101, then 102) under the same name MENU, so the second build lands
    // on the page the first one made, as the Count check expects.
    std::int32_t id = 100;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const plat::CComPtr<ICDDMenu> menu = MenuOf("MENU", ++id, c.items);
        BuildMenuPage(Stack(), *menu, m_owner.Get());
        EXPECT_EQ(Keys(1), c.keys) << "keys";
        std::vector<std::string> kinds;
        // Rows(1) counts the rows on the page, record members included: four in the first case,
        // six in the second.
        for (LONG position = 1; position <= Rows(1); ++position)
            kinds.push_back(Kind(1, position));
        EXPECT_EQ(kinds, c.kinds) << "kinds";
        EXPECT_EQ(Count(), 1) << "built again on the one page of that name";
    }
    // After the last case, row 4 is member B of REC (rows P, M, A, B, C, Q), and it is expected to
    // read 1.5.
    EXPECT_DOUBLE_EQ(Value(1, 4), 1.5) << "a member row filled from its variable";
}

TEST_F(PageBuildersTest, AnItemOfAnotherKindShowsNoRowButCounts)
{
    const plat::CComPtr<ICDDMenu> real = MenuOf("MENU", 1, {{Var("P", 10)}, {Var("Q", 12)}});
    // The real menu's item list supplies the two variable items that are reused beside the double.
    const plat::CComPtr<ICDDMenuItemList> list = WrapperRead(real.Get(), &ICDDMenu::get_MenuItems);
    // The foreign item carries a collection definition with id 20.
    const plat::CComPtr<CForeignItemDouble> collection = plat::CreateComObject<CForeignItemDouble>(
        WrapFresh<ICDDDefinition>(m_registry, new CDDDefinition(20, "COLL", ddoKCollectionDef)));
    // Order P, COLL, Q: the foreign item sits at position 1, between the two real items.
    const plat::CComPtr<CMenuItemsDouble> menu =
        plat::CreateComObject<CMenuItemsDouble>(std::vector<plat::CComPtr<ICDDMenuItem>>{
            WrapperRead(list.Get(), &ICDDMenuItemList::get_Item, 0), plat::CComPtr<ICDDMenuItem>(collection.Get()),
            WrapperRead(list.Get(), &ICDDMenuItemList::get_Item, 1)});
    // The page is added straight through the stack's script method, named MENU with an empty
    // title, so only AddMenuItemRows fills it.
    const CScriptObject page =
        CScriptObject(m_stack)
            .Call(u"AddPage", {plat::CVariant(u"MENU"), plat::CVariant(u""), plat::CVariant(false)})
            .Object();
    stdparam::AddMenuItemRows(*page.Get(), *menu, m_owner.Get(), false);
    // The collection yields no row but still takes position 1, so Q is keyed X0002, not X0001.
    EXPECT_EQ(Keys(1), (std::vector<std::u16string>{u"P^MenuItem^X0000", u"Q^MenuItem^X0002"}))
        << "a gap where the collection stands";
}

TEST_F(PageBuildersTest, ReadOnlyItemsStayReadOnlyAfterARefreshAndRecordMembersOnlyHearTheirRecord)
{
    // PRESSURE carries 2.5 when the page is built.
    const std::shared_ptr<CDDObject> pressure = Var("PRESSURE", 10, 2.5);
    const std::shared_ptr<CDDObject> record = Record("REC", 30, {"A", "B"});
    // The true flag goes with PRESSURE and REC, the items the test expects read-only; OTHER is
    // built without it.
    const plat::CComPtr<ICDDMenu> menu = MenuOf("MENU", 1, {{pressure, true}, {Var("OTHER", 11)}, {record, true}});
    BuildMenuPage(Stack(), *menu, m_owner.Get());
    // The rows are PRESSURE, OTHER, then members A and B of REC at rows 3 and 4.
    ASSERT_EQ(Rows(1), 4) << "two rows and two members";
    EXPECT_TRUE(HasMarker(State(1, 3)) && HasMarker(State(1, 4))) << "the members of a read-only record are marked";

    // A copy of the built variable, changed to 7.25, is wrapped and shown under online access.
    auto* changed = new CDDVariable(*pressure->CastToVariable());
    changed->putValue(CDDCommonVariant(7.25));
    const plat::CComPtr<ICDDObject> fresh = ObjectOf(Wrap(changed).Get());
    ShowObjectOnPages(i_ddmaTOnline, Stack(), *fresh, m_owner.Get(), true);
    EXPECT_DOUBLE_EQ(Value(1, 1), 7.25) << "refreshed";
    EXPECT_TRUE(IsReadOnly(State(1, 1))) << "still read-only";
    EXPECT_DOUBLE_EQ(Value(1, 2), 1.5) << "the other row untouched";

    const double before = Value(1, 3);
    // A copy of member A's own variable, changed to 99.
    auto* member = new CDDVariable(*record->CastToRecord()->getMembers()->getItem(0)->getVariable());
    member->putValue(CDDCommonVariant(99.0));
    ShowObjectOnPages(i_ddmaTOnline, Stack(), *ObjectOf(Wrap(member).Get()), m_owner.Get(), true);
    // Member rows are refreshed only from their record, so the bare member variable leaves row 3
    // at its earlier value.
    EXPECT_DOUBLE_EQ(Value(1, 3), before) << "a member's own variable does not reach its row";
    const double second = Value(1, 4);
    // A copy of the whole record with member A set to 42.5; only row 3 should move.
    CDDRecord read(*record->CastToRecord());
    read.getMembers()->getItem(0)->getVariable()->putValue(CDDCommonVariant(42.5));
    // Wrapped takes its record branch, since read is not a variable.
    ShowObjectOnPages(i_ddmaTOnline, Stack(), *Wrapped(read), m_owner.Get(), true);
    EXPECT_DOUBLE_EQ(Value(1, 3), 42.5) << "its record brings the member's value";
    EXPECT_DOUBLE_EQ(Value(1, 4), second) << "each member row its own member";
    EXPECT_TRUE(HasMarker(State(1, 3)) && IsReadOnly(State(1, 3))) << "still read-only";
    EXPECT_DOUBLE_EQ(Value(1, 1), 7.25) << "the variable rows untouched";
}

TEST_F(PageBuildersTest, TheFirstPageShowsItsTitleOnlyWhileAnotherLiesOnIt)
{
    const plat::CComPtr<ICDDMenu> device = SampleMenu(demo::kDeviceMenu);
    BuildMenuPage(Stack(), *device, m_owner.Get());
    // With a single page, the device menu shows no title.
    EXPECT_EQ(TitleStyle(1), kvxTitleNone) << "alone";
    EXPECT_EQ(Kind(1, 1), "menu") << "sub-menus as action rows";
    const plat::CComPtr<ICDDMenu> calibration = SampleMenu(demo::kCalibrationMenu);
    // Building the calibration menu on top adds page 2, after which both pages show the standard
    // title.
    BuildMenuPage(Stack(), *calibration, m_owner.Get());
    EXPECT_EQ(Count(), 2) << "a sub-menu page";
    EXPECT_EQ(TitleStyle(1), kvxTitleStandard) << "the first page titled";
    EXPECT_EQ(TitleStyle(2), kvxTitleStandard) << "the sub-menu page titled";

    const plat::CComPtr<ICDDEditDisplay> display = SampleEditDisplay(demo::kCalibrationDisplay);
    // Page 1 is set to the dialog style first, to see that building an edit display leaves it as
    // it is.
    Panel(1).put_TitleStyle(kvxTitleDialog);
    BuildEditDisplayPage(Stack(), *display, m_owner.Get());
    EXPECT_EQ(TitleStyle(1), kvxTitleDialog) << "an edit display leaves the first page's title alone";
    // The edit display becomes page 3; its edit items come first, then its display items, each
    // list keyed from X0000.
    EXPECT_EQ(Keys(3), (std::vector<std::u16string>{u"CAL_POINT_LO^EditItem^X0000", u"CAL_POINT_HI^EditItem^X0001",
                                                    u"PRIMARY_VALUE^DisplayItem^X0000",
                                                    u"PRIMARY_VALUE_UNIT^DisplayItem^X0001"}))
        << "the sample's edit display";
}

TEST_F(PageBuildersTest, AnEditDisplayPageHoldsItsItemsGroupMembersDisplayItemsAndTwoButtons)
{
    // A write-as-one group with id 40, holding three variable members G0, G1 and G2 with ids 41 to
    // 43.
    auto* group = new CDDWriteAsOne(CDDDefinition(40, "GROUP", ddoKWriteAsOneDef));
    CDDVariableItemList members;
    std::int32_t id = 41;
    for (const char* name : {"G0", "G1", "G2"}) {
        CDDVariableItem member;
        member.putDefinition(CDDDefinition(id, name, ddoKVariableDef));
        member.putVariable(*Var(name, id++)->CastToVariable());
        members.Add(member);
    }
    group->putModified(members);
    // owned deletes the group at the end of the test; the edit item below is given *group by
    // reference.
    const std::unique_ptr<CDDWriteAsOne> owned(group);
    // The display has two edit items, variable P and the group, and one display item SHOWN; it
    // goes to WrapFresh as a raw pointer.
    auto* display = new CDDEditDisplay(CDDDefinition(50, "EDIT", ddoKEditDisplayDef));
    display->putLabel("Edit");
    CDDEditDisplayItemList editItems;
    CDDEditDisplayItem first(CDDDefinition(10, "P", ddoKVariableDef));
    first.putObject(*Var("P", 10));
    editItems.Add(first);
    CDDEditDisplayItem second(CDDDefinition(40, "GROUP", ddoKWriteAsOneDef));
    second.putObject(*group);
    editItems.Add(second);
    display->putEditItems(editItems);
    CDDEditDisplayItemList displayItems;
    CDDEditDisplayItem shown(CDDDefinition(60, "SHOWN", ddoKVariableDef));
    shown.putObject(*Var("SHOWN", 60));
    displayItems.Add(shown);
    display->putDisplayItems(displayItems);
    const plat::CComPtr<ICDDEditDisplay> wrapped = WrapFresh<ICDDEditDisplay>(m_registry, display);

    BuildEditDisplayPage(Stack(), *wrapped, m_owner.Get());
    ASSERT_EQ(Count(), 1) << "a page";
    // P is edit item X0000; the group at edit position 1 expands into members X0000 to X0002, with
    // I0001 naming the group's position; SHOWN is display item X0000.
    EXPECT_EQ(Keys(1), (std::vector<std::u16string>{u"P^EditItem^X0000", u"G0^WAO^X0000^I0001", u"G1^WAO^X0001^I0001",
                                                    u"G2^WAO^X0002^I0001", u"SHOWN^DisplayItem^X0000"}))
        << "five rows";
    // Row 2 is G0, the group's first member.
    EXPECT_FALSE(IsReadOnly(State(1, 2))) << "a group member is edited";
    // Row 5 is SHOWN, the only display item.
    EXPECT_TRUE(IsReadOnly(State(1, 5)) && HasMarker(State(1, 5))) << "a display item stays read-only";
    kvxTitleStyle style{};
    Panel(1).get_TitleStyle(&style);
    // An edit-display page takes the dialog title style.
    EXPECT_EQ(style, kvxTitleDialog) << "modal";
    EXPECT_EQ(Page(1).Get(u"Enabled").value.boolVal, VARIANT_TRUE) << "enabled";

    const CScriptObject buttons = Page(1).Get(u"Buttons").Object();
    ASSERT_EQ(buttons.Get(u"Count").value.lVal, 2) << "two buttons";
    struct SButton {
        const char16_t* name;
        std::uint32_t text;
        VARIANT_BOOL isDefault;
    };
    // OK is the default button and Cancel is not; both show the standard OK and Cancel texts and
    // carry Tag 1.
    for (const SButton& expected :
         {SButton{u"bOk", idSOK, VARIANT_TRUE}, SButton{u"bCancel", idSCANCEL, VARIANT_FALSE}}) {
        // Buttons are looked up by name, and an empty result fails the test before the control is
        // read.
        const CScriptObject button = buttons.Get(u"Item", {plat::CVariant(expected.name)}).Object();
        ASSERT_FALSE(button.IsEmpty()) << plat::Utf16ToUtf8(expected.name);
        const CScriptObject control = button.Get(u"Control").Object();
        EXPECT_EQ(plat::BstrView(control.Get(u"Caption").value.bstrVal), plotwidgets::StdText(expected.text))
            << "caption";
        EXPECT_EQ(control.Get(u"Default").value.boolVal, expected.isDefault) << "default";
        EXPECT_EQ(control.Get(u"Visible").value.boolVal, VARIANT_TRUE) << "shown";
        EXPECT_EQ(button.Get(u"Tag").value.lVal, 1) << "Tag";
    }
}

TEST_F(PageBuildersTest, UpdateMenuPageRefillsOnlyTheTopPageOfThatMenu)
{
    const plat::CComPtr<ICDDMenu> first = MenuOf("FIRST", 1, {{Var("P", 10)}});
    const plat::CComPtr<ICDDMenu> second = MenuOf("SECOND", 2, {{Var("Q", 11)}});
    // SECOND's page lies on FIRST's, so page 2 is the top.
    BuildMenuPage(Stack(), *first, m_owner.Get());
    BuildMenuPage(Stack(), *second, m_owner.Get());

    // FIRST gains an item R, but page 1 is not the top, so the update is expected to change
    // nothing.
    const plat::CComPtr<ICDDMenu> firstAgain = MenuOf("FIRST", 1, {{Var("P", 10)}, {Var("R", 12)}});
    UpdateMenuPage(Stack(), *firstAgain, m_owner.Get());
    EXPECT_EQ(Keys(1), std::vector<std::u16string>{u"P^MenuItem^X0000"}) << "not the top page: unchanged";

    // SECOND now has Q at 4.5 and an added method M.
    const plat::CComPtr<ICDDMenu> secondAgain = MenuOf("SECOND", 2, {{Var("Q", 11, 4.5)}, {Method("M", 13)}});
    UpdateMenuPage(Stack(), *secondAgain, m_owner.Get());
    EXPECT_EQ(Keys(2), (std::vector<std::u16string>{u"Q^MenuItem^X0000", u"M^MenuItem^X0001"})) << "refilled";
    EXPECT_DOUBLE_EQ(Value(2, 1), 4.5) << "from the new state";
    EXPECT_EQ(Page(2).Get(u"Enabled").value.boolVal, VARIANT_TRUE) << "enabled again";
    EXPECT_EQ(Count(), 2) << "no page added";
}

TEST_F(PageBuildersTest, AVariableRefreshesItsRowsOnEveryPageUnderItsAccessAndNoOtherRows)
{
    // PRESSURE stands on ONLINE at row 1 and on SUB at row 2, while OFFLINE holds it under offline
    // access.
    const plat::CComPtr<ICDDMenu> online = MenuOf("ONLINE", 1, {{Var("PRESSURE", 10)}, {Var("PRESSURE_HI", 11)}});
    const plat::CComPtr<ICDDMenu> sub = MenuOf("SUB", 2, {{Method("M", 12)}, {Var("PRESSURE", 10)}});
    const plat::CComPtr<ICDDMenu> offline = MenuOf("OFFLINE", 3, {{Var("PRESSURE", 10)}}, ddmaTOffline);
    for (ICDDMenu* menu : {online.Get(), sub.Get(), offline.Get()})
        BuildMenuPage(Stack(), *menu, m_owner.Get());

    auto* changed = new CDDVariable(*Var("PRESSURE", 10, 6.0)->CastToVariable());
    // Shown under online access with false as the last argument; the rows of PRESSURE on online
    // pages take 6.0.
    ShowObjectOnPages(i_ddmaTOnline, Stack(), *ObjectOf(Wrap(changed).Get()), m_owner.Get(), false);
    EXPECT_DOUBLE_EQ(Value(1, 1), 6.0) << "page 1";
    EXPECT_DOUBLE_EQ(Value(2, 2), 6.0) << "page 2";
    EXPECT_DOUBLE_EQ(Value(1, 2), 1.5) << "PRESSURE_HI is another variable";
    // Page 3 keeps 1.5 because its menu's access is offline, not the online access asked for.
    EXPECT_DOUBLE_EQ(Value(3, 1), 1.5) << "the offline page works under another access";

    // AccessInForce answers the page's own menu access, here offline, rather than the online
    // access passed in.
    EXPECT_EQ(stdparam::AccessInForce(*Page(3).Get(), i_ddmaTOnline), i_ddmaTOffline) << "a menu page's own access";
    // Id 99 and name NONE match no row on any page.
    const plat::CComPtr<ICDDObject> unknown = ObjectOf(Wrap(new CDDVariable(VariableDefinition("NONE", 99))).Get());
    ShowObjectOnPages(i_ddmaTOnline, Stack(), *unknown, m_owner.Get(), false);
    EXPECT_EQ(Count(), 3) << "a variable on no page changes nothing";
}

// A row refreshed on a menu page takes the first menu item of its
// variable, wherever the row stands: its description labels every row of
// the variable on that page.
TEST_F(PageBuildersTest, AVariableOfTwoRowsAndTwoPagesRefreshesEachWithTheFirstMenuItemOfItsPage)
{
    // PRESSURE appears twice on MAIN, at rows 2 and 4 with labels First and Second, around OTHER
    // and a method.
    const plat::CComPtr<ICDDMenu> main = MenuOf("MAIN", 1,
                                                {{Var("OTHER", 11), false, "Other"},
                                                 {Var("PRESSURE", 10), false, "First"},
                                                 {Method("M", 12)},
                                                 {Var("PRESSURE", 10), false, "Second"}});
    const plat::CComPtr<ICDDMenu> sub =
        MenuOf("SUB", 2, {{Var("PRESSURE_HI", 13)}, {Var("PRESSURE", 10), false, "Sub"}});
    BuildMenuPage(Stack(), *main, m_owner.Get());
    BuildMenuPage(Stack(), *sub, m_owner.Get());

    auto* changed = new CDDVariable(*Var("PRESSURE", 10, 6.0)->CastToVariable());
    ShowObjectOnPages(i_ddmaTOnline, Stack(), *ObjectOf(Wrap(changed).Get()), m_owner.Get(), false);
    struct SRow {
        const char* label;
        LONG page;
        LONG position;
        double value;
        const char16_t* text;
    };
    // Each entry names a row by page and position, with the value and label expected after the
    // refresh; an empty text skips the label check.
    const SRow rows[] = {
        {"the first row", 1, 2, 6.0, u"First"},    {"the second row, by the first item", 1, 4, 6.0, u"First"},
        {"another variable", 1, 1, 1.5, u"Other"}, {"the sub-menu's row, by its own menu's item", 2, 2, 6.0, u"Sub"},
        {"a longer name", 2, 1, 1.5, u""},
    };
    for (const SRow& r : rows) {
        EXPECT_DOUBLE_EQ(Value(r.page, r.position), r.value) << r.label;
        const CScriptObject control = Row(r.page, r.position).Get(u"Control").Object();
        // PRESSURE_HI starts with PRESSURE yet keeps 1.5, and its label is not checked.
        if (*r.text) {
            EXPECT_EQ(plat::BstrView(control.Get(u"LabelText").value.bstrVal), r.text) << r.label;
        }
    }
}

// The rows of a page refilled, or of a page closed, are gone from the
// lookup: a variable shown again reaches the rows that are there now.
TEST_F(PageBuildersTest, AVariableReachesTheRowsOfARefilledPageAndNoneOfAClosedOne)
{
    const plat::CComPtr<ICDDMenu> main = MenuOf("MAIN", 1, {{Var("PRESSURE", 10), false, "Main"}});
    const plat::CComPtr<ICDDMenu> sub = MenuOf("SUB", 2, {{Var("PRESSURE", 10), false, "Before"}, {Var("OTHER", 11)}});
    BuildMenuPage(Stack(), *main, m_owner.Get());
    BuildMenuPage(Stack(), *sub, m_owner.Get());
    // SUB is refilled with PRESSURE moved from position X0000 to X0002 and labelled After.
    const plat::CComPtr<ICDDMenu> refilled =
        MenuOf("SUB", 2, {{Var("OTHER", 11)}, {Method("M", 12)}, {Var("PRESSURE", 10), false, "After"}});
    UpdateMenuPage(Stack(), *refilled, m_owner.Get());
    ASSERT_EQ(Keys(2),
              (std::vector<std::u16string>{u"OTHER^MenuItem^X0000", u"M^MenuItem^X0001", u"PRESSURE^MenuItem^X0002"}))
        << "refilled";

    auto* changed = new CDDVariable(*Var("PRESSURE", 10, 6.0)->CastToVariable());
    ShowObjectOnPages(i_ddmaTOnline, Stack(), *ObjectOf(Wrap(changed).Get()), m_owner.Get(), false);
    EXPECT_DOUBLE_EQ(Value(2, 3), 6.0) << "the refilled page's row";
    EXPECT_EQ(plat::BstrView(Row(2, 3).Get(u"Control").Object().Get(u"LabelText").value.bstrVal), u"After")
        << "labelled by the refilled menu's item";
    // OTHER now stands at row 1, where PRESSURE stood before, and keeps 1.5.
    EXPECT_DOUBLE_EQ(Value(2, 1), 1.5) << "the row that took the old position";

    // Activating page 1 through the stack's script method closes the page above it.
    CScriptObject(m_stack).Call(u"ActivatePage", {plat::CVariant(static_cast<INT>(1))});
    ASSERT_EQ(Count(), 1) << "the sub-menu's page closed";
    auto* again = new CDDVariable(*Var("PRESSURE", 10, 7.0)->CastToVariable());
    ShowObjectOnPages(i_ddmaTOnline, Stack(), *ObjectOf(Wrap(again).Get()), m_owner.Get(), false);
    // Only MAIN's row remains to receive 7.0.
    EXPECT_DOUBLE_EQ(Value(1, 1), 7.0) << "the page left";
}

TEST_F(PageBuildersTest, ShowObjectOnPagesBuildsMenusAndEditDisplays)
{
    const plat::CComPtr<ICDDMenu> menu = SampleMenu(demo::kAiMenu);
    plat::CComPtr<ICDDObject> object;
    // The menu is passed through its ICDDObject interface, so ShowObjectOnPages must pick the
    // builder from the object's kind.
    menu.QueryInterface(object);
    ShowObjectOnPages(i_ddmaTOnline, Stack(), *object, m_owner.Get(), false);
    ASSERT_EQ(Count(), 1) << "a menu page";
    const std::vector<std::u16string> keys = Keys(1);
    // The fourth key is the array item at position X0003.
    EXPECT_EQ(keys.at(3), u"AI_PV_SCALE^MenuItem^X0003") << "the array's row";
    // Row 4 holds that item, and its control reports two array elements.
    EXPECT_EQ(Row(1, 4).Get(u"Control").Object().Get(u"ArraySize").value.lVal, 2) << "with its two elements";
    // The fifth key is the first member of the record at position X0004.
    EXPECT_EQ(keys.at(4), u"AI_OUT_SCALE^REC^X0004^I0000") << "the record's members, by its position";

    const plat::CComPtr<ICDDEditDisplay> display = SampleEditDisplay(demo::kScaleDisplay);
    plat::CComPtr<ICDDObject> displayObject;
    display.QueryInterface(displayObject);
    // A second ShowObjectOnPages, this time with an edit display, adds a page on top.
    ShowObjectOnPages(i_ddmaTOnline, Stack(), *displayObject, m_owner.Get(), false);
    ASSERT_EQ(Count(), 2) << "an edit-display page";
    // Its first row is member X0000 of the group at edit position I0000.
    EXPECT_EQ(Keys(2).front(), u"AI_OUT_SCALE_EU100^WAO^X0000^I0000") << "the group's members";
}

} // namespace
