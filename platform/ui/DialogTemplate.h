#pragma once
// A dialog described in code, as a dialog resource would describe it: the
// dialog's style, place and size in dialog units, caption and font, and its
// controls, each with class, id, text, style and place in dialog units.
// CreateDialogIndirectParamW (Dialogs.h) makes the windows. A dialog unit is
// a quarter of the font's average character width (6 px) across and an
// eighth of its height (13 px) down, whatever the font. A place's left, top,
// width and height are turned into pixels each on its own.
#include "platform/ui/WindowTypes.h"

#include <string>
#include <vector>

namespace plat {

struct SDialogItem {
    std::u16string className;
    int id = 0;
    std::u16string text;
    // WS_CHILD is added.
    DWORD style = 0;
    DWORD exStyle = 0;
    // Dialog units, in the dialog's client area.
    RECT place;
};

class CDialogTemplate {
public:
    DWORD style = 0;
    DWORD exStyle = 0;
    // Dialog units; the size is the client area's. A popup's place is on
    // its owner's client area (on the screen without one).
    RECT place;
    std::u16string caption;
    // The controls' font; an empty face name keeps the default GUI font.
    std::u16string fontFace;
    int fontPoints = 8;
    std::vector<SDialogItem> items;

    CDialogTemplate& Add(SDialogItem item)
    {
        items.push_back(std::move(item));
        return *this;
    }
};

} // namespace plat
