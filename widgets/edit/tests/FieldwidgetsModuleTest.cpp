// The server module Fieldwidgets as an installation registers it, the same
// class list registered in-process, and a row, a panel and a page stack
// made through the module and driven by name as a script drives them.
#include "widgets/FieldwidgetsClasses.h"
#include "widgets/FieldwidgetsRegistration.h"

#include "platform/base/CodePage.h"
#include "platform/com/ClassTable.h"
#include "platform/com/ServerRegistration.h"
#include "platform/loop/LoopVirtualClock.h"
#include "platform/ui/InputSimulator.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/TopLevelSite.h"
#include "platform/ui/host/testing/TestControl.h"
#include "platform/ui/ole/OlePicture.h"
#include "platform/ui/host/EventInfo.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/RunLoop.h"
#include "testsupport/platform/ScriptClient.h"
#include "testsupport/platform/TestRegistry.h"
#include "widgets/edit/FieldwidgetsLib.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using FieldwidgetsModuleTest = CComTest;

TEST_F(FieldwidgetsModuleTest, TheModuleLoadsAndRegistersItselfAndCarriesTheBuiltInImages)
{
    // Kept alive for the whole test. The registration below and every lookup by ProgID run while
    // it exists.
    CTestRegistry store;
    std::string error;
    ASSERT_EQ(plat::RegisterServerModule(FIELDWIDGETS_MODULE, error), S_OK) << error;

    const CScriptObject images = CScriptObject::Create(u"Fieldwidgets.KVXImageList");
    ASSERT_FALSE(images.IsEmpty()) << "made by the module";
    // Image takes the index kvxImageQuestion and returns a dispatch object that also answers
    // IPicture.
    const SScriptResult question = images.Get(u"Image", {plat::CVariant(static_cast<INT>(kvxImageQuestion))});
    ASSERT_EQ(question.value.vt, VT_DISPATCH) << "a picture";
    plat::CComPtr<IPicture> picture;
    ASSERT_EQ(question.value.pdispVal->QueryInterface(IPicture::kIid, picture.OutVoid()), S_OK);
    // Non-null pixels show the image was loaded, here 32 wide.
    ASSERT_NE(picture->Pixels(), nullptr) << "from the module's own resources";
    EXPECT_EQ(picture->Pixels()->Width(), 32) << "a message icon";
}

TEST_F(FieldwidgetsModuleTest, TheRegistrationMakesEveryClassOfTheListCreatableByItsProgId)
{
    CFieldwidgetsRegistration registration;
    // For every entry, CLSIDFromProgID must give back the entry's own class id, so each ProgID is
    // registered under the right class.
    for (const plat::SClassEntry& entry : FieldwidgetsClassEntries()) {
        CLSID clsid{};
        EXPECT_EQ(CLSIDFromProgID(entry.progId.c_str(), &clsid), S_OK) << "registered";
        EXPECT_EQ(clsid, entry.clsid) << "under its class id";
    }
}

TEST_F(FieldwidgetsModuleTest, ARowMadeByProgIdFromTheRegisteredModuleIsDrivenByName)
{
    CTestRegistry store;
    std::string error;
    ASSERT_EQ(plat::RegisterServerModule(FIELDWIDGETS_MODULE, error), S_OK) << error;
    plat::CTopLevelSite site;
    // 4500 by 315 is 300 by 21 multiplied by 15, the same scale the panel test writes out as 300 *
    // 15.
    ASSERT_EQ(site.Create(u"Fieldwidgets.KVXEdit", 4500, 315), S_OK) << "made by its ProgID through the module";
    CScriptObject row(site.Object());
    ASSERT_FALSE(row.IsEmpty());

    EXPECT_EQ(row.Put(u"LabelText", plat::CVariant(u"Pressure")), S_OK);
    EXPECT_EQ(row.Put(u"UnitText", plat::CVariant(u"bar")), S_OK);
    EXPECT_EQ(row.Put(u"Value", plat::CVariant(u"12.5")), S_OK);
    EXPECT_EQ(plat::BstrView(row.Get(u"LabelText").value.bstrVal), u"Pressure");
    EXPECT_EQ(plat::BstrView(row.Get(u"ValueText").value.bstrVal), u"12.5");
    // Right after Value is put, ValueChanged reads false because the shown value becomes the
    // baseline.
    EXPECT_EQ(row.Get(u"ValueChanged").value.iVal, VARIANT_FALSE) << "the value shown is the baseline";
    // The handle comes back as an 8-byte integer. Later code reads it from llVal.
    EXPECT_EQ(row.Get(u"hwnd").value.vt, VT_I8) << "a pointer-sized handle";
    EXPECT_EQ(row.Get(u"ValueError").value.lVal, kvxErrorNone);
    EXPECT_EQ(row.Call(u"NoSuchMember").hr, DISP_E_UNKNOWNNAME);
    site.Show();
    // Redraw reads true only once the site is shown.
    EXPECT_EQ(row.Get(u"Redraw").value.iVal, VARIANT_TRUE) << "shown: laid out from now on";
    site.Destroy();
}

