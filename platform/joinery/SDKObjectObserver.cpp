// The dispatch list of this interface, compiled once for the library.
#include "platform/joinery/SDKObjectObserver.h"

joinery::CMemberList<ISDKObjectObserver> joinery::SDispatchOf<ISDKObjectObserver>::Members()
{
    using I = ISDKObjectObserver;
    return {Method<I, &I::CreateObserver>(u"CreateObserver", 1)};
}
