// The object a menu item or an edit-display item holds, wrapped and then
// replaced by a put on the item: the wrapper handed out before keeps
// showing the object it was made for.
#include "core/automation/tests/AutomationTestSupport.h"
#include "platform/com/Bstr.h"

namespace {

// Fixture for the wrappers of a menu item and an edit-display item, whose object can be read and
// replaced.
class ItemObjectWrapperTest : public CWrapperTest {
protected:
    static CDDVariable* NewLabelledVariable(const char* label)
    {
        // Identifier 12 matches the definition of both items built by the tests, so put_Object
        // accepts these variables.
        auto* variable = new CDDVariable(CDDDefinition(12, "LEVEL", ddoKVariableDef));
        variable->putLabel(label);
        return variable;
    }

    // Gets the item's object, puts another, and reads the first wrapper.
    template <typename I, typename Item>
    void ExpectWrapperOutlivesReplacement(const char* label, Item* item)
    {
        {
            // The unique_ptr deletes first when the block ends, so a later "first" can only come
            // from what putObject stored in the item.
            const std::unique_ptr<CDDVariable> first(NewLabelledVariable("first"));
            item->putObject(*first);
        }
        auto wrappedItem = WrapFresh<I>(m_registry, item);
        plat::CComPtr<ICDDObject> before;
        // Taken before the replacement; the checks below read it after the item's object has
        // changed.
        ASSERT_EQ(wrappedItem->get_Object(before.Out()), S_OK) << label;
        auto replacement = WrapFresh<ICDDVariable>(m_registry, NewLabelledVariable("second"));
        ASSERT_EQ(wrappedItem->put_Object(static_cast<ICDDObject*>(replacement.Get())), S_OK) << label;

        plat::CComPtr<ICDDVariable> beforeVariable;
        ASSERT_EQ(before->get_CastToVariable(beforeVariable.Out()), S_OK) << label;
        plat::CBstr text;
        EXPECT_EQ(beforeVariable->get_Label(text.Out()), S_OK) << label;
        // The old wrapper still reads "first", so it keeps the object it was made for and does not
        // follow the item.
        EXPECT_EQ(text.Text(), u"first") << label << ": the replaced object";
        plat::CComPtr<ICDDObject> after;
        ASSERT_EQ(wrappedItem->get_Object(after.Out()), S_OK) << label;
        plat::CComPtr<ICDDVariable> afterVariable;
        ASSERT_EQ(after->get_CastToVariable(afterVariable.Out()), S_OK) << label;
        EXPECT_EQ(afterVariable->get_Label(text.Out()), S_OK) << label;
        EXPECT_EQ(text.Text(), u"second") << label << ": the item's object now";
    }

    CObjectRegistry m_registry;
};

} // namespace

TEST_F(ItemObjectWrapperTest, AMenuItemsObjectWrapperOutlivesAPutObject)
{
    ExpectWrapperOutlivesReplacement<ICDDMenuItem>(
        "menu item", new CDDMenuItem(CDDDefinition(12, "LEVEL", ddoKVariableDef)));
    // All wrappers in the helper were locals and are released by now, so the registry holds no
    // entry.
    EXPECT_EQ(m_registry.getSize(), 0u) << "every owner let go with its last wrapper";
}

TEST_F(ItemObjectWrapperTest, AnEditDisplayItemsObjectWrapperOutlivesAPutObject)
{
    // The edit-display item takes the identifier, name and kind directly, not a CDDDefinition.
    ExpectWrapperOutlivesReplacement<ICDDEditDisplayItem>("edit-display item",
                                                          new CDDEditDisplayItem(12, "LEVEL", ddoKVariableDef));
}
