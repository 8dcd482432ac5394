/*
 * Renders a window tree into a PNG by replaying what each window recorded, straight into a cairo
 * image surface. RenderToPng first repaints the owned popups and the root synchronously, so their
 * recordings are current. It then makes a white surface the size of the root and passes it to one
 * CTreePainter. CTreePainter writes through a CRasteriser over the surface's own pixels, working
 * in surface coordinates: screen positions minus the root's top-left corner. For each window it
 * draws the classic frame, then the client recording, then the children, with each step clipped to
 * the parent's visible client area.
 */
#include "platform/ui/render/WindowRenderer.h"

#include "platform/ui/NonClientMetrics.h"
#include "platform/ui/PaintRecord.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Rasteriser.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/Windowing.h"

#include <cairo.h>

#include <algorithm>
#include <vector>

namespace plat {

namespace {

class CTreePainter {
public:
    // The rasteriser writes into cairo's pixel buffer directly, which is why RenderToPng flushes
    // before painting and marks the surface dirty afterwards. m_canvas is declared after
    // m_rasteriser, so it is bound only once the rasteriser exists.
    CTreePainter(cairo_surface_t* surface, POINT origin)
        : m_origin(origin),
          m_rasteriser(reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface)),
                       cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface),
                       cairo_image_surface_get_stride(surface)),
          m_canvas(m_rasteriser.Canvas())
    {
    }

    void PaintWindow(HWND hwnd, const RECT& parentClip)
    {
        if (!IsWindowVisible(hwnd))
            return;
        RECT outer;
        GetWindowRect(hwnd, &outer);
        // Screen coordinates become surface coordinates. The root's own top-left maps to (0,0).
        outer = Offset(outer, Negated(m_origin));
        // The parent's clip bounds the window; a window wholly outside it is skipped, along with
        // its whole subtree.
        const RECT clip = Intersected(outer, parentClip);
        if (IsRectEmpty(&clip))
            return;
        PaintFrame(hwnd, outer, clip);

        // The client area's top-left, taken from the screen and moved into surface coordinates, is
        // the origin the recording is replayed at.
        POINT clientOrigin{0, 0};
        ClientToScreen(hwnd, &clientOrigin);
        clientOrigin = Offset(clientOrigin, Negated(m_origin));
        RECT client;
        GetClientRect(hwnd, &client);
        // Client drawing and all children are clipped to the client area as it shows inside the
        // frame's own clip.
        const RECT clientClip = Intersected(Offset(client, clientOrigin), clip);
        if (IsRectEmpty(&clientClip))
            return;
        // A window without a recording draws no client content, but its children are still
        // painted.
        if (auto record = GetPaintRecord(hwnd))
            m_rasteriser.Draw(*record, clientOrigin, clientClip);

        std::vector<HWND> children;
        // GW_CHILD starts at the top of the z-order and GW_HWNDNEXT walks down. Painting in
        // reverse puts the bottom child first, so the children above it overdraw it.
        for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            children.push_back(child);
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            PaintWindow(*it, clientClip);
    }

