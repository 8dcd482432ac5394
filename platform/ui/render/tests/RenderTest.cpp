/*
 * Renders the demo scenes with pango metrics installed, reads each PNG back, and checks single
 * pixels against colours the scene code exports. Points are worked out from the live windows
 * before rendering, because RenderScene destroys the scene. Several tests take screen coordinates
 * directly as picture coordinates, which holds only for a scene whose window sits at the screen's
 * top left; the form test instead subtracts the frame's corner. The file also checks the pango
 * metrics directly and the ui_demo argument table.
 */
#include "platform/ui/Dialogs.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/BitmapsScene.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/demo/DialogScene.h"
#include "platform/ui/host/AxHostWindow.h"
#include "platform/ui/host/UserControl.h"
#include "platform/ui/host/demo/ControlsScene.h"
#include "platform/ui/host/demo/FormScene.h"
#include "platform/ui/render/PangoTextMetrics.h"
#include "platform/ui/render/WindowRenderer.h"
#include "platform/ui/render/tests/PngPixel.h"
#include "platform/ui/render/demo/UiDemoArguments.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string TemporaryPng()
{
    // The process id in the name keeps test runs that happen at the same time from sharing one
    // file.
    return testing::TempDir() + "ui-demo-" + std::to_string(getpid()) + ".png";
}

// The scene drawn by the renderer and read back; the caller destroys the surface.
cairo_surface_t* RenderScene(HWND scene)
{
    // gtest ASSERT cannot be used in a function that returns a value, so a failed render is only
    // recorded here. The caller sees it through the status of the surface returned.
    const std::string path = TemporaryPng();
    std::string error;
    EXPECT_TRUE(plat::CWindowRenderer::RenderToPng(scene, path, error)) << error;
    DestroyWindow(scene);
    // A missing or unreadable file gives cairo's error surface, not null, so every caller checks
    // the status first.
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    // The file is removed as soon as it is decoded; only the surface is handed back.
    std::remove(path.c_str());
    return png;
}

} // namespace

TEST(Render, TheDemoSceneBecomesAPngWithItsColours)
{
    // Installing the pango metrics for the whole test makes layout measure text the same way the
    // renderer draws it.
    plat::CPangoTextMetrics metrics;
    plat::CScopedTextMetrics scope(metrics);
    HWND scene = plat::demo::BuildControlsScene();
    ASSERT_NE(scene, nullptr);
    const std::string path = TemporaryPng();
    std::string error;
    ASSERT_TRUE(plat::CWindowRenderer::RenderToPng(scene, path, error)) << error;
    DestroyWindow(scene);

    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), plat::demo::kSceneWidth);
    EXPECT_EQ(cairo_image_surface_get_height(png), plat::demo::kSceneHeight);
    // The caption is drawn in the active colour, so the freshly built scene must be the active
    // window.
    EXPECT_EQ(PixelAt(png, plat::demo::kCaptionPoint), plat::CSystemColors::Get(COLOR_ACTIVECAPTION));
    EXPECT_EQ(PixelAt(png, plat::demo::kBoxPoint), plat::demo::kBoxColor);
    EXPECT_EQ(PixelAt(png, plat::demo::kGlyphStrokePoint), RGB(0, 0, 0));
    EXPECT_EQ(PixelAt(png, plat::demo::kGlyphBackgroundPoint), plat::CSystemColors::Get(COLOR_BTNFACE));
    EXPECT_EQ(PixelAt(png, plat::demo::kPanelPoint), plat::CSystemColors::Get(COLOR_BTNFACE));
    cairo_surface_destroy(png);
    std::remove(path.c_str());
}

