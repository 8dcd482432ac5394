/*
 * Replays CDrawOp values onto a caller's pixel buffer. Lines, boxes, focus rectangles and pictures
 * go to the CPixelCanvas built over the same buffer; text goes through a cairo image surface
 * wrapped around those same pixels, made on first use, with a layout from CPangoFonts. Since both
 * write the one buffer, Text marks the surface dirty before cairo draws and flushes after, so each
 * side sees the other's pixels.
 */
#include "platform/ui/Rasteriser.h"

#include "platform/ui/PangoFonts.h"
#include "platform/ui/Windowing.h"

#include <cairo.h>
#include <pango/pangocairo.h>

// Fontconfig keeps its configuration for the life of the process on purpose;
// the leak checker of a sanitizer build is told so here, where text drawing
// brings fontconfig into a program, instead of failing every program that
// draws text. Weak, so that a program with suppressions of its own keeps them.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

namespace plat {

namespace {

void SetColor(cairo_t* cr, COLORREF color)
{
    // Cairo takes colour channels from 0 to 1, so each byte is divided by 255.
    cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0);
}

// Glyph edges in one colour: no grey fringes that would differ between machines.
void TurnOffAntialiasing(cairo_t* cr, PangoContext* context)
{
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
}

} // namespace

CRasteriser::CRasteriser(std::uint32_t* pixels, int width, int height, int stride)
    : m_pixels(pixels), m_width(width), m_height(height), m_stride(stride), m_canvas(pixels, width, height, stride)
{
}

CRasteriser::~CRasteriser()
{
    if (!m_surface)
        return;
    // Finishing before destroying has cairo complete its work on the caller's pixels while they
    // are still valid.
    cairo_surface_finish(m_surface);
    cairo_surface_destroy(m_surface);
}

cairo_surface_t* CRasteriser::Surface()
{
    if (!m_surface)
        m_surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(m_pixels),
                                                        CAIRO_FORMAT_ARGB32, m_width, m_height, m_stride);
    return m_surface;
}

void CRasteriser::Draw(const CPaintRecord& record, POINT origin, const RECT& clip)
{
    for (const CDrawOp& op : record.Ops())
        Draw(op, origin, clip);
}

void CRasteriser::Draw(const CDrawOp& op, POINT origin, const RECT& clip)
{
    // The clip is set again for each op because a later call may pass a different one.
    m_canvas.SetClip(clip);
    switch (op.kind) {
    case EDrawOp::Line:
        m_canvas.Line(Offset(op.from, origin), Offset(op.to, origin), op.color, op.rop2, op.penWidth, op.penStyle);
        break;
    case EDrawOp::Fill:
        m_canvas.Fill(Offset(op.rect, origin), op.color, op.rop2);
        break;
    case EDrawOp::FocusRect:
        m_canvas.FocusRect(Offset(op.rect, origin));
        break;
    case EDrawOp::Picture:
        if (op.picture)
            m_canvas.Picture(*op.picture, Offset(op.rect, origin), op.source, op.transparentKey);
        break;
    case EDrawOp::Text:
        // A text op with its own clip is limited to where that clip, moved by `origin`, meets the
        // caller's.
        Text(op, origin, op.clipped ? Intersected(Offset(op.clip, origin), clip) : clip);
        break;
    }
}

void CRasteriser::Text(const CDrawOp& op, POINT origin, const RECT& clip)
{
    // Nothing is drawn when the clip is empty or the surface could not be made.
    if (IsRectEmpty(&clip) || cairo_surface_status(Surface()) != CAIRO_STATUS_SUCCESS)
        return;
    cairo_surface_mark_dirty(m_surface);
    const RECT box = Offset(op.rect, origin);
    cairo_t* cr = cairo_create(m_surface);
    cairo_rectangle(cr, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top);
    cairo_clip(cr);
    // The opaque background fills the whole text box, limited by the clip set above.
    if (op.opaque) {
        SetColor(cr, op.background);
        cairo_rectangle(cr, box.left, box.top, box.right - box.left, box.bottom - box.top);
        cairo_fill(cr);
    }
    PangoContext* context = pango_cairo_create_context(cr);
    TurnOffAntialiasing(cr, context);
    PangoLayout* layout = CPangoFonts::Layout(context, op.Font(), op.text);
    // The layout keeps its own reference to the context, so this one can be dropped at once.
    g_object_unref(context);
    SetColor(cr, op.color);
    cairo_move_to(cr, box.left, box.top);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_flush(m_surface);
}

} // namespace plat
