// The server module Valuelens: the static value display and its four
// observer callback classes.
#include "display/controls/StaticAvailableCallback.h"
#include "display/controls/StaticDisplayCtrl.h"
#include "display/controls/StaticStatusCallback.h"
#include "display/controls/StaticUnitCallback.h"
#include "display/controls/StaticValidityCallback.h"
#include "platform/com/ServerModule.h"

namespace {

// Built during static initialisation from the five classes' entries, inside an anonymous namespace
// so the module object stays private to this file; the range callback's class id has no entry and
// no class.
plat::CServerModule g_valuelensModule({valuelens::CStaticDisplayCtrl::ClassEntry(),
                                       valuelens::CStaticStatusCallback::ClassEntry(),
                                       valuelens::CStaticUnitCallback::ClassEntry(),
                                       valuelens::CStaticValidityCallback::ClassEntry(),
                                       valuelens::CStaticAvailableCallback::ClassEntry()});

} // namespace

// Defines the server's exported entry points over this one module object.
DTM_DEFINE_SERVER_EXPORTS(g_valuelensModule)
