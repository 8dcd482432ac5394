// The server module Plotwidgets: the page deliverable's creatable classes.
#include "pages/PlotwidgetsClasses.h"
#include "platform/com/ServerModule.h"

namespace {

plat::CServerModule g_plotwidgetsModule(PlotwidgetsClassEntries());

} // namespace

DTM_DEFINE_SERVER_EXPORTS(g_plotwidgetsModule)
