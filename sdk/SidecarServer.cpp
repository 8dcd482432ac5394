// The server module Sidecar: its one registered class, the SDK manager.
// Every other class of the deliverable is made by the manager itself.
#include "platform/com/ServerModule.h"
#include "sdk/SDKManager.h"

namespace {

plat::CServerModule g_sidecarModule({SDKManagerClassEntry()});

} // namespace

DTM_DEFINE_SERVER_EXPORTS(g_sidecarModule)
