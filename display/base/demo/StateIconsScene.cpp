/*
 * Builds the "state_icons" demo scene. It makes a scene window with one static window per state
 * image, each subclassed by a CStateIcon that shows the state of its own index. Below them it lays
 * out one row of a CBaseDisplayCtrl, with a label window and a status icon, and each of those has
 * a tip. SSceneParts holds the images, the control and a table GUI model; BuildStateIconsScene
 * gives it to CSceneWindow::Hold so it lives with the scene, and StateIconsSceneControl reads it
 * back through Parts. The row must be set up in this order: subclass the status icon, create both
 * tips, fill their texts from the model, then bring each tip into view with relayed mouse-move and
 * timer events.
 */
#include "display/base/demo/StateIconsScene.h"

#include "display/base/BaseDisplayCtrl.h"
#include "display/base/DisplayItem.h"
#include "display/base/StateIcon.h"
#include "display/base/VariantVector.h"
#include "platform/outside/guimodel/TableGuiModel.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/demo/SceneWindow.h"

#include <array>
#include <cstdint>
#include <memory>

namespace display::demo {

namespace {

using plat::demo::CSceneWindow;

constexpr char16_t kSceneClass[] = u"DisplayDemoStateIcons";
constexpr int kMargin = 10;
// Distance between the left edges of neighbouring images: image i starts at x = 10 + 22 * i, so
// image 12 starts at 274.
constexpr int kImageStep = 22;
constexpr int kRowTop = 50;
constexpr int kLabelWidth = 120;
constexpr int kLabelHeight = 20;
// Left edge of the status icon, to the right of the label, which ends at x 130.
constexpr int kStatusX = 380;

// What the scene's windows need while they live; the scene ends it.
struct SSceneParts {
    // Image i is given state i by AddImages, so the array index and the state number match.
    std::array<CStateIcon, CStateIcon::kImageCount> images;
    CBaseDisplayCtrl control;
    // The parts hold this reference for the scene's whole life, because FillTips gives the control
    // only the raw pointer.
    plat::CComPtr<guimodel::CTableGuiModel> model = plat::CreateComObject<guimodel::CTableGuiModel>();
};

// The place is in the scene's client coordinates; its corners become the position and the size
// that CreateWindowExW needs. The id is passed through the HMENU argument, as child windows take
// their control id.
HWND AddStatic(HWND scene, int id, const char16_t* text, RECT place)
{
    return CreateWindowExW(0, u"STATIC", text, WS_CHILD | WS_VISIBLE, place.left, place.top, place.right - place.left,
                           place.bottom - place.top, scene, reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)),
                           nullptr, nullptr);
}

void AddImages(HWND scene, SSceneParts& parts)
{
    // Image index i gets control id kStateIconsSceneFirstImage + i, which is how the test finds
    // each image with GetDlgItem.
    for (int index = 0; index < CStateIcon::kImageCount; ++index) {
        const int x = kMargin + index * kImageStep;
        HWND window = AddStatic(scene, kStateIconsSceneFirstImage + index, u"",
                                RECT{x, kMargin, x + CStateIcon::kImageSize, kMargin + CStateIcon::kImageSize});
        // The icon takes over the freshly made static window before its state is set.
        parts.images[static_cast<std::size_t>(index)].SubclassWindow(window);
        parts.images[static_cast<std::size_t>(index)].SetState(index);
    }
}

