// The dispatch list of this interface, compiled once for the library.
#include "platform/fdt/DtmChannel.h"

joinery::CMemberList<IDtmChannel> joinery::SDispatchOf<IDtmChannel>::Members()
{
    using I = IDtmChannel;
    return {Method<I, &I::GetChannels>(u"GetChannels", 1)};
}
