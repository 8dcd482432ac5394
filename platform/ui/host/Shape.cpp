#include "platform/ui/host/Shape.h"

#include "platform/ui/Painting.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/DispatchProperties.h"
#include "platform/ui/host/RuntimeErrors.h"
#include "platform/ui/host/ScaleFace.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace plat {

namespace {

constexpr IID kShapeIid = MakeGuid("6E0F3C8D-2C4B-4D8E-9A17-3B5C7D9E0F21");
constexpr LONG vbShapeRectangle = 0;
constexpr LONG vbShapeSquare = 1;
constexpr LONG vbShapeOval = 2;
constexpr LONG vbShapeCircle = 3;

bool IsRound(LONG shape)
{
    return shape == vbShapeOval || shape == vbShapeCircle;
}

// The half width of the ellipse in `box` on the pixel row `row` (from its top), in pixels.
double EllipseHalfWidth(const RECT& box, int row)
{
    const double a = (box.right - box.left) / 2.0;
    const double b = (box.bottom - box.top) / 2.0;
    const double dy = (row + 0.5 - b) / b;
    return dy >= 1.0 ? 0.0 : a * std::sqrt(1.0 - dy * dy);
}

// Fills the ellipse in `box` row by row.
void FillEllipse(HDC dc, const RECT& box, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    const double centreX = (box.left + box.right) / 2.0;
    for (int row = 0; row < box.bottom - box.top; ++row) {
        const double half = EllipseHalfWidth(box, row);
        const RECT span{static_cast<LONG>(std::lround(centreX - half)), box.top + row,
                        static_cast<LONG>(std::lround(centreX + half)), box.top + row + 1};
        if (span.right > span.left)
            FillRect(dc, &span, brush);
    }
    DeleteObject(brush);
}

// Draws the outline of the ellipse in `box` (right and bottom inside) as a closed polyline.
void FrameEllipse(HDC dc, const RECT& box, COLORREF color)
{
    const double a = (box.right - box.left - 1) / 2.0;
    const double b = (box.bottom - box.top - 1) / 2.0;
    const int steps = std::max(8, static_cast<int>(4 * (a + b)));
    std::vector<POINT> points;
    points.reserve(static_cast<std::size_t>(steps) + 1);
    for (int i = 0; i <= steps; ++i) {
        const double angle = 2 * std::numbers::pi * i / steps;
        points.push_back(POINT{static_cast<LONG>(std::lround(box.left + a + a * std::cos(angle))),
                               static_cast<LONG>(std::lround(box.top + b + b * std::sin(angle)))});
    }
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ previous = SelectObject(dc, pen);
    Polyline(dc, points.data(), static_cast<int>(points.size()));
    SelectObject(dc, previous);
    DeleteObject(pen);
}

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
    if (shape < vbShapeRectangle || shape > vbShapeCircle)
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
    RECT box{};
    GetClientRect(hWnd(), &box);
    // A square or circle is as big as the shorter side allows, in the middle.
    if (m_shape == vbShapeSquare || m_shape == vbShapeCircle) {
        const LONG side = std::min(box.right, box.bottom);
        box.left = (box.right - side) / 2;
        box.top = (box.bottom - side) / 2;
        box.right = box.left + side;
        box.bottom = box.top + side;
    }
    if (box.right <= box.left || box.bottom <= box.top)
        return;
    const COLORREF fill = CSystemColors::FromOleColor(m_fillColor);
    const COLORREF border = CSystemColors::FromOleColor(m_borderColor);
    if (IsRound(m_shape)) {
        HDC dc = Scale().hDC();
        if (m_fillStyle == vbFSSolid)
            FillEllipse(dc, box, fill);
        FrameEllipse(dc, box, border);
        return;
    }
    CScaleFace& scale = Scale();
    const double left = scale.XFromPixels(box.left);
    const double top = scale.YFromPixels(box.top);
    const double right = scale.XFromPixels(box.right - 1);
    const double bottom = scale.YFromPixels(box.bottom - 1);
    if (m_fillStyle == vbFSSolid)
        scale.Line(left, top, right, bottom, static_cast<LONG>(fill), ELineShape::FilledBox);
    scale.Line(left, top, right, bottom, static_cast<LONG>(border), ELineShape::Box);
}

} // namespace plat
