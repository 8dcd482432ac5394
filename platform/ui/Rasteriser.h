#pragma once
// Turns recorded drawing operations into pixels: the one rasteriser behind
// memory device contexts, metafiles and the window renderer. It draws on a
// 32-bit ARGB buffer that the caller owns: lines, boxes, focus rectangles
// and pictures through plat::CPixelCanvas, text through pango, all without
// antialiasing so that the same drawing always gives the same pixels.
#include "platform/ui/PaintRecord.h"
#include "platform/ui/PixelCanvas.h"

#include <cstdint>

typedef struct _cairo_surface cairo_surface_t;

namespace plat {

class CRasteriser {
public:
    // `stride` counts bytes per row and must be 4 × width.
    CRasteriser(std::uint32_t* pixels, int width, int height, int stride);
    ~CRasteriser();
    CRasteriser(const CRasteriser&) = delete;
    CRasteriser& operator=(const CRasteriser&) = delete;

    // Draws `op` moved by `origin` and clipped to `clip` (buffer coordinates).
    void Draw(const CDrawOp& op, POINT origin, const RECT& clip);
    void Draw(const CPaintRecord& record, POINT origin, const RECT& clip);

    // Direct pixel drawing, for what is not recorded (window frames).
    CPixelCanvas& Canvas() { return m_canvas; }

private:
    void Text(const CDrawOp& op, POINT origin, const RECT& clip);
    // Made over the pixels when text is first drawn: lines and boxes need no cairo.
    cairo_surface_t* Surface();

    std::uint32_t* m_pixels;
    int m_width;
    int m_height;
    int m_stride;
    cairo_surface_t* m_surface = nullptr;
    CPixelCanvas m_canvas;
};

} // namespace plat
