// The dispatch list of this interface, compiled once for the library.
#include "platform/joinery/SDKCommServer.h"

// The ids are written as plain numbers and still count slot − 6: Attach at slot 7 gets 1, and
// AsynchronousTransaction at slot 13 gets 7.
joinery::CMemberList<ISDKCommServer> joinery::SDispatchOf<ISDKCommServer>::Members()
{
    using I = ISDKCommServer;
    // The list follows slot order, so each entry's id equals its position plus one.
    return {Method<I, &I::Attach>(u"Attach", 1),
            Method<I, &I::RequestExclusive>(u"RequestExclusive", 2),
            Method<I, &I::ReleaseExclusive>(u"ReleaseExclusive", 3),
            Method<I, &I::OnPreparedToReleaseCommServer>(u"OnPreparedToReleaseCommServer", 4),
            Method<I, &I::Detach>(u"Detach", 5),
            Method<I, &I::SynchronousTransaction>(u"SynchronousTransaction", 6),
            Method<I, &I::AsynchronousTransaction>(u"AsynchronousTransaction", 7)};
}
