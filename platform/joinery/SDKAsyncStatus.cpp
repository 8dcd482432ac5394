// The dispatch list of this interface, compiled once for the library.
#include "platform/joinery/SDKAsyncStatus.h"

// Members builds the late-bound list for ISDKAsyncStatus from the ids of ESDKAsyncStatusDispid,
// which count slot − 6: putArgument at slot 7 gets id 1, and getResult at slot 16 gets id 10.
joinery::CMemberList<ISDKAsyncStatus> joinery::SDispatchOf<ISDKAsyncStatus>::Members()
{
    using I = ISDKAsyncStatus;
    // Each put or get is entered as a Method under its own name. ISDKDDObjectID is different:
    // there a put and a get share one name and id through PropertyPut and PropertyGet.
    return {Method<I, &I::putArgument>(u"putArgument", dispidPutArgument),
            Method<I, &I::getArgument>(u"getArgument", dispidGetArgument),
            Method<I, &I::putStatus>(u"putStatus", dispidPutStatus),
            Method<I, &I::getStatus>(u"getStatus", dispidGetStatus),
            Method<I, &I::putText>(u"putText", dispidPutText),
            Method<I, &I::getText>(u"getText", dispidGetText),
            Method<I, &I::putValue>(u"putValue", dispidPutValue),
            Method<I, &I::getValue>(u"getValue", dispidGetValue),
            Method<I, &I::putResult>(u"putResult", dispidPutResult),
            Method<I, &I::getResult>(u"getResult", dispidGetResult)};
}
