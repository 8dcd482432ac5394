#pragma once
// CDisplayRowsParts: what a scene's rows of display controls need while
// they live (the parts its scene window holds): the callback classes the
// displays create by name, registered in process; the GUI model and the SDK
// manager the displays read; and the displays, disconnected and closed
// when the parts end.
#include "display/controls/StaticStatusCallback.h"
#include "display/controls/StaticUnitCallback.h"
#include "platform/com/InProcessRegistration.h"
#include "platform/joinery/testing/ScriptedSDKManager.h"
#include "platform/outside/guimodel/TableGuiModel.h"

#include <array>
#include <cstddef>

namespace valuelens::demo {

template <typename TControl, std::size_t kRowCount>
class CDisplayRowsParts {
public:
    ~CDisplayRowsParts()
    {
        for (plat::CComPtr<TControl>& control : controls) {
            if (control) {
                control->Disconnect();
                control->Close();
            }
        }
    }

    plat::CInProcessRegistration classes{{CStaticStatusCallback::ClassEntry(), CStaticUnitCallback::ClassEntry()}};
    plat::CComPtr<guimodel::CTableGuiModel> model = plat::CreateComObject<guimodel::CTableGuiModel>();
    plat::CComPtr<joinery::CScriptedSDKManager> manager = plat::CreateComObject<joinery::CScriptedSDKManager>();
    std::array<plat::CComPtr<TControl>, kRowCount> controls;
};

} // namespace valuelens::demo
