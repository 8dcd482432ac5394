// The enumeration display: its class and faces, the dialog it builds and
// the members of its interface tables.
#include "display/controls/EnumDisplayCtrl.h"
#include "display/controls/tests/RecordingReceiver.h"
#include "platform/base/CodePage.h"
#include "platform/com/ClassTable.h"
#include "platform/joinery/testing/FaceNames.h"
#include "platform/joinery/testing/InterfaceSlots.h"
#include "platform/joinery/testing/ScriptedSDKManager.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Windowing.h"
#include "testsupport/RecordingGuiModel.h"
#include "testsupport/RegisteredDevlore.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/TestRegistry.h"

#include <functional>

namespace {

using joinery::CScriptedSDKManager;
using picklens::CEnumDisplayCtrl;

// Variable name used for every model entry. After an Initialize without a GUI model it is also the
// dialog's window text.
constexpr const char16_t* kVariable = u"MODE";
// Used both as the item kind and as the data type that DescribeEnumeration gives the model.
constexpr LONG kEnumType = 13;
// Default access passed to SetItemInformation when a test does not choose one.
constexpr LONG kReadWrite = 3;

// Unlike the button fixture, no variable is added to the manager here. Tests that check observer
// sinks add it themselves, or use the observer subclass.
class EnumDisplayCtrlTest : public CComTest {
protected:
    void SetUp() override
    {
        CComTest::SetUp();
        m_parent = CreateWindowExW(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 600, 200, nullptr, nullptr,
                                   nullptr, nullptr);
    }
    // The control is released before the parent, manager and model it depends on.
    void TearDown() override
    {
        if (m_control) {
            m_control->Disconnect();
            m_control->Close();
            m_control.Reset();
        }
        DestroyWindow(m_parent);
        m_manager.Reset();
        m_model.Reset();
        CComTest::TearDown();
    }

    // The variable as an enumeration with the given labels, values 0, 1, ...
    void DescribeEnumeration(std::vector<std::u16string> labels, LONG access = kReadWrite)
    {
        guimodel::CVariantRows rows;
        LONG value = 0;
        for (std::u16string& label : labels)
            rows.push_back({plat::CVariant(label), plat::CVariant(value++)});
        m_model->SetItemData(kVariable, rows);
        m_model->SetItemInformation(kVariable, {.kind = kEnumType, .access = access});
        m_model->SetItemType(kVariable, {.dataType = kEnumType, .itemSize = 1, .itemAttribute = 1, .text1 = u"", .text2 = u""});
        guimodel::SItemTexts texts;
        texts.text2 = u"Mode";
        m_model->SetItemTexts(kVariable, texts);
    }
    // mode is passed as Initialize's fourth argument. Tests pass 1 where they expect a read-only
    // presentation.
    HRESULT Initialize(LONG mode = 0)
    {
        const plat::CBstr name(kVariable);
        return m_control->Initialize(name.Get(), nullptr, nullptr, mode, nullptr, nullptr,
                                     static_cast<IGuiModel*>(m_model.Get()),
                                     static_cast<ISDKManager*>(m_manager.Get()),
                                     static_cast<ISDKDDProcessing*>(m_manager.Get()), 0);
    }
    // SetType's third argument is the control type. SetLayout(60, 120, 0) fixes the columns the
    // button geometry test measures: the left edge is 60 + 5 = 65, and the right edge is 60 + 120
    // + 5 = 185.
    CEnumDisplayCtrl& MakeControl(LONG controlType)
    {
        CEnumDisplayCtrl& control = MakeControl();
        control.SetType(0, 0, controlType);
        control.SetLayout(60, 120, 0);
        return control;
    }
    // Lets the control go before the next case makes another.
    void Drop()
    {
        m_control->Disconnect();
        m_control->Close();
        m_control.Reset();
    }
    CEnumDisplayCtrl& MakeControl()
    {
        m_control = plat::CreateComObject<CEnumDisplayCtrl>();
        HWND window = nullptr;
        // The 339x78 rectangle is what the registration test reads back through GetSize.
        EXPECT_EQ(m_control->CreateControlWindow(m_parent, RECT{0, 0, 339, 78}, TRUE, &window), S_OK) << "window";
        return *m_control;
    }

