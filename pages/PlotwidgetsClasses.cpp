#include "pages/PlotwidgetsClasses.h"

#include "pages/stdparam/MsgBox.h"
#include "pages/trend/StdTrend.h"

std::vector<plat::SClassEntry> PlotwidgetsClassEntries()
{
    return {ctrlStdTrend::ClassEntry(), clsMsgBox::ClassEntry()};
}
