// A form's menus on its menu bar: a chosen entry raises its Click(Index),
// and Caption, Enabled, Visible and Checked show on the bar. A menu entry
// as code sees it.
#include "platform/ui/InputSimulator.h"
#include "platform/ui/InputState.h"
#include "platform/ui/Menus.h"
#include "platform/ui/NonClientMetrics.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/Form.h"
#include "platform/ui/host/MenuEntryFace.h"
#include "platform/ui/host/ModalDriver.h"
#include "platform/ui/host/tests/HostTestSupport.h"
#include "platform/ui/ole/OlePicture.h"
#include "testsupport/platform/ScriptClient.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using plat::CForm;
using plat::CMenuArray;
using plat::CModalDriver;

// File (Open, a separator, Recent(0..1)) and Help on the bar; each Click journaled as "name index".
class CMenuJournalForm : public CForm {
public:
    // The menus are built in the constructor, before the form loads. Load(1) gives Recent a second
    // entry, so File holds Open, a separator and Recent(0..1), four items in all. File gets no
    // Click handler because only its entries are clicked.
    CMenuJournalForm() : CForm(u"Menus", 4500, 3000)
    {
        file = &AddMenu(u"mnuFile", u"&File");
        open = &AddMenu(u"mnuOpen", u"&Open", file);
        AddMenu(u"mnuSeparator", u"-", file);
        recent = &AddMenu(u"mnuRecent", u"Recent", file);
        recent->Load(1);
        help = &AddMenu(u"mnuHelp", u"&Help");
        for (CMenuArray* menu : {open, recent, help})
            menu->OnClick([this, menu](int index) {
                // The index is turned into one digit as u'0' + index, which is enough for indices
                // 0 to 9.
                clicks.push_back(menu->Name() + u" " + std::u16string(1, static_cast<char16_t>(u'0' + index)));
            });
    }

    CMenuArray* file = nullptr;
    CMenuArray* open = nullptr;
    CMenuArray* recent = nullptr;
    CMenuArray* help = nullptr;
    std::vector<std::u16string> clicks;
};

// The screen point in the middle of the bar's caption at `item`.
POINT FormMenusTestCaptionPoint(HWND window, std::size_t item)
{
    // at() throws if item is past the last caption on the bar.
    const RECT place = plat::MenuBarItemRects(window).at(item);
    POINT client{0, 0};
    ClientToScreen(window, &client);
    // The rectangles are taken as relative to the client area. The x coordinate is the rectangle's
    // middle moved to screen coordinates. The y coordinate is half a menu-bar height above the
    // client origin, because the bar sits just above the client area.
    return POINT{client.x + (place.left + place.right) / 2, client.y - plat::CNonClientMetrics::kMenuBar / 2};
}

} // namespace

class FormMenusTest : public CHostTest {
protected:
    // The input state is reset after each test because these tests click and hold Alt.
    ~FormMenusTest() override { plat::CInputState::Reset(); }
};

TEST_F(FormMenusTest, AChosenEntryRaisesItsClick)
{
    auto form = CForm::New<CMenuJournalForm>();
    ASSERT_EQ(form->Show(), S_OK);
    HWND window = form->hWnd();
    plat::CFormMenuBar& bar = form->MenuBar();

    struct Case {
        const char* label;
        UINT choice;
        std::vector<std::u16string> clicks;
    };
    const Case cases[] = {
        {"Open", bar.CommandId(*form->open, 0), {u"mnuOpen 0"}},
        {"second entry of an array", bar.CommandId(*form->recent, 1), {u"mnuRecent 1"}},
        {"an id that is not the drop-down's", 0x7FFF, {}},
    };
    // Each case uses a fresh driver with one scripted choice. Clicking the File caption opens the
    // drop-down, and the driver answers it with that command id. An id that belongs to no entry
    // raises no Click but is still used up, which is what StepsLeft of 0 checks.
    for (const Case& c : cases) {
        form->clicks.clear();
        CModalDriver driver;
        driver.Choose(static_cast<int>(c.choice));
        plat::CInputSimulator().Click(FormMenusTestCaptionPoint(window, 0));
        EXPECT_EQ(form->clicks, c.clicks) << c.label;
        EXPECT_EQ(driver.StepsLeft(), 0u) << c.label << ": the drop-down took the choice";
    }

    form->clicks.clear();
    // Help has no entries, so clicking its caption raises its Click at once and needs no driver.
    plat::CInputSimulator().Click(FormMenusTestCaptionPoint(window, 1));
    EXPECT_EQ(form->clicks, std::vector<std::u16string>{u"mnuHelp 0"}) << "a command on the bar clicks at once";

    form->clicks.clear();
    SetFocus(window);
    plat::CInputSimulator keys;
    // Alt+H reaches Help through the & in its caption "&Help".
    keys.KeyDown(VK_MENU);
    keys.PressKey('H');
    keys.KeyUp(VK_MENU);
    EXPECT_EQ(form->clicks, std::vector<std::u16string>{u"mnuHelp 0"}) << "Alt with the access key";

    form->clicks.clear();
    ASSERT_EQ(form->open->SetEnabled(0, false), S_OK);
    {
        CModalDriver driver;
        driver.Choose(static_cast<int>(bar.CommandId(*form->open, 0)));
        plat::CInputSimulator().Click(FormMenusTestCaptionPoint(window, 0));
    }
    EXPECT_TRUE(form->clicks.empty()) << "a disabled entry is not clicked";
    form->Unload();
}

