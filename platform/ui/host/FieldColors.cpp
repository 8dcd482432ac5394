/*
 * Sets a field's text and background colours into its device context and answers one solid brush
 * of the background, deleted with the object.
 */
#include "platform/ui/host/FieldColors.h"

#include "platform/ui/Painting.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/WindowMessages.h"

namespace plat {

CFieldColors::~CFieldColors()
{
    if (m_brush)
        DeleteObject(m_brush);
}

bool CFieldColors::IsQuestion(UINT message)
{
    return message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
}

HBRUSH CFieldColors::Answer(HDC hdc, OLE_COLOR fore, OLE_COLOR back)
{
    const COLORREF ground = CSystemColors::FromOleColor(back);
    SetTextColor(hdc, CSystemColors::FromOleColor(fore));
    SetBkColor(hdc, ground);
    // The kept brush is compared by the converted COLORREF, so two OLE colours that give the same
    // COLORREF share one brush.
    if (!m_brush || m_brushColor != ground) {
        if (m_brush)
            DeleteObject(m_brush);
        m_brush = CreateSolidBrush(ground);
        m_brushColor = ground;
    }
    return m_brush;
}

} // namespace plat