TEST(Render, TheControlsSceneFillsTheHostedChildInItsContainersAmbientColourAndSizesTheCompositeFromItsTemplate)
{
    plat::CPangoTextMetrics metrics;
    plat::CScopedTextMetrics scope(metrics);
    using namespace plat::demo;
    HWND scene = BuildControlsScene();
    ASSERT_NE(scene, nullptr);

    // The host is found by its window class and by its window text, the control's ProgId.
    HWND userControlHost = FindWindowExW(scene, nullptr, plat::CAxHostWindow::kClassName, kUserControlProgId);
    plat::CComPtr<IUnknown> userControl;
    ASSERT_EQ(AtlAxGetControl(userControlHost, userControl.Out()), S_OK);
    // The control's IDispatch is cast to its implementing class to reach the container, its
    // controls and its ambient properties.
    auto* container = dynamic_cast<plat::CUserControlCore*>(static_cast<IDispatch*>(userControl.Get()));
    ASSERT_NE(container, nullptr);
    const plat::CExtender* child = container->Controls().Item(kPictureBoxName);
    ASSERT_NE(child, nullptr);
    plat::CVariant ambientBack;
    ASSERT_EQ(container->ServeAmbient(DISPID_AMBIENT_BACKCOLOR, &ambientBack), S_OK);
    // The ambient back colour arrives as an OLE_COLOR and is turned into a COLORREF before it is
    // compared.
    const COLORREF ambient = plat::CSystemColors::FromOleColor(static_cast<OLE_COLOR>(ambientBack.lVal));
    EXPECT_EQ(ambient, kUserControlBackColor);
    // The middle of the child where its extender puts it, and a point of the container beside it.
    const plat::CScaleFace& scale = container->Scale();
    // The extender gives the child's place in the container's scale units. Converting to pixels at
    // its centre gives a point well inside the child.
    POINT inChild{scale.XToPixels(child->Left() + child->Width() / 2),
                  scale.YToPixels(child->Top() + child->Height() / 2)};
    ClientToScreen(container->hWnd(), &inChild);
    // This point is 5 px right of the child's right edge, level with its top, so it lies on the
    // container.
    POINT besideChild{scale.XToPixels(child->Left() + child->Width()) + 5, scale.YToPixels(child->Top())};
    ClientToScreen(container->hWnd(), &besideChild);
    // References are dropped now, before RenderScene destroys the scene and its controls.
    userControl = nullptr;

    HWND compositeHost = FindWindowExW(scene, nullptr, plat::CAxHostWindow::kClassName, kCompositeProgId);
    plat::CComPtr<IUnknown> composite;
    ASSERT_EQ(AtlAxGetControl(compositeHost, composite.Out()), S_OK);
    plat::CComPtr<IHostedControl> hosted;
    ASSERT_EQ(composite.QueryInterface(hosted), S_OK);
    RECT fromTemplate{0, 0, kCompositeUnitsWide, kCompositeUnitsHigh};
    // MapDialogRect turns the template's dialog units into pixels for the composite's own window.
    MapDialogRect(hosted->ControlWindow(), &fromTemplate);
    RECT compositeClient, hostClient;
    GetClientRect(hosted->ControlWindow(), &compositeClient);
    GetClientRect(compositeHost, &hostClient);
    EXPECT_EQ(compositeClient, fromTemplate) << "the composite control's window";
    EXPECT_EQ(hostClient, fromTemplate) << "its host, made 0 x 0";
    // The composite paints the info-tip background: its last pixel inside, and the panel's just beyond.
    POINT compositeCorner{fromTemplate.right - 1, fromTemplate.bottom - 1};
    ClientToScreen(hosted->ControlWindow(), &compositeCorner);
    const POINT beyondComposite{compositeCorner.x + 1, compositeCorner.y + 1};
    hosted = nullptr;
    composite = nullptr;

    // RenderScene destroys the scene, which is why all points were taken beforehand.
    cairo_surface_t* png = RenderScene(scene);
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(PixelAt(png, inChild), ambient) << "the child fills itself in its container's ambient back colour";
    EXPECT_EQ(PixelAt(png, besideChild), kUserControlPaint) << "the container paints itself otherwise";
    EXPECT_EQ(PixelAt(png, compositeCorner), plat::CSystemColors::Get(COLOR_INFOBK)) << "the composite's corner";
    EXPECT_EQ(PixelAt(png, beyondComposite), plat::CSystemColors::Get(COLOR_BTNFACE)) << "the panel beyond it";
    cairo_surface_destroy(png);
}

