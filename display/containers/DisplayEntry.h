#pragma once
// CDisplayEntry: one display entry of the menu a display dialog shows (an
// entry of kind 3). Its name may be a placeholder ("__" and a number) that
// the extended menu items replace by the item listed in its place.
#include "platform/com/WinTypes.h"

#include <string>

namespace popuplens {

struct CDisplayEntry {
    bool isPlaceholder = false;
    LONG number = -1;
    // The entry's display id is the dialog's own.
    bool isThisDisplay = false;
    // The item record of the same name; -1 while none.
    int itemRecordIndex = -1;
    std::u16string name;
};

} // namespace popuplens
