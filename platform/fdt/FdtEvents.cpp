// The dispatch list of this interface, compiled once for the library.
#include "platform/fdt/FdtEvents.h"

joinery::CMemberList<IFdtEvents> joinery::SDispatchOf<IFdtEvents>::Members()
{
    using I = IFdtEvents;
    return {Method<I, &I::OnChildParameterChanged>(u"OnChildParameterChanged", 1),
            Method<I, &I::OnLockDataSet>(u"OnLockDataSet", 2),
            Method<I, &I::OnParameterChanged>(u"OnParameterChanged", 3),
            Method<I, &I::OnUnlockDataSet>(u"OnUnlockDataSet", 4)};
}
