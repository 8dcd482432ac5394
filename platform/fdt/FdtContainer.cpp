// The dispatch list of this interface, compiled once for the library.
#include "platform/fdt/FdtContainer.h"

joinery::CMemberList<IFdtContainer> joinery::SDispatchOf<IFdtContainer>::Members()
{
    using I = IFdtContainer;
    return {Method<I, &I::SaveRequest>(u"SaveRequest", 1), Method<I, &I::LockDataSet>(u"LockDataSet", 2),
            Method<I, &I::UnlockDataSet>(u"UnlockDataSet", 3),
            Method<I, &I::GetXmlSchemaPath>(u"GetXmlSchemaPath", 4)};
}