TEST_F(FieldwidgetsModuleTest, RowsOfEveryTypeReadBackWhatIsSetAndWhatIsTyped)
{
    CTestRegistry store;
    std::string error;
    ASSERT_EQ(plat::RegisterServerModule(FIELDWIDGETS_MODULE, error), S_OK) << error;
    // A virtual clock starting at 1000 is made current for this scope, so the rows' timing follows
    // it instead of real time.
    plat::CLoopVirtualClock clock{1000};
    plat::CScopedClock clockScope{clock};
    struct Case {
        kvxValueType type;
        plat::CVariant value;
        const char16_t* shown;
        // Typed into the text box after the value was shown; none for the other controls.
        const char16_t* typed;
        VARTYPE readType;
        const char16_t* readText;
        kvxErrorCode readError;
    };
    // Each case gives a value put, the text shown, optional typing and what is read back.
    // Examples: Integer typed "12abc" reads VT_R8 with no error; Double typed "abc" reads VT_NULL
    // with a type mismatch; Currency typed 1000000000000000 reads VT_NULL with a range error;
    // Hexadecimal typed "ff" leaves empty text and a mismatch.
    const Case cases[] = {
        {kvxTypeString, plat::CVariant(u"abc"), u"abc", u"xyz", VT_BSTR, u"xyz", kvxErrorNone},
        {kvxTypeInteger, plat::CVariant(SHORT{12}), u"12", u"12abc", VT_R8, u"12abc", kvxErrorNone},
        {kvxTypeLong, plat::CVariant(INT{70000}), u"70000", u"-5", VT_I4, u"-5", kvxErrorNone},
        {kvxTypeBoolean, plat::CVariant(true), u"True", nullptr, VT_BOOL, u"True", kvxErrorNone},
        {kvxTypeDouble, plat::CVariant(DOUBLE{1.5}), u"1.5", u"abc", VT_NULL, u"abc", kvxErrorTypeMismatch},
        {kvxTypeDecimal, plat::CVariant(INT{3}), u"3", u"2.25", VT_DECIMAL, u"2.25", kvxErrorNone},
        {kvxTypeDate, plat::CVariant::Date(36526), u"1/1/2000", u"6/15/2003", VT_DATE, u"6/15/2003", kvxErrorNone},
        {kvxTypeCurrency, plat::CVariant(INT{2}), u"2", u"1000000000000000", VT_NULL, u"1000000000000000", kvxErrorRange},
        {kvxTypeList, plat::CVariant(u"mid"), u"mid", nullptr, VT_I4, u"mid", kvxErrorNone},
        {kvxTypeBitfield, plat::CVariant(u"10"), u"10", nullptr, VT_BSTR, u"10", kvxErrorNone},
        {kvxTypeArray, plat::CVariant(u"4"), u"4", nullptr, VT_BSTR, u"4", kvxErrorNone},
        {kvxTypeHexadecimal, plat::CVariant(INT{255}), u"255", u"ff", VT_NULL, u"", kvxErrorTypeMismatch},
    };
    for (const Case& test : cases) {
        // Labels every failure in this round with the numeric type.
        SCOPED_TRACE("type " + std::to_string(test.type));
        plat::CTopLevelSite site;
        // Each type gets a fresh site, so no state carries over from the previous case.
        ASSERT_EQ(site.Create(u"Fieldwidgets.KVXEdit", 4500, 315), S_OK);
        site.Show();
        CScriptObject row(site.Object());
        // The type is set before Value, so the value put afterwards is read as that type.
        ASSERT_EQ(row.Put(u"ValueType", plat::CVariant(INT{test.type})), S_OK);
        const DISPID names = row.IdOf(u"ValueNames");
        // ValueNames is put twice through its dispid, each time with 9 and a name, "low" then
        // "mid". The List case then shows "mid".
        for (const char16_t* name : {u"low", u"mid"})
            row.Invoke(names, DISPATCH_PROPERTYPUT, {plat::CVariant(SHORT{9}), plat::CVariant(name)});
        // ArraySize and the current array index are set for every type, and their results go
        // unchecked. The Array case shows "4" with them in place.
        row.Put(u"ArraySize", plat::CVariant(INT{2}));
        row.Put(u"CurrentArrayValueIndex", plat::CVariant(INT{0}));
        ASSERT_EQ(row.Put(u"Value", test.value), S_OK);
        EXPECT_EQ(plat::BstrView(row.Get(u"ValueText").value.bstrVal), test.shown) << "shown";
        if (test.typed) {
            // Selects from 0 to -1, the whole text, so the typed text replaces what the value
            // showed.
            ASSERT_EQ(row.Call(u"SetSelection", {plat::CVariant(INT{0}), plat::CVariant(INT{-1})}).hr, S_OK);
            HWND rowWindow = reinterpret_cast<HWND>(static_cast<INT_PTR>(row.Get(u"hwnd").value.llVal));
            // The text box is an "EDIT" child of the "UserControl" child of the row's window.
            HWND edit = FindWindowExW(FindWindowExW(rowWindow, nullptr, u"UserControl", nullptr), nullptr, u"EDIT", nullptr);
            ASSERT_NE(edit, nullptr);
            SetFocus(edit);
            // Simulated keystrokes into the focused text box, the same way a user would enter
            // them.
            plat::CInputSimulator().TypeText(test.typed);
        }
        const plat::CVariant value = row.Get(u"Value").value;
        EXPECT_EQ(value.vt, test.readType) << "Value";
        EXPECT_EQ(plat::BstrView(row.Get(u"ValueText").value.bstrVal), test.readText) << "ValueText";
        EXPECT_EQ(row.Get(u"ValueError").value.lVal, test.readError) << "ValueError";
        site.Destroy();
    }
}

