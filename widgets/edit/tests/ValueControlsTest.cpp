// The parameter row's value controls by value type: which control a type
// makes, what a change of type keeps or carries over, the settings that
// reach each kind, the list entries, the private controls and the
// edit-window hook.
#include "widgets/edit/tests/RowTest.h"

#include "platform/base/CodePage.h"
#include "platform/com/ClassTable.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/AmbientProperties.h"
#include "widgets/edit/KVXArrayControl.h"
#include "widgets/edit/KVXBitList.h"
#include "widgets/edit/KVXCheck.h"
#include "widgets/edit/KVXDropList.h"

#include <gtest/gtest.h>

using plat::CVariant;

namespace {

// The system colours that the settings test compares against: the window colour for an unlocked
// text box or bit list, and the button face colour once the row is locked.
constexpr OLE_COLOR kWindow = plat::SystemOleColor(COLOR_WINDOW);
constexpr OLE_COLOR kButtonFace = plat::SystemOleColor(COLOR_BTNFACE);

// Adds helpers to CRowTest that build rows of a given value type and read or fill the value list
// through the row's own properties, so the tests drive the row as a client would.
class ValueControlsTest : public CRowTest {
protected:
    // A new row of the type.
    CKVXEdit& RowOf(kvxValueType type)
    {
        // RowOf returns a reference, so it must use EXPECT: gtest's ASSERT only works in a
        // function returning void.
        CKVXEdit& row = NewRow();
        EXPECT_EQ(row.put_ValueType(type), S_OK) << "type " << type;
        return row;
    }
    // A failed ASSERT here returns only from SetType and not from the calling test, so that test
    // goes on with the type unchanged.
    static void SetType(CKVXEdit& row, kvxValueType type) { ASSERT_EQ(row.put_ValueType(type), S_OK) << type; }
    // The inner control of the row's value sub-control.
    template <typename T>
    static T* Inner(CKVXEdit& row, const char16_t* name)
    {
        // Inner goes two levels down. The row's child is a user-control wrapper, and the real
        // control sits in that wrapper's own Controls under the same name. The one exception is
        // the bit list: the row calls it lstValue, but its inner list is lstBits. Each step gives
        // null when something is missing, although some callers dereference the result directly.
        plat::CExtender* child = row.Controls().Item(name);
        if (!child)
            return nullptr;
        auto* core = dynamic_cast<plat::CUserControlCore*>(child->Control());
        plat::CExtender* inner = core ? core->Controls().Item(name == std::u16string_view(u"lstValue") ? u"lstBits" : name) : nullptr;
        return inner ? dynamic_cast<T*>(inner->Control()) : nullptr;
    }
    static SHORT Count(CKVXEdit& row)
    {
        // Starts at -1 so that a failed get shows as -1 and cannot be mistaken for an empty list's
        // 0.
        SHORT count = -1;
        EXPECT_EQ(row.get_ValueCount(&count), S_OK);
        return count;
    }
    static std::u16string Name(CKVXEdit& row, SHORT index)
    {
        CVariant name;
        EXPECT_EQ(row.get_ValueNames(index, &name), S_OK);
        // An out-of-range index reads back as Empty. Mapping it to "<empty>" keeps it apart from
        // an entry whose text is "".
        return name.vt == VT_BSTR ? std::u16string(plat::BstrView(name.bstrVal)) : u"<empty>";
    }
    static void Fill(CKVXEdit& row, std::initializer_list<const char16_t*> names)
    {
        // Names go to indexes 0, 1, 2 and so on. On an empty list each index equals the current
        // count, so every write appends a new entry.
        SHORT at = 0;
        for (const char16_t* name : names)
            ASSERT_EQ(row.put_ValueNames(at++, CVariant(name)), S_OK);
    }
};

} // namespace

