#pragma once
// CItemRecord: one variable row (parameter type 2) of the display a
// display dialog shows, kept from its first build on. A row whose name is a
// placeholder gets the name of the item the menu lists in its place; that
// variable's type is then observed, and a new type rebuilds the display.
#include "display/base/DisplayItem.h"
#include "platform/joinery/SDKObserverAttribute.h"

#include <string>

namespace popuplens {

struct CItemRecord {
    bool isPlaceholder = false;
    LONG number = -1;
    int recordIndex = -1;
    // The row of the display's item array.
    LONG row = -1;
    std::u16string name;
    LONG variableTypeCode = 0;
    display::CDisplayItem typeItem{joinery::kObserveType};
    plat::CComPtr<ISDKObserverCallback> typeCallback;
};

} // namespace popuplens
