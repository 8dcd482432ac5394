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
constexpr LONG vbShapeRoundedRectangle = 4;
constexpr LONG vbShapeRoundedSquare = 5;

bool IsSquare(LONG shape)
{
    return shape == vbShapeSquare || shape == vbShapeCircle || shape == vbShapeRoundedSquare;
}

// The radii of the corners of `box`: the whole half sizes for an oval or a
// circle, a sixth of the shorter side for a rounded box, none for a plain one.
SIZE CornerRadii(LONG shape, const RECT& box)
{
    const LONG width = box.right - box.left;
    const LONG height = box.bottom - box.top;
    if (shape == vbShapeOval || shape == vbShapeCircle)
        return SIZE{width / 2, height / 2};
    if (shape == vbShapeRoundedRectangle || shape == vbShapeRoundedSquare) {
        const LONG radius = std::min(width, height) / 6;
        return SIZE{radius, radius};
    }
    return SIZE{0, 0};
}

// How far the row `row` (from the top of `box`) is indented on each side by corners of `radii`, in pixels.
double CornerInset(const RECT& box, SIZE radii, int row)
{
    const double height = box.bottom - box.top;
    const double y = row + 0.5;
    if (radii.cy <= 0 || (y >= radii.cy && y <= height - radii.cy))
        return 0.0;
    const double centre = y < radii.cy ? radii.cy : height - radii.cy;
    const double dy = std::min(1.0, std::abs(y - centre) / radii.cy);
    return radii.cx * (1.0 - std::sqrt(1.0 - dy * dy));
}

// Fills `box` with rounded corners of `radii`, row by row.
void FillRounded(HDC dc, const RECT& box, SIZE radii, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    for (int row = 0; row < box.bottom - box.top; ++row) {
        const double inset = CornerInset(box, radii, row);
        const RECT span{static_cast<LONG>(std::lround(box.left + inset)), box.top + row,
                        static_cast<LONG>(std::lround(box.right - inset)), box.top + row + 1};
        if (span.right > span.left)
            FillRect(dc, &span, brush);
    }
    DeleteObject(brush);
}

// Draws the outline of `box` (right and bottom inside) with rounded corners of
// `radii` as a closed polyline: a quarter arc per corner, joined by the sides.
void FrameRounded(HDC dc, const RECT& box, SIZE radii, COLORREF color)
{
    const double right = box.right - 1;
    const double bottom = box.bottom - 1;
    const double a = std::min<double>(radii.cx, (right - box.left) / 2.0);
    const double b = std::min<double>(radii.cy, (bottom - box.top) / 2.0);
    // The corners' centres, quarter by quarter clockwise from the right side (y grows down).
    const double centres[4][2] = {
        {right - a, bottom - b}, {box.left + a, bottom - b}, {box.left + a, box.top + b}, {right - a, box.top + b}};
    const int steps = std::max(2, static_cast<int>(a + b));
    std::vector<POINT> points;
    for (int quarter = 0; quarter < 4; ++quarter)
        for (int i = 0; i <= steps; ++i) {
            const double angle = std::numbers::pi / 2 * (quarter + static_cast<double>(i) / steps);
            points.push_back(POINT{static_cast<LONG>(std::lround(centres[quarter][0] + a * std::cos(angle))),
                                   static_cast<LONG>(std::lround(centres[quarter][1] + b * std::sin(angle)))});
        }
    points.push_back(points.front());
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
    if (shape < vbShapeRectangle || shape > vbShapeRoundedSquare)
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

void CShape::OnPaint()
{
    RECT box = ClientArea();
    // A square or circle is as big as the shorter side allows, in the middle.
    if (IsSquare(m_shape)) {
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
    const SIZE radii = CornerRadii(m_shape, box);
    if (radii.cx > 0 && radii.cy > 0) {
        HDC dc = Scale().hDC();
        if (m_fillStyle == vbFSSolid)
            FillRounded(dc, box, radii, fill);
        FrameRounded(dc, box, radii, border);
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
