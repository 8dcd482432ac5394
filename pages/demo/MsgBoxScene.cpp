#include "pages/demo/MsgBoxScene.h"

#include "pages/demo/SampleVariable.h"
#include "pages/stdparam/MsgBox.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComObject.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/host/ControlsFace.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/Form.h"
#include "widgets/FieldwidgetsRegistration.h"

#include <memory>

namespace plotwidgets::demo {

namespace {

constexpr int kTwipsPerPixel = 15;

class CMsgBoxHost final : public plat::CForm {
public:
    CMsgBoxHost() : CForm(u"Host", kMsgBoxSceneWidth * kTwipsPerPixel, kMsgBoxSceneHeight * kTwipsPerPixel) { }
};

// The scene's host lives until its window is destroyed and the next scene
// replaces it. The box goes once it is shown: its display stays in the
// host's controls.
std::shared_ptr<CMsgBoxHost> g_host;

void ShowMessage(plat::CForm& host)
{
    const plat::CComPtr<plat::CControlsFace> controls =
        plat::CreateComObject<plat::CControlsFace>(plat::CComPtr<IUnknown>(host.Face().AsDispatch()), host.Controls());
    const plat::CComPtr<ICDDObject> object = SampleVariable(::demo::kCalPointLo, CDDCommonVariant(4.0f));
    plat::CComPtr<ICDDVariable> input;
    object.QueryInterface(input);
    ICDDVariable* inputArgument = input.Get();
    plat::CBstr title(u"Zero point");
    plat::CBstr prompt(u"Apply the new calibration point?\r\nThe device takes it at once.");
    BSTR help = nullptr;
    const plat::CComPtr<clsMsgBox> box = plat::CreateComObject<clsMsgBox>();
    box->CreateMsgBox(controls.Get(), static_cast<i_enumDDMessageIcons>(i_ddmIQuestion), title.Get(), prompt.Get(),
                        &help, 0, &inputArgument, VARIANT_FALSE);
    SysFreeString(help);
}

const plat::demo::CDemoSceneRegistration
    g_scene({"msgbox",
             "the standard page's in-place message box in a 400 x 300 host: bordered, question icon, "
             "two-line prompt, an input row for a sample device variable",
             &BuildMsgBoxScene});

} // namespace

HWND BuildMsgBoxScene()
{
    g_host = plat::CForm::New<CMsgBoxHost>();
    g_host->SetBackColor(kMsgBoxSceneBackColor);
    g_host->Load();
    g_host->Face().Scale().SetScaleMode(plat::vbPixels);
    {
        // Registered only while the box is made, so that the scene leaves no class behind.
        const CFieldwidgetsRegistration registration;
        ShowMessage(*g_host);
    }
    g_host->Show();
    return g_host->hWnd();
}

plat::CExtender* MsgBoxSceneBox(HWND scene)
{
    if (!g_host || g_host->hWnd() != scene)
        return nullptr;
    return g_host->Controls().Item(clsMsgBox::kBoxName);
}

} // namespace plotwidgets::demo