TEST_F(FormMenusTest, PropertiesShowOnTheBar)
{
    auto form = CForm::New<CMenuJournalForm>();
    // Load alone is enough for the bar to exist; the form does not have to be shown.
    ASSERT_EQ(form->Load(), S_OK);
    HWND window = form->hWnd();
    plat::CFormMenuBar& bar = form->MenuBar();
    const auto state = [&](CMenuArray& menu, int index) {
        // Entries are looked up by their command id; GetMenuState returns -1 for an id that is not
        // in the menu.
        return GetMenuState(GetMenu(window), bar.CommandId(menu, index), MF_BYCOMMAND);
    };
    const auto captions = [&] { return plat::GetMenuBarRecord(window)->Texts(); };

    ASSERT_NE(GetMenu(window), nullptr) << "the form has a bar";
    EXPECT_EQ(captions(), (std::vector<std::u16string>{u"File", u"Help"})) << "bar captions";
    HMENU fileItems = GetSubMenu(GetMenu(window), 0);
    // The File drop-down is item 0 of the bar.
    EXPECT_EQ(GetMenuItemCount(fileItems), 4) << "Open, separator, two Recent entries";
    EXPECT_EQ(GetMenuState(fileItems, 1, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR) << "caption - is a separator";
    EXPECT_EQ(state(*form->open, 0) & (MF_GRAYED | MF_CHECKED), 0u) << "Open starts enabled, unchecked";

    form->open->SetEnabled(0, false);
    EXPECT_EQ(state(*form->open, 0) & MF_GRAYED, MF_GRAYED) << "Enabled=False grays the entry";
    form->open->SetEnabled(0, true);
    form->open->SetChecked(0, true);
    EXPECT_EQ(state(*form->open, 0) & (MF_GRAYED | MF_CHECKED), MF_CHECKED) << "Checked=True checks it";

    // A hidden entry is removed from the menu itself, not grayed, so the count falls from 4 to 3.
    // Entry 1 still reads 0, which means it is present, enabled and unchecked.
    form->recent->SetVisible(0, false);
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(GetMenu(window), 0)), 3) << "Visible=False leaves the entry out";
    EXPECT_EQ(state(*form->recent, 1), 0u) << "the other entry of the array stays";
    form->recent->Unload(1);
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(GetMenu(window), 0)), 2) << "Unload takes the entry away";

    form->help->SetCaption(0, u"&About");
    EXPECT_EQ(captions(), (std::vector<std::u16string>{u"File", u"About"})) << "a new caption";
    form->help->SetVisible(0, false);
    EXPECT_EQ(captions(), std::vector<std::u16string>{u"File"}) << "a hidden menu leaves the bar";
    form->file->SetEnabled(0, false);
    // On the bar, File is item 0 by position, so a disabled drop-down is grayed there.
    EXPECT_EQ(GetMenuState(GetMenu(window), 0, MF_BYPOSITION) & MF_GRAYED, MF_GRAYED) << "a disabled drop-down";

    RECT client{};
    GetClientRect(window, &client);
    RECT face{};
    GetWindowRect(form->Face().hWnd(), &face);
    // The face is as tall as the whole client area, so it begins below the bar and not under it.
    EXPECT_EQ(face.bottom - face.top, client.bottom) << "the face fills the client area below the bar";
    form->Unload();
}

TEST(MenuEntryFace, AnEntryObjectReadsAndChangesItsEntryUntilItIsUnloaded)
{
    // This menu array belongs to no form. Load(3) creates entry 3, which starts with the caption
    // of entry 0.
    CMenuArray menu(u"mnuContextItem", u"&Help");
    ASSERT_EQ(menu.Load(3), S_OK);
    int changes = 0;
    menu.OnChange([&changes] { ++changes; });
    // The entry object wraps the menu and index 3, and it is driven through IDispatch as a script
    // would drive it.
    const CScriptObject entry(plat::CComPtr<IDispatch>(
        plat::CreateComObject<plat::CMenuEntryFace>(plat::CComPtr<IUnknown>(plat::EmptyPicture().Get()), menu, 3)
            .Get()));
    const auto text = [&entry](const char16_t* name) {
        const SScriptResult read = entry.Get(name);
        // Any result that is not a string reads as "?", so a failed read shows up as a mismatch
        // and does not crash the test.
        return read.value.vt == VT_BSTR ? std::u16string(read.value.bstrVal) : std::u16string(u"?");
    };

    EXPECT_EQ(text(u"Caption"), u"&Help") << "loaded with entry 0's caption";
    EXPECT_EQ(entry.Get(u"Index").value.iVal, 3) << "index";
    EXPECT_EQ(text(u"Name"), u"mnuContextItem") << "the array's name";
    ASSERT_EQ(entry.Put(u"Caption", plat::CVariant(u"Print")), S_OK);
    ASSERT_EQ(entry.Put(u"Visible", plat::CVariant(false)), S_OK);
    ASSERT_EQ(entry.Put(u"Checked", plat::CVariant(true)), S_OK);
    EXPECT_EQ(menu.Item(3)->caption, u"Print") << "caption written";
    EXPECT_FALSE(menu.Item(3)->visible) << "visible written";
    EXPECT_TRUE(menu.Item(3)->checked) << "checked written";
    EXPECT_EQ(entry.Get(u"Enabled").value.boolVal, VARIANT_TRUE) << "enabled read";
    // There are three Puts and one OnChange call for each of them; reads count for nothing.
    EXPECT_EQ(changes, 3) << "each write told the menu's owner";

    // After the entry is unloaded, every read and write through the object, even Index, fails with
    // the same error 340.
    ASSERT_EQ(menu.Unload(3), S_OK);
    EXPECT_EQ(entry.Get(u"Caption").hr, VbError(340)) << "read after unload";
    EXPECT_EQ(entry.Put(u"Enabled", plat::CVariant(false)), VbError(340)) << "write after unload";
    EXPECT_EQ(entry.Get(u"Index").hr, VbError(340)) << "index after unload";
}
