#pragma once
// The system colours by index (COLOR_BTNFACE, COLOR_WINDOW, …) in the
// classic Windows scheme, and the translation of OLE colours, where
// 0x80000000 + n names system colour n.
#include "platform/ui/WindowTypes.h"

#include <cstdint>

namespace plat {

class CSystemColors {
public:
    static constexpr int kCount = 31;

    // Black for an index outside the table.
    static COLORREF Get(int index);
    static bool IsOleSystemColor(std::uint32_t oleColor) { return (oleColor & 0xFF000000u) == 0x80000000u; }
    // An OLE colour as the colour it shows: system colours looked up, others as they are (low 24 bits).
    static COLORREF FromOleColor(std::uint32_t oleColor);
};

} // namespace plat
