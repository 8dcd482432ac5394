/*
 * Turns a CFontSpec into the pango objects that measure and draw text: Describe gives family,
 * absolute pixel size, weight and style, Decorations gives the underline and strike-out
 * attributes, and Layout applies both to the text. Layout releases its own references once the
 * layout holds them, so the caller frees only the returned layout.
 */
#include "platform/ui/PangoFonts.h"

#include "platform/base/CodePage.h"

#include <string>

namespace plat {

PangoFontDescription* CPangoFonts::Describe(const CFontSpec& font)
{
    PangoFontDescription* description = pango_font_description_new();
    const std::string family = Utf16ToUtf8(font.face);
    pango_font_description_set_family(description, family.c_str());
    // Absolute size is in pango units, so pixels are multiplied by PANGO_SCALE: 12 pixels become
    // 12 × 1024.
    pango_font_description_set_absolute_size(description, font.PixelSize() * PANGO_SCALE);
    pango_font_description_set_weight(description, font.Bold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(description, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return description;
}

PangoAttrList* CPangoFonts::Decorations(const CFontSpec& font)
{
    PangoAttrList* attributes = pango_attr_list_new();
    if (font.underline)
        pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (font.strikeout)
        pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
    return attributes;
}

PangoLayout* CPangoFonts::Layout(PangoContext* context, const CFontSpec& font, std::u16string_view text)
{
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* description = Describe(font);
    PangoAttrList* attributes = Decorations(font);
    pango_layout_set_font_description(layout, description);
    pango_layout_set_attributes(layout, attributes);
    const std::string utf8 = Utf16ToUtf8(text);
    pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
    pango_attr_list_unref(attributes);
    pango_font_description_free(description);
    return layout;
}

} // namespace plat
