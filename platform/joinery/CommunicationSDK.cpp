// The dispatch list of this interface, compiled once for the library.
#include "platform/joinery/CommunicationSDK.h"

joinery::CMemberList<ICommunicationSDK> joinery::SDispatchOf<ICommunicationSDK>::Members()
{
    using I = ICommunicationSDK;
    return {Method<I, &I::CreateCommServer>(u"CreateCommServer", 1)};
}
