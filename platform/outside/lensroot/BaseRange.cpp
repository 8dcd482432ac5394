// The dispatch list of this interface, compiled once for the library.
#include "platform/outside/lensroot/BaseRange.h"

joinery::CMemberList<IBaseRange> joinery::SDispatchOf<IBaseRange>::Members()
{
    using I = IBaseRange;
    return {Method<I, &I::SetRanges>(u"SetRanges", 1)};
}