    CTestRegistry m_registry;
    plat::CComPtr<CRecordingGuiModel> m_model = plat::CreateComObject<CRecordingGuiModel>();
    plat::CComPtr<CScriptedSDKManager> m_manager = plat::CreateComObject<CScriptedSDKManager>();
    plat::CComPtr<CEnumDisplayCtrl> m_control;
    HWND m_parent = nullptr;
};

#define MEMBER(fn, slot) JOINERY_MEMBER(IEnumDisplayCtrl, fn, slot, u## #fn, slot - 6)

TEST(EnumDisplayFaceTest, EveryMemberSitsAtItsSlotWithItsDispatchEntry)
{
    const joinery::SMemberCase cases[] = {
        MEMBER(GetType, 7),    MEMBER(GetSize, 8),         MEMBER(SetSize, 9),
        MEMBER(SetType, 10),   MEMBER(Disconnect, 11),     MEMBER(EnableObservers, 12),
        MEMBER(OnLanguageIDChange, 13),
    };
    for (const joinery::SMemberCase& c : cases) {
        EXPECT_EQ(c.slot, c.expectedSlot) << c.member;
        EXPECT_TRUE(c.dispatched) << c.member << " has no dispatch entry with its name and id";
    }
}

// Every item exists from creation on. The combo, list, read-only static and radio template start
// hidden; the control type and mode chosen later decide which one is shown.
TEST_F(EnumDisplayCtrlTest, TheDialogHoldsItsItemsAndStartsWithIconZero)
{
    CEnumDisplayCtrl& control = MakeControl();
    HWND dialog = control.hWnd();
    struct SItem {
        int id;
        const char16_t* className;
        bool visible;
    };
    const SItem items[] = {
        // The link labels take the place of the label and the unit.
        {CEnumDisplayCtrl::kLabelId, u"DisplayLinkWindow", true},
        {CEnumDisplayCtrl::kUnitId, u"DisplayLinkWindow", true},
        {CEnumDisplayCtrl::kComboId, u"COMBOBOX", false}, {CEnumDisplayCtrl::kStatusIconId, u"STATIC", true},
        {CEnumDisplayCtrl::kListId, u"LISTBOX", false},  {CEnumDisplayCtrl::kSpareStaticId, u"STATIC", true},
        {CEnumDisplayCtrl::kReadOnlyId, u"STATIC", false}, {CEnumDisplayCtrl::kRadioTemplateId, u"BUTTON", false},
    };
    for (const SItem& item : items) {
        SCOPED_TRACE(item.id);
        HWND window = GetDlgItem(dialog, item.id);
        ASSERT_NE(window, nullptr) << "item exists";
        char16_t className[32] = {};
        GetClassNameW(window, className, 32);
        EXPECT_EQ(std::u16string(className), item.className) << "class";
        EXPECT_EQ((GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE) != 0, item.visible) << "visible";
    }
    const LONG_PTR listStyle = GetWindowLongPtrW(GetDlgItem(dialog, CEnumDisplayCtrl::kListId), GWL_STYLE);
    EXPECT_EQ(listStyle & (LBS_NOTIFY | WS_BORDER | WS_VSCROLL), LONG_PTR(LBS_NOTIFY | WS_BORDER | WS_VSCROLL))
        << "list box styles";
    // This width feeds the value-column width formula checked in the size notification test.
    EXPECT_EQ(control.GetCaptionButtonWidth(), GetSystemMetrics(SM_CXSIZE)) << "caption button width";
    EXPECT_EQ(control.GetStateIcon().GetState(), 0) << "icon code at creation";
}

TEST_F(EnumDisplayCtrlTest, TheInterfaceTablesAnswerAsTheControlDefines)
{
    CEnumDisplayCtrl& control = MakeControl();
    // Each call checks one fixed answer from the control's tables. GetExtraState both fails and
    // overwrites the 7 with 0.
    EXPECT_EQ(control.SetValue(plat::CBstr(u"Low").Get()), E_FAIL) << "SetValue";
    LONG state = 7;
    EXPECT_EQ(control.GetExtraState(&state), E_FAIL) << "GetExtraState result";
    EXPECT_EQ(state, 0) << "GetExtraState writes 0";
    LONG mode = 7;
    EXPECT_EQ(control.GetStateIconMode(&mode), S_OK) << "GetStateIconMode";
    EXPECT_EQ(mode, 0) << "state icon mode";
    EXPECT_TRUE(control.IsCommitOnEnter()) << "commit on Enter at start";
    control.SetConfirmation(VARIANT_FALSE);
    EXPECT_FALSE(control.IsCommitOnEnter()) << "SetConfirmation(0)";
    control.SetConfirmation(VARIANT_TRUE);
    EXPECT_TRUE(control.IsCommitOnEnter()) << "SetConfirmation(-1)";
    control.KeepHandling();
    EXPECT_TRUE(control.IsHandlingFromHost()) << "KeepHandling";
    control.SetType(1, 2, 6);
    LONG types[3] = {};
    control.GetType(&types[0], &types[1], &types[2]);
    EXPECT_EQ(types[2], 6) << "control type kept";
    control.SetLabel(plat::CBstr(u"Mode").Get());
    // A ": " suffix is added only to a non-empty label; an empty label stays empty.
    EXPECT_EQ(control.GetLabelLink().GetText(), u"Mode: ") << "label with colon";
    control.SetLabel(plat::CBstr(u"").Get());
    EXPECT_EQ(control.GetLabelLink().GetText(), u"") << "empty label stays empty";
    EXPECT_EQ(control.InterfaceSupportsErrorInfo(IEnumDisplayCtrl::kIid), S_OK) << "error info, default face";
    EXPECT_EQ(control.InterfaceSupportsErrorInfo(IBaseDisplayCtrl::kIid), S_FALSE) << "error info, other face";

    // A late-bound host reaches each face's own members by name.
    IUnknown* object = static_cast<IEnumDisplayCtrl*>(&control);
    EXPECT_EQ(joinery::NamesTheFaceMisses<IEnumDisplayCtrl>(object), "") << "IEnumDisplayCtrl";
    EXPECT_EQ(joinery::NamesTheFaceMisses<IBaseDisplayCtrl>(object), "") << "IBaseDisplayCtrl";
    EXPECT_EQ(joinery::NamesTheFaceMisses<IBaseAttributes>(object), "") << "IBaseAttributes";
    EXPECT_EQ(joinery::NamesTheFaceMisses<ISDKObserverCallback>(object), "") << "ISDKObserverCallback";
    EXPECT_EQ(joinery::NamesTheFaceMisses<ISDKAsyncStatus>(object), "") << "ISDKAsyncStatus";
}

// 6 is shown as 5. 17 locks the icon, so the later 4 is not shown. putResult then restores 3, not
// the 4 requested while locked, and lifts the lock.
TEST_F(EnumDisplayCtrlTest, TheStatusIconFollowsTheRulesAndPutResultRestoresIt)
{
    CEnumDisplayCtrl& control = MakeControl();
    control.RequestIconCode(6);
    EXPECT_EQ(control.GetStateIcon().GetState(), 5) << "offline 6 shows as 5";
    control.RequestIconCode(3);
    control.RequestIconCode(17);
    control.RequestIconCode(4);
    EXPECT_EQ(control.GetStateIcon().GetState(), 17) << "locked by 17";
    EXPECT_EQ(control.putResult(plat::CVariant(true)), S_OK) << "putResult";
    EXPECT_EQ(control.GetStateIcon().GetState(), 3) << "putResult restores the last status code";
    EXPECT_FALSE(control.GetIconState().IsLocked()) << "and unlocks";
}

TEST_F(EnumDisplayCtrlTest, WithoutAGuiModelInitializeKeepsOnlyTheBinding)
{
    CEnumDisplayCtrl& control = MakeControl();
    // With no model, manager or processing object, Initialize only stores its arguments. Mode 1
    // reads back through GetAccessMode, the last argument's 1 through GetStatus, and the first
    // text "a" through GetAccessText1.
    EXPECT_EQ(control.Initialize(plat::CBstr(u"MODE").Get(), nullptr, nullptr, 1, plat::CBstr(u"a").Get(),
                                 plat::CBstr(u"b").Get(), nullptr, nullptr, nullptr, 1),
              S_OK)
        << "Initialize";
    EXPECT_TRUE(control.IsInitialised()) << "initialised";
    EXPECT_EQ(control.GetStatus(), 1) << "status index";
    EXPECT_EQ(control.GetAccessMode(), 1) << "mode";
    EXPECT_EQ(control.GetAccessText1(), u"a") << "first text";
    char16_t text[16] = {};
    GetWindowTextW(control.hWnd(), text, 16);
    EXPECT_EQ(std::u16string(text), u"MODE") << "window text";
    // Without a presentation window, SetLayout returns 1 instead of S_OK.
    EXPECT_EQ(control.SetLayout(40, 80, 0), 1) << "no value window: result 1";
}

// Builds a zero-based VT_I4 vector holding the given values. An empty input gives a zero-length
// array, which the tests use for an empty enumeration.
plat::CVariant ValidValues(const std::vector<LONG>& values)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(values.size()));
    for (LONG index = 0; index < static_cast<LONG>(values.size()); ++index) {
        LONG value = values[static_cast<std::size_t>(index)];
        SafeArrayPutElement(array, &index, &value);
    }
    return plat::CVariant::Array(VT_I4, array);
}

