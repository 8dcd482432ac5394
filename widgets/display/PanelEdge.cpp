/*
 * Paints a panel's edges, grooves and filled boxes with line calls on its scale face. Each routine
 * that changes colour holds a CKeptPen for its whole duration. That object saves the face's colour
 * and pen width, forces a one-pixel pen, and puts both back when the routine returns, even on an
 * exception. Chains move the face's current point with MoveTo and extend it with LineTo.
 */
#include "widgets/display/PanelEdge.h"

#include "platform/ui/host/ScaleFace.h"
#include "widgets/edit/FieldwidgetsLib.h"

namespace {

// The high bit marks an OLE system-colour index. These colours are resolved when drawing, so the
// edges follow the system colours.
constexpr OLE_COLOR kButtonShadow = 0x80000010u;
constexpr OLE_COLOR kButtonHighlight = 0x80000014u;
constexpr OLE_COLOR k3DDarkShadow = 0x80000015u;
constexpr OLE_COLOR k3DLight = 0x80000016u;

} // namespace

CPanelEdge::CKeptPen::CKeptPen(plat::CScaleFace& face)
    : m_face(face), m_color(face.foreColor), m_width(face.DrawWidth())
{
    // Forces a one-pixel pen so the offsets of one pixel below form adjacent rings.
    m_face.SetDrawWidth(1);
}

CPanelEdge::CKeptPen::~CKeptPen()
{
    m_face.foreColor = m_color;
    m_face.SetDrawWidth(m_width);
}

void CPanelEdge::DrawEdge(std::int32_t edgeType)
{
    switch (edgeType) {
    case kvxEdgeSimple:
        // The far edge is W - 1 and H - 1; for example, a 100-pixel-wide panel has its right line
        // at x = 99.
        DrawRectangle(0, 0, m_width - 1, m_height - 1);
        break;
    case kvxEdgeSunken:
        DrawSunkenFrame();
        break;
    case kvxEdgeEngraved:
        DrawEngravedEdge();
        break;
    case kvxEdgeBorder:
        DrawBorderEdge();
        break;
    default:
        break;
    }
}

void CPanelEdge::Colour(OLE_COLOR color)
{
    m_face.foreColor = color;
}

void CPanelEdge::MoveTo(double x, double y)
{
    m_face.currentX = x;
    m_face.currentY = y;
}

void CPanelEdge::LineTo(double x, double y)
{
    m_face.Line(m_face.currentX, m_face.currentY, x, y);
}

void CPanelEdge::DrawRectangle(double x1, double y1, double x2, double y2)
{
    MoveTo(x1, y2);
    LineTo(x1, y1);
    LineTo(x2, y1);
    LineTo(x2, y2);
    // Ending back at the start point closes the last corner, because each segment's end is the
    // start of the next one.
    LineTo(x1, y2);
}

void CPanelEdge::DrawSunkenFrame()
{
    const CKeptPen kept(m_face);
    const double right = m_width - 1, bottom = m_height - 1;
    Colour(kButtonShadow);
    MoveTo(0, bottom);
    LineTo(0, 0);
    LineTo(right, 0);
    Colour(kButtonHighlight);
    // Continues from the top-right corner, so the light half starts exactly where the dark half
    // stopped.
    LineTo(right, bottom);
    LineTo(0, bottom);
}

void CPanelEdge::DrawEngravedEdge()
{
    const CKeptPen kept(m_face);
    Colour(kButtonHighlight);
    // The light rectangle, one pixel in, is drawn first. The dark one at the origin then
    // overwrites their shared pixels, leaving dark outside at the top and left, and light inside
    // at the bottom and right.
    DrawRectangle(1, 1, m_width - 1, m_height - 1);
    Colour(kButtonShadow);
    DrawRectangle(0, 0, m_width - 2, m_height - 2);
}

void CPanelEdge::DrawBorderEdge()
{
    const CKeptPen kept(m_face);
    const double right = m_width - 1, bottom = m_height - 1;
    Colour(k3DLight);
    MoveTo(0, bottom);
    LineTo(0, 0);
    LineTo(right, 0);
    Colour(k3DDarkShadow);
    LineTo(right, bottom);
    LineTo(0, bottom);
    Colour(kButtonHighlight);
    // The inner ring is one pixel inside the outer ring, in the lighter pair of colours.
    MoveTo(1, bottom - 1);
    LineTo(1, 1);
    LineTo(right - 1, 1);
    Colour(kButtonShadow);
    LineTo(right - 1, bottom - 1);
    LineTo(1, bottom - 1);
}

void CPanelEdge::DrawEtchedLine(double x1, double y1, double x2, double y2)
{
    const CKeptPen kept(m_face);
    Colour(kButtonShadow);
    m_face.Line(x1, y1, x2, y2);
    Colour(kButtonHighlight);
    // The light line is offset one pixel down and right of the dark one, forming the groove.
    m_face.Line(x1 + 1, y1 + 1, x2 + 1, y2 + 1);
}

void CPanelEdge::FillBox(double x1, double y1, double x2, double y2, OLE_COLOR color)
{
    const CKeptPen kept(m_face);
    // Through the drawing colour: a system colour as a Line colour would read as negative, the drawing colour.
    Colour(color);
    m_face.Line(x1, y1, x2, y2, -1, plat::ELineShape::FilledBox);
}
