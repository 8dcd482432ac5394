/*
 * Registers the creatable callback class and answers both panel callbacks with False through
 * Refuse, whatever function id is passed.
 */
#include "host/dtm/ActiveXCallBack.h"

#include "platform/com/ClassFactory.h"
#include "platform/joinery/InterfaceDispatch.h"

namespace {

// A null result pointer gives E_POINTER; otherwise False is written and the call succeeds.
HRESULT Refuse(VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    return S_OK;
}

} // namespace

plat::SClassEntry clsActiveXCallBack::ClassEntry()
{
    return {.clsid = kClsid,
            .progId = kProgId,
            .versionedProgId = std::u16string(kProgId) + u".1",
            .description = u"IActiveXCallBack Class",
            .create = &plat::CreateInstanceOf<clsActiveXCallBack>};
}

const plat::CDispatchTable& clsActiveXCallBack::DispatchTable()
{
    return joinery::DispatchTableOf<clsActiveXCallBack, IActiveXCallBack>();
}

HRESULT clsActiveXCallBack::ActiveXControlInit(LONG*, VARIANT_BOOL* result)
{
    return Refuse(result);
}

HRESULT clsActiveXCallBack::ActiveXControlRelease(LONG*, VARIANT_BOOL* result)
{
    return Refuse(result);
}
