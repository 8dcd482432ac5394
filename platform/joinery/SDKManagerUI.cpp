// The dispatch list of this interface, compiled once for the library.
#include "platform/joinery/SDKManagerUI.h"

joinery::CMemberList<ISDKManagerUI> joinery::SDispatchOf<ISDKManagerUI>::Members()
{
    using I = ISDKManagerUI;
    return {Method<I, &I::PrivateDialogEnabled>(u"PrivateDialogEnabled", 1),
            Method<I, &I::ErrorMessage>(u"ErrorMessage", 2),
            Method<I, &I::MessageBox>(u"MessageBox", 3),
            Method<I, &I::InputBox>(u"InputBox", 4),
            Method<I, &I::ProgressBar>(u"ProgressBar", 5)};
}
