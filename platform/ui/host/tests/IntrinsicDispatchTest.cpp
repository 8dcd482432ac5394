// The intrinsic controls as a script sees them: the check-list box, the
// combo box, the line and the Controls object through their dispatch tables
// only.
#include "platform/ui/host/CheckListBox.h"
#include "platform/ui/host/ComboBox.h"
#include "platform/ui/host/ControlsFace.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/LineControl.h"
#include "platform/ui/host/RuntimeErrors.h"
#include "platform/ui/host/tests/HostTestSupport.h"
#include "testsupport/platform/ScriptClient.h"

#include <gtest/gtest.h>
#include <string>

namespace {

class IntrinsicDispatchTest : public CHostTest {
protected:
    // Adds a control of the given kind to the form's Controls collection with no container, shows
    // it, and logs the name of every event it raises into m_scriptedEvents. The returned object
    // wraps the control's own dispatch, child->Object(), not the extender, so the tests reach only
    // what the control itself exposes.
    CScriptObject AddScripted(const char16_t* kind, const char16_t* name)
    {
        plat::CExtender* child = nullptr;
        EXPECT_EQ(Form().Controls().Add(kind, name, nullptr, &child), S_OK);
        child->SetVisible(true);
        child->OnAnyEvent([this](plat::CExtender&, plat::CEventInfo& event) { m_scriptedEvents.push_back(event.Name()); });
        return CScriptObject(plat::CComPtr<IDispatch>(child->Object()));
    }
    // Name(index) = value.
    static HRESULT PutIndexed(const CScriptObject& object, const char16_t* name, LONG index, plat::CVariant value)
    {
        // The index goes first and the value last, so Selected(1) = True sends {1, True}; the LONG
        // index is narrowed to INT to build its variant.
        return object.Invoke(object.IdOf(name), DISPATCH_PROPERTYPUT, {plat::CVariant(static_cast<INT>(index)), value}).hr;
    }
    static std::u16string TextOf(const SScriptResult& result)
    {
        // Any result that is not a non-null BSTR, including a failed call, reads as the empty
        // string.
        return result.value.vt == VT_BSTR && result.value.bstrVal ? std::u16string(result.value.bstrVal) : u"";
    }

