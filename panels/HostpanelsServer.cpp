// The server module Hostpanels: the panel deliverable's creatable classes.
#include "panels/pages/ModalMessage.h"
#include "platform/com/ServerModule.h"

namespace {

plat::CServerModule g_hostpanelsModule({
    ModalMessageClassEntry(),
});

} // namespace

DTM_DEFINE_SERVER_EXPORTS(g_hostpanelsModule)
