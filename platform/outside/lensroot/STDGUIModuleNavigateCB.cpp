// The dispatch list of this interface, compiled once for the library.
#include "platform/outside/lensroot/STDGUIModuleNavigateCB.h"

joinery::CMemberList<ISTDGUIModuleNavigateCB> joinery::SDispatchOf<ISTDGUIModuleNavigateCB>::Members()
{
    using I = ISTDGUIModuleNavigateCB;
    return {Method<I, &I::Notify>(u"Notify", 1), Method<I, &I::Navigate>(u"Navigate", 2)};
}
