// The dispatch list of this interface, compiled once for the library.
#include "platform/fdt/DtmDialog.h"

joinery::CMemberList<IDtmDialog> joinery::SDispatchOf<IDtmDialog>::Members()
{
    using I = IDtmDialog;
    return {Method<I, &I::UserDialog>(u"UserDialog", 1)};
}
