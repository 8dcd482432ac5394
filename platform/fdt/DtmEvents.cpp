// The dispatch list of this interface, compiled once for the library.
#include "platform/fdt/DtmEvents.h"

// Returns a new list by value on each call, with one entry for each of the fourteen event methods
// that IDtmEvents declares.
joinery::CMemberList<IDtmEvents> joinery::SDispatchOf<IDtmEvents>::Members()
{
    using I = IDtmEvents;
    // Each entry joins a member pointer to its exact method name and a number; the numbers run 1
    // to 14 without gaps or repeats, in the header's declaration order.
    return {Method<I, &I::OnParameterChanged>(u"OnParameterChanged", 1),
            Method<I, &I::OnErrorMessage>(u"OnErrorMessage", 2),
            Method<I, &I::OnProgress>(u"OnProgress", 3),
            Method<I, &I::OnUploadFinished>(u"OnUploadFinished", 4),
            Method<I, &I::OnDownloadFinished>(u"OnDownloadFinished", 5),
            Method<I, &I::OnApplicationClosed>(u"OnApplicationClosed", 6),
            Method<I, &I::OnFunctionChanged>(u"OnFunctionChanged", 7),
            Method<I, &I::OnChannelFunctionChanged>(u"OnChannelFunctionChanged", 8),
            Method<I, &I::OnPrint>(u"OnPrint", 9),
            Method<I, &I::OnNavigation>(u"OnNavigation", 10),
            Method<I, &I::OnOnlineStateChanged>(u"OnOnlineStateChanged", 11),
            Method<I, &I::OnPreparedToRelease>(u"OnPreparedToRelease", 12),
            Method<I, &I::OnPreparedToReleaseCommunication>(u"OnPreparedToReleaseCommunication", 13),
            Method<I, &I::OnInvokedFunctionFinished>(u"OnInvokedFunctionFinished", 14)};
}
