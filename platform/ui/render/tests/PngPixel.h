#pragma once
// A pixel of a rendered scene read back from its PNG, for the scene tests
// that check a few points.
#include "platform/ui/WindowTypes.h"

#include <cairo.h>

#include <cstdint>

inline COLORREF PixelAt(cairo_surface_t* surface, POINT point)
{
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const auto pixel = *reinterpret_cast<const std::uint32_t*>(data + point.y * stride + point.x * 4);
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}
