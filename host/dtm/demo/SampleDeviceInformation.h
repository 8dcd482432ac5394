#pragma once
// CSampleDeviceInformation: the sample device as the about form's
// information object asks for it by name: its device name, its
// manufacturer's name and a manufacturer icon of the scene's own (the
// sample device brings none).
#include "platform/com/DispatchTable.h"
#include "platform/com/RefCount.h"
#include "platform/ui/ole/OlePicture.h"

namespace hostlink::demo {

class CSampleDeviceInformation final
    : public plat::CDispatchObject<CSampleDeviceInformation, plat::CPlainRefCount, IDispatch> {
public:
    // The icon's colours: an orange disc on a transparent square.
    static constexpr COLORREF kIconColor = RGB(230, 120, 20);

    CSampleDeviceInformation();

    static const plat::CDispatchTable& DispatchTable();

private:
    plat::CComPtr<IPictureDisp> m_icon;
};

} // namespace hostlink::demo
