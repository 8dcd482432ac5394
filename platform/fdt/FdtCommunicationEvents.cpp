// The dispatch list of this interface, compiled once for the library.
#include "platform/fdt/FdtCommunicationEvents.h"

joinery::CMemberList<IFdtCommunicationEvents> joinery::SDispatchOf<IFdtCommunicationEvents>::Members()
{
    using I = IFdtCommunicationEvents;
    return {Method<I, &I::OnAbort>(u"OnAbort", 1), Method<I, &I::OnConnectResponse>(u"OnConnectResponse", 2),
            Method<I, &I::OnDisconnectResponse>(u"OnDisconnectResponse", 3),
            Method<I, &I::OnTransactionResponse>(u"OnTransactionResponse", 4)};
}
