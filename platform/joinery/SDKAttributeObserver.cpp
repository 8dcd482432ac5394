// The dispatch list of this interface, compiled once for the library.
#include "platform/joinery/SDKAttributeObserver.h"

joinery::CMemberList<ISDKAttributeObserver> joinery::SDispatchOf<ISDKAttributeObserver>::Members()
{
    using I = ISDKAttributeObserver;
    return {Method<I, &I::ConnectParent>(u"ConnectParent", 1)};
}