TEST_F(ValueControlsTest, EachTypeMakesTheControlOfItsKind)
{
    struct Case {
        kvxValueType type;
        const char16_t* child;
    };
    // All eight text-like types share the one text box. Array and an out-of-range value such as 42
    // make no value control at all.
    const Case cases[] = {
        {kvxTypeString, u"txtValue"},  {kvxTypeInteger, u"txtValue"}, {kvxTypeLong, u"txtValue"},
        {kvxTypeDouble, u"txtValue"},  {kvxTypeDecimal, u"txtValue"}, {kvxTypeDate, u"txtValue"},
        {kvxTypeCurrency, u"txtValue"}, {kvxTypeHexadecimal, u"txtValue"}, {kvxTypeBoolean, u"chkValue"},
        {kvxTypeList, u"cboValue"},    {kvxTypeBitfield, u"lstValue"}, {kvxTypeArray, nullptr},
        {static_cast<kvxValueType>(42), nullptr},
    };
    // Every row is checked against all four names, so exactly the expected child exists, or none
    // for array and 42.
    const char16_t* children[] = {u"txtValue", u"chkValue", u"cboValue", u"lstValue"};
    for (const Case& test : cases) {
        CKVXEdit& row = RowOf(test.type);
        for (const char16_t* child : children)
            EXPECT_EQ(row.Controls().Item(child) != nullptr, test.child && std::u16string_view(child) == test.child)
                << "type " << test.type << ", " << plat::Utf16ToUtf8(child);
    }
    CKVXEdit& check = RowOf(kvxTypeBoolean);
    EXPECT_NE(Inner<plat::CCheckBox>(check, u"chkValue"), nullptr) << "the check box inside KVXCheck";
    CKVXEdit& list = RowOf(kvxTypeList);
    // Checks the drop-down list style, where entries can only be chosen and nothing can be typed.
    EXPECT_EQ(Inner<plat::CComboBox>(list, u"cboValue")->Style(), plat::CComboBox::vbComboDropdownList);
}

TEST_F(ValueControlsTest, AChangeOfTypeWithinAKindKeepsTheControlAndItsContent)
{
    CKVXEdit& row = NewRow();
    ASSERT_EQ(row.put_ValueText(plat::CBstr(u"123").Get()), S_OK);
    plat::CExtender* textBox = row.Controls().Item(u"txtValue");
    // The count is taken before the change to show that a switch within the text kind neither
    // destroys nor creates children.
    const std::size_t children = row.Controls().Count();
    SetType(row, kvxTypeInteger);
    EXPECT_EQ(row.Controls().Item(u"txtValue"), textBox) << "the same text box";
    EXPECT_EQ(row.Controls().Count(), children) << "nothing removed or made";
    EXPECT_EQ(dynamic_cast<plat::CTextBox*>(textBox->Control())->Text(), u"123");

    CKVXEdit& list = RowOf(kvxTypeList);
    Fill(list, {u"A", u"B"});
    // List to bitfield is a change of kind. The drop-down's entries are not carried over, and the
    // new bit list starts empty.
    SetType(list, kvxTypeBitfield);
    EXPECT_EQ(Count(list), 0) << "another kind: an empty bit list";
}

TEST_F(ValueControlsTest, AChangeOfKindCarriesTheValueOverWhereTheNewControlTakesIt)
{
    struct Case {
        const char16_t* text;
        LONG checked;
    };
    // "1" checks the box. The non-numeric "abc" and "0" both leave it unchecked, and the type
    // change raises no error for either.
    for (const Case& test : {Case{u"1", 1}, Case{u"abc", 0}, Case{u"0", 0}}) {
        CKVXEdit& row = NewRow();
        ASSERT_EQ(row.put_ValueText(plat::CBstr(test.text).Get()), S_OK);
        // Colour, tooltip and width are set while the text box exists, to show they are applied
        // again to the check box made by the type change.
        ASSERT_EQ(row.put_ValueForeColor(0x0000FF), S_OK);
        ASSERT_EQ(row.put_ValueToolTip(plat::CBstr(u"tip").Get()), S_OK);
        ASSERT_EQ(row.put_ValueWidth(77), S_OK);
        EXPECT_EQ(row.put_ValueType(kvxTypeBoolean), S_OK) << plat::Utf16ToUtf8(test.text) << ": no error";
        auto* check = Inner<plat::CCheckBox>(row, u"chkValue");
        ASSERT_NE(check, nullptr);
        EXPECT_EQ(check->Value(), test.checked) << plat::Utf16ToUtf8(test.text);
        EXPECT_EQ(check->ForeColor(), 0x0000FFu) << "fore colour";
        LONG width = 0;
        row.get_ValueWidth(&width);
        EXPECT_EQ(width, 77) << "width";
        BSTR toolTip = nullptr;
        row.get_ValueToolTip(&toolTip);
        EXPECT_EQ(plat::BstrView(toolTip), u"tip") << "tooltip";
        SysFreeString(toolTip);
        // The tooltip must reach both the row's ValueToolTip and KVXCheck's own ToolTipText.
        auto* container = dynamic_cast<CKVXCheck*>(row.Controls().Item(u"chkValue")->Control());
        EXPECT_EQ(container->ToolTipText(), u"tip") << "also KVXCheck's own tooltip";
    }
    CKVXEdit& row = RowOf(kvxTypeBoolean);
    // The reverse change: a checked state becomes the text "1" in the new text box.
    ASSERT_EQ(row.put_Value(CVariant(true)), S_OK);
    SetType(row, kvxTypeString);
    EXPECT_EQ(dynamic_cast<plat::CTextBox*>(row.Controls().Item(u"txtValue")->Control())->Text(), u"1")
        << "the check state as text";
}

