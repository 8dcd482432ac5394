// The menu, edit-display, method, argument and write-as-one wrappers over
// hand-built objects: the item puts, the class and qualification bits, the
// argument's value address and the write-as-one flags.
#include "core/automation/tests/AutomationTestSupport.h"
#include "platform/com/Bstr.h"
#include "testsupport/platform/ScriptClient.h"

#include <memory>

namespace {

// Fixture for the menu-family wrappers; objects made with new are handed to WrapFresh with
// m_registry.
class MenuWrapperTest : public CWrapperTest {
protected:
    static CDDVariable* NewVariable(std::int32_t id)
    {
        // The ident is "V" followed by the id. The label "old" lets a later label change show
        // whether an item holds a copy.
        auto* variable = new CDDVariable(CDDDefinition(id, CStrPP("V") << id, ddoKVariableDef));
        variable->putLabel("old");
        return variable;
    }

    // -2 stands for no definition, a value that no test case uses for an item or an object.
    static std::int32_t IdOf(const CDDDefinition* definition) { return definition ? definition->getID() : -2; }

    CObjectRegistry m_registry;
};

// Only the item kinds are accepted: variable, menu, edit-display, method, array and record. Other
// kinds and a null definition give E_FAIL.
TEST_F(MenuWrapperTest, AMenuItemTakesADefinitionOnlyOfTheItemKinds)
{
    const struct {
        enumDDObjectKind kind;
        HRESULT hr;
    } cases[] = {
        {ddoKVariableDef, S_OK},    {ddoKMenuDef, S_OK},    {ddoKEditDisplayDef, S_OK}, {ddoKMethodDef, S_OK},
        {ddoKArrayDef, S_OK},       {ddoKRecordDef, S_OK},  {ddoKCommandDef, E_FAIL},   {ddoKBlockDef, E_FAIL},
        {ddoKCollectionDef, E_FAIL}, {ddoKWriteAsOneDef, E_FAIL}, {ddoKUndefined, E_FAIL},
    };
    for (const auto& c : cases) {
        const CDDDefinition before(12, "BEFORE", ddoKVariableDef);
        // A fresh item per case starts with definition 12 "BEFORE", which a refused put must leave
        // in place.
        auto* item = new CDDMenuItem(before);
        auto wrapped = WrapFresh<ICDDMenuItem>(m_registry, item);
        auto definition = WrapFresh<ICDDDefinition>(m_registry, new CDDDefinition(20, "AFTER", c.kind));
        EXPECT_EQ(wrapped->put_Definition(definition.Get()), c.hr) << "kind " << c.kind;
        // For ddoKCommandDef the put fails and the item still equals before. For ddoKMenuDef the
        // item now equals the definition behind the wrapper.
        EXPECT_EQ(*item->getcDefinition(), c.hr == S_OK ? *Unwrap(definition.Get()) : before)
            << "kind " << c.kind << ": stored, or the item unchanged";
    }
    auto wrapped = WrapFresh<ICDDMenuItem>(m_registry, new CDDMenuItem);
    EXPECT_EQ(wrapped->put_Definition(nullptr), E_FAIL) << "no definition";
}

TEST_F(MenuWrapperTest, ItemsTakeAnObjectOfTheirOwnDefinitionOrAnyWithoutOne)
{
    struct SCase {
        const char* label;
        std::int32_t itemId; // -1: the item has the default definition
        std::int32_t objectId;
        HRESULT hr;
    };
    // An item with a definition accepts only an object with the same identifier. A default item
    // accepts any identifier and takes on the object's definition.
    const SCase cases[] = {
        {"12 on 12", 12, 12, S_OK},
        {"13 on 12", 12, 13, E_FAIL},
        {"12 on -1", -1, 12, S_OK},
        {"40 on -1", -1, 40, S_OK},
    };
    for (const SCase& c : cases) {
        // The item names its variable otherwise: only identifiers decide.
        auto* menuItem =
            c.itemId == -1 ? new CDDMenuItem : new CDDMenuItem(CDDDefinition(c.itemId, "ITEM", ddoKVariableDef));
        auto* editItem = c.itemId == -1 ? new CDDEditDisplayItem
                                        : new CDDEditDisplayItem(c.itemId, "ITEM", ddoKVariableDef);
        auto menu = WrapFresh<ICDDMenuItem>(m_registry, menuItem);
        auto edit = WrapFresh<ICDDEditDisplayItem>(m_registry, editItem);
        // Pointers taken before the put, to show that a refused put leaves the held object as it
        // was.
        const CDDObject* menuObjectBefore = menuItem->getcObject();
        const CDDObject* editObjectBefore = editItem->getcObject();
        CDDVariable* variable = NewVariable(c.objectId);
        auto argument = WrapFresh<ICDDVariable>(m_registry, variable);
        // put_Object takes an ICDDObject, so the variable wrapper is passed through that base.
        auto* asObject = static_cast<ICDDObject*>(argument.Get());

        EXPECT_EQ(menu->put_Object(asObject), c.hr) << c.label << ": menu item";
        EXPECT_EQ(edit->put_Object(asObject), c.hr) << c.label << ": edit-display item";
        variable->putLabel("changed after the put");
        // The object's identifier if the put is accepted, otherwise the item's own: "13 on 12"
        // expects 12, and "40 on -1" expects 40.
        const std::int32_t expectedId = c.hr == S_OK ? c.objectId : c.itemId;
        EXPECT_EQ(IdOf(menuItem->getcDefinition()), expectedId) << c.label << ": menu item's definition";
        if (c.itemId != -1 || c.hr == S_OK) {
            EXPECT_EQ(IdOf(editItem->getcDefinition()), expectedId) << c.label << ": edit-display item's definition";
        }
        if (c.hr != S_OK) {
            EXPECT_EQ(menuItem->getcObject(), menuObjectBefore) << c.label << ": menu item unchanged";
            EXPECT_EQ(editItem->getcObject(), editObjectBefore) << c.label << ": edit-display item unchanged";
            continue;
        }
        for (const CDDObject* held : {menuItem->getcObject(), editItem->getcObject()}) {
            ASSERT_NE(held, nullptr) << c.label;
            EXPECT_NE(held, variable) << c.label << ": a copy";
            EXPECT_STREQ(static_cast<const char*>(dynamic_cast<const CDDVariable*>(held)->getLabel()), "old")
                << c.label << ": later changes do not reach the copy";
        }
    }
}

// get_ClassInfo answers the integer 1 for a set class bit and 0 otherwise. get_Qualification
// answers VARIANT_TRUE or VARIANT_FALSE. Both answer S_OK for unknown bits.
TEST_F(MenuWrapperTest, ClassInfoAnswersOneAndQualificationAnswersMinusOne)
{
    auto* method = new CDDMethod;
    method->getClass()->putClassInfo(ddmCDiagnostic, true);
    auto wrappedMethod = WrapFresh<ICDDMethod>(m_registry, method);
    plat::CComPtr<ICDDMethodClass> methodClass;
    ASSERT_EQ(wrappedMethod->get_Class(methodClass.Out()), S_OK);
    auto* item = new CDDMenuItem;
    item->putQualification(ddmiqTReadOnly, true);
    auto wrappedItem = WrapFresh<ICDDMenuItem>(m_registry, item);

    // Each row's bit goes to both getters. Only diagnostic is set in the method class and only
    // read-only on the item, while -1 and 1000 fall outside both enumerations.
    const struct {
        LONG bit;
        i_enumDDMethodClass classInfo;
        VARIANT_BOOL qualification;
    } cases[] = {
        {i_ddmCDiagnostic, static_cast<i_enumDDMethodClass>(1), VARIANT_FALSE},
        {i_ddmCService, static_cast<i_enumDDMethodClass>(0), VARIANT_FALSE},
        {i_ddmiqTReadOnly, static_cast<i_enumDDMethodClass>(0), VARIANT_TRUE},
        {i_ddmiqTHidden, static_cast<i_enumDDMethodClass>(0), VARIANT_FALSE},
        {-1, static_cast<i_enumDDMethodClass>(0), VARIANT_FALSE},
        {1000, static_cast<i_enumDDMethodClass>(0), VARIANT_FALSE},
    };
    for (const auto& c : cases) {
        auto classInfo = static_cast<i_enumDDMethodClass>(-7);
        EXPECT_EQ(methodClass->get_ClassInfo(static_cast<i_enumDDMethodClass>(c.bit), &classInfo), S_OK) << c.bit;
        EXPECT_EQ(classInfo, c.classInfo) << "class bit " << c.bit;
        VARIANT_BOOL qualification = static_cast<VARIANT_BOOL>(7);
        EXPECT_EQ(wrappedItem->get_Qualification(static_cast<i_enumDDMenuItemQualificationType>(c.bit), &qualification),
                  S_OK);
        EXPECT_EQ(qualification, c.qualification) << "qualification bit " << c.bit;
    }
}

TEST_F(MenuWrapperTest, TheArgumentsValueIsThePointerSizedAddressOfItsValue)
{
    auto* argument = new CDDArgument;
    argument->putValue(CDDCommonVariant(5L));
    auto wrapped = WrapFresh<ICDDArgument>(m_registry, argument);
    ULONG_PTR first = 0;
    ULONG_PTR second = 0;
    ASSERT_EQ(wrapped->get_Value(&first), S_OK);
    ASSERT_EQ(wrapped->get_Value(&second), S_OK);
    // Both gets give one address, so no fresh copy of the value is made per call.
    EXPECT_EQ(first, second);
    EXPECT_EQ(reinterpret_cast<CDDCommonVariant*>(first), argument->getValue());

    // Through IDispatch the value travels as VT_UI8, which is 64 bits wide, so no part of a 64-bit
    // address is cut off.
    const SScriptResult script = CScriptObject(plat::CComPtr<IDispatch>(wrapped.Get())).Get(u"Value");
    ASSERT_EQ(script.hr, S_OK);
    EXPECT_EQ(script.value.vt, VT_UI8);
    EXPECT_EQ(script.value.ullVal, first) << "the whole address through IDispatch";
}

// The two flags of a write-as-one group are reached by name through IDispatch and through the
// typed setters. Any non-zero VARIANT_BOOL is stored as true.
TEST_F(MenuWrapperTest, WriteAsOneFlagsSitAtTheirDispatchIdsAndTakeAnyNonZeroAsTrue)
{
    auto* group = new CDDWriteAsOne;
    // The temporary from WrapFresh is released at the end of the statement, and the IDispatch
    // pointer inside script keeps the wrapper.
    CScriptObject script {plat::CComPtr<IDispatch>(WrapFresh<ICDDWriteAsOne>(m_registry, group).Get())};
    EXPECT_EQ(script.IdOf(u"InProgress"), 0x65);
    EXPECT_EQ(script.IdOf(u"IsComplete"), 0x66);
    auto wrapped = plat::CComPtr<ICDDWriteAsOne>();
    // Back from IDispatch to the typed interface for the setters; OutVoid receives the reference
    // that QueryInterface adds.
    ASSERT_EQ(script.Get()->QueryInterface(ICDDWriteAsOne::kIid, wrapped.OutVoid()), S_OK);
    // 2 is neither VARIANT_TRUE nor VARIANT_FALSE; it is stored as true and read back as
    // VARIANT_TRUE.
    ASSERT_EQ(wrapped->put_InProgress(static_cast<VARIANT_BOOL>(2)), S_OK);
    ASSERT_EQ(wrapped->put_IsComplete(VARIANT_TRUE), S_OK);
    EXPECT_TRUE(group->getInProgress());
    EXPECT_TRUE(group->getIsComplete());
    EXPECT_EQ(script.Get(u"InProgress").value.boolVal, VARIANT_TRUE);
    ASSERT_EQ(wrapped->put_IsComplete(VARIANT_FALSE), S_OK);
    EXPECT_FALSE(group->getIsComplete());
}

// get_MenuItems gives a list over the menu's own items, and indices outside it answer S_OK with
// null.
TEST_F(MenuWrapperTest, AMenusItemListIsLiveAndNullOutsideItsEnds)
{
    auto* menu = new CDDMenu;
    auto wrapped = WrapFresh<ICDDMenu>(m_registry, menu);
    plat::CComPtr<ICDDMenuItemList> items;
    ASSERT_EQ(wrapped->get_MenuItems(items.Out()), S_OK);
    ASSERT_NE(items.Get(), nullptr);
    auto item = WrapFresh<ICDDMenuItem>(m_registry, new CDDMenuItem(CDDDefinition(3, "X", ddoKVariableDef)));
    ASSERT_EQ(items->Insert(item.Get()), S_OK);
    EXPECT_EQ(menu->getMenuItems()->getCount(), 1) << "through the live list";
    // With one item in the list, -1 lies before the first and 1 lies just past the last.
    for (LONG index : {-1, 1}) {
        plat::CComPtr<ICDDMenuItem> outside;
        EXPECT_EQ(items->get_Item(index, outside.Out()), S_OK) << index;
        EXPECT_EQ(outside.Get(), nullptr) << index;
    }
}

} // namespace
