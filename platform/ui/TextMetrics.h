#pragma once
// How big text is: the one measuring interface behind every text size the
// window layer reports (GetTextExtentPoint32W, GetTextMetricsW, DrawTextW,
// the recorded text runs). Tests and headless runs use the fixed metrics;
// the renderer installs pango's so that what it draws and what the code
// measured agree.
#include "platform/ui/FontSpec.h"

#include <string_view>

namespace plat {

class ITextMetrics {
public:
    virtual ~ITextMetrics() = default;
    // The height of one line of text in pixels (the height of "|").
    virtual int LineHeight(const CFontSpec& font) = 0;
    // Pixels above the baseline; the rest of the line height lies below.
    virtual int Ascent(const CFontSpec& font) = 0;
    // The advance width of a single line of text in pixels.
    virtual int TextWidth(const CFontSpec& font, std::u16string_view text) = 0;
};

class CTextMetrics {
public:
    // The installed metrics; the fixed metrics until something else is installed.
    static ITextMetrics& Current();
    // Installs `metrics` (nullptr restores the fixed metrics); returns the previous one.
    static ITextMetrics* Install(ITextMetrics* metrics);
};

// Installs metrics for the lifetime of the scope.
class CScopedTextMetrics {
public:
    explicit CScopedTextMetrics(ITextMetrics& metrics) : m_previous(CTextMetrics::Install(&metrics)) {}
    ~CScopedTextMetrics() { CTextMetrics::Install(m_previous); }
    CScopedTextMetrics(const CScopedTextMetrics&) = delete;
    CScopedTextMetrics& operator=(const CScopedTextMetrics&) = delete;

private:
    ITextMetrics* m_previous;
};

} // namespace plat
