// The server module Routelens: the navigation control "X27Gui.NavigationCtrl".
#include "display/containers/NavigationCtrl.h"
#include "platform/com/ServerModule.h"

namespace {

plat::CServerModule g_routelensModule({display::CNavigationCtrl::ClassEntry()});

} // namespace

DTM_DEFINE_SERVER_EXPORTS(g_routelensModule)
