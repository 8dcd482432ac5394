// The server module Fieldwidgets: the widget deliverable's creatable classes.
#include "platform/com/ServerModule.h"
#include "widgets/FieldwidgetsClasses.h"

namespace {

plat::CServerModule g_fieldwidgetsModule(FieldwidgetsClassEntries());

} // namespace

DTM_DEFINE_SERVER_EXPORTS(g_fieldwidgetsModule)
