#pragma once
// What a font is: face name, size in points and style. The window layer's
// font handles carry one; text metrics and the renderer work from it.
#include <string>

namespace plat {

struct CFontSpec {
    std::u16string face = u"MS Sans Serif";
    float pointSize = 8.25f;
    int weight = 400; // 400 normal, 700 bold
    bool italic = false;
    bool underline = false;
    bool strikeout = false;

    bool Bold() const { return weight >= 600; }
    // The em height in pixels at 96 dpi.
    double PixelSize() const { return pointSize * 96.0 / 72.0; }

    friend bool operator==(const CFontSpec&, const CFontSpec&) = default;
};

} // namespace plat
