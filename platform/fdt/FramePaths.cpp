// The dispatch list of this interface, compiled once for the library.
#include "platform/fdt/FramePaths.h"

joinery::CMemberList<IFramePaths> joinery::SDispatchOf<IFramePaths>::Members()
{
    using I = IFramePaths;
    return {Method<I, &I::GetProjectRelatedPath>(u"GetProjectRelatedPath", 1),
            Method<I, &I::GetInstanceRelatedPath>(u"GetInstanceRelatedPath", 2)};
}
