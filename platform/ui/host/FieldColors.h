#pragma once
// The colours of an intrinsic control's field (a text box's "EDIT", a combo
// box's "COMBOBOX" with its edit field): the control's ForeColor on its
// BackColor, as the control answers the WM_CTLCOLOREDIT or
// WM_CTLCOLORLISTBOX its field window sends before it paints. The
// background brush is made once and kept while the colour stays.
#include "platform/ui/WindowTypes.h"
#include "platform/ui/host/ControlInterfaces.h"

namespace plat {

class CFieldColors {
public:
    CFieldColors() = default;
    CFieldColors(const CFieldColors&) = delete;
    CFieldColors& operator=(const CFieldColors&) = delete;
    ~CFieldColors();

    // Whether `message` asks for a field's colours.
    static bool IsQuestion(UINT message);
    // `fore` and `back` set into `hdc` as its text and background colours; the brush of `back`.
    HBRUSH Answer(HDC hdc, OLE_COLOR fore, OLE_COLOR back);

private:
    HBRUSH m_brush = nullptr;
    COLORREF m_brushColor = 0;
};

} // namespace plat
