// The dispatch list of this interface, compiled once for the library.
#include "platform/fdt/FrameAuditTrail.h"

joinery::CMemberList<IFrameAuditTrail> joinery::SDispatchOf<IFrameAuditTrail>::Members()
{
    using I = IFrameAuditTrail;
    return {Method<I, &I::BeginTransaction>(u"BeginTransaction", 1), Method<I, &I::AddEvent>(u"AddEvent", 2),
            Method<I, &I::EndTransaction>(u"EndTransaction", 3)};
}
