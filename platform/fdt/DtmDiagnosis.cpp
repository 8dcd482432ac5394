// The dispatch list of this interface, compiled once for the library.
#include "platform/fdt/DtmDiagnosis.h"

joinery::CMemberList<IDtmDiagnosis> joinery::SDispatchOf<IDtmDiagnosis>::Members()
{
    using I = IDtmDiagnosis;
    return {Method<I, &I::Compare>(u"Compare", 1), Method<I, &I::InitCompare>(u"InitCompare", 2),
            Method<I, &I::ReleaseCompare>(u"ReleaseCompare", 3), Method<I, &I::Verify>(u"Verify", 4)};
}
