// The dispatch list of this interface, compiled once for the library.
#include "platform/outside/lensroot/BaseDisplayDlg.h"

// Builds the IBaseDisplayDlg dispatch list anew on each call.
joinery::CMemberList<IBaseDisplayDlg> joinery::SDispatchOf<IBaseDisplayDlg>::Members()
{
    using I = IBaseDisplayDlg;
    // Ids 1 to 7 follow the header's slots 7 to 13, six apart: SetItemType at slot 13 answers id
    // 7.
    return {Method<I, &I::SetValidity>(u"SetValidity", 1),
            Method<I, &I::SetAvailable>(u"SetAvailable", 2),
            Method<I, &I::SetHandling>(u"SetHandling", 3),
            Method<I, &I::UpdateLayout>(u"UpdateLayout", 4),
            Method<I, &I::SetFocusWindow>(u"SetFocusWindow", 5),
            Method<I, &I::SetMenuItemsExt>(u"SetMenuItemsExt", 6),
            Method<I, &I::SetItemType>(u"SetItemType", 7)};
}
