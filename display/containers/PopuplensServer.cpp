// The server module Popuplens: the display dialog.
#include "display/containers/DisplayDlgControl.h"
#include "platform/com/ServerModule.h"

namespace {

plat::CServerModule g_popuplensModule({CDisplayDlgControl::ClassEntry()});

} // namespace

DTM_DEFINE_SERVER_EXPORTS(g_popuplensModule)
