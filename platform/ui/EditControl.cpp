/*
 * A text box window procedure keeps a per-window selection, text limit, password character and
 * font in a shared CControlStates table. Messages the table handles in common are answered before
 * the box's own switch. Typed characters, Backspace, Delete and EM_REPLACESEL all go through
 * ReplaceSelection. It checks the limit, stores the text with DefWindowProcW so the box's own
 * WM_SETTEXT handling, which resets the selection, is bypassed, then moves the caret, repaints and
 * sends EN_CHANGE to the parent. Painting asks the parent for colours, masks password text, wraps
 * multi-line text and stacks the lines by font height.
 */
#include "platform/ui/EditControl.h"

#include "platform/ui/ControlStates.h"
#include "platform/ui/ControlSupport.h"
#include "platform/ui/Painting.h"
#include "platform/ui/TextLines.h"
#include "platform/ui/Windowing.h"

#include <algorithm>
#include <string>
#include <vector>

namespace plat {

namespace {

// Used until EM_LIMITTEXT sets another limit, and restored by EM_LIMITTEXT with 0.
constexpr std::size_t kDefaultLimit = 0x7FFFFFFE;
// Between the box's edge and its text.
constexpr int kTextMargin = 1;

// Offsets are in UTF-16 units. They can pass the text's length after outside changes, so each user
// clamps them; SetSelection keeps selStart no greater than selEnd.
struct CEditState {
    std::size_t selStart = 0;
    std::size_t selEnd = 0;
    std::size_t limit = kDefaultLimit;
    // Shown for each character while the box has ES_PASSWORD.
    char16_t passwordChar = u'*';
    HFONT font = nullptr;
};

CControlStates<CEditState>& States()
{
    // Allocated once and never deleted, so the table stays usable however late a window is
    // handled.
    static auto* states = new CControlStates<CEditState>();
    return *states;
}

DWORD StyleOf(HWND hwnd)
{
    return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
}

void Notify(HWND hwnd, WORD code)
{
    CControlSupport::NotifyParent(hwnd, code);
}

// Replaces the selection with `insert`; false (nothing changed) when the text would pass its limit.
bool ReplaceSelection(HWND hwnd, CEditState& state, const std::u16string& insert)
{
    // The selection is clamped to the text. For example, "hello" with selection 1..3 and insert
    // "XY" under limit 5 gives 5 - 2 + 2 = 5, which is allowed, and the result is "hXYlo" with the
    // caret at 3. Passing the limit sends EN_MAXTEXT and changes nothing.
    std::u16string text = GetWindowTextString(hwnd);
    const std::size_t start = std::min(state.selStart, text.size());
    const std::size_t end = std::min(std::max(state.selEnd, start), text.size());
    if (text.size() - (end - start) + insert.size() > state.limit) {
        Notify(hwnd, EN_MAXTEXT);
        return false;
    }
    text.replace(start, end - start, insert);
    DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    state.selStart = state.selEnd = start + insert.size();
    InvalidateRect(hwnd, nullptr, TRUE);
    Notify(hwnd, EN_CHANGE);
    return true;
}

void TypeCharacter(HWND hwnd, char16_t typed)
{
    // Read-only boxes beep before anything, Backspace included. Backspace with an empty selection
    // widens it one unit to the left. At offset 0 the empty replace still sends EN_CHANGE. Other
    // control characters are ignored.
    CEditState& state = States().Of(hwnd);
    const DWORD style = StyleOf(hwnd);
    if (style & ES_READONLY) {
        MessageBeep(0);
        return;
    }
    if (typed == u'\b') {
        if (state.selStart == state.selEnd && state.selStart > 0)
            --state.selStart;
        ReplaceSelection(hwnd, state, u"");
        return;
    }
    if (typed < 0x20)
        return;
    if ((style & ES_NUMBER) && (typed < u'0' || typed > u'9')) {
        MessageBeep(0);
        return;
    }
    char16_t shown = typed;
    if (style & ES_UPPERCASE)
        shown = CControlSupport::UpperCase(typed);
    else if (style & ES_LOWERCASE)
        shown = CControlSupport::LowerCase(typed);
    if (!ReplaceSelection(hwnd, state, std::u16string(1, shown)))
        MessageBeep(0);
}

void PressKey(HWND hwnd, int key)
{
    CEditState& state = States().Of(hwnd);
    const std::size_t length = static_cast<std::size_t>(GetWindowTextLengthW(hwnd));
    // Arrows, Home and End move the caret from selEnd and collapse the selection. Delete with an
    // empty selection takes one unit to the right. Any other key is ignored.
    std::size_t caret = std::min(state.selEnd, length);
    switch (key) {
    case VK_LEFT:
        caret = caret > 0 ? caret - 1 : 0;
        break;
    case VK_RIGHT:
        caret = std::min(caret + 1, length);
        break;
    case VK_HOME:
        caret = 0;
        break;
    case VK_END:
        caret = length;
        break;
    case VK_DELETE:
        if (StyleOf(hwnd) & ES_READONLY) {
            MessageBeep(0);
            return;
        }
        if (state.selStart == state.selEnd)
            state.selEnd = std::min(state.selEnd + 1, length);
        ReplaceSelection(hwnd, state, u"");
        return;
    default:
        return;
    }
    state.selStart = state.selEnd = caret;
}

void SetSelection(HWND hwnd, LONG_PTR start, LONG_PTR end)
{
    CEditState& state = States().Of(hwnd);
    // A negative start collapses the selection onto its end. A negative end means the text's end.
    // Both are clamped to the length and ordered, so (5, 2) on 10 characters selects 2..5.
    const auto length = static_cast<LONG_PTR>(GetWindowTextLengthW(hwnd));
    if (start < 0) {
        state.selStart = state.selEnd;
        return;
    }
    if (end < 0)
        end = length;
    start = std::min(start, length);
    end = std::min(end, length);
    state.selStart = static_cast<std::size_t>(std::min(start, end));
    state.selEnd = static_cast<std::size_t>(std::max(start, end));
}

LRESULT GetSelection(HWND hwnd, WPARAM startOut, LPARAM endOut)
{
    const CEditState& state = States().Of(hwnd);
    // Each pointer that is given receives the full offset as a DWORD. The answer packs only the
    // low 16 bits of each offset.
    if (startOut)
        *reinterpret_cast<DWORD*>(startOut) = static_cast<DWORD>(state.selStart);
    if (endOut)
        *reinterpret_cast<DWORD*>(endOut) = static_cast<DWORD>(state.selEnd);
    return MAKELRESULT(static_cast<WORD>(state.selStart), static_cast<WORD>(state.selEnd));
}

// A character shows the text as that character repeated; 0 shows the text.
void SetPasswordChar(HWND hwnd, char16_t shown)
{
    const DWORD style = StyleOf(hwnd);
    // Setting 0 clears ES_PASSWORD but keeps the stored character for a later EM_SETPASSWORDCHAR.
    if (shown)
        States().Of(hwnd).passwordChar = shown;
    SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(shown ? (style | ES_PASSWORD) : (style & ~ES_PASSWORD)));
    InvalidateRect(hwnd, nullptr, TRUE);
}

// The text as lines: one for a single-line box; a multi-line box breaks
// it at CR LF and, unless it scrolls sideways, at spaces to its width.
std::vector<std::u16string> ShownLines(HDC hdc, HWND hwnd, std::u16string text)
{
    const DWORD style = StyleOf(hwnd);
    if (!(style & ES_MULTILINE))
        return {std::move(text)};
    std::vector<std::u16string> paragraphs = SplitAtLineBreaks(text);
    if (style & ES_AUTOHSCROLL)
        return paragraphs;
    RECT client{};
    GetClientRect(hwnd, &client);
    // The width available is the client width minus the margin on both sides. Lines are measured
    // with the font already selected into hdc, so the caller selects it first.
    const int room = client.right - 2 * kTextMargin;
    const auto fits = [hdc, room](std::u16string_view line) {
        SIZE size{};
        GetTextExtentPoint32W(hdc, line.data(), static_cast<int>(line.size()), &size);
        return size.cx <= room;
    };
    std::vector<std::u16string> lines;
    for (const auto& paragraph : paragraphs)
        for (auto& line : WrapAtSpaces(paragraph, fits))
            lines.push_back(std::move(line));
    return lines;
}

// The background in the brush the parent answers (the window colour unless it chooses another).
void EraseBackground(HWND hwnd, HDC hdc)
{
    RECT client;
    GetClientRect(hwnd, &client);
    // AskColors also sets the DC's colours; its brush fills the whole client area.
    FillRect(hdc, &client, CControlSupport::AskColors(hwnd, hdc, WM_CTLCOLOREDIT));
}

void Paint(HWND hwnd)
{
    PAINTSTRUCT paint;
    // AskColors is called for the colours it sets on the DC; its brush is not used here. The
    // chosen font is selected for measuring and drawing and then restored. A disabled box draws in
    // COLOR_GRAYTEXT. Lines start at the margin and are stacked by tmHeight.
    HDC hdc = BeginPaint(hwnd, &paint);
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    CControlSupport::AskColors(hwnd, hdc, WM_CTLCOLOREDIT);
    std::u16string text = GetWindowTextString(hwnd);
    const CEditState& state = States().Of(hwnd);
    if (StyleOf(hwnd) & ES_PASSWORD)
        text.assign(text.size(), state.passwordChar);
    HGDIOBJ previous = SelectObject(hdc, state.font ? state.font : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(hdc, TRANSPARENT);
    if (!enabled)
        SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    TEXTMETRICW metrics{};
    GetTextMetricsW(hdc, &metrics);
    int y = kTextMargin;
    for (const auto& line : ShownLines(hdc, hwnd, std::move(text))) {
        TextOutW(hdc, kTextMargin, y, line.c_str(), static_cast<int>(line.size()));
        y += metrics.tmHeight;
    }
    SelectObject(hdc, previous);
    EndPaint(hwnd, &paint);
}

} // namespace

LRESULT CEditControl::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // Messages CControlStates handles in common never reach the switch below.
    if (States().HandleCommonMessage(hwnd, message, wParam, lParam, result))
        return result;
    switch (message) {
    case WM_SETTEXT: {
        // An outside WM_SETTEXT puts the caret at 0, repaints and sends EN_CHANGE.
        const LRESULT result = DefWindowProcW(hwnd, message, wParam, lParam);
        CEditState& state = States().Of(hwnd);
        state.selStart = state.selEnd = 0;
        InvalidateRect(hwnd, nullptr, TRUE);
        Notify(hwnd, EN_CHANGE);
        return result;
    }
    case WM_CHAR:
        TypeCharacter(hwnd, static_cast<char16_t>(wParam));
        return 0;
    case WM_KEYDOWN:
        PressKey(hwnd, static_cast<int>(wParam));
        return 0;
    case WM_GETDLGCODE:
        // A multi-line box also asks for all keys, so Enter and Tab reach it instead of the
        // dialog.
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS |
               ((StyleOf(hwnd) & ES_MULTILINE) ? DLGC_WANTALLKEYS : 0);
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        return 0;
    case WM_SETFOCUS:
        InvalidateRect(hwnd, nullptr, FALSE);
        Notify(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        InvalidateRect(hwnd, nullptr, FALSE);
        Notify(hwnd, EN_KILLFOCUS);
        return 0;
    case EM_GETSEL:
        return GetSelection(hwnd, wParam, lParam);
    case EM_SETSEL:
        // Each value is narrowed to int before widening, so -1 arrives negative and SetSelection
        // treats it as its special case.
        SetSelection(hwnd, static_cast<LONG_PTR>(static_cast<int>(wParam)), static_cast<LONG_PTR>(static_cast<int>(lParam)));
        return 0;
    case EM_REPLACESEL:
        ReplaceSelection(hwnd, States().Of(hwnd), lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"");
        return 0;
    case EM_LIMITTEXT:
        States().Of(hwnd).limit = wParam == 0 ? kDefaultLimit : static_cast<std::size_t>(wParam);
        return 0;
    case EM_SETPASSWORDCHAR:
        SetPasswordChar(hwnd, static_cast<char16_t>(wParam));
        return 0;
    case EM_GETPASSWORDCHAR:
        // Answers 0 while the box is not in password mode.
        return (StyleOf(hwnd) & ES_PASSWORD) ? States().Of(hwnd).passwordChar : 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(States().Of(hwnd).limit);
    case EM_SETREADONLY: {
        const DWORD style = StyleOf(hwnd);
        SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(wParam ? (style | ES_READONLY) : (style & ~ES_READONLY)));
        return TRUE;
    }
    case WM_ERASEBKGND:
        EraseBackground(hwnd, reinterpret_cast<HDC>(wParam));
        // Answering 1 marks the background as erased.
        return 1;
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace plat
