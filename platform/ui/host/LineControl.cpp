/*
 * Keeps a line's two end points, pen colour and pen width, and turns them into a place on the
 * container and a drawing. Each setter of the ends or the width calls Place, which moves the
 * control through its extender to the bounding box of the ends, widened by the pen, and repaints.
 * OnPaint converts the ends to container pixels, shifts them by the box's top-left corner and
 * draws them in the control's own scale. Both do nothing until the extender is placed in a
 * container, and the back colour follows the container's ambient back colour.
 */
#include "platform/ui/host/LineControl.h"

#include "platform/ui/SystemColors.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/DispatchProperties.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/RuntimeErrors.h"
#include "platform/ui/host/ScaleFace.h"

#include <algorithm>
#include <cmath>

namespace plat {

namespace {

constexpr IID kLineIid = MakeGuid("6E0F3C8C-2C4B-4D8E-9A17-3B5C7D9E0F21");

} // namespace

const CDispatchTable& CLineControl::DispatchTable()
{
    // Built once by the lambda on first call; every later call returns the same static table.
    static const CDispatchTable table = [] {
        std::vector<SDispMember> members;
        CDispatchProperties<CLineControl>(members)
            .Single(u"X1", 1, &CLineControl::X1, &CLineControl::SetX1)
            .Single(u"Y1", 2, &CLineControl::Y1, &CLineControl::SetY1)
            .Single(u"X2", 3, &CLineControl::X2, &CLineControl::SetX2)
            .Single(u"Y2", 4, &CLineControl::Y2, &CLineControl::SetY2)
            .Color(u"BorderColor", 5, &CLineControl::BorderColor, &CLineControl::SetBorderColor)
            .Long(u"BorderWidth", 6, &CLineControl::BorderWidth, &CLineControl::SetBorderWidth);
        return CDispatchTable(kLineIid, u"Line", std::move(members));
    }();
    return table;
}

void CLineControl::OnAmbientPropertyChanged(DISPID id)
{
    // DISPID_UNKNOWN names no single property, so it is taken to cover the back colour as well.
    if (id == DISPID_AMBIENT_BACKCOLOR || id == DISPID_UNKNOWN)
        SetBackColor(AmbientBackColor());
}

void CLineControl::SetEnds(double x1, double y1, double x2, double y2)
{
    m_x1 = x1;
    m_y1 = y1;
    m_x2 = x2;
    m_y2 = y2;
    // All four ends are stored before Place, so a setter that changes one end moves the control
    // once.
    Place();
}

void CLineControl::SetBorderColor(OLE_COLOR color)
{
    m_borderColor = color;
    Repaint();
}

HRESULT CLineControl::SetBorderWidth(LONG width)
{
    // The width is in pixels; a rejected value leaves m_borderWidth as it was.
    if (width < 1)
        return CRuntimeErrors::Raise(kVbInvalidPropertyValue, kKind);
    m_borderWidth = width;
    Place();
    return S_OK;
}

void CLineControl::Place()
{
    auto* extender = dynamic_cast<CExtender*>(Extender());
    // Without an extender or a container there is nothing to size against; the ends are kept and
    // used by the next Place.
    if (!extender || !extender->PlacedIn())
        return;
    const CScaleFace& container = extender->PlacedIn()->ContainerScale();
    // The pen is added to both sizes, so a flat line still has a height: from (100, 50) to (400,
    // 50) at width 1, the box is 300 plus one pixel wide and one pixel high.
    const double pen = container.WidthFromPixels(m_borderWidth);
    extender->Move(std::min(m_x1, m_x2), std::min(m_y1, m_y2), std::abs(m_x2 - m_x1) + pen,
                   std::abs(m_y2 - m_y1) + container.HeightFromPixels(m_borderWidth));
    Repaint();
}

void CLineControl::OnPaint()
{
    auto* extender = dynamic_cast<CExtender*>(Extender());
    if (!extender || !extender->PlacedIn())
        return;
    const CScaleFace& container = extender->PlacedIn()->ContainerScale();
    // The box's top-left in container pixels; subtracting it from each end gives that end's place
    // within the control, which is then converted into the control's scale.
    const int left = container.XToPixels(std::min(m_x1, m_x2));
    const int top = container.YToPixels(std::min(m_y1, m_y2));
    CScaleFace& scale = Scale();
    scale.SetDrawWidth(m_borderWidth);
    scale.Line(scale.XFromPixels(container.XToPixels(m_x1) - left), scale.YFromPixels(container.YToPixels(m_y1) - top),
               scale.XFromPixels(container.XToPixels(m_x2) - left), scale.YFromPixels(container.YToPixels(m_y2) - top),
               static_cast<LONG>(CSystemColors::FromOleColor(m_borderColor)));
}

} // namespace plat
