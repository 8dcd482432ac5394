#pragma once
// clsGUIContCallBack ("Hostlink.IGUIContCallBack"): the host library's
// creatable class whose default face is IGUIContCallBack, the callback a
// panel finds on the DTM. The DTM answers it itself; this class is there
// for clients that create the face by name, and does nothing.
#include "core/com/HostInterfaces.h"
#include "platform/com/ClassEntry.h"
#include "platform/com/DispatchTable.h"

class clsGUIContCallBack final
    : public plat::CDispatchObject<clsGUIContCallBack, plat::CPlainRefCount, IGUIContCallBack> {
public:
    static constexpr CLSID kClsid = plat::MakeGuid("9E626142-3ADF-43DC-80DC-E414B63035B9");
    static constexpr char16_t kProgId[] = u"Hostlink.IGUIContCallBack";

    // Its entry in the Hostlink server module.
    static plat::SClassEntry ClassEntry();
    static const plat::CDispatchTable& DispatchTable();

    HRESULT OnActiveXControlInit(BSTR) override { return S_OK; }
    HRESULT OnActiveXControlTerminate(BSTR) override { return S_OK; }
    HRESULT OnActionStart(BSTR) override { return S_OK; }
    HRESULT OnActionFinished(BSTR) override { return S_OK; }
};
