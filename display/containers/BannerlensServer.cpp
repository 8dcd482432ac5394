// The server module Bannerlens: the device header.
#include "display/containers/HeaderControl.h"
#include "platform/com/ServerModule.h"

namespace {

plat::CServerModule g_bannerlensModule({CHeaderControl::ClassEntry()});

} // namespace

DTM_DEFINE_SERVER_EXPORTS(g_bannerlensModule)
