#pragma once
// The creatable classes of Plotwidgets, in the one list that the server
// module serves and CPlotwidgetsRegistration registers in-process. Each
// page joins it with its entry ("Plotwidgets.<class name>").
#include "platform/com/ClassEntry.h"

#include <vector>

std::vector<plat::SClassEntry> PlotwidgetsClassEntries();
