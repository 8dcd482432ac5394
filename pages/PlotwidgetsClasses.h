#pragma once
// The creatable classes of Plotwidgets, in the one list that the server
// module serves and CPlotwidgetsRegistration registers in-process. Each
// page joins it with its entry ("Plotwidgets.<class name>").
#include "platform/com/ClassEntry.h"

#include <string>
#include <string_view>
#include <vector>

std::vector<plat::SClassEntry> PlotwidgetsClassEntries();

// The entry of a page class: its ProgID, version 1 of it, the description.
plat::SClassEntry PageClassEntry(REFCLSID clsid, std::u16string_view progId, std::u16string description,
                                 plat::CreateInstanceFn create);