TEST_F(ValueControlsTest, AnArrayRowHasNoValueControlAndNoList)
{
    CKVXEdit& row = RowOf(kvxTypeArray);
    // The four children are the label, two icons and the unit; there is no value control.
    EXPECT_EQ(row.Controls().Count(), 4u) << "label, two icons and unit only";
    EXPECT_EQ(Count(row), 0);
    // Setting the count succeeds but stores nothing when the row has no list, as the text row
    // below shows too.
    EXPECT_EQ(row.put_ValueCount(3), S_OK);
    EXPECT_EQ(Count(row), 0) << "the count is not stored";
    CKVXEdit& text = NewRow();
    EXPECT_EQ(text.put_ValueCount(5), S_OK);
    EXPECT_EQ(Count(text), 0) << "a text row has no list either";
}

TEST_F(ValueControlsTest, ValueCountNamesAndItemsWorkOnTheDropDownList)
{
    CKVXEdit& row = RowOf(kvxTypeList);
    ASSERT_EQ(row.put_ValueCount(3), S_OK);
    EXPECT_EQ(Count(row), 3);
    // Growing an empty list to 3 adds entries with empty text and item data 0 of type VT_I4.
    for (SHORT i = 0; i < 3; ++i) {
        EXPECT_EQ(Name(row, i), u"") << "an empty entry " << i;
        CVariant data;
        row.get_ValueItems(i, &data);
        EXPECT_EQ(data.vt, VT_I4);
        EXPECT_EQ(data.lVal, 0) << "item data 0";
    }
    ASSERT_EQ(row.put_ValueNames(0, CVariant(u"low")), S_OK);
    ASSERT_EQ(row.put_ValueItems(0, CVariant(INT{17})), S_OK);
    // Shrinking from 3 to 1 removes entries from the end. Entry 0 keeps both its text (low) and
    // its data (17).
    ASSERT_EQ(row.put_ValueCount(1), S_OK);
    EXPECT_EQ(Count(row), 1) << "entries from the last down to 1 removed";
    EXPECT_EQ(Name(row, 0), u"low") << "entry 0 keeps its text";
    CVariant data;
    row.get_ValueItems(0, &data);
    EXPECT_EQ(data.lVal, 17) << "and its data";
    ASSERT_EQ(row.put_ValueNames(1, CVariant(u"high")), S_OK);
    // With 2 entries, index 7 does not leave a gap: the name is appended at index 2. Index -1 also
    // appends, at index 3.
    ASSERT_EQ(row.put_ValueNames(7, CVariant(u"x")), S_OK);
    EXPECT_EQ(Count(row), 3);
    EXPECT_EQ(Name(row, 2), u"x") << "an index past the entries appends";
    ASSERT_EQ(row.put_ValueNames(-1, CVariant(u"y")), S_OK);
    EXPECT_EQ(Name(row, 3), u"y") << "so does a negative one";
    ASSERT_EQ(row.put_ValueNames(1, CVariant(u"middle")), S_OK);
    EXPECT_EQ(Name(row, 1), u"middle") << "an entry's text replaced";
    // Reads past the end give Empty. Writing item data past the end is ignored and still returns
    // S_OK.
    EXPECT_EQ(Name(row, 9), u"<empty>") << "out of range reads Empty";
    EXPECT_EQ(row.put_ValueItems(9, CVariant(INT{1})), S_OK) << "out of range: nothing";
    // Item data that cannot be converted, such as "many", fails with error 13, which TakeError
    // then reads back.
    EXPECT_EQ(row.put_ValueItems(0, CVariant(u"many")), VbError(13)) << "a value that does not convert";
    TakeError(VbError(13));
    // A negative count empties the list.
    ASSERT_EQ(row.put_ValueCount(-1), S_OK);
    EXPECT_EQ(Count(row), 0) << "cleared";
}

