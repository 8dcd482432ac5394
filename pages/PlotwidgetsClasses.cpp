#include "pages/PlotwidgetsClasses.h"

std::vector<plat::SClassEntry> PlotwidgetsClassEntries()
{
    return {};
}
