// The server module Presslens: the button display.
#include "display/controls/ButtonDisplayCtrl.h"
#include "platform/com/ServerModule.h"

namespace {

plat::CServerModule g_presslensModule({presslens::CButtonDisplayCtrl::ClassEntry()});

} // namespace

DTM_DEFINE_SERVER_EXPORTS(g_presslensModule)
