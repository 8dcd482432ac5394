#pragma once
// The pango form of a font: the description (family, pixel size, weight,
// style) and the attributes for underline and strike-out. Shared by the
// text metrics and the rasteriser so that measuring and drawing agree; only
// the window layer's own sources and its renderer include it (they alone
// see pango).
#include "platform/ui/FontSpec.h"

#include <pango/pango.h>

namespace plat {

class CPangoFonts {
public:
    // The caller frees the results (pango_font_description_free, pango_attr_list_unref).
    static PangoFontDescription* Describe(const CFontSpec& font);
    static PangoAttrList* Decorations(const CFontSpec& font);
    // A layout of `text` (UTF-16) in `font`; the caller unrefs it.
    static PangoLayout* Layout(PangoContext* context, const CFontSpec& font, std::u16string_view text);
};

} // namespace plat