private:
    static POINT Negated(POINT point) { return POINT{-point.x, -point.y}; }

    // Draws a one-pixel ring: top and left in the first colour, then bottom and right in the
    // second. The dark sides are drawn last, so they own the top-right and bottom-left corners.
    void Edge(const RECT& rect, int topLeft, int bottomRight)
    {
        const COLORREF light = CSystemColors::Get(topLeft);
        const COLORREF dark = CSystemColors::Get(bottomRight);
        m_canvas.Fill(RECT{rect.left, rect.top, rect.right, rect.top + 1}, light);
        m_canvas.Fill(RECT{rect.left, rect.top, rect.left + 1, rect.bottom}, light);
        m_canvas.Fill(RECT{rect.left, rect.bottom - 1, rect.right, rect.bottom}, dark);
        m_canvas.Fill(RECT{rect.right - 1, rect.top, rect.right, rect.bottom}, dark);
    }

    // Borders, caption and scroll bars in the classic look.
    void PaintFrame(HWND hwnd, const RECT& outer, const RECT& clip)
    {
        // A window whose styles give no non-client insets gets no frame, no scroll bars and no
        // caption text.
        const DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
        const DWORD exStyle = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE));
        const RECT insets = CNonClientMetrics::Insets(style, exStyle);
        if (insets == RECT{})
            return;
        // The clip keeps every frame fill inside the part of the window its parent lets show.
        m_canvas.SetClip(clip);
        {
            // The whole outer rect is filled in the face colour first, so any band no ring covers
            // shows as face.
            m_canvas.Fill(outer, CSystemColors::Get(COLOR_BTNFACE));
            RECT ring = outer;
            if (style & (WS_THICKFRAME | WS_DLGFRAME)) {
                Edge(ring, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
                InflateRect(&ring, -1, -1);
                Edge(ring, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
                // The two rings take one pixel of the frame each, and rest takes the remainder.
                // Worked example: a frame width of 4 gives rest 3, so ring shrinks 1 + 3 = 4 in
                // all and ends at the frame's inner edge.
                const int rest = CNonClientMetrics::FrameWidth(style, 0) - 1;
                InflateRect(&ring, -rest, -rest);
            } else if (style & WS_BORDER) {
                Edge(ring, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME);
                InflateRect(&ring, -1, -1);
            }
            if (CNonClientMetrics::HasCaption(style)) {
                const bool active = GetActiveWindow() == hwnd;
                m_canvas.Fill(RECT{ring.left, ring.top, ring.right, ring.top + CNonClientMetrics::kCaption},
                              CSystemColors::Get(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
                // The caption band is taken off the top, so the client edges below are drawn
                // beneath it.
                ring.top += CNonClientMetrics::kCaption;
            }
            if (exStyle & WS_EX_CLIENTEDGE) {
                Edge(ring, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
                InflateRect(&ring, -1, -1);
                Edge(ring, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
                InflateRect(&ring, -1, -1);
            }
            // The static edge is the innermost ring, so nothing is inset after it.
            if (exStyle & WS_EX_STATICEDGE)
                Edge(ring, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
            PaintScrollBars(hwnd, style);
        }
        if (CNonClientMetrics::HasCaption(style))
            CaptionText(hwnd, outer, style, clip);
    }

    // The bars sit just outside the client rect, kScrollBar wide, along its right and bottom
    // edges, and only as long as the client area.
    void PaintScrollBars(HWND hwnd, DWORD style)
    {
        POINT clientOrigin{0, 0};
        ClientToScreen(hwnd, &clientOrigin);
        clientOrigin = Offset(clientOrigin, Negated(m_origin));
        RECT client;
        GetClientRect(hwnd, &client);
        const RECT area = Offset(client, clientOrigin);
        const int bar = CNonClientMetrics::kScrollBar;
        if (style & WS_VSCROLL)
            ScrollBar(hwnd, SB_VERT, RECT{area.right, area.top, area.right + bar, area.bottom});
        if (style & WS_HSCROLL)
            ScrollBar(hwnd, SB_HORZ, RECT{area.left, area.bottom, area.right, area.bottom + bar});
    }

    void ScrollBar(HWND hwnd, int which, const RECT& track)
    {
        m_canvas.Fill(track, CSystemColors::Get(COLOR_SCROLLBAR));
        SCROLLINFO info;
        info.fMask = SIF_ALL;
        GetScrollInfo(hwnd, which, &info);
        const bool vertical = which == SB_VERT;
        const int length = vertical ? track.bottom - track.top : track.right - track.left;
        // Worked example: a track 100 px long with nMin 0, nMax 99 and nPage 10 gives range 100
        // and a thumb of 100 × 10 / 100 = 10 px, held to at least 8. With nPos 45, start = 90 × 45
        // / 90 = 45. A page of 0 counts as 1.
        const int range = std::max(1, info.nMax - info.nMin + 1);
        const int thumb = std::clamp(static_cast<int>(length * std::max<UINT>(info.nPage, 1) / range), 8, length);
        const int start = (length - thumb) * (info.nPos - info.nMin) / std::max(1, range - static_cast<int>(info.nPage));
        const RECT box = vertical ? RECT{track.left, track.top + start, track.right, track.top + start + thumb}
                                  : RECT{track.left + start, track.top, track.left + start + thumb, track.bottom};
        m_canvas.Fill(box, CSystemColors::Get(COLOR_BTNFACE));
        // The thumb is drawn raised: face colour, lit on the top and left, dark on the bottom and
        // right.
        Edge(box, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
    }

    // Caption text goes in as a bold text operation, so it is measured and drawn like any recorded
    // text.
    void CaptionText(HWND hwnd, const RECT& outer, DWORD style, const RECT& clip)
    {
        CDrawOp caption;
        caption.kind = EDrawOp::Text;
        caption.text = GetWindowTextString(hwnd);
        CFontSpec bold;
        bold.weight = FW_BOLD;
        caption.font = SharedFontSpec(bold);
        caption.color = CSystemColors::Get(COLOR_CAPTIONTEXT);
        const int frame = CNonClientMetrics::FrameWidth(style, 0);
        // The text starts 4 px in from the frame and 2 px down, and ends at the frame's right edge
        // and at the bottom of the caption band.
        caption.rect = RECT{outer.left + frame + 4, outer.top + frame + 2, outer.right - frame,
                            outer.top + frame + CNonClientMetrics::kCaption};
        // The rect is already in surface coordinates, so the operation is replayed at origin
        // (0,0).
        m_rasteriser.Draw(caption, POINT{0, 0}, Intersected(caption.rect, clip));
    }

    POINT m_origin;
    CRasteriser m_rasteriser;
    CPixelCanvas& m_canvas;
};

// The visible windows the root owns (tips, drop-downs), bottom first: they
// show above the root, as on the screen.
std::vector<HWND> OwnedPopups(HWND root)
{
    std::vector<HWND> owned;
    for (HWND window = FindWindowExW(nullptr, nullptr, nullptr, nullptr); window;
         window = FindWindowExW(nullptr, window, nullptr, nullptr))
        if (window != root && GetWindow(window, GW_OWNER) == root && IsWindowVisible(window))
            owned.push_back(window);
    // FindWindowExW lists top-level windows from the top of the z-order down. Reversing the list
    // paints the lowest popup first.
    std::reverse(owned.begin(), owned.end());
    return owned;
}

} // namespace

bool CWindowRenderer::RenderToPng(HWND root, const std::string& path, std::string& error)
{
    RECT outer;
    // A handle that is not a window, or that has no rect, fails before any surface is made.
    if (!IsWindow(root) || !GetWindowRect(root, &outer)) {
        error = "not a window";
        return false;
    }
    const std::vector<HWND> popups = OwnedPopups(root);
    // RDW_UPDATENOW runs the paint handlers before returning, so each recording is complete when
    // it is replayed. The popups are repainted before the root.
    for (HWND window : popups)
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RedrawWindow(root, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // A zero-sized window still gets a 1x1 surface, which cairo accepts.
    const int width = std::max<int>(1, outer.right - outer.left);
    const int height = std::max<int>(1, outer.bottom - outer.top);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // On failure cairo returns an error surface, which must still be destroyed.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        error = cairo_status_to_string(cairo_surface_status(surface));
        cairo_surface_destroy(surface);
        return false;
    }
    {
        // White shows wherever no window paints.
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    // cairo's pending drawing must be flushed to the pixel buffer before the rasteriser writes
    // into it.
    cairo_surface_flush(surface);
    {
        // The painter lives only inside this block, so all its writes are done before cairo is
        // told of them.
        CTreePainter painter(surface, POINT{outer.left, outer.top});
        painter.PaintWindow(root, RECT{0, 0, width, height});
        // Popups are clipped to the root's rect, so anything of theirs that lies outside it is
        // lost.
        for (HWND popup : popups)
            painter.PaintWindow(popup, RECT{0, 0, width, height});
    }
    // Marking the surface dirty tells cairo its pixels changed behind its back, before the PNG is
    // encoded.
    cairo_surface_mark_dirty(surface);
    const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    // The surface is released before the write status is checked, so it is freed on both paths.
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = cairo_status_to_string(status);
        return false;
    }
    return true;
}

} // namespace plat