TEST(Render, TheBitmapsSceneShowsTheBlittedDiagonalAndTheIconOverCyan)
{
    plat::CPangoTextMetrics metrics;
    plat::CScopedTextMetrics scope(metrics);
    const auto* scene = plat::demo::CDemoScenes::Find("bitmaps");
    ASSERT_NE(scene, nullptr);
    cairo_surface_t* png = RenderScene(scene->build());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), plat::demo::kBitmapsSceneWidth);
    // The diagonal colour and the white beside it show the blit kept its exact pixels.
    EXPECT_EQ(PixelAt(png, plat::demo::kDiagonalPoint), plat::demo::kDiagonalColor) << "on the diagonal";
    EXPECT_EQ(PixelAt(png, plat::demo::kBesideDiagonalPoint), RGB(255, 255, 255)) << "beside it";
    // The panel colour through the icon's corner shows its mask was honoured.
    EXPECT_EQ(PixelAt(png, plat::demo::kIconCornerPoint), plat::demo::kPanelColor) << "through the icon's corner";
    EXPECT_EQ(PixelAt(png, plat::demo::kIconCentrePoint), RGB(255, 0, 0)) << "the icon's red centre";
    cairo_surface_destroy(png);
}

namespace {

// A point of a control, in its window coordinates, on the picture of a scene placed at the screen's top left.
POINT OnControl(HWND dialog, int id, int x, int y)
{
    RECT rect;
    GetWindowRect(GetDlgItem(dialog, id), &rect);
    // GetWindowRect gives screen coordinates, which match the picture only for a dialog placed at
    // the screen's top left.
    return POINT{rect.left + x, rect.top + y};
}

} // namespace

TEST(Render, TheDialogSceneShowsItsTemplateSizeSelectionDefaultButtonAndThumb)
{
    plat::CPangoTextMetrics metrics;
    plat::CScopedTextMetrics scope(metrics);
    const auto* scene = plat::demo::CDemoScenes::Find("dialog");
    ASSERT_NE(scene, nullptr);
    HWND dialog = scene->build();
    ASSERT_NE(dialog, nullptr);

    RECT fromTemplate{0, 0, plat::demo::kDialogSceneUnitsWide, plat::demo::kDialogSceneUnitsHigh};
    MapDialogRect(dialog, &fromTemplate);
    RECT client;
    GetClientRect(dialog, &client);
    // The client rect must both match this literal size and be exactly what MapDialogRect makes of
    // the template.
    EXPECT_EQ(client, (RECT{0, 0, 300, 211})) << "200 x 130 dialog units";
    EXPECT_EQ(client, fromTemplate);
    RECT outer;
    GetWindowRect(dialog, &outer);

    using namespace plat::demo;
    HWND list = GetDlgItem(dialog, kDialogSceneList);
    const int row = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    RECT listClient;
    GetClientRect(list, &listClient);
    // The middle of the selected row, 3 px in from the list's right edge.
    POINT selected{listClient.right - 3, kDialogSceneSelectedRow * row + row / 2};
    ClientToScreen(list, &selected);
    // Row 0's middle, in the same column, is sampled as a row that is not selected.
    POINT unselected{listClient.right - 3, row / 2};
    ClientToScreen(list, &unselected);

    RECT ok;
    GetWindowRect(GetDlgItem(dialog, kDialogSceneOk), &ok);
    // Every button is sampled halfway down, so only the column decides whether a frame or an edge
    // is hit.
    const int buttonMiddle = (ok.bottom - ok.top) / 2;
    // Column 0 of the default button is its outer frame, and column 1 the raised edge inside it.
    // Column 0 of an ordinary button is already its raised edge.
    const POINT okFrame = OnControl(dialog, kDialogSceneOk, 0, buttonMiddle);
    const POINT okInside = OnControl(dialog, kDialogSceneOk, 1, buttonMiddle);
    const POINT cancelEdge = OnControl(dialog, kDialogSceneCancel, 0, buttonMiddle);
    // The bar is 17 x 122 px: arrows of 17, an 88 px track; page 20 of 101 gives a 17 px thumb, and
    // position 40 of the 81 it can show puts it 35 px down the track's 71 px of room: rows 52 to 68.
    const POINT thumbTop = OnControl(dialog, kDialogSceneScrollBar, 8, 52 + 1);
    const POINT thumbBottom = OnControl(dialog, kDialogSceneScrollBar, 8, 68);
    const POINT trackAbove = OnControl(dialog, kDialogSceneScrollBar, 8, 51);
    const POINT trackBelow = OnControl(dialog, kDialogSceneScrollBar, 8, 70);

    cairo_surface_t* png = RenderScene(dialog);
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    // The PNG covers the whole window, frame and caption included, not just the client rect.
    EXPECT_EQ(cairo_image_surface_get_width(png), outer.right - outer.left);
    EXPECT_EQ(cairo_image_surface_get_height(png), outer.bottom - outer.top);
    using plat::CSystemColors;
    EXPECT_EQ(PixelAt(png, selected), CSystemColors::Get(COLOR_HIGHLIGHT)) << "the selected row";
    EXPECT_EQ(PixelAt(png, unselected), CSystemColors::Get(COLOR_WINDOW)) << "another row";
    EXPECT_EQ(PixelAt(png, okFrame), CSystemColors::Get(COLOR_WINDOWFRAME)) << "the default button's outer frame";
    EXPECT_EQ(PixelAt(png, okInside), CSystemColors::Get(COLOR_3DLIGHT)) << "its raised edge inside the frame";
    EXPECT_EQ(PixelAt(png, cancelEdge), CSystemColors::Get(COLOR_3DLIGHT)) << "another button has no frame";
    EXPECT_EQ(PixelAt(png, thumbTop), CSystemColors::Get(COLOR_BTNHIGHLIGHT)) << "the thumb's lit top";
    EXPECT_EQ(PixelAt(png, thumbBottom), CSystemColors::Get(COLOR_3DDKSHADOW)) << "the thumb's dark bottom";
    EXPECT_EQ(PixelAt(png, trackAbove), CSystemColors::Get(COLOR_SCROLLBAR)) << "the track above the thumb";
    EXPECT_EQ(PixelAt(png, trackBelow), CSystemColors::Get(COLOR_SCROLLBAR)) << "the track below it";
    cairo_surface_destroy(png);
}

