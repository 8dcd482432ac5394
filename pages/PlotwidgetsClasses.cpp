#include "pages/PlotwidgetsClasses.h"

#include "pages/trend/StdTrend.h"

std::vector<plat::SClassEntry> PlotwidgetsClassEntries()
{
    return {ctrlStdTrend::ClassEntry()};
}
