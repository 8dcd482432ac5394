// The dispatch list of this interface, compiled once for the library.
#include "platform/joinery/SDKPrintModule.h"

joinery::CMemberList<ISDKPrintModule> joinery::SDispatchOf<ISDKPrintModule>::Members()
{
    using I = ISDKPrintModule;
    return {Method<I, &I::SetPrintableModules>(u"SetPrintableModules", 1)};
}
