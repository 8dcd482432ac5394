// The server module Hostlink: the host's public classes.
#include "host/dtm/FDT12Channel.h"
#include "platform/com/ServerModule.h"

namespace {

plat::CServerModule g_hostlinkModule({
    clsFDT12Channel::ClassEntry(),
});

} // namespace

DTM_DEFINE_SERVER_EXPORTS(g_hostlinkModule)
