// Dialog keys: tab order among WS_TABSTOP windows, arrows within a group,
// Enter, Escape and "&" mnemonics.
#include "platform/ui/Windowing.h"

#include "platform/ui/ControlSupport.h"
#include "platform/ui/InputState.h"
#include "platform/ui/WindowManager.h"

#include <algorithm>
#include <vector>

using plat::CControlSupport;
using plat::CWindow;
using plat::CWindowManager;

namespace {

bool CanTakeFocus(const CWindow& window)
{
    // Mnemonics and arrow moves need only this; Tab also needs WS_TABSTOP, as CanTakeTab adds.
    return window.EffectivelyVisible() && window.EffectivelyEnabled();
}

bool CanTakeTab(const CWindow& window)
{
    return (window.style & WS_TABSTOP) && CanTakeFocus(window);
}

// The dialog's controls in z-order; children of WS_EX_CONTROLPARENT windows
// take part as if they were the dialog's own.
void CollectControls(const CWindow& parent, std::vector<CWindow*>& controls)
{
    // A child that is itself hidden or disabled is skipped together with all its descendants, even
    // when it is a control parent.
    for (CWindow* child : parent.children) {
        if (!child->OwnVisible() || !child->OwnEnabled())
            continue;
        if (child->exStyle & WS_EX_CONTROLPARENT)
            CollectControls(*child, controls);
        else
            controls.push_back(child);
    }
}

// Empty for an unknown dialog handle, so callers then see no controls at all.
std::vector<CWindow*> ControlsOf(HWND dialog)
{
    std::vector<CWindow*> controls;
    if (auto window = CWindowManager::Instance().Find(dialog))
        CollectControls(*window, controls);
    return controls;
}

LRESULT DialogCode(const MSG& msg)
{
    // The message itself goes in lParam so the control can answer for this particular key.
    return SendMessageW(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg));
}

bool IsArrow(int key)
{
    return key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN;
}

// The dialog key (VK_TAB, VK_RETURN, VK_ESCAPE, an arrow) a key-down or character stands for; 0 for others.
int DialogKeyOf(const MSG& msg)
{
    if (msg.message == WM_KEYDOWN) {
        const int key = static_cast<int>(msg.wParam);
        return key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || IsArrow(key) ? key : 0;
    }
    if (msg.message == WM_CHAR) {
        // Tab, Enter and Escape also arrive as characters after their key-down; mapping them lets
        // IsDialogMessageW swallow those characters.
        switch (msg.wParam) {
        case u'\t':
            return VK_TAB;
        case u'\r':
            return VK_RETURN;
        case 27:
            return VK_ESCAPE;
        default:
            return 0;
        }
    }
    return 0;
}

bool WantsKey(int key, LRESULT code)
{
    // Enter and Escape are left to the control only with DLGC_WANTALLKEYS; no other flag covers
    // them.
    if (code & DLGC_WANTALLKEYS)
        return true;
    if (key == VK_TAB)
        return (code & DLGC_WANTTAB) != 0;
    return IsArrow(key) && (code & DLGC_WANTARROWS);
}

