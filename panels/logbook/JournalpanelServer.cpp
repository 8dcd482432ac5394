// The server module Journalpanel: the logbook page "Journalpanel.ctrlLogbook".
#include "panels/logbook/Logbook.h"
#include "platform/com/ServerModule.h"

namespace {

plat::CServerModule g_journalpanelModule({ctrlLogbook::ClassEntry()});

} // namespace

DTM_DEFINE_SERVER_EXPORTS(g_journalpanelModule)
