// The server module KVXAsynchronizer: its two classes under the component's
// class ids.
#include "platform/com/ServerModule.h"
#include "platform/outside/asynchronizer/KVXAsynchronizer.h"
#include "platform/outside/asynchronizer/MessageLoopMT.h"

namespace {

// Each entry gives a class id, a ProgID, that ProgID with ".1" appended, a description and the
// factory for its class.
plat::CServerModule g_module({
    {.clsid = CLSID_KVXAsynchronizer,
     .progId = kKVXAsynchronizerProgId,
     .versionedProgId = std::u16string(kKVXAsynchronizerProgId) + u".1",
     .description = u"KVXAsynchronizer timer and signal object",
     .create = &plat::CreateInstanceOf<plat::CKVXAsynchronizer>},
    {.clsid = CLSID_MessageLoopMT,
     .progId = kMessageLoopMTProgId,
     .versionedProgId = std::u16string(kMessageLoopMTProgId) + u".1",
     .description = u"KVXAsynchronizer message loop",
     .create = &plat::CreateInstanceOf<plat::CMessageLoopMT>},
});

} // namespace

// The macro is given g_module, whose table holds both classes.
DTM_DEFINE_SERVER_EXPORTS(g_module)
