#pragma once
// CRichEditMeter: measures one-line texts as a hidden rich-edit window in
// a given font places the position after their last character. The
// window, a child of the parent the first measurement names, is made once
// and kept for the meter's lifetime, so that a row measuring its value on
// every update does not make and destroy a window each time. It is made
// again when another parent is named or its parent destroyed it, and
// destroyed with the meter.
#include "platform/ui/WindowTypes.h"

#include <optional>
#include <string_view>

namespace display {

class CRichEditMeter {
public:
    CRichEditMeter() = default;
    ~CRichEditMeter();
    CRichEditMeter(const CRichEditMeter&) = delete;
    CRichEditMeter& operator=(const CRichEditMeter&) = delete;

    // The width of `text` drawn in `font`; none when no rich-edit window
    // can be made under `parent`.
    std::optional<LONG> TextWidth(HWND parent, HFONT font, std::u16string_view text);

private:
    bool IsKept(HWND parent) const;
    void Release();

    HWND m_window = nullptr;
    HWND m_parent = nullptr;
};

} // namespace display
