#pragma once
// clsActiveXCallBack ("Hostlink.IActiveXCallBack"): the host library's
// creatable class whose default face is IActiveXCallBack, the callback a
// panel finds on the DTM. The DTM answers it itself; this class is there
// for clients that create the face by name: it refuses every panel (False).
#include "core/com/HostInterfaces.h"
#include "platform/com/ClassEntry.h"
#include "platform/com/DispatchTable.h"

class clsActiveXCallBack final
    : public plat::CDispatchObject<clsActiveXCallBack, plat::CPlainRefCount, IActiveXCallBack> {
public:
    static constexpr CLSID kClsid = plat::MakeGuid("7077D1BD-805F-4EFA-BD16-78AC8AAC6999");
    static constexpr char16_t kProgId[] = u"Hostlink.IActiveXCallBack";

    // Its entry in the Hostlink server module.
    static plat::SClassEntry ClassEntry();
    static const plat::CDispatchTable& DispatchTable();

    HRESULT ActiveXControlInit(LONG* functionId, VARIANT_BOOL* result) override;
    HRESULT ActiveXControlRelease(LONG* functionId, VARIANT_BOOL* result) override;
};