void SendCommand(HWND dialog, int id, HWND control)
{
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

bool IsPushButton(LRESULT code)
{
    return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

// Enter: the focused push button, else the default button, else IDOK; a disabled button does nothing.
void PressEnter(HWND dialog)
{
    HWND focus = GetFocus();
    if (focus && IsPushButton(SendMessageW(focus, WM_GETDLGCODE, 0, 0))) {
        SendCommand(dialog, GetDlgCtrlID(focus), focus);
        return;
    }
    const LRESULT defId = SendMessageW(dialog, DM_GETDEFID, 0, 0);
    // DM_GETDEFID answers the id in the low word and DC_HASDEFID in the high word; any other
    // answer means no default, so IDOK is used.
    const int id = HIWORD(static_cast<DWORD_PTR>(defId)) == DC_HASDEFID ? LOWORD(static_cast<DWORD_PTR>(defId)) : IDOK;
    // The command is still sent when no control has that id, then with a null control handle.
    HWND button = GetDlgItem(dialog, id);
    if (button && !IsWindowEnabled(button))
        return;
    SendCommand(dialog, id, button);
}

// An arrow moves the focus within the group; an auto radio button reached so takes the check.
void MoveInGroup(HWND dialog, int key, const MSG& msg)
{
    // Left and Up move backwards, Right and Down forwards, wrapping round within the group.
    HWND next = GetNextDlgGroupItem(dialog, GetFocus(), key == VK_LEFT || key == VK_UP ? TRUE : FALSE);
    if (!next)
        return;
    SetFocus(next);
    const LRESULT code = SendMessageW(next, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg));
    const DWORD style = static_cast<DWORD>(GetWindowLongW(next, GWL_STYLE));
    // A radio button that is already checked is not clicked again.
    if ((code & DLGC_RADIOBUTTON) && (style & BS_TYPEMASK) == BS_AUTORADIOBUTTON &&
        SendMessageW(next, BM_GETCHECK, 0, 0) != BST_CHECKED)
        SendMessageW(next, BM_CLICK, 0, 0);
}

void RunDialogKey(HWND dialog, int key, const MSG& msg)
{
    switch (key) {
    case VK_TAB:
        // Shift held reverses the tab order.
        SetFocus(GetNextDlgTabItem(dialog, GetFocus(), plat::CInputState::IsDown(VK_SHIFT) ? TRUE : FALSE));
        break;
    case VK_RETURN:
        PressEnter(dialog);
        break;
    case VK_ESCAPE:
        // Escape sends IDCANCEL whether or not the dialog has such a control.
        SendCommand(dialog, IDCANCEL, GetDlgItem(dialog, IDCANCEL));
        break;
    default:
        MoveInGroup(dialog, key, msg);
        break;
    }
}

bool HasMnemonic(const CWindow& control, char16_t letter)
{
    // A static with SS_NOPREFIX shows "&" literally, so it never matches; `letter` arrives already
    // upper-cased.
    const bool noPrefix = control.windowClass->name == u"STATIC" && (control.style & SS_NOPREFIX);
    return !noPrefix && CControlSupport::Mnemonic(control.text) == letter;
}

// The control whose text marks `letter`, searched from the one after the focus round the dialog.
CWindow* FindMnemonic(const std::vector<CWindow*>& controls, char16_t letter)
{
    HWND focus = GetFocus();
    auto start = std::find_if(controls.begin(), controls.end(), [&](CWindow* c) { return c->handle == focus; });
    // Example: with four controls and the focus at index 2 the search visits 3, 0, 1, then 2, so
    // repeated presses cycle through the controls sharing a letter.
    const std::size_t first = start == controls.end() ? 0 : static_cast<std::size_t>(start - controls.begin()) + 1;
    for (std::size_t step = 0; step < controls.size(); ++step) {
        CWindow* control = controls[(first + step) % controls.size()];
        if (CanTakeFocus(*control) && HasMnemonic(*control, letter))
            return control;
    }
    return nullptr;
}

// A label hands the focus to the first tab stop after it.
HWND ControlAfterLabel(const std::vector<CWindow*>& controls, const CWindow* label)
{
    auto at = std::find(controls.begin(), controls.end(), label);
    // A label missing from the list yields null; the search does not wrap past the last control.
    for (auto it = at == controls.end() ? at : at + 1; it != controls.end(); ++it)
        if (CanTakeTab(**it))
            return (*it)->handle;
    return nullptr;
}

bool RunMnemonic(HWND dialog, char16_t typed)
{
    const std::vector<CWindow*> controls = ControlsOf(dialog);
    CWindow* control = FindMnemonic(controls, CControlSupport::UpperCase(typed));
    if (!control)
        return false;
    HWND hwnd = control->handle;
    const LRESULT code = SendMessageW(hwnd, WM_GETDLGCODE, 0, 0);
    // A label passes the focus on; a push button is clicked without taking the focus; other
    // buttons take the focus and are clicked; anything else only takes the focus.
    if (code & DLGC_STATIC) {
        if (HWND next = ControlAfterLabel(controls, control))
            SetFocus(next);
    } else if (IsPushButton(code)) {
        SendMessageW(hwnd, BM_CLICK, 0, 0);
    } else if (code & DLGC_BUTTON) {
        SetFocus(hwnd);
        SendMessageW(hwnd, BM_CLICK, 0, 0);
    } else {
        SetFocus(hwnd);
    }
    // True even when a label has no tab stop after it, so the character is consumed.
    return true;
}

// A character is a mnemonic when Alt is held, or when the focus window does not take characters.
bool IsMnemonicCandidate(const MSG& msg)
{
    if (msg.message == WM_SYSCHAR)
        return true;
    // Space and control characters are never mnemonics without Alt.
    if (msg.message != WM_CHAR || msg.wParam <= u' ')
        return false;
    return !(DialogCode(msg) & (DLGC_WANTCHARS | DLGC_WANTALLKEYS));
}

// The group a control stands in: from the nearest WS_GROUP at or before it up to the next WS_GROUP.
std::vector<CWindow*> GroupOf(const std::vector<CWindow*>& controls, HWND control)
{
    auto at = std::find_if(controls.begin(), controls.end(), [&](CWindow* c) { return c->handle == control; });
    if (at == controls.end())
        return {};
    auto begin = at;
    // Example: with WS_GROUP on controls 0 and 3 of five, control 2 gives [0, 1, 2] and control 3
    // gives [3, 4]; a first control without WS_GROUP still starts a group.
    while (begin != controls.begin() && !((*begin)->style & WS_GROUP))
        --begin;
    auto end = at + 1;
    while (end != controls.end() && !((*end)->style & WS_GROUP))
        ++end;
    return std::vector<CWindow*>(begin, end);
}

} // namespace

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    std::vector<HWND> stops;
    // Only visible, enabled WS_TABSTOP controls count, in the order CollectControls gives.
    for (CWindow* candidate : ControlsOf(dialog))
        if (CanTakeTab(*candidate))
            stops.push_back(candidate->handle);
    if (stops.empty())
        return nullptr;
    auto it = std::find(stops.begin(), stops.end(), control);
    // A control that is no tab stop, or null, starts from an end: the last stop going backwards,
    // the first going forwards.
    if (it == stops.end())
        return previous ? stops.back() : stops.front();
    const std::ptrdiff_t index = it - stops.begin();
    const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(stops.size());
    // Example: three stops with the current one at index 0, going backwards gives (0 + 3 − 1) % 3
    // = 2, the last stop.
    const std::ptrdiff_t next = previous ? (index + count - 1) % count : (index + 1) % count;
    return stops[static_cast<std::size_t>(next)];
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous)
{
    const std::vector<CWindow*> group = GroupOf(ControlsOf(dialog), control);
    auto at = std::find_if(group.begin(), group.end(), [&](CWindow* c) { return c->handle == control; });
    // Null when the control is not among the dialog's visible, enabled controls.
    if (at == group.end())
        return nullptr;
    const std::size_t count = group.size();
    const std::size_t index = static_cast<std::size_t>(at - group.begin());
    for (std::size_t step = 1; step < count; ++step) {
        const std::size_t next = previous ? (index + count - step) % count : (index + step) % count;
        if (CanTakeFocus(*group[next]))
            return group[next]->handle;
    }
    // No other member of the group can take the focus, so the control stays where it is.
    return control;
}

BOOL IsDialogMessageW(HWND dialog, MSG* msg)
{
    // Messages for windows outside the dialog are left to the caller.
    if (!msg || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)))
        return FALSE;
    const int key = DialogKeyOf(*msg);
    if (key && !WantsKey(key, DialogCode(*msg))) {
        // The dialog acts on the key-down; the character that follows is swallowed.
        if (msg->message == WM_KEYDOWN)
            RunDialogKey(dialog, key, *msg);
        return TRUE;
    }
    // A character that no control claims as a mnemonic falls through and is dispatched like any
    // other message.
    if (!key && IsMnemonicCandidate(*msg) && RunMnemonic(dialog, static_cast<char16_t>(msg->wParam)))
        return TRUE;
    // Every message for the dialog returns TRUE, dispatched or not, so the caller must not
    // dispatch it again.
    DispatchMessageW(msg);
    return TRUE;
}
