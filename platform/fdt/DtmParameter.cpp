// The dispatch list of this interface, compiled once for the library.
#include "platform/fdt/DtmParameter.h"

joinery::CMemberList<IDtmParameter> joinery::SDispatchOf<IDtmParameter>::Members()
{
    using I = IDtmParameter;
    return {Method<I, &I::GetParameters>(u"GetParameters", 1),
            Method<I, &I::SetParameters>(u"SetParameters", 2)};
}
