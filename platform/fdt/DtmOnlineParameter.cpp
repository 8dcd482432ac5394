// The dispatch list of this interface, compiled once for the library.
#include "platform/fdt/DtmOnlineParameter.h"

joinery::CMemberList<IDtmOnlineParameter> joinery::SDispatchOf<IDtmOnlineParameter>::Members()
{
    using I = IDtmOnlineParameter;
    return {Method<I, &I::CancelAction>(u"CancelAction", 1),
            Method<I, &I::DownloadRequest>(u"DownloadRequest", 2),
            Method<I, &I::UploadRequest>(u"UploadRequest", 3)};
}
