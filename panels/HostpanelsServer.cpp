// The server module Hostpanels: the panel deliverable's creatable classes.
#include "panels/HostpanelsClasses.h"
#include "platform/com/ServerModule.h"

namespace {

plat::CServerModule g_hostpanelsModule(HostpanelsClassEntries());

} // namespace

DTM_DEFINE_SERVER_EXPORTS(g_hostpanelsModule)
