#include "platform/ui/host/Shape.h"

#include "platform/ui/SystemColors.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/DispatchProperties.h"
#include "platform/ui/host/RuntimeErrors.h"
#include "platform/ui/host/ScaleFace.h"

#include <algorithm>

namespace plat {

namespace {

constexpr IID kShapeIid = MakeGuid("6E0F3C8D-2C4B-4D8E-9A17-3B5C7D9E0F21");
constexpr LONG vbShapeSquare = 1;

} // namespace

const CDispatchTable& CShape::DispatchTable()
{
    static const CDispatchTable table = [] {
        std::vector<SDispMember> members;
        CDispatchProperties<CShape>(members)
            .Long(u"Shape", 1, &CShape::Shape, &CShape::SetShape)
            .Long(u"FillStyle", 2, &CShape::FillStyle, &CShape::SetFillStyle);
        return CDispatchTable(kShapeIid, u"Shape", std::move(members));
    }();
    return table;
}

void CShape::OnAmbientPropertyChanged(DISPID id)
{
    if (id == DISPID_AMBIENT_BACKCOLOR || id == DISPID_UNKNOWN)
        SetBackColor(AmbientBackColor());
}

HRESULT CShape::SetShape(LONG shape)
{
    if (shape != 0 && shape != vbShapeSquare)
        return CRuntimeErrors::Raise(kVbInvalidPropertyValue, kKind);
    m_shape = shape;
    Repaint();
    return S_OK;
}

HRESULT CShape::SetFillStyle(LONG style)
{
    if (style != vbFSSolid && style != vbFSTransparent)
        return CRuntimeErrors::Raise(kVbInvalidPropertyValue, kKind);
    m_fillStyle = style;
    Repaint();
    return S_OK;
}

void CShape::SetFillColor(OLE_COLOR color)
{
    m_fillColor = color;
    Repaint();
}

void CShape::SetBorderColor(OLE_COLOR color)
{
    m_borderColor = color;
    Repaint();
}

void CShape::Repaint()
{
    if (hWnd())
        InvalidateRect(hWnd(), nullptr, TRUE);
}

void CShape::OnPaint()
{
    RECT client{};
    GetClientRect(hWnd(), &client);
    int width = client.right;
    int height = client.bottom;
    if (m_shape == vbShapeSquare)
        width = height = std::min(width, height);
    if (width <= 0 || height <= 0)
        return;
    CScaleFace& scale = Scale();
    const double left = scale.XFromPixels(0);
    const double top = scale.YFromPixels(0);
    const double right = scale.XFromPixels(width - 1);
    const double bottom = scale.YFromPixels(height - 1);
    if (m_fillStyle == vbFSSolid)
        scale.Line(left, top, right, bottom, static_cast<LONG>(CSystemColors::FromOleColor(m_fillColor)),
                   ELineShape::FilledBox);
    scale.Line(left, top, right, bottom, static_cast<LONG>(CSystemColors::FromOleColor(m_borderColor)), ELineShape::Box);
}

} // namespace plat
