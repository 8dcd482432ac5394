// The server module Devlore: the object map of its four creatable classes.
// The types factory (reached through IDDContext::TypesFactory), the callback
// sink and the trace connector are made only by the core itself and are
// not registered.
#include "core/com/CommSimConnector.h"
#include "core/com/Context.h"
#include "core/com/ObjectShells.h"
#include "core/com/ResourceProvider.h"
#include "platform/com/ServerModule.h"

namespace {

const GUID kDevloreTypeLibrary = plat::MakeGuid("AD355C88-322C-410B-AE76-9FCED7EF8634");

using DDGUIMarshalerShell = dtm::CObjectShell<IDDGUIMarshalManage, IDDGUIMarshal, IDDContext, IDDProcessingModel>;

plat::SClassEntry DevloreClass(plat::SClassEntry entry)
{
    entry.typeLib = kDevloreTypeLibrary;
    return entry;
}

plat::CServerModule g_devloreModule({
    DevloreClass(ContextClassEntry()),
    DevloreClass({.clsid = plat::MakeGuid("8FB8EBB2-EF2F-4041-ABC1-26BFFB3D9CFB"),
                  .progId = u"Devlore.DDGUIMarshaler",
                  .versionedProgId = u"Devlore.DDGUIMarshaler.1",
                  .description = u"DDGUIMarshaler Class",
                  .create = &plat::CreateInstanceOf<DDGUIMarshalerShell>}),
    DevloreClass(CommSimConnectorClassEntry()),
    DevloreClass(ResourceProviderClassEntry()),
});

} // namespace

DTM_DEFINE_SERVER_EXPORTS(g_devloreModule)
