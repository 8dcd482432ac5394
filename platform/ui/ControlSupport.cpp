/*
 * Helpers shared by the built-in controls, none keeping any state: the parent is notified and
 * asked for colours by SendMessageW, the font helpers fall back to the stock default GUI font, and
 * the text helpers handle Latin-1 letter case and "&" prefixes.
 */
#include "platform/ui/ControlSupport.h"

#include "platform/ui/Painting.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Windowing.h"

namespace plat {

void CControlSupport::NotifyParent(HWND control, WORD code)
{
    // A control without a parent notifies no one; the low word of wParam carries the id cut to a
    // WORD, the high word the code.
    if (HWND parent = GetParent(control))
        SendMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), code),
                     reinterpret_cast<LPARAM>(control));
}

HBRUSH CControlSupport::AskColors(HWND control, HDC hdc, UINT ctlColorMessage)
{
    HWND parent = GetParent(control);
    // Without a parent the control asks itself; a zero answer falls back to the brush the default
    // window procedure gives.
    const LRESULT answer = SendMessageW(parent ? parent : control, ctlColorMessage, reinterpret_cast<WPARAM>(hdc),
                                        reinterpret_cast<LPARAM>(control));
    if (answer)
        return reinterpret_cast<HBRUSH>(answer);
    return reinterpret_cast<HBRUSH>(DefWindowProcW(control, ctlColorMessage, reinterpret_cast<WPARAM>(hdc),
                                                   reinterpret_cast<LPARAM>(control)));
}

HFONT CControlSupport::FontOrDefault(HFONT font)
{
    return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

int CControlSupport::LineHeight(HFONT font)
{
    return CTextMetrics::Current().LineHeight(FontSpecOf(FontOrDefault(font)));
}

char16_t CControlSupport::UpperCase(char16_t c)
{
    // Folds a..z and the Latin-1 lower-case letters 0xE0–0xFE except 0xF7 by subtracting 0x20;
    // 0xFF and everything else come back unchanged.
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return static_cast<char16_t>(c - 0x20);
    return c;
}

char16_t CControlSupport::LowerCase(char16_t c)
{
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<char16_t>(c + 0x20);
    return c;
}

void CControlSupport::DrawListRow(HDC hdc, const RECT& row, const std::u16string& text, bool selected)
{
    const COLORREF previous = GetTextColor(hdc);
    if (selected) {
        FillRect(hdc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    RECT area = row;
    area.left += 2;
    DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &area, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SetTextColor(hdc, previous);
}

char16_t CControlSupport::Mnemonic(std::u16string_view text)
{
    // Example: "&&Save &As" skips the pair at 0, then finds "&A" at 6 and returns 'A'; a lone "&"
    // as the last character is never read as a prefix.
    for (std::size_t at = 0; at + 1 < text.size(); ++at) {
        if (text[at] != u'&')
            continue;
        if (text[at + 1] != u'&')
            return UpperCase(text[at + 1]);
        ++at;
    }
    return 0;
}

std::u16string CControlSupport::WithoutPrefixes(std::u16string_view text, std::size_t* mnemonicAt)
{
    std::u16string shown;
    if (mnemonicAt)
        *mnemonicAt = std::u16string::npos;
    // Example: "a&&b&c" shows as "a&bc" with mnemonicAt 3; only the first marked letter is
    // recorded, and a trailing lone "&" is dropped.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;
            if (mnemonicAt && text[i] != u'&' && *mnemonicAt == std::u16string::npos)
                *mnemonicAt = shown.size();
        } else if (text[i] == u'&') {
            continue;
        }
        shown.push_back(text[i]);
    }
    return shown;
}

int CControlSupport::ScrolledTop(WPARAM request, int top, int page, int count)
{
    switch (LOWORD(request)) {
    case SB_LINEUP:
        return top - 1;
    case SB_LINEDOWN:
        return top + 1;
    case SB_PAGEUP:
        return top - page;
    case SB_PAGEDOWN:
        return top + page;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        return HIWORD(request);
    case SB_TOP:
        return 0;
    case SB_BOTTOM:
        return count;
    default:
        return top;
    }
}

} // namespace plat