    // Event names in the order the control raised them, filled by the handler set in AddScripted.
    std::vector<std::u16string> m_scriptedEvents;
};

TEST_F(IntrinsicDispatchTest, CheckListBoxListsChecksAndChangesItsEntries)
{
    const CScriptObject list = AddScripted(plat::CCheckListBox::kKind, u"lstBits");
    for (const char16_t* entry : {u"Bit 0", u"Bit 1", u"Bit 2"})
        ASSERT_EQ(list.Call(u"AddItem", {entry}).hr, S_OK);
    EXPECT_EQ(list.Get(u"ListCount").value.lVal, 3);
    EXPECT_EQ(TextOf(list.Get(u"List", {2})), u"Bit 2");
    // With three entries the valid indexes are 0 to 2, so index 3 is refused with run-time error
    // 381.
    EXPECT_EQ(list.Get(u"List", {3}).hr, VbError(381)) << "past the entries";
    ASSERT_EQ(PutIndexed(list, u"Selected", 1, plat::CVariant(true)), S_OK);
    EXPECT_EQ(list.Get(u"Selected", {1}).value.boolVal, VARIANT_TRUE);
    EXPECT_EQ(list.Get(u"Selected", {0}).value.boolVal, VARIANT_FALSE);
    // Checking entry 1 raised ItemCheck, and the three AddItem calls before it raised nothing, so
    // this is the only event recorded.
    EXPECT_EQ(m_scriptedEvents, (std::vector<std::u16string>{u"ItemCheck"}));
    // Checking an entry does not select it, so ListIndex is still -1.
    EXPECT_EQ(list.Get(u"ListIndex").value.lVal, -1);
    ASSERT_EQ(list.Call(u"RemoveItem", {0}).hr, S_OK);
    // Removing entry 0 moves the later entries up by one, so Bit 1 is now at 0.
    EXPECT_EQ(TextOf(list.Get(u"List", {0})), u"Bit 1");
    ASSERT_EQ(list.Call(u"Clear").hr, S_OK);
    EXPECT_EQ(list.Get(u"ListCount").value.lVal, 0);
}

TEST_F(IntrinsicDispatchTest, ComboBoxInsertsAtAnIndexAndKeepsItemData)
{
    const CScriptObject combo = AddScripted(plat::CComboBox::kKind, u"cboUnit");
    ASSERT_EQ(combo.Call(u"AddItem", {u"bar"}).hr, S_OK);
    ASSERT_EQ(combo.Call(u"AddItem", {u"psi"}).hr, S_OK);
    // The second argument is an insertion index: the list goes from bar, psi to Pa, bar, psi,
    // which puts psi at index 2.
    ASSERT_EQ(combo.Call(u"AddItem", {u"Pa", 0}).hr, S_OK);
    EXPECT_EQ(TextOf(combo.Get(u"List", {0})), u"Pa") << "inserted at the index given";
    EXPECT_EQ(TextOf(combo.Get(u"List", {2})), u"psi");
    // Index 1 is now bar; with three entries, index 5 is out of range.
    ASSERT_EQ(PutIndexed(combo, u"ItemData", 1, plat::CVariant(42)), S_OK);
    EXPECT_EQ(combo.Get(u"ItemData", {1}).value.lVal, 42);
    EXPECT_EQ(combo.Get(u"ItemData", {5}).hr, VbError(381));
    ASSERT_EQ(combo.Put(u"ListIndex", plat::CVariant(2)), S_OK);
    // Setting ListIndex to 2 makes Text the entry at that index.
    EXPECT_EQ(TextOf(combo.Get(u"Text")), u"psi");
    ASSERT_EQ(combo.Call(u"Clear").hr, S_OK);
    EXPECT_EQ(combo.Get(u"ListCount").value.lVal, 0);
}

TEST_F(IntrinsicDispatchTest, LineEndsColourAndWidth)
{
    const CScriptObject line = AddScripted(plat::CLineControl::kKind, u"linLevel");
    struct Case {
        const char16_t* end;
        float value;
    } ends[] = {{u"X1", 150}, {u"Y1", 300}, {u"X2", 900}, {u"Y2", 450}};
    for (const auto& c : ends)
        ASSERT_EQ(line.Put(c.end, plat::CVariant(c.value)), S_OK);
    for (const auto& c : ends)
        EXPECT_FLOAT_EQ(line.Get(c.end).value.fltVal, c.value) << std::string(c.end, c.end + 2);
    ASSERT_EQ(line.Put(u"BorderColor", plat::CVariant(0x0000FF)), S_OK);
    EXPECT_EQ(line.Get(u"BorderColor").value.lVal, 0x0000FF);
    // A width of 0 is refused with the invalid-property-value error, and a width of 3 is then
    // taken.
    EXPECT_EQ(line.Put(u"BorderWidth", plat::CVariant(0)), VbError(plat::kVbInvalidPropertyValue));
    ASSERT_EQ(line.Put(u"BorderWidth", plat::CVariant(3)), S_OK);
    EXPECT_EQ(line.Get(u"BorderWidth").value.lVal, 3);
}

} // namespace

