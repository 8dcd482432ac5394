// The dispatch list of this interface, compiled once for the library.
#include "platform/joinery/SDKRefresh.h"

joinery::CMemberList<ISDKRefresh> joinery::SDispatchOf<ISDKRefresh>::Members()
{
    using I = ISDKRefresh;
    return {Method<I, &I::Refresh>(u"Refresh", 1)};
}
