#pragma once
// Text metrics that are the same on every machine, so that layouts can be
// tested to the pixel. At the reference size of 8.25 points (11 pixels em)
// a line is 13 pixels high ("|" is 13 high), of which 10 lie above the
// baseline, and characters advance by class:
//   3 px  space ! ' , . : ; I i j l | and the other narrow marks
//   9 px  M W m w @
//   8 px  other capitals
//   6 px  everything else (lower case, digits, most punctuation: "a" is 6)
// Other sizes scale every number with the em size (rounded, at least 1);
// bold adds 1 px to every advance.
#include "platform/ui/TextMetrics.h"

namespace plat {

class CFixedTextMetrics : public ITextMetrics {
public:
    int LineHeight(const CFontSpec& font) override;
    int Ascent(const CFontSpec& font) override;
    int TextWidth(const CFontSpec& font, std::u16string_view text) override;

    // The advance of one character in the given font.
    static int Advance(const CFontSpec& font, char16_t ch);
};

} // namespace plat
