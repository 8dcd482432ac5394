// The dispatch list of this interface, compiled once for the library.
#include "platform/joinery/SDKModule.h"

// Each entry pairs a member with the name and dispatch id a late-bound client calls it by.
joinery::CMemberList<ISDKModule> joinery::SDispatchOf<ISDKModule>::Members()
{
    using I = ISDKModule;
    // Ids are slots minus 6; for example, QueryDestroyModule at slot 10 is id 4. The reserved
    // slots 9, 16 and 17 have no entry, so ids 3, 10 and 11 are left out.
    return {Method<I, &I::Initialize>(u"Initialize", 1),
            Method<I, &I::OnConnectionStatusChange>(u"OnConnectionStatusChange", 2),
            Method<I, &I::QueryDestroyModule>(u"QueryDestroyModule", 4),
            Method<I, &I::QueryDisconnect>(u"QueryDisconnect", 5),
            Method<I, &I::Disconnect>(u"Disconnect", 6),
            Method<I, &I::LockGUI>(u"LockGUI", 7),
            Method<I, &I::UnlockGUI>(u"UnlockGUI", 8),
            Method<I, &I::OnLanguageIDChange>(u"OnLanguageIDChange", 9),
            Method<I, &I::GetPersistentData>(u"GetPersistentData", 12),
            Method<I, &I::SetPersistentData>(u"SetPersistentData", 13)};
}