TEST_F(IntrinsicDispatchTest, TagIsTheExtendersTextWhateverTheControl)
{
    plat::CExtender* child = nullptr;
    ASSERT_EQ(Form().Controls().Add(plat::CLineControl::kKind, u"linTagged", nullptr, &child), S_OK);
    // Unlike AddScripted, this wraps the extender itself, which carries Tag, rather than
    // child->Object().
    const CScriptObject extender(plat::CComPtr<IDispatch>(static_cast<IDispatch*>(child)));
    EXPECT_EQ(TextOf(extender.Get(u"Tag")), u"") << "empty at first";
    ASSERT_EQ(extender.Put(u"Tag", plat::CVariant(u"row 7")), S_OK);
    EXPECT_EQ(TextOf(extender.Get(u"Tag")), u"row 7");
    EXPECT_EQ(child->Tag(), u"row 7");
    ASSERT_EQ(extender.Put(u"Tag", plat::CVariant(1)), S_OK);
    // Tag is kept as text, so the number 1 reads back as the string 1.
    EXPECT_EQ(TextOf(extender.Get(u"Tag")), u"1") << "a number is kept as its text";
    ASSERT_EQ(extender.Put(u"Tag", plat::CVariant(u"")), S_OK);
    EXPECT_EQ(TextOf(extender.Get(u"Tag")), u"") << "emptied again";
    const CScriptObject control(plat::CComPtr<IDispatch>(child->Object()));
    // Tag lives only on the extender: the control's own dispatch does not know the name.
    EXPECT_EQ(control.IdOf(u"Tag"), DISPID_UNKNOWN) << "the control itself has none";
}

TEST_F(IntrinsicDispatchTest, TheControlsObjectAddsFindsAndRemovesControlsByName)
{
    // The Controls object is built over the form's dispatch and its Controls collection, so
    // controls added through it are the ones Form().Controls() finds.
    const CScriptObject controls(plat::CComPtr<IDispatch>(
        plat::CreateComObject<plat::CControlsFace>(plat::CComPtr<IUnknown>(Form().AsDispatch()), Form().Controls())
            .Get()));
    const SScriptResult box = controls.Call(u"Add", {u"VB.PictureBox", u"pbxArea"});
    ASSERT_EQ(box.hr, S_OK) << "a picture box";
    // The third argument is the container; passing the box's dispatch places the label inside it.
    const SScriptResult label = controls.Call(u"Add", {u"VB.Label", u"lblInBox", box.value});
    ASSERT_EQ(label.hr, S_OK) << "a label in the picture box";
    EXPECT_EQ(Form().Controls().Item(u"lblInBox")->Container(), Form().Controls().Item(u"pbxArea")->Object())
        << "placed in the box";
    EXPECT_EQ(controls.Get(u"Count").value.lVal, 2) << "count";
    EXPECT_EQ(controls.Get(u"Item", {u"LBLINBOX"}).value.pdispVal, label.value.pdispVal) << "by name, case ignored";
    // Positions here count from 0, so 0 is the picture box and 2 is past the two controls.
    EXPECT_EQ(controls.Get(u"Item", {0}).value.pdispVal, box.value.pdispVal) << "by position from 0";

    EXPECT_EQ(controls.Call(u"Add", {u"VB.Label", u"pbxArea"}).hr, VbError(360)) << "a name in use";
    // A container argument that holds a number, not an object, is refused with error 13.
    EXPECT_EQ(controls.Call(u"Add", {u"VB.Label", u"lblOdd", plat::CVariant(3)}).hr, VbError(13))
        << "a container that is no object";
    EXPECT_EQ(controls.Get(u"Item", {u"lblNone"}).hr, VbError(9)) << "an unknown name";
    EXPECT_EQ(controls.Get(u"Item", {2}).hr, VbError(9)) << "a position past the end";

    // Removing the picture box also removes the label it holds, so the count drops from 2 to 0,
    // and a second removal finds no such name.
    ASSERT_EQ(controls.Call(u"Remove", {u"pbxArea"}).hr, S_OK) << "removed with what it holds";
    EXPECT_EQ(controls.Get(u"Count").value.lVal, 0) << "count after removal";
    EXPECT_EQ(controls.Call(u"Remove", {u"pbxArea"}).hr, VbError(9)) << "removed twice";
}
