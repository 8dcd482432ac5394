// The server module TypeConverter: the type converter under its class name.
#include "platform/com/ServerModule.h"
#include "platform/outside/typeconverter/QVTypeConverter.h"

namespace {

plat::CServerModule g_typeConverterModule({CQVTypeConverter::ClassEntry()});

} // namespace

DTM_DEFINE_SERVER_EXPORTS(g_typeConverterModule)