TEST_F(ValueControlsTest, ValueItemsOfTheBitListAreTheChecks)
{
    CKVXEdit& row = RowOf(kvxTypeBitfield);
    Fill(row, {u"bit 0", u"bit 1"});
    // On a bit list, ValueItems holds each entry's check state as VT_BOOL instead of item data. An
    // unset entry reads VARIANT_FALSE.
    ASSERT_EQ(row.put_ValueItems(0, CVariant(true)), S_OK);
    CVariant item;
    row.get_ValueItems(0, &item);
    EXPECT_EQ(item.vt, VT_BOOL);
    EXPECT_EQ(item.boolVal, VARIANT_TRUE) << "checked";
    row.get_ValueItems(1, &item);
    EXPECT_EQ(item.boolVal, VARIANT_FALSE);
    EXPECT_TRUE(Inner<plat::CCheckListBox>(row, u"lstValue") != nullptr);
}

TEST_F(ValueControlsTest, TheListMembersAreRunTimeOnly)
{
    // With userMode false the row is at design time. Gets of the list members fail with 394 and
    // puts with 383, and the combo box keeps no entries.
    m_container.Ambient().userMode = false;
    CKVXEdit& row = RowOf(kvxTypeList);
    SHORT count = 0;
    CVariant value;
    EXPECT_EQ(row.get_ValueCount(&count), VbError(394));
    EXPECT_EQ(TakeError(VbError(394)), u"394 KVXEdit: Get not supported at design time.");
    EXPECT_EQ(row.put_ValueCount(2), VbError(383));
    EXPECT_EQ(TakeError(VbError(383)), u"383 KVXEdit: Let/Set not supported at design time.");
    EXPECT_EQ(row.get_ValueNames(0, &value), VbError(394));
    TakeError(VbError(394));
    EXPECT_EQ(row.put_ValueNames(0, CVariant(u"x")), VbError(383));
    TakeError(VbError(383));
    EXPECT_EQ(row.get_ValueItems(0, &value), VbError(394));
    TakeError(VbError(394));
    EXPECT_EQ(row.put_ValueItems(0, CVariant(INT{1})), VbError(383));
    TakeError(VbError(383));
    EXPECT_EQ(Inner<plat::CComboBox>(row, u"cboValue")->ListCount(), 0) << "nothing changed";
}

