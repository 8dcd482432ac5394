// The dispatch list of this interface, compiled once for the library.
#include "platform/fdt/FdtTopology.h"

joinery::CMemberList<IFdtTopology> joinery::SDispatchOf<IFdtTopology>::Members()
{
    using I = IFdtTopology;
    return {Method<I, &I::GetDtmForSystemTag>(u"GetDtmForSystemTag", 1),
            Method<I, &I::ReleaseDtmForSystemTag>(u"ReleaseDtmForSystemTag", 2)};
}
