// The scene "modal-message", drawn with pango's text metrics: the message
// window in the middle of the screen over the frame window, the box's icon
// drawn where its prompt item puts it, and OK counting down in the disabled
// text colour.
#include "panels/pages/demo/ModalMessageScene.h"

#include "panels/pages/ModalMessageForm.h"
#include "platform/com/Bstr.h"
#include "platform/com/CallByName.h"
#include "platform/com/Dispatch.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Picture.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/render/PangoTextMetrics.h"
#include "platform/ui/render/tests/RenderedScene.h"
#include "widgets/edit/KVXMenuItem.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Reads a property by late binding, passing `arguments` for indexed ones such as Item, and coerces
// the result to an object. A failed coercion or a null object gives an empty pointer, which
// callers check with ASSERT_TRUE.
plat::CComPtr<IDispatch> ObjectOf(IDispatch& object, std::u16string_view name, std::vector<plat::CVariant> arguments = {})
{
    plat::CVariant value = plat::CallByName(object, name, std::move(arguments), DISPATCH_PROPERTYGET);
    if (FAILED(value.ChangeType(VT_DISPATCH)) || !value.pdispVal)
        return {};
    return plat::CComPtr<IDispatch>(value.pdispVal);
}

// The screen rectangle of a control's window.
RECT ScreenRectOf(const plat::CExtender& control)
{
    RECT box{};
    GetWindowRect(control.hWnd(), &box);
    return box;
}

// Whether any pixel of the screen rectangle (the scene's root at the screen's origin) passes `test`.
bool AnyPixel(const plat::CPicture& picture, const RECT& box, const std::function<bool(std::uint32_t)>& test)
{
    // Scans rows in the outer loop and columns in the inner one, stopping at the first match; an
    // empty or inverted box tests no pixel and gives false.
    for (LONG y = box.top; y < box.bottom; ++y)
        for (LONG x = box.left; x < box.right; ++x)
            if (test(picture.Pixel(x, y)))
                return true;
    return false;
}

} // namespace

TEST(ModalMessageScene, TheCentredWindowShowsTheIconAndTheCountdownOnADisabledOk)
{
    // Text in the scene is measured by pango for as long as the scope object lives.
    plat::CPangoTextMetrics metrics;
    plat::CScopedTextMetrics scope(metrics);
    const auto* registered = plat::demo::CDemoScenes::Find("modal-message");
    ASSERT_NE(registered, nullptr);
    // build creates the scene and returns its root window, which the test destroys at the end.
    HWND scene = registered->build();
    ASSERT_NE(scene, nullptr);
    frmModalMessage* window = hostpanels::demo::ModalSceneWindow(scene);
    ASSERT_NE(window, nullptr) << "the message window";
    const std::shared_ptr<plat::CPicture> shown = RenderScene(scene, "modal-message");
    ASSERT_NE(shown, nullptr);
    // A picture as wide as the screen means picture coordinates equal screen coordinates, which
    // AnyPixel relies on when it is given window rectangles.
    ASSERT_EQ(shown->Width(), GetSystemMetrics(SM_CXSCREEN)) << "the whole desktop";

    RECT placed{};
    GetWindowRect(window->hWnd(), &placed);
    // A centred window has left + right equal to the screen width. For example, a 400-pixel window
    // on a 1920-pixel screen spans 760 to 1160, and 760 + 1160 = 1920. The tolerance of 1 absorbs
    // rounding when the difference is odd.
    EXPECT_NEAR(placed.left + placed.right, GetSystemMetrics(SM_CXSCREEN), 1) << "centred across";
    EXPECT_NEAR(placed.top + placed.bottom, GetSystemMetrics(SM_CYSCREEN), 1) << "centred down";

    plat::CExtender* display = window->Controls().Item(u"YYYUserMessageYYY");
    ASSERT_NE(display, nullptr) << "the box is shown";
    // Items, then Item("kvxMsg"), then Control leads from the box to the extender site of its
    // prompt item.
    const plat::CComPtr<IDispatch> items = ObjectOf(*display, u"Items");
    ASSERT_TRUE(items) << "the box's items";
    const plat::CComPtr<IDispatch> prompt = ObjectOf(*items, u"Item", {plat::CVariant(u"kvxMsg")});
    ASSERT_TRUE(prompt) << "the prompt item";
    const plat::CComPtr<IDispatch> promptControl = ObjectOf(*prompt, u"Control");
    auto* promptSite = dynamic_cast<plat::CExtender*>(promptControl.Get());
    ASSERT_NE(promptSite, nullptr) << "the prompt's control";
    auto* item = plat::ControlOf<CKVXMenuItem>(promptSite);
    ASSERT_NE(item, nullptr) << "the prompt is a menu item";
    const RECT promptBox = ScreenRectOf(*promptSite);
    // The icon is looked for in a strip 32 pixels wide that starts at the item's margin and spans
    // the prompt's full height.
    const RECT icon{promptBox.left + item->Margin(), promptBox.top, promptBox.left + item->Margin() + 32,
                    promptBox.bottom};
    const std::uint32_t back = plat::CPicture::Opaque(GetSysColor(COLOR_BTNFACE));
    EXPECT_TRUE(AnyPixel(*shown, icon, [&](std::uint32_t pixel) { return pixel != back; })) << "the icon is drawn";

    const plat::CComPtr<IDispatch> ok = window->OkButtonControl();
    ASSERT_TRUE(ok) << "the OK button";
    plat::CVariant caption = plat::CallByName(*ok, u"Caption", {}, DISPATCH_PROPERTYGET);
    // The scene is one second into a three-second countdown: 1 / 3 shown with one decimal is
    // 33.3%.
    EXPECT_EQ(std::u16string(plat::BstrView(caption.bstrVal)), u"33.3%") << "one second of three";
    auto* okSite = dynamic_cast<plat::CExtender*>(ok.Get());
    ASSERT_NE(okSite, nullptr) << "the OK button's site";
    EXPECT_FALSE(okSite->Enabled()) << "OK waits for the countdown";
    // At least one pixel of the OK button must be exactly the grey text colour, made opaque like
    // the picture's pixels.
    const std::uint32_t grey = plat::CPicture::Opaque(GetSysColor(COLOR_GRAYTEXT));
    EXPECT_TRUE(AnyPixel(*shown, ScreenRectOf(*okSite), [&](std::uint32_t pixel) { return pixel == grey; }))
        << "the countdown in the disabled text colour";
    DestroyWindow(scene);
}
