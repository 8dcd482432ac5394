// The dispatch list of this interface, compiled once for the library.
#include "platform/fdt/DtmDocumentation.h"

joinery::CMemberList<IDtmDocumentation> joinery::SDispatchOf<IDtmDocumentation>::Members()
{
    using I = IDtmDocumentation;
    return {Method<I, &I::GetDocumentation>(u"GetDocumentation", 1)};
}