bool Checked(HWND button)
{
    return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

std::u16string TextOf(HWND window)
{
    char16_t text[64] = {};
    // Reads at most 63 characters, which is enough for the entry texts used here.
    GetWindowTextW(window, text, 64);
    return text;
}

bool HasStyle(HWND window, DWORD style)
{
    // True only when every bit of style is set, so a combination such as WS_VISIBLE | WS_TABSTOP
    // needs both bits.
    return (GetWindowLongPtrW(window, GWL_STYLE) & style) == style;
}

TEST_F(EnumDisplayCtrlTest, TheControlTypeAndTheModeChooseThePresentation)
{
    struct SCase {
        const char* name;
        LONG controlType;
        LONG mode;
        int valueId;
        DWORD shownStyle;
        DWORD absentStyle;
        LONG entries;
    };
    // valueId 0 marks the button presentations, which have no value window. entries is compared
    // only in the list and combo cases. The list case shows that mode 1 swaps the tab stop for
    // WS_DISABLED.
    const SCase cases[] = {
        {"list, editable", 4, 0, CEnumDisplayCtrl::kListId, WS_VISIBLE | WS_TABSTOP, WS_DISABLED, 3},
        {"list, read-only", 4, 1, CEnumDisplayCtrl::kListId, WS_VISIBLE | WS_DISABLED, WS_TABSTOP, 3},
        {"combo, editable", 0, 0, CEnumDisplayCtrl::kComboId, WS_VISIBLE, 0, 3},
        {"static, read-only", 0, 1, CEnumDisplayCtrl::kReadOnlyId, WS_VISIBLE, WS_DISABLED | WS_TABSTOP, -1},
        {"radio buttons", 6, 0, 0, 0, 0, 0},
        {"check boxes", 10, 1, 0, 0, 0, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Redescribed for each case so every control is initialised from the same three entries.
        DescribeEnumeration({u"Off", u"Low", u"High"});
        CEnumDisplayCtrl& control = MakeControl(c.controlType);
        ASSERT_EQ(Initialize(c.mode), S_OK) << "Initialize";
        HWND dialog = control.hWnd();
        HWND combo = GetDlgItem(dialog, CEnumDisplayCtrl::kComboId);
        if (c.valueId == 0) {
            EXPECT_EQ(control.GetValueWindow(), nullptr) << "no value window";
            EXPECT_EQ(control.GetButtons().size(), 3u) << "a button per entry";
        } else {
            EXPECT_EQ(control.GetValueWindow(), GetDlgItem(dialog, c.valueId)) << "value window";
            EXPECT_TRUE(HasStyle(control.GetValueWindow(), c.shownStyle)) << "styles set";
            EXPECT_EQ(GetWindowLongPtrW(control.GetValueWindow(), GWL_STYLE) & c.absentStyle, 0) << "styles cleared";
            EXPECT_TRUE(control.GetButtons().empty()) << "no buttons";
        }
        if (c.valueId != CEnumDisplayCtrl::kComboId) {
            EXPECT_FALSE(HasStyle(combo, WS_VISIBLE)) << "the combo stays hidden";
        }
        if (c.valueId == CEnumDisplayCtrl::kListId) {
            EXPECT_EQ(SendMessageW(control.GetValueWindow(), LB_GETCOUNT, 0, 0), c.entries) << "list entries";
        }
        if (c.valueId == CEnumDisplayCtrl::kComboId) {
            EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), c.entries) << "combo entries";
        }
        // Every presentation measures its entries, including the button types.
        EXPECT_GT(control.GetMaxTextWidth(), 0) << "entries measured";
        EXPECT_EQ(control.GetLabelLink().GetText(), u"Mode: ") << "label";
        // Released at the end of each case so the next MakeControl starts clean.
        control.Disconnect();
        control.Close();
        m_control.Reset();
    }
}

