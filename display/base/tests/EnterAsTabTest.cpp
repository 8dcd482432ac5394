// A display control's subclassed child: it asks for every key, hands Tab,
// Enter and Escape (and letters, where asked) to its parent before its own
// handling, and tells the parent first of a lost focus where asked.
#include "display/base/EnterAsTab.h"

#include "platform/ui/Windowing.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using display::CEnterAsTab;

// The window class that every parent window in these tests is created from.
constexpr char16_t kParentClass[] = u"DisplayEnterAsTabTestParent";

// What the parent of the running test got: WM_CHAR characters, and the
// windows each WM_KILLFOCUS named as gaining the focus.
std::vector<WPARAM> g_characters;
// Both vectors are cleared by the fixture constructor, and g_characters again for each case.
// ParentProc can report to the test only through them.
std::vector<HWND> g_focusLost;

// Records WM_CHAR and WM_KILLFOCUS and passes every message on to DefWindowProcW, so the parent
// otherwise behaves as a plain popup.
LRESULT ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CHAR)
        g_characters.push_back(wParam);
    if (message == WM_KILLFOCUS)
        g_focusLost.push_back(reinterpret_cast<HWND>(wParam));
    return DefWindowProcW(window, message, wParam, lParam);
}

class EnterAsTabTest : public ::testing::Test {
protected:
    EnterAsTabTest()
    {
        // The function-local static registers the class only once across all tests. Each fixture
        // still creates its own parent and destroys it in its destructor.
        static const bool registered = [] {
            WNDCLASSEXW windowClass;
            windowClass.lpfnWndProc = &ParentProc;
            windowClass.lpszClassName = kParentClass;
            return RegisterClassExW(&windowClass) != 0;
        }();
        EXPECT_TRUE(registered);
        m_parent = CreateWindowExW(0, kParentClass, u"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                                   nullptr, nullptr);
        g_characters.clear();
        g_focusLost.clear();
    }
    ~EnterAsTabTest() override { DestroyWindow(m_parent); }

    // The id becomes the child's control id, which SubclassDlgItem uses to find the child under
    // the parent.
    HWND MakeChild(int id)
    {
        return CreateWindowExW(0, u"BUTTON", u"Entry", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0, 0, 80, 20, m_parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    }

    HWND m_parent = nullptr;
};

} // namespace

// In both modes Tab, Enter and Escape (27) reach the parent. kForwardLetters adds a and Z, but
// digits, blanks, @ and [ are never forwarded.
TEST_F(EnterAsTabTest, TheChildHandsItsKeysToItsParent)
{
    struct SCase {
        const char* name;
        unsigned forward;
        std::vector<WPARAM> forwarded;
    };
    const SCase cases[] = {
        {"keys", CEnterAsTab::kForwardKeys, {u'\t', u'\r', 27}},
        {"keys and letters", CEnterAsTab::kForwardLetters, {u'\t', u'\r', 27, u'a', u'Z'}},
    };
    const WPARAM typed[] = {u'\t', u'\r', 27, u'a', u'Z', u'1', u' ', u'@', u'['};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        g_characters.clear();
        CEnterAsTab keys;
        HWND child = MakeChild(7);
        ASSERT_TRUE(keys.SubclassDlgItem(m_parent, 7, c.forward)) << "subclassed";
        // An object already bound to a window refuses a second Subclass.
        EXPECT_FALSE(keys.Subclass(child, m_parent)) << "only once";
        // WM_GETDLGCODE adds DLGC_WANTALLKEYS to the button's own DLGC_BUTTON rather than
        // replacing it.
        EXPECT_TRUE(SendMessageW(child, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS) << "wants all keys";
        EXPECT_TRUE(SendMessageW(child, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON) << "keeps its own code";
        for (const WPARAM character : typed)
            SendMessageW(child, WM_CHAR, character, 0);
        EXPECT_EQ(g_characters, c.forwarded) << "forwarded characters";
        DestroyWindow(child);
        // Destroying the child releases the subclass, so GetWindow returns null.
        EXPECT_EQ(keys.GetWindow(), nullptr) << "let go with its window";
    }
}

// Only the child subclassed with kForwardKillFocus sends the parent WM_KILLFOCUS, passing on the
// window that gains the focus.
TEST_F(EnterAsTabTest, ACheckBoxTellsItsParentFirstThatItLosesTheFocus)
{
    HWND told = MakeChild(1);
    HWND silent = MakeChild(2);
    CEnterAsTab telling;
    CEnterAsTab quiet;
    telling.Subclass(told, m_parent, CEnterAsTab::kForwardKillFocus);
    quiet.Subclass(silent, m_parent);
    SendMessageW(told, WM_KILLFOCUS, reinterpret_cast<WPARAM>(silent), 0);
    SendMessageW(silent, WM_KILLFOCUS, reinterpret_cast<WPARAM>(told), 0);
    EXPECT_EQ(g_focusLost, std::vector<HWND>{silent}) << "only the telling child, with the window gaining the focus";
}

// @, [, ` and { lie just outside A to Z and a to z, so they test both edges of each range.
TEST(EnterAsTab, LettersAreTheCharactersThatFoldIntoAToZ)
{
    const struct {
        WPARAM character;
        bool letter;
    } cases[] = {{u'a', true},  {u'z', true},  {u'A', true},  {u'Z', true}, {u'@', false},
                 {u'[', false}, {u'`', false}, {u'{', false}, {u'1', false}};
    for (const auto& c : cases)
        EXPECT_EQ(CEnterAsTab::IsLetter(c.character), c.letter) << static_cast<char>(c.character);
}
