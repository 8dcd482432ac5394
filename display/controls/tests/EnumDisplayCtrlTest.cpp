// The enumeration display: its class and faces, the dialog it builds and
// the members of its interface tables.
#include "display/controls/EnumDisplayCtrl.h"
#include "platform/base/CodePage.h"
#include "platform/com/ClassTable.h"
#include "platform/joinery/testing/InterfaceSlots.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Windowing.h"
#include "testsupport/RegisteredDevlore.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/TestRegistry.h"

namespace {

using picklens::CEnumDisplayCtrl;

// The default text of a key; "(none)" when it has none.
std::u16string DefaultText(std::u16string_view key)
{
    plat::CRegistryValue value;
    if (plat::CRegistry::Machine().GetValue(key, u"", value) != plat::ERegistryResult::Ok)
        return u"(none)";
    return value.Text();
}

class EnumDisplayCtrlTest : public CComTest {
protected:
    void SetUp() override
    {
        CComTest::SetUp();
        m_parent = CreateWindowExW(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 600, 200, nullptr, nullptr,
                                   nullptr, nullptr);
    }
    void TearDown() override
    {
        if (m_control) {
            m_control->Disconnect();
            m_control->Close();
            m_control.Reset();
        }
        DestroyWindow(m_parent);
        CComTest::TearDown();
    }

    CEnumDisplayCtrl& MakeControl()
    {
        m_control = plat::CreateComObject<CEnumDisplayCtrl>();
        HWND window = nullptr;
        EXPECT_EQ(m_control->CreateControlWindow(m_parent, RECT{0, 0, 339, 78}, TRUE, &window), S_OK) << "window";
        return *m_control;
    }

    CTestRegistry m_registry;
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
    EXPECT_EQ(control.GetCaptionButtonWidth(), GetSystemMetrics(SM_CXSIZE)) << "caption button width";
    EXPECT_EQ(control.GetStateIcon().GetState(), 0) << "icon code at creation";
}

TEST_F(EnumDisplayCtrlTest, TheInterfaceTablesAnswerAsTheControlDefines)
{
    CEnumDisplayCtrl& control = MakeControl();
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
    EXPECT_EQ(control.GetLabelLink().GetText(), u"Mode: ") << "label with colon";
    control.SetLabel(plat::CBstr(u"").Get());
    EXPECT_EQ(control.GetLabelLink().GetText(), u"") << "empty label stays empty";
    EXPECT_EQ(control.InterfaceSupportsErrorInfo(IEnumDisplayCtrl::kIid), S_OK) << "error info, default face";
    EXPECT_EQ(control.InterfaceSupportsErrorInfo(IBaseDisplayCtrl::kIid), S_FALSE) << "error info, other face";
}

TEST_F(EnumDisplayCtrlTest, WithoutAGuiModelInitializeKeepsOnlyTheBinding)
{
    CEnumDisplayCtrl& control = MakeControl();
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
    EXPECT_EQ(control.SetLayout(40, 80, 0), 1) << "no value window: result 1";
}

TEST_F(EnumDisplayCtrlTest, TheModuleRegistersTheControl)
{
    std::string error;
    const std::unique_ptr<CRegisteredDevlore> module = CRegisteredDevlore::Register(PICKLENS_MODULE, error);
    ASSERT_TRUE(module) << error;
    CEnumDisplayCtrl& control = MakeControl();
    LONG dx = 0;
    LONG dy = 0;
    control.GetSize(&dx, &dy);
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
    for (const SValue& v : values)
        EXPECT_EQ(DefaultText(key + v.sub), v.text) << plat::Utf16ToUtf8(v.sub);
    plat::CComPtr<IEnumDisplayCtrl> created;
    EXPECT_EQ(plat::CreateInstanceByName(picklens::kEnumDisplayCtrlProgId, IEnumDisplayCtrl::kIid,
                                         created.OutVoid()),
              S_OK)
        << "created by name";
}

} // namespace
