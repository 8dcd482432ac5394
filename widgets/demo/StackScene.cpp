/*
 * Builds the "stack" scene: a CKVXDisplayStack hosted over a scene window and filled with three
 * pages. PushPage adds each page and shows it. The page then gets rows and command items from the
 * shared scene helpers and is laid out once they are in place. The third page is added as modal
 * and gets OK and Cancel in its button bar. The scene enters itself in the demo scene list under
 * the name "stack".
 */
#include "widgets/demo/StackScene.h"

#include "platform/com/Bstr.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/host/Extender.h"
#include "widgets/demo/SceneHost.h"
#include "widgets/display/KVXButton.h"
#include "widgets/display/KVXDisplay.h"
#include "widgets/display/KVXDisplayStack.h"

namespace fieldwidgets::demo {

namespace {

constexpr char16_t kStackSceneClass[] = u"DemoStack";

// A page pushed as the standard page pushes one: added, filled, shown, laid out.
CKVXDisplay* PushPage(CKVXDisplayStack& stack, const char16_t* title, bool modal)
{
    plat::CComPtr<IDispatch> added;
    // Null when AddPage fails or returns no page; the caller then skips filling that page.
    if (FAILED(stack.AddPage(nullptr, plat::CBstr(title).Get(), modal ? VARIANT_TRUE : VARIANT_FALSE, added.Out()))
        || !added)
        return nullptr;
    dynamic_cast<plat::CExtender&>(*added.Get()).SetVisible(true);
    // The panel at position Count() is taken as the page just added.
    return &stack.PanelAt(stack.Count());
}

void FillStack(CKVXDisplayStack& stack)
{
    if (CKVXDisplay* device = PushPage(stack, u"Device", false)) {
        AddSceneRow(*device, u"Tag:", u"", 101);
        AddSceneAction(*device, u"Calibration", ddtypeMenu);
        // LayoutControls runs after the rows and items are added, so the layout takes them in.
        device->LayoutControls(VARIANT_FALSE);
    }
    if (CKVXDisplay* calibration = PushPage(stack, u"Calibration", false)) {
        AddSceneRow(*calibration, u"Lower point:", u"bar", 0.5);
        AddSceneRow(*calibration, u"Upper point:", u"bar", 250);
        calibration->LayoutControls(VARIANT_FALSE);
    }
    // The modal flag makes this page a dialog that disables the two pages beneath it.
    if (CKVXDisplay* confirm = PushPage(stack, u"Apply the new calibration?", true)) {
        AddSceneRow(*confirm, u"Lower point:", u"bar", 0.25);
        AddSceneRow(*confirm, u"Upper point:", u"bar", 240);
        for (const char16_t* caption : {u"OK", u"Cancel"}) {
            plat::CComPtr<IDispatch> added;
            confirm->ButtonBar().AddButton(nullptr, plat::CBstr(caption).Get(), nullptr, added.Out());
            dynamic_cast<clsKVXButton&>(*added.Get()).Button()->SetVisible(true);
        }
        // The bottom margin arranges the frame again, now with the button bar.
        confirm->put_BottomMargin(6);
        confirm->LayoutControls(VARIANT_FALSE);
    }
}

const plat::demo::CDemoSceneRegistration g_stack({"stack",
                                                  "a page stack: three cascaded pages, the third a modal "
                                                  "dialog over the two it disables",
                                                  &BuildStackScene});

} // namespace

HWND BuildStackScene()
{
    return HostSceneControl(kStackSceneClass, CKVXDisplayStack::kProgId, kStackSceneWidth, kStackSceneHeight,
                            [](IHostedControl& control) {
                                // Only a CKVXDisplayStack is filled; any other hosted control is
                                // left empty.
                                if (auto* stack = dynamic_cast<CKVXDisplayStack*>(&control))
                                    FillStack(*stack);
                            });
}

CKVXDisplayStack* StackSceneStack(HWND scene)
{
    return dynamic_cast<CKVXDisplayStack*>(SceneControl(scene));
}

} // namespace fieldwidgets::demo
