// The dispatch list of this interface, compiled once for the library.
#include "platform/joinery/SDKDDProcessing.h"

// The ids here start at 3, not 1. The list holds no entry for ids 1 and 2, so the twenty members
// cover ids 3 to 22 only.
joinery::CMemberList<ISDKDDProcessing> joinery::SDispatchOf<ISDKDDProcessing>::Members()
{
    using I = ISDKDDProcessing;
    // The twenty members form four runs of five, one each for edit display, menu, write-as-one and
    // record: Start, EnterObject, ExecuteObject, ExitObject, then Exit. The ids climb by one
    // across the run boundaries, so ExitEditDisplay is 7 and StartMenu is 8, ExitMenu is 12 and
    // StartWriteAsOne is 13, and ExitRecord closes the list at 22.
    return {Method<I, &I::StartEditDisplay>(u"StartEditDisplay", 3),
            Method<I, &I::EnterEditDisplayObject>(u"EnterEditDisplayObject", 4),
            Method<I, &I::ExecuteEditDisplayObject>(u"ExecuteEditDisplayObject", 5),
            Method<I, &I::ExitEditDisplayObject>(u"ExitEditDisplayObject", 6),
            Method<I, &I::ExitEditDisplay>(u"ExitEditDisplay", 7),
            Method<I, &I::StartMenu>(u"StartMenu", 8),
            Method<I, &I::EnterMenuObject>(u"EnterMenuObject", 9),
            Method<I, &I::ExecuteMenuObject>(u"ExecuteMenuObject", 10),
            Method<I, &I::ExitMenuObject>(u"ExitMenuObject", 11),
            Method<I, &I::ExitMenu>(u"ExitMenu", 12),
            Method<I, &I::StartWriteAsOne>(u"StartWriteAsOne", 13),
            Method<I, &I::EnterWriteAsOneObject>(u"EnterWriteAsOneObject", 14),
            Method<I, &I::ExecuteWriteAsOneObject>(u"ExecuteWriteAsOneObject", 15),
            Method<I, &I::ExitWriteAsOneObject>(u"ExitWriteAsOneObject", 16),
            Method<I, &I::ExitWriteAsOne>(u"ExitWriteAsOne", 17),
            Method<I, &I::StartRecord>(u"StartRecord", 18),
            Method<I, &I::EnterRecordObject>(u"EnterRecordObject", 19),
            Method<I, &I::ExecuteRecordObject>(u"ExecuteRecordObject", 20),
            Method<I, &I::ExitRecordObject>(u"ExitRecordObject", 21),
            Method<I, &I::ExitRecord>(u"ExitRecord", 22)};
}
