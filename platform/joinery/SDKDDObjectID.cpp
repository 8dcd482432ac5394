// The dispatch list of this interface, compiled once for the library.
#include "platform/joinery/SDKDDObjectID.h"

joinery::CMemberList<ISDKDDObjectID> joinery::SDispatchOf<ISDKDDObjectID>::Members()
{
    using I = ISDKDDObjectID;
    return {PropertyPut<I, &I::put_AccessType>(u"AccessType", 1),
            PropertyGet<I, &I::get_AccessType>(u"AccessType", 1),
            PropertyPut<I, &I::put_ID>(u"ID", 2),
            PropertyGet<I, &I::get_ID>(u"ID", 2)};
}