TEST_F(EnumDisplayCtrlTest, ButtonsTakeTheirStylesAndHiddenCompanions)
{
    struct SCase {
        const char* name;
        LONG controlType;
        LONG firstStyle;
        LONG otherStyle;
    };
    // Each style word is compared whole; the first button's value differs from the rest.
    const SCase cases[] = {
        {"radio buttons", 6, 0x50034009, 0x50014009},
        {"check boxes", 10, 0x50034003, 0x50014003},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        DescribeEnumeration({u"A", u"B"});
        CEnumDisplayCtrl& control = MakeControl(c.controlType);
        ASSERT_EQ(Initialize(), S_OK) << "Initialize";
        ASSERT_EQ(control.GetButtons().size(), 2u) << "buttons";
        const LONG styles[] = {c.firstStyle, c.otherStyle};
        for (std::size_t i = 0; i < 2; ++i) {
            const picklens::CDtmRadioCtrl& button = *control.GetButtons()[i];
            EXPECT_EQ(GetWindowLongPtrW(button.GetButtonWindow(), GWL_STYLE), styles[i]) << "style of " << i;
            // Each button's companion static stays hidden and disabled in the editable look.
            EXPECT_FALSE(HasStyle(button.GetStaticWindow(), WS_VISIBLE)) << "companion hidden " << i;
            EXPECT_TRUE(HasStyle(button.GetStaticWindow(), WS_DISABLED)) << "companion disabled " << i;
            EXPECT_FALSE(button.HasReadOnlyLook()) << "editable look " << i;
        }
        const RECT first = control.GetButtons()[0]->GetRect();
        const RECT second = control.GetButtons()[1]->GetRect();
        EXPECT_EQ(first.left, 65) << "from label width + 5";
        EXPECT_EQ(first.right, 185) << "to label + control width + 5";
        EXPECT_EQ(second.top, first.bottom) << "rows follow each other";
        // Relaying out with a 30-wide label column moves each button to 30 + 5 = 35, while every
        // row keeps its vertical position.
        EXPECT_EQ(control.SetLayout(30, 100, 0), S_OK) << "a button group lays out";
        EXPECT_EQ(control.GetButtons()[1]->GetRect().left, 35) << "moved to the new value column";
        EXPECT_EQ(control.GetButtons()[1]->GetRect().top, second.top) << "keeps its row";
        control.Disconnect();
        control.Close();
        m_control.Reset();
    }
}

