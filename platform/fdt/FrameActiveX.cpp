// The dispatch list of this interface, compiled once for the library.
#include "platform/fdt/FrameActiveX.h"

joinery::CMemberList<IFrameActiveX> joinery::SDispatchOf<IFrameActiveX>::Members()
{
    using I = IFrameActiveX;
    return {Method<I, &I::OpenUserInterface>(u"OpenUserInterface", 1),
            Method<I, &I::CloseUserInterface>(u"CloseUserInterface", 2)};
}
