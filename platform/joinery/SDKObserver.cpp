// The dispatch list of this interface, compiled once for the library.
#include "platform/joinery/SDKObserver.h"

joinery::CMemberList<ISDKObserver> joinery::SDispatchOf<ISDKObserver>::Members()
{
    using I = ISDKObserver;
    return {Method<I, &I::Attach>(u"Attach", 1), Method<I, &I::Enable>(u"Enable", 2),
            Method<I, &I::Disable>(u"Disable", 3), Method<I, &I::Detach>(u"Detach", 4)};
}