TEST_F(EnumDisplayCtrlTest, AnEmptyOrRefusedEnumerationBuildsNoEntries)
{
    // Zero labels give no item data rows, so a radio type builds no buttons.
    DescribeEnumeration({});
    CEnumDisplayCtrl& control = MakeControl(6);
    ASSERT_EQ(Initialize(), S_OK) << "empty: Initialize";
    EXPECT_TRUE(control.GetButtons().empty()) << "empty: no buttons";
    control.Disconnect();
    control.Close();
    m_control.Reset();

    DescribeEnumeration({});
    CEnumDisplayCtrl& list = MakeControl(4);
    ASSERT_EQ(Initialize(), S_OK) << "empty list: Initialize";
    EXPECT_EQ(SendMessageW(list.GetValueWindow(), LB_GETCOUNT, 0, 0), 0) << "empty list";
    list.Disconnect();
    Drop();

    DescribeEnumeration({u"Off", u"On"});
    // Only the item information query fails. Initialize still succeeds and still sets the label,
    // but builds no presentation window.
    m_model->AnswerWith(guimodel::EGuiModelOperation::ItemInformation, E_FAIL);
    CEnumDisplayCtrl& refused = MakeControl(0);
    EXPECT_EQ(Initialize(), S_OK) << "refused: Initialize still succeeds";
    EXPECT_EQ(refused.GetValueWindow(), nullptr) << "refused: no presentation window";
    EXPECT_EQ(refused.GetLabelLink().GetText(), u"Mode: ") << "refused: the label is still set";
}

TEST_F(EnumDisplayCtrlTest, TheObservedValueSelectsItsEntry)
{
    // This description stays in the model for all four controls below, because Drop releases only
    // the control.
    DescribeEnumeration({u"Off", u"Low", u"High"});
    CEnumDisplayCtrl& list = MakeControl(4);
    ASSERT_EQ(Initialize(), S_OK) << "list: Initialize";
    // The update's value is matched against the entry values rather than used as a row index. 1
    // finds Low at row 1, while 9 matches no entry and clears the selection to -1.
    list.Update(0, plat::CVariant(LONG(1)));
    EXPECT_EQ(SendMessageW(list.GetValueWindow(), LB_GETCURSEL, 0, 0), 1) << "list row of Low";
    list.Update(0, plat::CVariant(LONG(9)));
    EXPECT_EQ(SendMessageW(list.GetValueWindow(), LB_GETCURSEL, 0, 0), -1) << "no row for an unknown value";
    Drop();

    CEnumDisplayCtrl& shown = MakeControl(0);
    ASSERT_EQ(Initialize(1), S_OK) << "static: Initialize";
    shown.Update(0, plat::CVariant(LONG(1)));
    // The static presentation shows the entry text with a leading space.
    EXPECT_EQ(TextOf(shown.GetValueWindow()), u" Low") << "static text";
    Drop();

    CEnumDisplayCtrl& radio = MakeControl(6);
    ASSERT_EQ(Initialize(), S_OK) << "radio: Initialize";
    radio.Update(0, plat::CVariant(LONG(2)));
    EXPECT_FALSE(Checked(radio.GetButtons()[0]->GetButtonWindow())) << "radio Off";
    EXPECT_TRUE(Checked(radio.GetButtons()[2]->GetButtonWindow())) << "radio High";
    Drop();

    // Bit values instead of consecutive ones. The check box case treats the observed value as a
    // mask: 5 = 1 + 4 checks A and C and leaves B unchecked.
    guimodel::CVariantRows bits = {{plat::CVariant(u"A"), plat::CVariant(LONG(1))},
                                   {plat::CVariant(u"B"), plat::CVariant(LONG(2))},
                                   {plat::CVariant(u"C"), plat::CVariant(LONG(4))}};
    m_model->SetItemData(kVariable, bits);
    CEnumDisplayCtrl& boxes = MakeControl(10);
    ASSERT_EQ(Initialize(), S_OK) << "boxes: Initialize";
    boxes.Update(0, plat::CVariant(LONG(5)));
    const bool expected[] = {true, false, true};
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(Checked(boxes.GetButtons()[i]->GetButtonWindow()), expected[i]) << "box " << i;
}

TEST_F(EnumDisplayCtrlTest, AnEnumerationRebuildsThePresentation)
{
    DescribeEnumeration({u"Off", u"Low", u"High"});
    CEnumDisplayCtrl& list = MakeControl(4);
    ASSERT_EQ(Initialize(), S_OK) << "list: Initialize";
    // Value 2 is shown first, so the check after the rebuild proves the selection is restored.
    // High moves from row 2 to row 1 once Low is filtered out.
    list.Update(0, plat::CVariant(LONG(2)));
    EXPECT_EQ(list.SetEnumeration(ValidValues({0, 2})), S_OK) << "accepted";
    EXPECT_EQ(SendMessageW(list.GetValueWindow(), LB_GETCOUNT, 0, 0), 2) << "two entries left";
    EXPECT_EQ(SendMessageW(list.GetValueWindow(), LB_GETCURSEL, 0, 0), 1) << "the value shown again";
    EXPECT_EQ(list.GetSavedEnumeration().vt, VT_ARRAY | VT_I4) << "kept";
    // A non-array variant is refused with 1. The saved entries are left as they were.
    EXPECT_EQ(list.SetEnumeration(plat::CVariant(u"nonsense")), 1) << "refused";
    EXPECT_EQ(SendMessageW(list.GetValueWindow(), LB_GETCOUNT, 0, 0), 2) << "refused: entries kept";
    // An empty valid-values array is accepted and empties the list.
    EXPECT_EQ(list.SetExtEnumeration(ValidValues({})), S_OK) << "empty accepted";
    EXPECT_EQ(SendMessageW(list.GetValueWindow(), LB_GETCOUNT, 0, 0), 0) << "empty list";
    Drop();

    CEnumDisplayCtrl& radio = MakeControl(6);
    // Mode 1 makes the rebuilt buttons take the read-only look. Values {1, 2} keep Low and High,
    // so the first button reads " Low".
    ASSERT_EQ(Initialize(1), S_OK) << "radio: Initialize";
    EXPECT_EQ(radio.SetEnumeration(ValidValues({1, 2})), S_OK) << "radio: accepted";
    ASSERT_EQ(radio.GetButtons().size(), 2u) << "a button per valid entry";
    EXPECT_EQ(radio.GetButtons()[0]->GetText(), u" Low") << "first button";
    EXPECT_TRUE(radio.GetButtons()[0]->HasReadOnlyLook()) << "read-only look";
    EXPECT_GT(radio.GetButtons()[0]->GetRect().right - radio.GetButtons()[0]->GetRect().left, 0) << "has a width";
    EXPECT_EQ(radio.SetEnumeration(ValidValues({})), S_OK) << "radio: empty accepted";
    EXPECT_TRUE(radio.GetButtons().empty()) << "no buttons";
}

