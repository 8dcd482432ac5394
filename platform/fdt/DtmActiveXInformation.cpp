// The dispatch list of this interface, compiled once for the library.
#include "platform/fdt/DtmActiveXInformation.h"

joinery::CMemberList<IDtmActiveXInformation> joinery::SDispatchOf<IDtmActiveXInformation>::Members()
{
    using I = IDtmActiveXInformation;
    return {Method<I, &I::GetActiveXGuid>(u"GetActiveXGuid", 1),
            Method<I, &I::GetActiveXProgId>(u"GetActiveXProgId", 2)};
}
