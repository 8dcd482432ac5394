/*
 * Helpers the header and list view share. Notify stamps the sender, its dialog id and the code
 * into the caller's header and then sends it to the parent. TextWidth measures in the given font
 * or the default one, and Line draws with a temporary pen.
 */
#include "platform/ui/commctrl/ControlNotifications.h"

#include "platform/ui/ControlSupport.h"
#include "platform/ui/Painting.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/WindowMessages.h"

namespace plat {

LRESULT CControlNotifications::Notify(HWND control, NMHDR& header, UINT code)
{
    header.hwndFrom = control;
    header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
    header.code = code;
    HWND parent = GetParent(control);
    return parent ? SendMessageW(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header)) : 0;
}

int CControlNotifications::TextWidth(HFONT font, std::u16string_view text)
{
    return CTextMetrics::Current().TextWidth(FontSpecOf(CControlSupport::FontOrDefault(font)), text);
}

void CControlNotifications::Line(HDC hdc, int x1, int y1, int x2, int y2, int sysColor)
{
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(sysColor));
    HGDIOBJ previous = SelectObject(hdc, pen);
    MoveToEx(hdc, x1, y1, nullptr);
    LineTo(hdc, x2, y2);
    // The old pen is selected back in before the new one is deleted, because a pen should not be
    // deleted while it is selected.
    SelectObject(hdc, previous);
    DeleteObject(pen);
}

} // namespace plat