TEST_F(EnumDisplayCtrlTest, UnitAndLabelReference)
{
    DescribeEnumeration({u"Off", u"On"});
    m_model->SetItemList(kVariable, {{.key = u"K1", .label = u"First", .tooltip = u"tip one"}});
    guimodel::SItemTexts texts;
    texts.text2 = u"Mode";
    // labelReference 1 makes SetLabelRef look keys up in the item list set just above.
    texts.labelReference = 1;
    m_model->SetItemTexts(kVariable, texts);
    CEnumDisplayCtrl& control = MakeControl(0);
    ASSERT_EQ(Initialize(), S_OK) << "Initialize";

    // With no key used yet, an empty key succeeds and changes nothing.
    EXPECT_EQ(control.SetLabelRef(plat::CBstr(u"").Get()), S_OK) << "no earlier key";
    EXPECT_EQ(control.GetLabelLink().GetText(), u"Mode: ") << "no earlier key: nothing happens";
    // The surrounding spaces do not stop the key from matching K1.
    control.SetLabelRef(plat::CBstr(u"  K1 ").Get());
    EXPECT_EQ(control.GetLabelLink().GetText(), u"First: ") << "the key's label";
    control.SetLabel(plat::CBstr(u"Other").Get());
    // An empty key reuses the last key, K1, which overrides the "Other" label just set.
    control.SetLabelRef(plat::CBstr(u"").Get());
    EXPECT_EQ(control.GetLabelLink().GetText(), u"First: ") << "an empty key repeats the last";
    control.SetLabelRef(plat::CBstr(u"K9").Get());
    EXPECT_EQ(control.GetLabelLink().GetText(), u"First: ") << "an unknown key changes nothing";

    control.SetUnit(plat::CBstr(u"mA").Get());
    EXPECT_EQ(control.GetUnitLink().GetText(), u"mA") << "unit shown";
    // The marker proves that setting an unchanged unit does not write the text again.
    control.GetUnitLink().SetText(u"marker");
    control.SetUnit(plat::CBstr(u"mA").Get());
    EXPECT_EQ(control.GetUnitLink().GetText(), u"marker") << "the same unit twice changes nothing";
}

TEST_F(EnumDisplayCtrlTest, SizeNotificationChecksOnceWhenSwitchedOn)
{
    DescribeEnumeration({u"Off", u"A much longer entry"});
    CEnumDisplayCtrl& control = MakeControl(0);
    ASSERT_EQ(Initialize(), S_OK) << "Initialize";
    LONG widths[4] = {};
    control.GetLayoutWidths(&widths[0], &widths[1], &widths[2], &widths[3]);
    // While notification is off, the needed value width stays at 0.
    EXPECT_EQ(widths[1], 0) << "no check while notification is off";
    control.EnableSizeNotification(1);
    control.GetLayoutWidths(&widths[0], &widths[1], &widths[2], &widths[3]);
    // Worked example: with a widest entry of 100 and a caption button of 18, the needed value
    // width is 100 + 18 + 6 = 124.
    EXPECT_EQ(widths[1], control.GetMaxTextWidth() + control.GetCaptionButtonWidth() + 6) << "entries + button + 6";
    // A sentinel value. Since it survives the second EnableSizeNotification(1), the check runs
    // only when notification is first switched on.
    control.NeededSizes().value = -1;
    control.EnableSizeNotification(1);
    control.GetLayoutWidths(&widths[0], &widths[1], &widths[2], &widths[3]);
    EXPECT_EQ(widths[1], -1) << "switching on again checks nothing";
}