TEST(Render, TheFormSceneShowsThePictureBoxWithItsLineAndShapeAndTheScrollBar)
{
    plat::CPangoTextMetrics metrics;
    plat::CScopedTextMetrics scope(metrics);
    using namespace plat::demo;
    HWND form = BuildFormScene();
    ASSERT_NE(form, nullptr);
    RECT client{};
    GetClientRect(form, &client);
    EXPECT_EQ(client.right, kFormSceneWidth);
    EXPECT_EQ(client.bottom, kFormSceneHeight);
    // Points of the client area as the picture of the whole window has them.
    RECT frame{};
    GetWindowRect(form, &frame);
    // Turns a client point into picture coordinates by going through the screen and subtracting
    // the frame's corner, so this test does not depend on where the form sits.
    auto inForm = [&](int x, int y) {
        POINT point{x, y};
        ClientToScreen(form, &point);
        return POINT{point.x - frame.left, point.y - frame.top};
    };
    const RECT& picture = kFormScenePicture;
    // A point 5 px in from the picture box's bottom-right corner is sampled as plain back colour.
    const POINT pictureBack = inForm(picture.right - 5, picture.bottom - 5);
    // Halfway along the line's x range, at the y of its starting point.
    const POINT onLine = inForm(picture.left + (kFormSceneLineFrom.x + kFormSceneLineTo.x) / 2,
                                picture.top + kFormSceneLineFrom.y);
    const POINT inShape = inForm(picture.left + (kFormSceneShape.left + kFormSceneShape.right) / 2,
                                 picture.top + (kFormSceneShape.top + kFormSceneShape.bottom) / 2);
    const RECT& bar = kFormSceneScrollBar;
    // The top arrow button's raised edge ends the bar's 17th column; the form shows beyond it.
    const POINT barEdge = inForm(bar.right - 1, bar.top + 8);
    // One column past the bar's right edge lies on the form.
    const POINT beyondBar = inForm(bar.right, bar.top + 8);

    cairo_surface_t* png = RenderScene(form);
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(PixelAt(png, pictureBack), kFormScenePictureColor) << "the picture box's back colour";
    EXPECT_EQ(PixelAt(png, onLine), kFormSceneLineColor) << "a pixel on the line";
    EXPECT_EQ(PixelAt(png, inShape), kFormSceneShapeFill) << "the shape's fill";
    EXPECT_EQ(PixelAt(png, barEdge), plat::CSystemColors::Get(COLOR_3DDKSHADOW)) << "the scroll bar's last column";
    EXPECT_EQ(PixelAt(png, beyondBar), plat::CSystemColors::Get(COLOR_BTNFACE)) << "the form beside the bar";
    cairo_surface_destroy(png);
}