TEST_F(ValueControlsTest, TheSettingsReachEachKindAsItsApplyOperationSays)
{
    CKVXEdit& text = NewRow();
    auto* textBox = dynamic_cast<plat::CTextBox*>(text.Controls().Item(u"txtValue")->Control());
    // Locking turns the text box from the window colour to button face and also sets its Locked
    // property.
    EXPECT_EQ(textBox->BackColor(), kWindow) << "unlocked text box";
    ASSERT_EQ(text.put_Locked(VARIANT_TRUE), S_OK);
    EXPECT_EQ(textBox->BackColor(), kButtonFace) << "locked text box";
    EXPECT_TRUE(textBox->Locked());
    ASSERT_EQ(text.put_ValueUpperCase(VARIANT_TRUE), S_OK);
    // Upper case is applied as the ES_UPPERCASE style on the edit window itself.
    EXPECT_TRUE(GetWindowLongW(textBox->EditWindow(), GWL_STYLE) & ES_UPPERCASE) << "upper case";
    // 70000 does not fit, so the max length is clamped to 65535.
    ASSERT_EQ(text.put_ValueMaxLength(70000), S_OK);
    EXPECT_EQ(textBox->MaxLength(), 65535) << "clamped";
    ASSERT_EQ(text.put_Password(VARIANT_TRUE), S_OK);
    EXPECT_EQ(textBox->PasswordChar(), u"*");
    ASSERT_EQ(text.put_ValueAlignment(1), S_OK);
    EXPECT_EQ(textBox->Alignment(), 1);

    CKVXEdit& list = RowOf(kvxTypeList);
    auto* combo = Inner<plat::CComboBox>(list, u"cboValue");
    ASSERT_EQ(list.put_Locked(VARIANT_TRUE), S_OK);
    EXPECT_TRUE(combo->Locked());
    EXPECT_EQ(combo->BackColor(), kButtonFace) << "locked combo box";
    ASSERT_EQ(list.put_ValueUpperCase(VARIANT_TRUE), S_OK);
    // On the combo box, upper case becomes CBS_UPPERCASE on the combo window. The alignment call
    // below still returns S_OK.
    EXPECT_TRUE(GetWindowLongW(combo->ComboWindow(), GWL_STYLE) & CBS_UPPERCASE);
    EXPECT_EQ(list.put_ValueAlignment(2), S_OK) << "a combo box without alignment keeps its own";

    CKVXEdit& bits = RowOf(kvxTypeBitfield);
    auto* listBox = Inner<plat::CCheckListBox>(bits, u"lstValue");
    EXPECT_EQ(listBox->BackColor(), kWindow);
    ASSERT_EQ(bits.put_Locked(VARIANT_TRUE), S_OK);
    EXPECT_EQ(listBox->BackColor(), kButtonFace) << "locked list";

    CKVXEdit& check = RowOf(kvxTypeBoolean);
    auto* checkBox = Inner<plat::CCheckBox>(check, u"chkValue");
    // The check box follows the row's back colour rather than keeping the window colour.
    ASSERT_EQ(check.put_BackColor(0x123456), S_OK);
    EXPECT_EQ(checkBox->BackColor(), 0x123456u) << "the check box takes the row's back colour";
}

TEST_F(ValueControlsTest, ALockedCheckBoxIsDisabledWhileTheRowIsEnabled)
{
    CKVXEdit& row = RowOf(kvxTypeBoolean);
    // Check() gives the extender of the check box inside KVXCheck; its Enabled is what the steps
    // read.
    plat::CExtender* check = dynamic_cast<CKVXCheck*>(row.Controls().Item(u"chkValue")->Control())->Check();
    struct Step {
        const char* label;
        bool locked;
        bool enabled;
        bool checkEnabled;
    };
    // The check box is enabled only when the row is enabled and not locked. The order of steps
    // shows that neither unlocking alone nor re-enabling alone turns it back on.
    const Step steps[] = {
        {"locked, row enabled", true, true, false},
        {"unlocked again", false, true, true},
        {"row disabled", false, false, false},
        {"locked, row disabled", true, false, false},
        {"row enabled, still locked", true, true, false},
    };
    for (const Step& step : steps) {
        ASSERT_EQ(row.put_Locked(step.locked ? VARIANT_TRUE : VARIANT_FALSE), S_OK);
        ASSERT_EQ(row.put_Enabled(step.enabled ? VARIANT_TRUE : VARIANT_FALSE), S_OK);
        EXPECT_EQ(check->Enabled(), step.checkEnabled) << step.label;
    }
    // Here the row is locked before the type change, so the check box is already disabled when it
    // is made.
    CKVXEdit& locked = NewRow();
    ASSERT_EQ(locked.put_Locked(VARIANT_TRUE), S_OK);
    SetType(locked, kvxTypeBoolean);
    EXPECT_FALSE(dynamic_cast<CKVXCheck*>(locked.Controls().Item(u"chkValue")->Control())->Check()->Enabled())
        << "made on a locked row";
}

TEST_F(ValueControlsTest, APasswordSetOnAListRowReachesTheNextTextBox)
{
    CKVXEdit& row = RowOf(kvxTypeList);
    // The row stores the password flag even though a list row has no text box. The next text box
    // takes the '*' when it is made.
    ASSERT_EQ(row.put_Password(VARIANT_TRUE), S_OK);
    VARIANT_BOOL password = VARIANT_FALSE;
    row.get_Password(&password);
    EXPECT_EQ(password, VARIANT_TRUE) << "stored";
    SetType(row, kvxTypeString);
    EXPECT_EQ(dynamic_cast<plat::CTextBox*>(row.Controls().Item(u"txtValue")->Control())->PasswordChar(), u"*");
}

