// The dispatch list of this interface, compiled once for the library.
#include "platform/fdt/Dtm.h"

// Maps each IDtm method to its dispatch name and a dispid from 1 to 12, numbered in the
// alphabetical order of the names. A caller's dispid reaches the method listed with it, so
// changing a number changes which method existing callers invoke.
joinery::CMemberList<IDtm> joinery::SDispatchOf<IDtm>::Members()
{
    using I = IDtm;
    return {Method<I, &I::Config>(u"Config", 1),
            Method<I, &I::Environment>(u"Environment", 2),
            Method<I, &I::GetFunctions>(u"GetFunctions", 3),
            Method<I, &I::InitNew>(u"InitNew", 4),
            Method<I, &I::InvokeFunctionRequest>(u"InvokeFunctionRequest", 5),
            Method<I, &I::PrepareToDelete>(u"PrepareToDelete", 6),
            Method<I, &I::PrepareToRelease>(u"PrepareToRelease", 7),
            Method<I, &I::PrepareToReleaseCommunication>(u"PrepareToReleaseCommunication", 8),
            Method<I, &I::PrivateDialogEnabled>(u"PrivateDialogEnabled", 9),
            Method<I, &I::ReleaseCommunication>(u"ReleaseCommunication", 10),
            Method<I, &I::SetCommunication>(u"SetCommunication", 11),
            Method<I, &I::SetLanguage>(u"SetLanguage", 12)};
}
