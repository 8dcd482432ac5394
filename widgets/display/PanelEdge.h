#pragma once
// The lines a display panel paints on its own client area (W × H pixels,
// through its scale face in pixels): the edge by kvxEdgeType, the groove
// under the title bar and the title bar's fill. A chain p → q → r draws
// the segments p to q and q to r, each without its last pixel. Every
// routine that sets a colour keeps the face's drawing colour and pen
// width, draws one pixel wide, and puts both back.
#include "platform/ui/host/ControlInterfaces.h"

#include <cstdint>

namespace plat {
class CScaleFace;
}

class CPanelEdge {
public:
    CPanelEdge(plat::CScaleFace& face, double width, double height) : m_face(face), m_width(width), m_height(height) { }

    // 1 simple, 2 sunken, 3 engraved, 4 border; any other value paints nothing.
    void DrawEdge(std::int32_t edgeType);

    // (x1, y2) → (x1, y1) → (x2, y1) → (x2, y2) → (x1, y2) in the drawing colour.
    void DrawRectangle(double x1, double y1, double x2, double y2);
    // Dark at the top and left, light at the bottom and right.
    void DrawSunkenFrame();
    // A groove: two rectangles one pixel apart.
    void DrawEngravedEdge();
    // The raised two-pixel window edge.
    void DrawBorderEdge();
    // A one-pixel groove from (x1, y1) to (x2, y2).
    void DrawEtchedLine(double x1, double y1, double x2, double y2);
    // A filled rectangle with both corners included.
    void FillBox(double x1, double y1, double x2, double y2, OLE_COLOR color);

private:
    // Keeps the face's drawing colour and pen width for one routine.
    class CKeptPen {
    public:
        explicit CKeptPen(plat::CScaleFace& face);
        ~CKeptPen();
        CKeptPen(const CKeptPen&) = delete;
        CKeptPen& operator=(const CKeptPen&) = delete;

    private:
        plat::CScaleFace& m_face;
        OLE_COLOR m_color;
        int m_width;
    };

    void Colour(OLE_COLOR color);
    // From the face's current point to (x, y).
    void LineTo(double x, double y);
    void MoveTo(double x, double y);

    plat::CScaleFace& m_face;
    double m_width;
    double m_height;
};
