// The dispatch list of this interface, compiled once for the library.
#include "platform/fdt/FdtChannel.h"

joinery::CMemberList<IFdtChannel> joinery::SDispatchOf<IFdtChannel>::Members()
{
    using I = IFdtChannel;
    return {Method<I, &I::GetChannelParameters>(u"GetChannelParameters", 1),
            Method<I, &I::GetChannelPath>(u"GetChannelPath", 2),
            Method<I, &I::SetChannelParameters>(u"SetChannelParameters", 3)};
}
