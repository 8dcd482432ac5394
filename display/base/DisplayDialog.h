#pragma once
// The dialog templates of the display controls: the dialog every control's
// template starts from, and the items a row of any control has: visible
// static texts (label, unit) and the status icon's bitmap static.
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/WindowStyles.h"

#include <string>
#include <utility>

namespace display {

// `width` x `height` dialog units in the font every display control uses.
inline plat::CDialogTemplate DisplayDialog(LONG width, LONG height)
{
    plat::CDialogTemplate dialog;
    dialog.place = RECT{0, 0, width, height};
    dialog.fontFace = u"MS Sans Serif";
    dialog.fontPoints = 8;
    return dialog;
}

inline void AddStaticText(plat::CDialogTemplate& dialog, int id, std::u16string text, RECT place)
{
    dialog.Add({.className = u"STATIC", .id = id, .text = std::move(text), .style = WS_VISIBLE, .place = place});
}

// The status icon; `style` adds to SS_BITMAP (WS_VISIBLE for a shown icon).
inline void AddStatusIcon(plat::CDialogTemplate& dialog, int id, DWORD style, DWORD exStyle, RECT place)
{
    dialog.Add({.className = u"STATIC",
                .id = id,
                .text = u"",
                .style = style | SS_BITMAP,
                .exStyle = exStyle,
                .place = place});
}

} // namespace display
