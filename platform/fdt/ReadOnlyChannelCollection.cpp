// The dispatch list of this interface, compiled once for the library.
#include "platform/fdt/ReadOnlyChannelCollection.h"

joinery::CMemberList<ReadOnlyChannelCollection> joinery::SDispatchOf<ReadOnlyChannelCollection>::Members()
{
    using I = ReadOnlyChannelCollection;
    return {PropertyGet<I, &I::get_Item>(u"Item", DISPID_VALUE), PropertyGet<I, &I::get_Count>(u"Count", 1),
            PropertyGet<I, &I::get_NewEnum>(u"NewEnum", DISPID_NEWENUM)};
}
