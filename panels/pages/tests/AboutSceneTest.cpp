// The scene "about", drawn with pango's text metrics: the white header
// band, the sample device's icons inside their places, and the headed
// labels' text ending left of their right edge (2295 twips), before the
// fields.
#include "panels/pages/demo/AboutScene.h"

#include "panels/pages/AboutPage.h"
#include "platform/ui/Picture.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/TextBox.h"
#include "platform/ui/render/PangoTextMetrics.h"
#include "platform/ui/render/tests/RenderedScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Page twips, converted to scene pixels through Box. The strip from here to kFieldsLeft (105 twips
// wide) is where no dark label pixel may appear.
constexpr double kLabelsRightEdge = 2295;
constexpr double kFieldsLeft = 2400;

// Dark means each of the three colour bytes (bits 16–23, 8–15 and 0–7) is below 0x80, and the top
// byte is ignored. For example, 0xFF404040 is dark, but 0xFF40FF40 is not, because its middle byte
// is 0xFF.
bool IsDark(std::uint32_t pixel)
{
    return ((pixel >> 16) & 0xFF) < 0x80 && ((pixel >> 8) & 0xFF) < 0x80 && (pixel & 0xFF) < 0x80;
}

// Holds references to the page and the rendered picture, so it must not outlive either of them.
class CAboutScene {
public:
    CAboutScene(HWND scene, ctrlAbout& page, const plat::CPicture& shown) : m_scene(scene), m_page(page), m_shown(shown)
    {
    }

    // The place of a control, in the scene's pixels.
    RECT Place(std::u16string_view name) const
    {
        const plat::CExtender& control = *m_page.Controls().Item(name);
        // The extender's position and size are in page twips, and Box turns them into scene
        // pixels.
        return Box(control.Left(), control.Top(), control.Left() + control.Width(), control.Top() + control.Height());
    }
    // Twips of the page, in the scene's pixels.
    RECT Box(double left, double top, double right, double bottom) const
    {
        const plat::CScaleFace& scale = m_page.Scale();
        // x values go through XToPixels and y values through YToPixels, so each axis keeps its own
        // scale.
        RECT box{scale.XToPixels(left), scale.YToPixels(top), scale.XToPixels(right), scale.YToPixels(bottom)};
        // The RECT is passed as two POINTs (top-left and bottom-right) and mapped from the page's
        // window into the scene's window. These are the coordinates Count uses to index the
        // picture.
        MapWindowPoints(m_page.hWnd(), m_scene, reinterpret_cast<POINT*>(&box), 2);
        return box;
    }
    // Scans a half-open box: left and top are included, right and bottom are not. A box that is
    // empty or inverted counts 0. Each pixel is tested with `wanted(pixel, reference)`.
    int Count(const RECT& box, bool (*wanted)(std::uint32_t, std::uint32_t), std::uint32_t reference) const
    {
        int count = 0;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x)
                count += wanted(m_shown.Pixel(x, y), reference) ? 1 : 0;
        return count;
    }

private:
    HWND m_scene;
    ctrlAbout& m_page;
    const plat::CPicture& m_shown;
};

TEST(AboutScene, ShowsTheBandTheDevicesIconsAndTheLabelsBeforeTheFields)
{
    plat::CPangoTextMetrics metrics;
    // Declared before the scene is built, so building and rendering both run while it is in scope.
    plat::CScopedTextMetrics scope(metrics);
    const auto* registered = plat::demo::CDemoScenes::Find("about");
    ASSERT_NE(registered, nullptr);
    HWND scene = registered->build();
    ASSERT_NE(scene, nullptr);
    ctrlAbout* page = hostpanels::demo::AboutScenePage(scene);
    ASSERT_NE(page, nullptr) << "the page";
    ASSERT_TRUE(page->IsBound()) << "started over the sample device";
    EXPECT_EQ(plat::ControlOf<plat::CTextBox>(page->Controls().Item(ctrlAbout::kDeviceText))->Text(),
              u"PA Pressure Demo")
        << "device";
    const std::shared_ptr<plat::CPicture> shown = RenderScene(scene, "about");
    ASSERT_NE(shown, nullptr);
    const CAboutScene about(scene, *page, *shown);

    const RECT band = about.Place(ctrlAbout::kHeaderBand);
    const auto same = [](std::uint32_t pixel, std::uint32_t reference) { return pixel == reference; };
    const auto differs = [](std::uint32_t pixel, std::uint32_t reference) { return pixel != reference; };
    // A strip inset 4 px from the band's top, bottom and right, 36 px wide. For a band 60 px high,
    // that is 36 × 52 = 1872 pixels, and every one must be opaque white.
    const RECT bandRight{band.right - 40, band.top + 4, band.right - 4, band.bottom - 4};
    EXPECT_EQ(about.Count(bandRight, same, plat::CPicture::Opaque(RGB(255, 255, 255))),
              (bandRight.right - bandRight.left) * (bandRight.bottom - bandRight.top))
        << "white header band";

    // Sampled 4 px left of the band and 4 px below it, as the colour a blank icon place would
    // show.
    const std::uint32_t background = shown->Pixel(band.left - 4, band.bottom + 4);
    for (const char16_t* icon : {ctrlAbout::kDeviceIcon, ctrlAbout::kManufacturerIcon})
        EXPECT_GT(about.Count(about.Place(icon), differs, background), 100) << "icon drawn";

    for (const char16_t* label : {ctrlAbout::kDeviceLabel, ctrlAbout::kManufacturerLabel, ctrlAbout::kVersionLabel,
                                  ctrlAbout::kDDVersionLabel, ctrlAbout::kStandardCodeLabel, ctrlAbout::kDevCodeLabel}) {
        const RECT place = about.Place(label);
        // Only the right coordinate of these boxes is used, so their y values are 0. The label's
        // own top and bottom supply the rows.
        const RECT beforeEdge = about.Box(0, 0, kLabelsRightEdge, 0);
        const RECT gap = about.Box(kLabelsRightEdge, 0, kFieldsLeft, 0);
        const auto dark = [](std::uint32_t pixel, std::uint32_t) { return IsDark(pixel); };
        // Looks from the label's left to the edge, so at least one dark pixel there shows that
        // text was drawn.
        EXPECT_GT(about.Count({place.left, place.top, beforeEdge.right, place.bottom}, dark, 0), 0)
            << "text drawn: " << std::string(label, label + std::char_traits<char16_t>::length(label));
        // Any dark pixel between the edge and the fields' left means the text ran past the edge.
        EXPECT_EQ(about.Count({gap.left, place.top, gap.right, place.bottom}, dark, 0), 0)
            << "text ends left of the edge: " << std::string(label, label + std::char_traits<char16_t>::length(label));
    }
    // Reached only when no ASSERT above has returned early.
    DestroyWindow(scene);
}

} // namespace
