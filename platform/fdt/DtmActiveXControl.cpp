// The dispatch list of this interface, compiled once for the library.
#include "platform/fdt/DtmActiveXControl.h"

#include "platform/fdt/Dtm.h"

joinery::CMemberList<IDtmActiveXControl> joinery::SDispatchOf<IDtmActiveXControl>::Members()
{
    using I = IDtmActiveXControl;
    return {Method<I, &I::Init>(u"Init", 1), Method<I, &I::PrepareToRelease>(u"PrepareToRelease", 2)};
}
