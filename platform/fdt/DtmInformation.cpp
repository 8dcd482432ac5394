// The dispatch list of this interface, compiled once for the library.
#include "platform/fdt/DtmInformation.h"

joinery::CMemberList<IDtmInformation> joinery::SDispatchOf<IDtmInformation>::Members()
{
    using I = IDtmInformation;
    return {Method<I, &I::GetInformation>(u"GetInformation", 1)};
}
