// The dispatch list of this interface, compiled once for the library.
#include "platform/joinery/SDKProtocolData.h"

// Six read-write properties give twelve entries, and each get and put pair shares one name and
// dispatch id.
joinery::CMemberList<ISDKProtocolData> joinery::SDispatchOf<ISDKProtocolData>::Members()
{
    using I = ISDKProtocolData;
    // A property with id n has its get at slot 5 + 2n and its put right after it. Slot, id 2, sits
    // at slots 9 and 10, and the call's get or put flag chooses between them.
    return {PropertyGet<I, &I::get_ProtocolType>(u"ProtocolType", 1),
            PropertyPut<I, &I::put_ProtocolType>(u"ProtocolType", 1),
            PropertyGet<I, &I::get_Slot>(u"Slot", 2),
            PropertyPut<I, &I::put_Slot>(u"Slot", 2),
            PropertyGet<I, &I::get_Index>(u"Index", 3),
            PropertyPut<I, &I::put_Index>(u"Index", 3),
            PropertyGet<I, &I::get_WriteData>(u"WriteData", 4),
            PropertyPut<I, &I::put_WriteData>(u"WriteData", 4),
            PropertyGet<I, &I::get_ResponseData>(u"ResponseData", 5),
            PropertyPut<I, &I::put_ResponseData>(u"ResponseData", 5),
            PropertyGet<I, &I::get_ErrorData>(u"ErrorData", 6),
            PropertyPut<I, &I::put_ErrorData>(u"ErrorData", 6)};
}
