// The dispatch list of this interface, compiled once for the library.
#include "platform/joinery/SDKManager.h"

// Builds the list anew on each call; each entry binds one member function to the name and dispatch
// id a late-bound client uses for it.
joinery::CMemberList<ISDKManager> joinery::SDispatchOf<ISDKManager>::Members()
{
    using I = ISDKManager;
    // Ids 1 to 13 follow the interface's slots 7 to 19 in order, so each id is its slot minus 6;
    // DDInformation and DDProcessing have only a get entry.
    return {Method<I, &I::CreateCommunicationObject>(u"CreateCommunicationObject", 1),
            Method<I, &I::GetObjectObserver>(u"GetObjectObserver", 2),
            Method<I, &I::RequestModule>(u"RequestModule", 3),
            Method<I, &I::DestroyModule>(u"DestroyModule", 4),
            PropertyGet<I, &I::get_DDInformation>(u"DDInformation", 5),
            PropertyGet<I, &I::get_DDProcessing>(u"DDProcessing", 6),
            Method<I, &I::GetObjectID>(u"GetObjectID", 7),
            Method<I, &I::FdtPrint>(u"FdtPrint", 8),
            Method<I, &I::Print>(u"Print", 9),
            Method<I, &I::GetInstanceRelatedPath>(u"GetInstanceRelatedPath", 10),
            Method<I, &I::GetProjectRelatedPath>(u"GetProjectRelatedPath", 11),
            Method<I, &I::LockGUI>(u"LockGUI", 12),
            Method<I, &I::UnlockGUI>(u"UnlockGUI", 13)};
}
