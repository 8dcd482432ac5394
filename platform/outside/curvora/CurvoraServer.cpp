// The server module Curvora: the chart control "CURVORALib.Trend".
#include "platform/com/ServerModule.h"
#include "platform/outside/curvora/TrendChart.h"

namespace {

plat::CServerModule g_curvoraModule({plat::curvora::CTrendChart::ClassEntry()});

} // namespace

DTM_DEFINE_SERVER_EXPORTS(g_curvoraModule)