TEST_F(FieldwidgetsModuleTest, APanelMadeByProgIdTakesItemsAndButtonsByNameAndDefersItsButtonClick)
{
    plat::CLoopVirtualClock clock{1000};
    plat::CScopedClock clockScope{clock};
    CTestRegistry store;
    std::string error;
    ASSERT_EQ(plat::RegisterServerModule(FIELDWIDGETS_MODULE, error), S_OK) << error;
    plat::CTopLevelSite site;
    // Width and height are written as 300 and 200 multiplied by 15.
    ASSERT_EQ(site.Create(u"Fieldwidgets.KVXDisplay", 300 * 15, 200 * 15), S_OK) << "made by its ProgID";
    std::vector<std::u16string> events;
    // Records the name of every event the panel raises.
    site.OnAnyEvent([&](plat::CEventInfo& event) { events.push_back(event.Name()); });
    site.Show();
    const CScriptObject panel(site.Object());

    const CScriptObject items = panel.Get(u"Items").Object();
    const CScriptObject pressure =
        items.Call(u"AddParameter", {plat::CVariant(u"Pressure"), plat::CVariant(static_cast<INT>(kvxTypeDouble))})
            .Object();
    ASSERT_FALSE(pressure.IsEmpty()) << "a parameter item";
    // Even an action with an empty name is added, and it counts toward Count.
    EXPECT_FALSE(items.Call(u"AddAction", {plat::CVariant(u""), plat::CVariant(static_cast<INT>(ddtypeMethod))})
                     .Object()
                     .IsEmpty())
        << "an action item";
    // The value written to the item appears as text in the row, which is reached by the name
    // Control.
    EXPECT_EQ(pressure.Put(u"ParamValue", plat::CVariant(12.5)), S_OK) << "a value written";
    EXPECT_EQ(pressure.Get(u"Control").Object().Get(u"ValueText").value.vt, VT_BSTR) << "the row reached by name";
    EXPECT_EQ(plat::BstrView(pressure.Get(u"Control").Object().Get(u"ValueText").value.bstrVal), u"12.5")
        << "the row shows it";
    EXPECT_EQ(items.Get(u"Count").value.lVal, 2) << "two items";

    const CScriptObject button =
        panel.Get(u"Buttons").Object().Call(u"AddButton", {plat::CVariant(u"OK"), plat::CVariant(u"&OK")}).Object();
    ASSERT_FALSE(button.IsEmpty()) << "a button";
    EXPECT_EQ(panel.Put(u"BottomMargin", plat::CVariant(6)), S_OK) << "the frame arranged with the bar";
    const CScriptObject control = button.Get(u"Control").Object();
    EXPECT_EQ(control.Put(u"Visible", plat::CVariant(true)), S_OK) << "and shown";

    events.clear();
    bool returned = false;
    // `returned` is set only after Click comes back, so a ButtonClick raised inside the click
    // would fail this check. The click has to be deferred to the loop.
    site.OnAnyEvent([&](plat::CEventInfo& event) {
        if (event.Name() == u"ButtonClick") {
            EXPECT_TRUE(returned) << "ButtonClick after the click returned";
        }
    });
    // The button's handle is read as hWnd, while the row's is read as hwnd.
    const auto window = reinterpret_cast<HWND>(static_cast<std::intptr_t>(control.Get(u"hWnd").value.llVal));
    // Clicks 20 by 10 inside the button's window.
    plat::CInputSimulator().Click(plat::CInputSimulator::OnScreen(window, 20, 10));
    returned = true;
    // Runs the loop, where the deferred ButtonClick is raised.
    RunLoop();
    EXPECT_EQ(events, std::vector<std::u16string>{u"ButtonClick"}) << "the click arrived";
    site.Destroy();
    // Lets the messages left by the destruction run before the test ends.
    RunLoop();
}

