// The dispatch list of this interface, compiled once for the library.
#include "platform/outside/lensroot/BaseDisplayCtrl.h"

// Builds, on each call, the list that binds every IBaseDisplayCtrl method to the name and dispatch
// id used for late-bound calls. The list is returned by value.
joinery::CMemberList<IBaseDisplayCtrl> joinery::SDispatchOf<IBaseDisplayCtrl>::Members()
{
    using I = IBaseDisplayCtrl;
    // Ids run 1 to 37 in declaration order, while the header's slots run 7 to 43, so each id is
    // its slot minus six: SetValue at slot 12 is id 6. A new method belongs at the end of both the
    // header and this list. Inserting one in the middle would shift the slots and ids of every
    // method after it for callers that bind by number.
    return {Method<I, &I::Initialize>(u"Initialize", 1),
            Method<I, &I::GetLayoutWidths>(u"GetLayoutWidths", 2),
            Method<I, &I::SetLayout>(u"SetLayout", 3),
            Method<I, &I::CalcLayout>(u"CalcLayout", 4),
            Method<I, &I::SetLabel>(u"SetLabel", 5),
            Method<I, &I::SetValue>(u"SetValue", 6),
            Method<I, &I::SetStatus>(u"SetStatus", 7),
            Method<I, &I::GetType>(u"GetType", 8),
            Method<I, &I::GetSize>(u"GetSize", 9),
            Method<I, &I::SetSize>(u"SetSize", 10),
            Method<I, &I::SetType>(u"SetType", 11),
            Method<I, &I::Disconnect>(u"Disconnect", 12),
            Method<I, &I::SetUnit>(u"SetUnit", 13),
            Method<I, &I::EnableObservers>(u"EnableObservers", 14),
            Method<I, &I::SetObjectText>(u"SetObjectText", 15),
            Method<I, &I::SetStateIconMode>(u"SetStateIconMode", 16),
            Method<I, &I::Show>(u"Show", 17),
            Method<I, &I::SetCmdHandlerWnd>(u"SetCmdHandlerWnd", 18),
            Method<I, &I::OnLanguageIDChange>(u"OnLanguageIDChange", 19),
            Method<I, &I::SetHandling>(u"SetHandling", 20),
            Method<I, &I::GetStateIconMode>(u"GetStateIconMode", 21),
            Method<I, &I::SetDisplayDlg>(u"SetDisplayDlg", 22),
            Method<I, &I::SetFormat>(u"SetFormat", 23),
            Method<I, &I::SetLabelRef>(u"SetLabelRef", 24),
            Method<I, &I::KeepHandling>(u"KeepHandling", 25),
            Method<I, &I::SetConfirmation>(u"SetConfirmation", 26),
            Method<I, &I::GetExtraState>(u"GetExtraState", 27),
            Method<I, &I::SetDisplayStyle>(u"SetDisplayStyle", 28),
            Method<I, &I::SetExtraValues>(u"SetExtraValues", 29),
            Method<I, &I::OnConnectionStatusChange>(u"OnConnectionStatusChange", 30),
            Method<I, &I::SetFunctionID>(u"SetFunctionID", 31),
            Method<I, &I::SetValidity>(u"SetValidity", 32),
            Method<I, &I::TransparentUpdate>(u"TransparentUpdate", 33),
            Method<I, &I::SetPresentationName>(u"SetPresentationName", 34),
            Method<I, &I::LockGUI>(u"LockGUI", 35),
            Method<I, &I::UnlockGUI>(u"UnlockGUI", 36),
            Method<I, &I::EnableSizeNotification>(u"EnableSizeNotification", 37)};
}