TEST_F(EnumDisplayCtrlTest, AUnitThatNoLongerFitsGoesToTheContainer)
{
    DescribeEnumeration({u"Off", u"On"});
    CEnumDisplayCtrl& control = MakeControl(0);
    const plat::CComPtr<CRecordingReceiver> container = plat::CreateComObject<CRecordingReceiver>();
    control.SetDisplayDlg(static_cast<IBaseDisplayDlg*>(container.Get()));
    ASSERT_EQ(Initialize(), S_OK) << "Initialize";
    control.EnableSizeNotification(1);
    LONG label = 0, value = 0, unit = 0, height = 0;
    // "mA" sets the unit width that the following layout reserves. Later units are compared
    // against that space.
    control.SetUnit(plat::CBstr(u"mA").Get());
    control.GetLayoutWidths(&label, &value, &unit, &height);
    control.SetLayout(label, value, unit);
    container->ClearCalls();
    control.SetUnit(plat::CBstr(u"m").Get());
    EXPECT_TRUE(container->Calls().empty()) << "a narrower unit fits: no report";
    control.SetUnit(plat::CBstr(u"millimetres per second").Get());
    EXPECT_EQ(container->Calls(), std::vector<std::string>{"UpdateLayout"}) << "the wider unit no longer fits";
}

TEST_F(EnumDisplayCtrlTest, AnUncreatableCallbackClassLeavesItsAttributeUnobserved)
{
    // Without the callback module registered, only the value kind is attached; Initialize still
    // succeeds while the other kinds stay unobserved.
    m_manager->AddVariable(kVariable, 7);
    DescribeEnumeration({u"Off", u"On"});
    MakeControl(0);
    EXPECT_EQ(Initialize(), S_OK) << "Initialize without the callback classes";
    EXPECT_EQ(m_manager->AttachedSinks(kVariable, joinery::kOfflineAccess, 1), 1u) << "the value is observed";
    for (const LONG kind : {15L, 4L, 30L, 8L})
        EXPECT_EQ(m_manager->AttachedSinks(kVariable, joinery::kOfflineAccess, kind), 0u) << "unobserved kind " << kind;
}

TEST_F(EnumDisplayCtrlTest, ALanguageChangeAppliesTheSavedEnumerationBeforeTheTexts)
{
    DescribeEnumeration({u"Off", u"Low", u"High"});
    CEnumDisplayCtrl& control = MakeControl(4);
    ASSERT_EQ(Initialize(), S_OK) << "Initialize";
    // Limits the entries to Off and High. The language change must apply this saved filter again
    // before it reads the translated texts.
    control.SetEnumeration(ValidValues({0, 2}));
    guimodel::CVariantRows german = {{plat::CVariant(u"Aus"), plat::CVariant(LONG(0))},
                                     {plat::CVariant(u"Niedrig"), plat::CVariant(LONG(1))},
                                     {plat::CVariant(u"Hoch"), plat::CVariant(LONG(2))}};
    m_model->SetItemData(kVariable, german);
    guimodel::SItemTexts texts;
    texts.text2 = u"Betrieb";
    m_model->SetItemTexts(kVariable, texts);
    EXPECT_EQ(control.OnLanguageIDChange(static_cast<IGuiModel*>(m_model.Get())), S_OK) << "language change";
    HWND list = control.GetValueWindow();
    ASSERT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 2) << "the saved enumeration limits the entries";
    char16_t text[32] = {};
    SendMessageW(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text));
    // Row 1 holds the translated text of value 2, so the filter was applied to the new entries.
    EXPECT_EQ(std::u16string(text), u" Hoch") << "translated entry";
    EXPECT_EQ(control.GetLabelLink().GetText(), u"Betrieb: ") << "translated label";
}

// With Valuelens registered as an installation registers it, the control
// creates the real callback objects by name.
class EnumDisplayObserverTest : public EnumDisplayCtrlTest {
protected:
    // Registering the module lets the control create its callback objects by name. The variable
    // must also exist in the manager for the sinks to attach.
    void SetUp() override
    {
        EnumDisplayCtrlTest::SetUp();
        std::string error;
        m_valuelens = CRegisteredDevlore::Register(VALUELENS_MODULE, error);
        ASSERT_TRUE(m_valuelens) << error;
        m_manager->AddVariable(kVariable, 7);
    }
    // The base teardown releases the control, and with it the callbacks, before the module
    // registration is dropped.
    void TearDown() override
    {
        EnumDisplayCtrlTest::TearDown();
        m_valuelens.reset();
    }
    // Count the sinks on the variable for offline access, split into attached ones and enabled
    // ones.
    std::size_t Attached(LONG kind) const { return m_manager->AttachedSinks(kVariable, joinery::kOfflineAccess, kind); }
    std::size_t Enabled(LONG kind) const { return m_manager->EnabledSinks(kVariable, joinery::kOfflineAccess, kind); }

    std::unique_ptr<CRegisteredDevlore> m_valuelens;
};

