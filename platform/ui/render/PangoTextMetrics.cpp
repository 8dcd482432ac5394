/*
 * Measures text for a font by laying it out with pango, in a context this object creates over its
 * own cairo font map. Every measurement holds the mutex, because all calls share that one context.
 */
#include "platform/ui/render/PangoTextMetrics.h"

#include "platform/ui/PangoFonts.h"

#include <pango/pangocairo.h>

namespace plat {

CPangoTextMetrics::CPangoTextMetrics()
    : m_fontMap(pango_cairo_font_map_new()), m_context(pango_font_map_create_context(m_fontMap))
{
}

CPangoTextMetrics::~CPangoTextMetrics()
{
    // The context was created from the font map, so it is released first.
    g_object_unref(m_context);
    g_object_unref(m_fontMap);
}

int CPangoTextMetrics::LineHeight(const CFontSpec& font)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A one-glyph "|" layout gives the font's line height and baseline without depending on any
    // caller text.
    PangoLayout* layout = CPangoFonts::Layout(m_context, font, u"|");
    int width = 0;
    int height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    return height;
}

int CPangoTextMetrics::Ascent(const CFontSpec& font)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    PangoLayout* layout = CPangoFonts::Layout(m_context, font, u"|");
    // Pango reports the baseline in pango units; dividing by PANGO_SCALE truncates it to whole
    // pixels.
    const int baseline = pango_layout_get_baseline(layout) / PANGO_SCALE;
    g_object_unref(layout);
    return baseline;
}

int CPangoTextMetrics::TextWidth(const CFontSpec& font, std::u16string_view text)
{
    // Empty text returns 0 before taking the lock or building a layout.
    if (text.empty())
        return 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    PangoLayout* layout = CPangoFonts::Layout(m_context, font, text);
    int width = 0;
    int height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    return width;
}

} // namespace plat
