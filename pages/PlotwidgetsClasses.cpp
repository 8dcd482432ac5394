#include "pages/PlotwidgetsClasses.h"

#include "pages/stdparam/StdParam.h"
#include "pages/trend/StdTrend.h"

std::vector<plat::SClassEntry> PlotwidgetsClassEntries()
{
    return {ctrlStdTrend::ClassEntry(), ctrlStdParam::ClassEntry()};
}
