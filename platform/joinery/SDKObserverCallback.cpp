// The dispatch list of this interface, compiled once for the library.
#include "platform/joinery/SDKObserverCallback.h"

joinery::CMemberList<ISDKObserverCallback> joinery::SDispatchOf<ISDKObserverCallback>::Members()
{
    using I = ISDKObserverCallback;
    return {Method<I, &I::Update>(u"Update", 1)};
}
