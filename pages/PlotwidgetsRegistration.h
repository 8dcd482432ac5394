#pragma once
// CPlotwidgetsRegistration: the library's class list registered in-process
// for as long as the object lives (plat::CInProcessRegistration).
#include "pages/PlotwidgetsClasses.h"
#include "platform/com/InProcessRegistration.h"

class CPlotwidgetsRegistration : public plat::CInProcessRegistration {
public:
    CPlotwidgetsRegistration() : CInProcessRegistration(PlotwidgetsClassEntries()) {}
};
