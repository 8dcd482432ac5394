/*
 * Releases the three strings an EXCEPINFO owns, then zeroes it; null is ignored.
 */
#include "platform/com/Dispatch.h"

void ClearExcepInfo(EXCEPINFO* exception)
{
    if (!exception)
        return;
    SysFreeString(exception->bstrSource);
    SysFreeString(exception->bstrDescription);
    SysFreeString(exception->bstrHelpFile);
    *exception = EXCEPINFO{};
}
