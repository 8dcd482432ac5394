/*
 * Implements the rich-edit window class through a window procedure that keeps the font handle in
 * the window's GWL_USERDATA slot. It answers WM_GETFONT and EM_POSFROMCHAR from that slot and
 * paints the window text at the origin. The text is the window's own text, read back with
 * GetWindowTextW on each use, so WM_SETTEXT is left to DefWindowProcW. Positions are measured with
 * the installed text metrics, not with the painting device context.
 */
#include "platform/ui/richtext/RichEditWindow.h"

#include "platform/ui/Painting.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/WindowClass.h"

#include <algorithm>
#include <string>

namespace plat {

namespace {

HFONT FontOfRichEdit(HWND hwnd)
{
    // A zero slot means no font was set, so the stock GUI font stands in for both measuring and
    // painting.
    const auto font = reinterpret_cast<HFONT>(GetWindowLongPtrW(hwnd, GWL_USERDATA));
    return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

std::u16string RichEditText(HWND hwnd)
{
    // One extra element holds the terminator; the count GetWindowTextW returns then trims the
    // string to the copied characters.
    std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, u'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

LRESULT PositionOfCharacter(HWND hwnd, WPARAM index)
{
    const std::u16string text = RichEditText(hwnd);
    // An index past the end is clamped, which gives the position after the last character.
    // Example: text "ab\r\ncd" at index 5 gives before "ab\r\nc", line "c" and one break, so x is
    // the width of "c" and y is one line height.
    const std::u16string_view before = std::u16string_view(text).substr(0, std::min<std::size_t>(index, text.size()));
    const std::size_t lineStart = before.find_last_of(u'\n');
    const std::u16string_view line = lineStart == std::u16string_view::npos ? before : before.substr(lineStart + 1);
    const auto lines = static_cast<int>(std::count(before.begin(), before.end(), u'\n'));
    const CFontSpec font = FontSpecOf(FontOfRichEdit(hwnd));
    ITextMetrics& metrics = CTextMetrics::Current();
    // When the index points at the LF, the line ends in the CR of the break, which has no width of
    // its own.
    const std::u16string_view measured = line.ends_with(u'\r') ? line.substr(0, line.size() - 1) : line;
    const int x = metrics.TextWidth(font, measured);
    const int y = lines * metrics.LineHeight(font);
    // MAKELRESULT cuts both coordinates to 16 bits.
    return MAKELRESULT(static_cast<WORD>(x), static_cast<WORD>(y));
}

void PaintRichEdit(HWND hwnd)
{
    PAINTSTRUCT paint;
    HDC hdc = BeginPaint(hwnd, &paint);
    const HGDIOBJ previous = SelectObject(hdc, FontOfRichEdit(hwnd));
    SetBkMode(hdc, TRANSPARENT);
    const std::u16string text = RichEditText(hwnd);
    TextOutW(hdc, 0, 0, text.c_str(), static_cast<int>(text.size()));
    SelectObject(hdc, previous);
    EndPaint(hwnd, &paint);
}

LRESULT RichEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETFONT:
        // wParam is the font handle, and a nonzero low word of lParam asks for a repaint.
        SetWindowLongPtrW(hwnd, GWL_USERDATA, static_cast<LONG_PTR>(wParam));
        if (LOWORD(static_cast<DWORD_PTR>(lParam)))
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return GetWindowLongPtrW(hwnd, GWL_USERDATA);
    case EM_POSFROMCHAR:
        return PositionOfCharacter(hwnd, wParam);
    case WM_PAINT:
        PaintRichEdit(hwnd);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

void CRichEditWindow::RegisterClass()
{
    EnsureWindowClass(RICHEDIT_CLASSW, &RichEditProc, GetSysColorBrush(COLOR_WINDOW));
}

} // namespace plat