TEST(Render, EveryRegisteredSceneBuilds)
{
    const auto scenes = plat::demo::CDemoScenes::All();
    // The scene list must hold at least two scenes, and the default name must resolve to one of
    // them.
    ASSERT_GE(scenes.size(), 2u);
    EXPECT_NE(plat::demo::CDemoScenes::Find(plat::demo::CDemoScenes::kDefault), nullptr) << "the default scene";
    for (const auto& scene : scenes) {
        // Each scene is only built and destroyed here; none is rendered.
        HWND window = scene.build();
        EXPECT_TRUE(IsWindow(window)) << scene.name;
        DestroyWindow(window);
    }
}

TEST(Render, PangoMetricsMeasureRealText)
{
    plat::CPangoTextMetrics metrics;
    const plat::CFontSpec font;
    // No metrics are installed here; the object is called directly with the default font.
    EXPECT_GT(metrics.LineHeight(font), 8);
    EXPECT_GT(metrics.Ascent(font), 0);
    EXPECT_LT(metrics.Ascent(font), metrics.LineHeight(font));
    // Wider glyphs must measure wider, which shows real glyph widths rather than a fixed width per
    // character.
    EXPECT_GT(metrics.TextWidth(font, u"MMMM"), metrics.TextWidth(font, u"iiii"));
    // Empty text takes the early return.
    EXPECT_EQ(metrics.TextWidth(font, u""), 0);
}

TEST(Render, ANonWindowIsRefused)
{
    std::string error;
    // A null handle fails the IsWindow check, so no surface or file is made.
    EXPECT_FALSE(plat::CWindowRenderer::RenderToPng(nullptr, TemporaryPng(), error));
    EXPECT_FALSE(error.empty());
}

TEST(Render, UiDemoReadsALonePngAsTheFileOfTheDefaultScene)
{
    using EAction = plat::demo::SUiDemoArguments::EAction;
    struct SCase {
        const char* name;
        std::vector<const char*> arguments;
        EAction action;
        std::string scene;
        std::string file;
    };
    // The rows pin the parse rules. A lone argument is a file only if it ends in ".png", so "pngs"
    // is a scene. With two arguments the second is the file whatever its extension. Three
    // arguments match no rule and keep the defaults: Usage, with an empty scene and file.
    const SCase cases[] = {
        {"nothing", {}, EAction::Draw, "default", "ui-demo.png"},
        {"a lone scene", {"form"}, EAction::Draw, "form", "ui-demo.png"},
        {"a lone PNG file", {"out/shot.png"}, EAction::Draw, "default", "out/shot.png"},
        {"a lone name with png inside", {"pngs"}, EAction::Draw, "pngs", "ui-demo.png"},
        {"scene and file", {"form", "form.png"}, EAction::Draw, "form", "form.png"},
        {"scene and a file of another kind", {"form", "form.out"}, EAction::Draw, "form", "form.out"},
        {"the list", {"--list"}, EAction::List, "", ""},
        {"three arguments", {"form", "a.png", "b.png"}, EAction::Usage, "", ""},
    };
    for (const auto& c : cases) {
        // The default scene is passed in, so "default" marks every row where no scene was named.
        const auto parsed = plat::demo::SUiDemoArguments::Parse(c.arguments, "default");
        EXPECT_EQ(parsed.action, c.action) << c.name;
        EXPECT_EQ(parsed.scene, c.scene) << c.name;
        EXPECT_EQ(parsed.file, c.file) << c.name;
    }
}
