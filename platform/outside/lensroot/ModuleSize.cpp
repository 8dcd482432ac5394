// The dispatch list of this interface, compiled once for the library.
#include "platform/outside/lensroot/ModuleSize.h"

joinery::CMemberList<IModuleSize> joinery::SDispatchOf<IModuleSize>::Members()
{
    using I = IModuleSize;
    return {Method<I, &I::SetSize>(u"SetSize", 1)};
}
