// The server module Picklens: the enumeration display.
#include "display/controls/EnumDisplayCtrl.h"
#include "platform/com/ServerModule.h"

namespace {

plat::CServerModule g_picklensModule({picklens::CEnumDisplayCtrl::ClassEntry()});

} // namespace

DTM_DEFINE_SERVER_EXPORTS(g_picklensModule)