TEST_F(EnumDisplayObserverTest, InitializeAttachesTheKindsItsItemAsksFor)
{
    struct SCase {
        const char* name;
        LONG itemAttribute;
        LONG labelReference;
        std::vector<LONG> attached;
        std::vector<LONG> absent;
    };
    // Kinds 1, 15 and 4 are attached in every case. itemAttribute 1 adds 8, 2 adds 9, and
    // labelReference 1 adds 11.
    const SCase cases[] = {
        {"plain enumeration", 1, 0, {1, 15, 4, 8}, {9, 11, 30}},
        {"extended enumeration", 2, 0, {1, 15, 4, 9}, {8, 11}},
        {"no enumeration attribute", 0, 0, {1, 15, 4}, {8, 9, 11}},
        {"label by reference", 1, 1, {1, 15, 4, 8, 11}, {9}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        DescribeEnumeration({u"Off", u"On"});
        m_model->SetItemType(kVariable, {.dataType = kEnumType, .itemSize = 1, .itemAttribute = c.itemAttribute,
                                         .text1 = u"", .text2 = u""});
        guimodel::SItemTexts texts;
        texts.text2 = u"Mode";
        texts.labelReference = c.labelReference;
        m_model->SetItemTexts(kVariable, texts);
        CEnumDisplayCtrl& control = MakeControl(0);
        ASSERT_EQ(Initialize(), S_OK) << "Initialize";
        for (const LONG kind : c.attached) {
            EXPECT_EQ(Attached(kind), 1u) << "attached kind " << kind;
            // Attaching leaves each sink disabled; only EnableObservers turns them on.
            EXPECT_EQ(Enabled(kind), 0u) << "disabled until enabled, kind " << kind;
        }
        for (const LONG kind : c.absent)
            EXPECT_EQ(Attached(kind), 0u) << "not attached, kind " << kind;
        EXPECT_EQ(control.GetStatusItem().GetKind(), 4) << "kind 30 refused, kind 4 taken";
        // A single call enables every attached kind.
        control.EnableObservers(0);
        for (const LONG kind : c.attached)
            EXPECT_EQ(Enabled(kind), 1u) << "enabled kind " << kind;
        // Disconnect detaches every kind that was attached.
        control.Disconnect();
        for (const LONG kind : c.attached)
            EXPECT_EQ(Attached(kind), 0u) << "detached kind " << kind;
        control.Close();
        m_control.Reset();
    }
}

// A host ends the control with Disconnect, or only closes or destroys its window.
TEST_F(EnumDisplayObserverTest, DisconnectOrTheWindowsEndReleasesEveryCallback)
{
    // Each ending must release every callback, whether the host calls Disconnect, only Close, or
    // only destroys the window.
    struct SCase {
        const char* name;
        std::function<void(CEnumDisplayCtrl&)> end;
    };
    const SCase cases[] = {
        {"Disconnect, then Close",
         [](CEnumDisplayCtrl& control) {
             control.Disconnect();
             control.Close();
         }},
        {"Close alone", [](CEnumDisplayCtrl& control) { control.Close(); }},
        {"the window destroyed", [](CEnumDisplayCtrl& control) { DestroyWindow(control.hWnd()); }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        DescribeEnumeration({u"Off", u"On"});
        MakeControl(0);
        ASSERT_EQ(Initialize(), S_OK) << "Initialize";
        ASSERT_EQ(Attached(1), 1u) << "observing";
        c.end(*m_control);
        // A reference count of 1 shows that no callback object still holds the control.
        EXPECT_EQ(m_control->RefCount(), 1) << "the test holds the only reference: no callback keeps the control";
        for (const LONG kind : {1, 15, 4})
            EXPECT_EQ(Attached(kind), 0u) << "detached kind " << kind;
        // Releasing here leaves m_control empty, so TearDown skips its own Disconnect and Close.
        m_control.Reset();
    }
}

TEST_F(EnumDisplayCtrlTest, TheModuleRegistersTheControl)
{
    std::string error;
    // The module must be registered for the CLSID keys and for creation by ProgID. The returned
    // object holds the registration for the test's scope.
    const std::unique_ptr<CRegisteredDevlore> module = CRegisteredDevlore::Register(PICKLENS_MODULE, error);
    ASSERT_TRUE(module) << error;
    CEnumDisplayCtrl& control = MakeControl();
    LONG dx = 0;
    LONG dy = 0;
    control.GetSize(&dx, &dy);
    // GetSize returns the 339 by 78 rectangle that MakeControl created the window with.
    EXPECT_EQ(dx, 339) << "width";
    EXPECT_EQ(dy, 78) << "height";

    const std::u16string key = u"SOFTWARE\\Classes\\CLSID\\" + plat::GuidToString(picklens::CLSID_EnumDisplayCtrl);
    struct SValue {
        const char16_t* sub;
        std::u16string text;
    };
    const SValue values[] = {
        {u"", u"X27DTM.EnumDisplayCtrl Class"},
        {u"\\MiscStatus\\1", u"131473"},
        {u"\\ToolboxBitmap32", plat::Utf8ToUtf16(PICKLENS_MODULE) + u", 101"},
        {u"\\TypeLib", plat::GuidToString(picklens::LIBID_PICKLENSLib)},
        {u"\\ProgID", u"X27Gui.EnumDisplayCtrl.1"},
    };
    // An empty sub checks the CLSID key's own default text; the others check subkeys below it.
    for (const SValue& v : values)
        EXPECT_EQ(DefaultText(key + v.sub), v.text) << plat::Utf16ToUtf8(v.sub);
    plat::CComPtr<IEnumDisplayCtrl> created;
    EXPECT_EQ(plat::CreateInstanceByName(picklens::kEnumDisplayCtrlProgId, IEnumDisplayCtrl::kIid,
                                         created.OutVoid()),
              S_OK)
        << "created by name";
}

} // namespace
