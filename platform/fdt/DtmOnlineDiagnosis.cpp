// The dispatch list of this interface, compiled once for the library.
#include "platform/fdt/DtmOnlineDiagnosis.h"

joinery::CMemberList<IDtmOnlineDiagnosis> joinery::SDispatchOf<IDtmOnlineDiagnosis>::Members()
{
    using I = IDtmOnlineDiagnosis;
    return {Method<I, &I::Compare>(u"Compare", 1), Method<I, &I::GetDeviceStatus>(u"GetDeviceStatus", 2)};
}