// The texts a control's tips show: its label's description with the block
// and variable lines, and a device error of the observed status.
void FillTips(SSceneParts& parts)
{
    // These prefixes are what the status tip puts before the error text and before the code; the
    // test expects "Device error: Sensor broken\r\nError code: 12".
    parts.model->SetText(u"toolInfoStateErrorText", u"Device error: ");
    parts.model->SetText(u"toolInfoStateErrorCode", u"Error code: ");
    parts.model->SetLabel(u"_._LABEL_.TB.0.", u"Transducer");
    CBaseDisplayCtrl& control = parts.control;
    // The model must be set before the Append calls below, because they look their texts up
    // through it.
    control.SetGuiModel(parts.model.Get());

    // One text gathers the block line and then the variable line, and only then becomes the label
    // tip's tool text.
    std::u16string label = u"Process temperature";
    control.AppendBlockInfo(u"TB.0.PV_TEMP", label);
    CDisplayItem item(1);
    item.SetVariableName(u"PV_TEMP");
    item.AppendVariableInfo(label);
    control.GetLabelTip().SetToolText(label);

    // The state info is a vector of 5, 12 and a text whose parts are split by "|". The status tip
    // shows 12 as the error code and the part "Sensor broken".
    control.SetStateInfo(nullptr, CVariantVector::Make({plat::CVariant(5), plat::CVariant(12),
                                                        plat::CVariant(u"Sensor broken|de|Fühler defekt")}));
}

// Rests the cursor on the tip's tool until the tip shows, as the control's
// timer ticks would.
void ShowTip(CBaseDisplayCtrl& control, HWND tool, UINT tipId)
{
    // Moves the cursor to the centre of the tool's screen rectangle, the point the test later
    // expects the tip to sit 25 pixels below.
    RECT place;
    GetWindowRect(tool, &place);
    SetCursorPos((place.left + place.right) / 2, (place.top + place.bottom) / 2);
    BOOL handled = FALSE;
    // A mouse move comes first, then three timer ticks whose wParam is the tip's id, so the
    // control matches the ticks to this tip.
    control.RelayEvent(WM_MOUSEMOVE, 0, 0, handled);
    for (int tick = 0; tick < 3; ++tick)
        control.RelayEvent(WM_TIMER, tipId, 0, handled);
}

void AddControlRow(HWND scene, SSceneParts& parts)
{
    CBaseDisplayCtrl& control = parts.control;
    HWND label = AddStatic(scene, kStateIconsSceneLabel, u"Temperature",
                           RECT{kMargin, kRowTop, kMargin + kLabelWidth, kRowTop + kLabelHeight});
    HWND status =
        AddStatic(scene, kStateIconsSceneStatus, u"",
                  RECT{kStatusX, kRowTop, kStatusX + CStateIcon::kImageSize, kRowTop + CStateIcon::kImageSize});
    control.GetStateIcon().SubclassWindow(status);
    control.GetStateIcon().SetState(1);
    // Each tip is tied to its tool window: the label for one, the status icon for the other.
    control.GetLabelTip().Create(label, scene);
    control.GetStatusTip().Create(status, scene);
    // The texts are filled before the tips are shown, so the shown tips carry them.
    FillTips(parts);
    ShowTip(control, label, CBaseDisplayCtrl::kLabelTipId);
    ShowTip(control, status, CBaseDisplayCtrl::kStatusTipId);
}

// A namespace-scope registration, so CDemoScenes::Find("state_icons") returns this builder without
// any call from the test.
const plat::demo::CDemoSceneRegistration g_stateIcons({"state_icons",
                                                       "the display controls' eighteen state images, a label with "
                                                       "its hover tip and a status tip with a device error",
                                                       &BuildStateIconsScene});

} // namespace

HWND BuildStateIconsScene()
{
    HWND scene = CSceneWindow::Create(kSceneClass, u"State icons", kStateIconsSceneWidth, kStateIconsSceneHeight);
    // Hold takes ownership of the parts for the scene window and returns a reference that stays
    // valid while the scene lives.
    SSceneParts& parts = CSceneWindow::Hold(scene, std::make_unique<SSceneParts>());
    AddImages(scene, parts);
    AddControlRow(scene, parts);
    return scene;
}

CBaseDisplayCtrl* StateIconsSceneControl(HWND scene)
{
    SSceneParts* parts = CSceneWindow::Parts<SSceneParts>(scene);
    // Parts gives null for a window that holds no SSceneParts, and then the answer is null as
    // well.
    return parts ? &parts->control : nullptr;
}

} // namespace display::demo