TEST_F(FieldwidgetsModuleTest, AStackMadeByProgIdTakesPagesRowsAndButtonsByNameAndClosesPagesOnAClick)
{
    plat::CLoopVirtualClock clock{1000};
    plat::CScopedClock clockScope{clock};
    CTestRegistry store;
    std::string error;
    ASSERT_EQ(plat::RegisterServerModule(FIELDWIDGETS_MODULE, error), S_OK) << error;
    // Registers the test container class. Its cookie is revoked at the end of the test.
    const DWORD hostClass = plat::testing::CTestX::Register();
    plat::CTopLevelSite site;
    ASSERT_EQ(site.Create(plat::testing::CTestX::kProgId, 400 * 15, 300 * 15), S_OK) << "the stack's container";
    // The concrete container is needed to add a child control and to read its scale.
    auto& host = dynamic_cast<plat::testing::CTestX&>(*site.Control());
    plat::CExtender* added =
        host.Controls().AddShown(u"Fieldwidgets.KVXDisplayStack", u"StackObj", 0, 0, host.Scale().ScaleWidth(),
                                 host.Scale().ScaleHeight());
    ASSERT_NE(added, nullptr) << "made by its ProgID through the module";
    std::vector<std::u16string> events;
    added->OnAnyEvent([&](plat::CExtender&, plat::CEventInfo& event) {
        // The stack's own page events; the pages' forwarded ones are the stack tests'.
        if (!event.Name().starts_with(u"Page"))
            return;
        plat::CVariant page = event.Parameter(0);
        // The page parameter is converted to I4. For example, page 2 of PageActivate is recorded
        // as "PageActivate 2".
        page.ChangeType(VT_I4);
        events.push_back(event.Name() + u" " + plat::Utf8ToUtf16(std::to_string(page.lVal)));
    });
    site.Show();
    const CScriptObject stack{plat::CComPtr<IDispatch>(added)};

    // A page with a row and a button, made and filled by name.
    auto addPage = [&](const char16_t* name, const char16_t* label) {
        const CScriptObject page =
            stack.Call(u"AddPage", {plat::CVariant(name), plat::CVariant(name), plat::CVariant(false)}).Object();
        EXPECT_FALSE(page.IsEmpty()) << "page " << plat::Utf16ToUtf8(name);
        const CScriptObject row =
            page.Get(u"Items")
                .Object()
                .Call(u"AddParameter", {plat::CVariant(label), plat::CVariant(static_cast<INT>(kvxTypeDouble))})
                .Object();
        EXPECT_EQ(row.Put(u"ParamValue", plat::CVariant(1.5)), S_OK) << "a value";
        EXPECT_EQ(row.Get(u"Control").Object().Put(u"Visible", plat::CVariant(true)), S_OK) << "the row shown";
        const CScriptObject button =
            page.Get(u"Buttons").Object().Call(u"AddButton", {plat::CVariant(u"OK"), plat::CVariant(u"OK")}).Object();
        EXPECT_EQ(button.Get(u"Control").Object().Put(u"Visible", plat::CVariant(true)), S_OK) << "a button";
        EXPECT_EQ(page.Put(u"Visible", plat::CVariant(true)), S_OK) << "the page shown";
        EXPECT_EQ(page.Call(u"LayoutControls", {plat::CVariant(false)}).hr, S_OK) << "laid out";
        return std::pair{page, row};
    };
    const auto [main, mainRow] = addPage(u"Main", u"Pressure");
    const auto [details, detailsRow] = addPage(u"Details", u"Damping");
    EXPECT_EQ(stack.Get(u"Count").value.lVal, 2) << "two pages";
    // "details" in lower case finds the page added as "Details".
    EXPECT_EQ(stack.Get(u"Pages", {plat::CVariant(u"details")}).Object().Get(), details.Get()) << "found by name";
    // Adding page 2 deactivates page 1 before activating page 2. Each page is laid out before it
    // is activated.
    EXPECT_EQ(events, (std::vector<std::u16string>{u"PageLayout 1", u"PageActivate 1", u"PageLayout 2",
                                                    u"PageDeactivate 1", u"PageActivate 2"}))
        << "the page events";

    // The user types into page 2's row.
    const CScriptObject edit = detailsRow.Get(u"Control").Object();
    // Selects all of page 2's row text, so the typed text replaces 1.5.
    ASSERT_EQ(edit.Call(u"SetSelection", {plat::CVariant(INT{0}), plat::CVariant(INT{-1})}).hr, S_OK);
    const auto rowWindow = reinterpret_cast<HWND>(static_cast<std::intptr_t>(edit.Get(u"hwnd").value.llVal));
    HWND text = FindWindowExW(FindWindowExW(rowWindow, nullptr, u"UserControl", nullptr), nullptr, u"EDIT", nullptr);
    ASSERT_NE(text, nullptr);
    SetFocus(text);
    plat::CInputSimulator().TypeText(u"2.75");
    // The row's ParamValue comes back as the typed number 2.75, held as a double.
    const plat::CVariant typed = detailsRow.Get(u"ParamValue").value;
    EXPECT_EQ(typed.vt, VT_R8) << "a number";
    EXPECT_EQ(typed.dblVal, 2.75) << "what was typed";

    // A click on page 1's title strip, which page 2 leaves uncovered.
    events.clear();
    const auto mainWindow = reinterpret_cast<HWND>(static_cast<std::intptr_t>(main.Get(u"hwnd").value.llVal));
    // 200 by 10 inside page 1's window lands on its title strip, which page 2 leaves uncovered.
    plat::CInputSimulator().Click(plat::CInputSimulator::OnScreen(mainWindow, 200, 10));
    RunLoop();
    // The click closes page 2, the active page, and page 1 becomes active again.
    EXPECT_EQ(events, (std::vector<std::u16string>{u"PageClose 2", u"PageActivate 1"})) << "page 2 closed";
    EXPECT_EQ(stack.Get(u"Count").value.lVal, 1) << "one page left";
    EXPECT_EQ(main.Get(u"Active").value.boolVal, VARIANT_TRUE) << "page 1 active again";
    site.Destroy();
    // Revoked with the cookie from the test container's registration.
    plat::CClassTable::RevokeInProcess(hostClass);
    // Lets the messages left by the destruction run before the test ends.
    RunLoop();
}
