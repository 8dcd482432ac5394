// The dispatch list of this interface, compiled once for the library.
#include "platform/outside/lensroot/BaseAttributes.h"

joinery::CMemberList<IBaseAttributes> joinery::SDispatchOf<IBaseAttributes>::Members()
{
    using I = IBaseAttributes;
    return {Method<I, &I::SetEnumeration>(u"SetEnumeration", 1),
            Method<I, &I::SetExtEnumeration>(u"SetExtEnumeration", 2)};
}
