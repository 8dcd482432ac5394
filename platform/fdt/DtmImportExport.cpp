// The dispatch list of this interface, compiled once for the library.
#include "platform/fdt/DtmImportExport.h"

joinery::CMemberList<IDtmImportExport> joinery::SDispatchOf<IDtmImportExport>::Members()
{
    using I = IDtmImportExport;
    return {Method<I, &I::Export>(u"Export", 1), Method<I, &I::Import>(u"Import", 2)};
}