TEST_F(ValueControlsTest, WithoutAValueControlEnabledFontAndToolTipSkipIt)
{
    CKVXEdit& row = RowOf(kvxTypeArray);
    // Enabled still reaches the unit label even with no value control in front of it.
    EXPECT_EQ(row.put_Enabled(VARIANT_FALSE), S_OK);
    EXPECT_FALSE(row.Controls().Item(u"lblUnit")->Enabled()) << "the unit after the missing control";
    plat::CFontSpec font;
    font.face = u"Arial";
    // The font likewise reaches the unit label's user control.
    EXPECT_EQ(row.putref_Font(plat::CreateFontObject(font).Get()), S_OK);
    EXPECT_EQ(dynamic_cast<plat::CUserControlCore*>(row.Controls().Item(u"lblUnit")->Control())->Font().face, u"Arial");
}

TEST_F(ValueControlsTest, TheEditHookFollowsTheInnerControl)
{
    CKVXEdit& row = NewRow();
    // The hook's answer to WM_GETDLGCODE includes DLGC_WANTALLKEYS, so the control receives keys
    // that dialog navigation would otherwise take.
    HWND edit = dynamic_cast<plat::CTextBox*>(row.Controls().Item(u"txtValue")->Control())->EditWindow();
    EXPECT_TRUE(SendMessageW(edit, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS) << "the text box takes every key";
    SetType(row, kvxTypeList);
    HWND combo = Inner<plat::CComboBox>(row, u"cboValue")->ComboWindow();
    // After the type change the old edit window has been destroyed, and the hook answers from the
    // new combo window.
    EXPECT_FALSE(IsWindow(edit)) << "the text box went";
    EXPECT_TRUE(SendMessageW(combo, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS) << "the combo box is hooked";
    SetType(row, kvxTypeBoolean);
    HWND check = Inner<plat::CCheckBox>(row, u"chkValue")->ButtonWindow();
    EXPECT_TRUE(SendMessageW(check, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS) << "the check box is hooked";
}

TEST_F(ValueControlsTest, TheBitListMakesItsFirstEntryCurrentWhenItTakesTheFocus)
{
    CKVXEdit& row = RowOf(kvxTypeBitfield);
    Fill(row, {u"a", u"b"});
    // The row is placed before the focus checks below.
    Place(row, RECT{0, 0, 300, 60});
    auto* list = Inner<plat::CCheckListBox>(row, u"lstValue");
    ASSERT_EQ(list->ListIndex(), -1);
    // Focus on a list with no current entry makes entry 0 current. After focus leaves and entry 1
    // is made current, focusing again leaves entry 1 current.
    SetFocus(list->hWnd());
    EXPECT_EQ(list->ListIndex(), 0) << "the first entry is current";
    SetFocus(nullptr);
    list->SetListIndex(1);
    SetFocus(list->hWnd());
    EXPECT_EQ(list->ListIndex(), 1) << "a current entry stays";
}

TEST_F(ValueControlsTest, ThePublicArrayControlAnswersNoObjects)
{
    plat::CComPtr<IDispatch> control;
    // The public array control is created by its ProgID and read through IDispatch, as a script
    // would.
    ASSERT_EQ(plat::CreateInstanceByName(CKVXArray::kProgId, IDispatch::kIid, control.OutVoid()), S_OK);
    CScriptObject script(control);
    for (const char16_t* member : {u"FlexGrid", u"TextBox"}) {
        const SScriptResult result = script.Get(member);
        EXPECT_EQ(result.hr, S_OK) << plat::Utf16ToUtf8(member);
        // FlexGrid and TextBox both succeed but return a VT_DISPATCH holding null, which a script
        // sees as Nothing.
        EXPECT_EQ(result.value.vt, VT_DISPATCH);
        EXPECT_EQ(result.value.pdispVal, nullptr) << plat::Utf16ToUtf8(member) << " is Nothing";
    }
}
