// The server module Picturelens: the image control.
#include "display/controls/ImageCtrl.h"
#include "platform/com/ServerModule.h"

namespace {

plat::CServerModule g_picturelensModule({picturelens::CImageCtrl::ClassEntry()});

} // namespace

DTM_DEFINE_SERVER_EXPORTS(g_picturelensModule)
