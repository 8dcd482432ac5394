// The server module Devlore: the object map of its four creatable classes.
// The types factory (reached through IDDContext::TypesFactory), the callback
// sink and the trace connector are made only by the core itself and are
// not registered.
#include "core/com/CommSimConnector.h"
#include "core/com/Context.h"
#include "core/com/DDGUIMarshaler.h"
#include "core/com/ResourceProvider.h"
#include "platform/com/ServerModule.h"

namespace {

const GUID kDevloreTypeLibrary = plat::MakeGuid("AD355C88-322C-410B-AE76-9FCED7EF8634");

plat::SClassEntry DevloreClass(plat::SClassEntry entry)
{
    entry.typeLib = kDevloreTypeLibrary;
    return entry;
}

plat::CServerModule g_devloreModule({
    DevloreClass(ContextClassEntry()),
    DevloreClass(DDGUIMarshalerClassEntry()),
    DevloreClass(CommSimConnectorClassEntry()),
    DevloreClass(ResourceProviderClassEntry()),
});

} // namespace

DTM_DEFINE_SERVER_EXPORTS(g_devloreModule)
