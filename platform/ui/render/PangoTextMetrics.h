#pragma once
// Text metrics from pango, for programs that render what they lay out: with
// these installed the widths the code measures are the widths the renderer
// draws. Safe to use from several threads.
#include "platform/ui/TextMetrics.h"

#include <mutex>

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontMap PangoFontMap;

namespace plat {

class CPangoTextMetrics : public ITextMetrics {
public:
    CPangoTextMetrics();
    ~CPangoTextMetrics() override;
    CPangoTextMetrics(const CPangoTextMetrics&) = delete;
    CPangoTextMetrics& operator=(const CPangoTextMetrics&) = delete;

    int LineHeight(const CFontSpec& font) override;
    int Ascent(const CFontSpec& font) override;
    int TextWidth(const CFontSpec& font, std::u16string_view text) override;

private:
    std::mutex m_mutex;
    PangoFontMap* m_fontMap;
    PangoContext* m_context;
};

} // namespace plat
