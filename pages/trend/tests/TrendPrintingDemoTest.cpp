// The trend page's documentation end to end: the page over the sample
// device's real Context, its curves fed by refresh cycles and fitted by
// its buttons, is asked for its picture through the core's GUI dispatcher
// (IDDPrint of "DDDTMGUI"), as the host's print road asks it; the bitmap
// file it names is read back.
#include "pages/trend/tests/TrendDemoTest.h"
#include "platform/base/CodePage.h"
#include "platform/outside/curvora/TrendPainter.h"
#include "platform/ui/Bitmaps.h"
#include "platform/ui/BmpReader.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Picture.h"
#include "platform/ui/TempFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace {

using plat::curvora::CTrendPainter;

// The test checks curves 0 to kShownCurves - 1: each must hold more than one point before printing
// and show at least 21 pixels of its colour inside the printed plot area.
constexpr LONG kShownCurves = 2;
// The size asked for in the print type "BMP,640,480" below; the bitmap read back and the plot area
// laid out again must both use it.
constexpr int kPrintWidth = 640;
constexpr int kPrintHeight = 480;
// 900.0 and a good status.
const CDeviceImage::CBytes kPrimaryValue900{0x44, 0x61, 0x00, 0x00, 0x80};

// Points TMPDIR at a private folder for each test, so the bitmap the page writes can be found
// there and is removed with the folder.
class TrendPrintingDemoTest : public CTrendDemoTest {
protected:
    void SetUp() override
    {
        CTrendDemoTest::SetUp();
        std::string error;
        // CreatePrivateFolder returns an empty name and fills error when it fails; the name it
        // returns ends with a separator, which the comparison with parent_path() + "/" in the test
        // relies on.
        m_folder = plat::CTempFiles::CreatePrivateFolder("trendprintdemo", error);
        ASSERT_FALSE(m_folder.empty()) << error;
        // TMPDIR changes only after the base fixture's SetUp has run, and TearDown restores it
        // before the folder is removed.
        m_tmpdir.emplace("TMPDIR", m_folder);
    }

    void TearDown() override
    {
        m_tmpdir.reset();
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing during teardown.
        std::filesystem::remove_all(m_folder, ignored);
        CTrendDemoTest::TearDown();
    }

    // Where the curves lie in a picture of the chart of the given size drawn for print.
    static RECT PrintedPlotArea(const CRecordingTrendChart& chart, int width, int height)
    {
        // A copy of the chart's data with the screen parts switched off, as the print transcript
        // switches them, so this layout matches the one the printed picture was drawn with.
        plat::curvora::CTrendData printed = chart.Data();
        printed.view.ruler = false;
        printed.view.curveButtons = false;
        printed.view.dockingScales = false;
        printed.view.followModeButton = false;
        printed.view.borderStyle = 0;
        // A memory DC and the chart's own font are enough for the layout to measure its text; both
        // are released before the rectangle is returned.
        HDC dc = CreateCompatibleDC(nullptr);
        HFONT font = plat::CreateFontFromSpec(chart.Font());
        const RECT plot = CTrendPainter(printed, dc, font).Layout(RECT{0, 0, width, height}).plot;
        DeleteObject(font);
        DeleteDC(dc);
        return plot;
    }

    std::string m_folder;
    std::optional<CScopedEnvironmentVariable> m_tmpdir;
};

// Counts the pixels in box equal to the opaque form of color; right and bottom are exclusive, so a
// box {0, 0, 2, 2} checks four pixels.
int CountIn(const plat::CPicture& picture, COLORREF color, const RECT& box)
{
    int count = 0;
    for (int x = box.left; x < box.right; ++x)
        for (int y = box.top; y < box.bottom; ++y)
            count += picture.Pixel(x, y) == plat::CPicture::Opaque(color);
    return count;
}

} // namespace

TEST_F(TrendPrintingDemoTest, TheCoresGuiDispatcherGetsTheTrendAsABitmapFileWithEveryCurveOnWhite)
{
    ASSERT_EQ(m_page->Initialize(m_context.Get()), S_OK);
    ASSERT_EQ(m_page->SetStartMenu(i_ddmaTOnline, plat::CBstr(u"PROCESS_VALUE_MENU").Get()), S_OK);
    // Each value is put in the device image, the clock advanced and a refresh cycle run, so the
    // curves get points from reads at three different times.
    for (const CDeviceImage::CBytes* value : {&kPrimaryValue1500, &kPrimaryValue250, &kPrimaryValue900}) {
        m_device->Device().Image().Put(kTransducerSlot, kPrimaryValueIndex, *value);
        m_clock.Advance(60000);
        ASSERT_FALSE(RefreshCycle().empty()) << "a refresh cycle that read";
    }
    // The user fits each scale to its variable and the time axis to the points.
    m_page->ClickControl(u"cmdYScOpti");
    m_page->ClickControl(u"cmdHOptimize");
    CRecordingTrendChart& chart = *CRecordingTrendChart::Latest();
    for (LONG curve = 0; curve < kShownCurves; ++curve)
        ASSERT_GT(Points(curve), 1u) << "points of curve " << curve;

    const plat::curvora::STrendView view = chart.Data().view;
    plat::CComPtr<IDDPrint> print;
    // The same dispatcher the page was advised to in SetUp; the documentation is asked of the
    // dispatcher, not of the page itself.
    ASSERT_EQ(m_gui->QueryInterface(IDDPrint::kIid, print.OutVoid()), S_OK) << "the dispatcher's IDDPrint";
    plat::CBstr printData;
    VARIANT_BOOL printed = VARIANT_FALSE;
    ASSERT_EQ(print->GetDocumentation(ctrlStdTrend::kTrendFunctionId, plat::CBstr(u"BMP,640,480").Get(),
                                      printData.Out(), &printed),
              S_OK);
    EXPECT_EQ(printed, VARIANT_TRUE) << "the page answered";
    const std::filesystem::path path(plat::Utf16ToUtf8(printData.View()));
    EXPECT_EQ(path.parent_path().string() + "/", m_folder) << "in the temporary folder";
    EXPECT_EQ(path.extension(), ".BMP") << path;

    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const auto picture = plat::CBmpReader::ReadFile(bytes);
    ASSERT_NE(picture, nullptr) << "a bitmap file";
    EXPECT_EQ(picture->Width(), kPrintWidth) << "its width";
    EXPECT_EQ(picture->Height(), kPrintHeight) << "its height";
    EXPECT_EQ(picture->Pixel(1, 1), plat::CPicture::Opaque(RGB(255, 255, 255))) << "white behind the chart";

    // The plot area is laid out again at the print size; more than half of it must be white, and
    // each shown curve's colour must appear in it.
    const RECT plot = PrintedPlotArea(chart, kPrintWidth, kPrintHeight);
    ASSERT_LT(plot.left, plot.right) << "a plot area";
    EXPECT_GT(CountIn(*picture, RGB(255, 255, 255), plot), (plot.right - plot.left) * (plot.bottom - plot.top) / 2)
        << "the plot area white";
    for (LONG curve = 0; curve < kShownCurves; ++curve)
        EXPECT_GT(CountIn(*picture, CTrendPainter::CurveColor(curve), plot), 20) << "curve " << curve << " drawn";
    EXPECT_EQ(chart.Data().view, view) << "the chart's view as before";
}
