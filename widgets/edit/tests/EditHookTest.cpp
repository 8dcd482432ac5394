// The edit-window hook on a real edit box: every key asked for, the window's
// own answers otherwise, one window at a time, and its procedure given back.
#include "widgets/edit/KVXEditSubClass.h"

#include "platform/ui/Windowing.h"
#include "widgets/edit/tests/WidgetTest.h"

namespace {

class EditHookTest : public CWidgetTest {
protected:
    // A visible child of the system "Edit" class, 100 by 20, at height y inside the parent.
    HWND CreateEdit(HWND parent, int y)
    {
        return CreateWindowExW(0, u"Edit", u"text", WS_CHILD | WS_VISIBLE, 0, y, 100, 20, parent, nullptr, nullptr,
                               nullptr);
    }
    // The window procedure currently installed, used to tell hooked windows from plain ones.
    static LONG_PTR ProcedureOf(HWND window) { return GetWindowLongPtrW(window, GWLP_WNDPROC); }
};

} // namespace

TEST_F(EditHookTest, AHookedEditBoxAsksForAllKeysAndAnswersEverythingElseAsBefore)
{
    HWND top = CreateTopLevel();
    HWND edit = CreateEdit(top, 0);
    // Recorded before hooking so the hooked answer can be compared against the edit box's own.
    const LRESULT ownCode = SendMessageW(edit, WM_GETDLGCODE, 0, 0);
    ASSERT_EQ(ownCode & DLGC_WANTALLKEYS, 0) << "an edit box does not ask for all keys itself";

    clsKVXEDitSubClass hook;
    // Hooking swaps in KVXEditHook_WindowProc and stores the hook object in GWLP_USERDATA, where
    // the procedure finds it.
    hook.Sethwnd(edit);
    EXPECT_EQ(hook.hwnd(), edit) << "hooked";
    EXPECT_EQ(ProcedureOf(edit), reinterpret_cast<LONG_PTR>(&KVXEditHook_WindowProc)) << "its procedure";
    EXPECT_EQ(GetWindowLongPtrW(edit, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&hook)) << "its user data";
    // WM_GETDLGCODE gets the edit box's own answer with DLGC_WANTALLKEYS (4) added.
    EXPECT_EQ(SendMessageW(edit, WM_GETDLGCODE, 0, 0), ownCode | DLGC_WANTALLKEYS) << "its own answer plus 4";
    SetWindowTextW(edit, u"changed");
    EXPECT_EQ(plat::GetWindowTextString(edit), u"changed") << "other messages reach the edit box";
}

TEST_F(EditHookTest, ASecondWindowChangesNothingAndZeroGivesTheFirstItsProcedureBack)
{
    HWND top = CreateTopLevel();
    HWND first = CreateEdit(top, 0);
    HWND second = CreateEdit(top, 30);
    const LONG_PTR ownProcedure = ProcedureOf(first);
    {
        clsKVXEDitSubClass hook;
        hook.Sethwnd(first);
        // While one window is hooked, another Sethwnd is ignored.
        hook.Sethwnd(second);
        EXPECT_EQ(hook.hwnd(), first) << "still the first window";
        EXPECT_EQ(ProcedureOf(second), ownProcedure) << "the second one is not hooked";

        // Null unhooks and restores the first window's own procedure, but leaves its user data in
        // place.
        hook.Sethwnd(nullptr);
        EXPECT_EQ(hook.hwnd(), nullptr) << "nothing hooked";
        EXPECT_EQ(ProcedureOf(first), ownProcedure) << "the first window's procedure back";
        EXPECT_EQ(GetWindowLongPtrW(first, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&hook)) << "user data stays";

        hook.Sethwnd(second);
        EXPECT_EQ(hook.hwnd(), second) << "free again, it takes another window";
    }
    // Destroying the hook restores the window it held at that moment.
    EXPECT_EQ(ProcedureOf(second), ownProcedure) << "its end unhooks";
}

TEST_F(EditHookTest, AWindowWhoseUserDataHoldsNoHookIsAnswered0)
{
    HWND top = CreateTopLevel();
    HWND edit = CreateEdit(top, 0);
    // Called directly on an unhooked edit box whose user data holds no hook, the procedure answers
    // 0.
    EXPECT_EQ(KVXEditHook_WindowProc(edit, WM_GETDLGCODE, 0, 0), 0) << "no hook object";
}
