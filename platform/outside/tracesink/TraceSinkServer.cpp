// The server module TraceSink: the file trace sink under its class name.
#include "platform/com/ServerModule.h"
#include "platform/outside/tracesink/FileTraceSink.h"

namespace {

plat::CServerModule g_module({
    {.clsid = CLSID_FileTraceSink,
     .progId = kFileTraceSinkProgId,
     .versionedProgId = std::u16string(kFileTraceSinkProgId) + u".1",
     .description = u"Trace sink writing to a file",
     .create = &CFileTraceSink::CreateInstance},
});

} // namespace

DTM_DEFINE_SERVER_EXPORTS(g_module)
