// The dispatch list of this interface, compiled once for the library.
#include "platform/joinery/SDKCommClient.h"

joinery::CMemberList<ISDKCommClient> joinery::SDispatchOf<ISDKCommClient>::Members()
{
    using I = ISDKCommClient;
    return {Method<I, &I::OnCommServerReleased>(u"OnCommServerReleased", 2),
            Method<I, &I::OnPreparedToRelease>(u"OnPreparedToRelease", 3)};
}
