// The trend page's documentation: the chart drawn into a new file of the
// temporary folder, an enhanced metafile or a bitmap of the requested size.
// The chart's view is saved and locked around the drawing and brought back
// afterwards whatever happened; a failure leaves no file behind.
#include "pages/trend/StdTrend.h"

#include "pages/PlotwidgetsError.h"
#include "pages/trend/BitmapSupport.h"
#include "pages/trend/TrendSupport.h"
#include "platform/base/CodePage.h"
#include "platform/com/AutomationError.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComErrors.h"
#include "platform/com/VbConvert.h"
#include "platform/outside/curvora/Curvora.h"
#include "platform/ui/Bitmaps.h"
#include "platform/ui/EnhMetaFile.h"
#include "platform/ui/Painting.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/PictureBox.h"
#include "platform/ui/host/RuntimeErrors.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace {

using plotwidgets::RaiseRuntimeError;

constexpr LONG kLastPrintedCurve = 11;
constexpr LONG kNoPrintIndex = -1;
constexpr SHORT kNoBorder = 0;
constexpr std::uint32_t kVbOutOfMemory = 7;
constexpr std::uint32_t kVbPathFileAccessError = 75;

// The parts of the text between its "," separators (empty ones included).
std::vector<std::u16string_view> SplitAtCommas(std::u16string_view text)
{
    std::vector<std::u16string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t comma = text.find(u',', start);
        parts.push_back(text.substr(start, comma - start));
        if (comma == std::u16string_view::npos)
            return parts;
        start = comma + 1;
    }
}

// A whole number as the run time converts a text to a Long.
LONG WholeNumber(std::u16string_view text)
{
    plat::CVariant value(text);
    if (FAILED(value.ChangeType(VT_R8)))
        RaiseRuntimeError(kVbTypeMismatch);
    LONG number = 0;
    if (FAILED(plat::VbCLng(value.dblVal, number)))
        RaiseRuntimeError(kVbOverflow);
    return number;
}

// A print file that is removed again unless the printing that made it succeeds.
class CPendingPrintFile {
public:
    explicit CPendingPrintFile(std::u16string path) : m_path(std::move(path)) { }
    ~CPendingPrintFile()
    {
        if (!m_kept)
            std::remove(plat::Utf16ToUtf8(m_path).c_str());
    }
    CPendingPrintFile(const CPendingPrintFile&) = delete;
    CPendingPrintFile& operator=(const CPendingPrintFile&) = delete;

    const std::u16string& Path() const { return m_path; }
    std::u16string Keep()
    {
        m_kept = true;
        return m_path;
    }

private:
    std::u16string m_path;
    bool m_kept = false;
};

[[noreturn]] void Fail(HRESULT failure)
{
    throw plat::EAutomationError(failure, plotwidgets::kPlotwidgetsSource, {});
}

// A metafile device context for a file, closed (the file written) and its handle released when it goes.
class CMetafileRecording {
public:
    CMetafileRecording(const std::u16string& path, const RECT& frame)
        : m_dc(CreateEnhMetaFileW(nullptr, reinterpret_cast<LPCWSTR>(path.c_str()), &frame, nullptr))
    {
        if (!m_dc)
            Fail(VbError(kVbPathFileAccessError));
    }
    ~CMetafileRecording() { Close(); }
    CMetafileRecording(const CMetafileRecording&) = delete;
    CMetafileRecording& operator=(const CMetafileRecording&) = delete;

    HDC Dc() const { return m_dc; }
    // Writes the file; false when it could not be written.
    bool Close()
    {
        if (!m_dc)
            return true;
        HENHMETAFILE metafile = CloseEnhMetaFile(std::exchange(m_dc, nullptr));
        if (!metafile)
            return false;
        DeleteEnhMetaFile(metafile);
        return true;
    }

private:
    HDC m_dc;
};

// A bitmap of width × height selected into a memory device context like
// `reference`; when it goes the old bitmap is selected back and the new one
// released, once.
class CSelectedBitmap {
public:
    CSelectedBitmap(HDC reference, LONG width, LONG height) : m_dc(CreateCompatibleDC(reference))
    {
        if (!m_dc)
            Fail(VbError(kVbOutOfMemory));
        m_bitmap = CreateCompatibleBitmap(m_dc, width, height);
        m_previous = m_bitmap ? SelectObject(m_dc, m_bitmap) : nullptr;
        if (!m_previous) {
            Release();
            Fail(VbError(kVbOutOfMemory));
        }
    }
    ~CSelectedBitmap() { Release(); }
    CSelectedBitmap(const CSelectedBitmap&) = delete;
    CSelectedBitmap& operator=(const CSelectedBitmap&) = delete;

    HDC Dc() const { return m_dc; }
    HBITMAP Bitmap() const { return m_bitmap; }

private:
    void Release()
    {
        if (m_previous)
            SelectObject(m_dc, m_previous);
        if (m_bitmap)
            DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }

    HDC m_dc;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;
};

} // namespace

std::optional<STrendPrintType> ctrlStdTrend::ParsePrintType(std::u16string_view printType)
{
    const std::vector<std::u16string_view> parts = SplitAtCommas(printType);
    if (parts.size() != 3)
        return std::nullopt;
    STrendPrintType request;
    request.kind = plotwidgets::AsciiUpper(std::u16string(parts[0]));
    request.width = WholeNumber(parts[1]);
    request.height = WholeNumber(parts[2]);
    return request;
}

HRESULT ctrlStdTrend::GetDocumentation(LONG functionId, BSTR printType, BSTR* printData, VARIANT_BOOL* result)
{
    if (!printData || !result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    if (functionId != kTrendFunctionId)
        return S_OK;
    return plotwidgets::EntryPoint([&] {
        const std::optional<STrendPrintType> request = ParsePrintType(plat::BstrView(printType));
        if (!request)
            return;
        if (std::optional<std::u16string> path = PrintChart(*request)) {
            SysFreeString(*printData);
            *printData = plat::AllocBstr(*path);
            *result = VARIANT_TRUE;
        }
    });
}

// A kind the page does not print answers no file: an empty path reported
// as documentation would end the panel host's search among its pages.
std::optional<std::u16string> ctrlStdTrend::PrintChart(const STrendPrintType& request)
{
    const bool metafile = request.kind == kMetafileKind;
    if (!metafile && request.kind != kBitmapKind)
        return std::nullopt;
    std::optional<SHORT> token;
    std::optional<std::u16string> path;
    plat::TryStep([&] {
        m_chart.SetLockUpdate(true);
        token = m_chart.SaveView();
        PrepareChartForPrint();
        path = metafile ? PrintToMetafile(request.width, request.height)
                        : PrintToBitmap(request.width, request.height);
    });
    RestoreChartAfterPrint(token);
    return path;
}

// Every shown curve prints in its own place; the chart's buttons, ruler
// and border are for the screen only.
void ctrlStdTrend::PrepareChartForPrint()
{
    for (LONG curve = 0; curve <= kLastPrintedCurve; ++curve)
        if (m_chart.CurveScale(curve) != 0 && m_chart.CurvePrintIndex(curve) == kNoPrintIndex)
            m_chart.SetCurvePrintIndex(curve, curve);
    m_chart.SetRuler(false);
    m_chart.SetBorderStyle(kNoBorder);
    m_chart.SetCurveButtons(false);
    m_chart.SetDockingScales(false);
    m_chart.SetFollowModeButton(false);
}

// The saved view brings back what printing switched off; without a token
// (saving failed) there is nothing to bring back.
void ctrlStdTrend::RestoreChartAfterPrint(std::optional<SHORT> token)
{
    if (token)
        plat::TryStep([&] { m_chart.RestoreView(*token, true); });
    plat::TryStep([&] { m_chart.SetLockUpdate(false); });
}

// The frame is the requested size in hundredths of a millimetre, and the
// chart is drawn at the requested size in the metafile's pixels, so that
// the drawing fills its frame.
std::u16string ctrlStdTrend::PrintToMetafile(LONG width, LONG height)
{
    CPendingPrintFile file(
        plotwidgets::modBitmapSup_TempFileName(plotwidgets::modBitmapSup_TempPath(), kMetafileKind));
    CMetafileRecording recording(file.Path(), RECT{0, 0, width, height});
    m_chart.DrawTo(recording.Dc(), 0, 0, width, height, plat::curvora::kDrawForPaper, plat::curvora::kDrawAll);
    if (!recording.Close())
        Fail(VbError(kVbPathFileAccessError));
    return file.Keep();
}

// The bitmap is drawn in a memory device context made like PrintPic's,
// since a window's device context takes no bitmap; PrintPic is cleared
// afterwards, whether the bitmap was saved or not.
std::u16string ctrlStdTrend::PrintToBitmap(LONG width, LONG height)
{
    plat::CExtender* holder = Controls().Item(kPrintPictureName);
    auto* printPicture = holder ? dynamic_cast<plat::CPictureBox*>(holder->Control()) : nullptr;
    if (!printPicture)
        RaiseRuntimeError(plat::kVbObjectNotSet);
    struct SClearAfterwards {
        plat::CPictureBox& picture;
        ~SClearAfterwards() { picture.Scale().Cls(); }
    } clear{*printPicture};
    CPendingPrintFile file(plotwidgets::modBitmapSup_TempFileName(plotwidgets::modBitmapSup_TempPath(), kBitmapKind));
    const CSelectedBitmap drawing(printPicture->Scale().hDC(), width, height);
    plotwidgets::modBitmapSup_FillWhite(drawing.Dc(), 0, 0, width, height);
    m_chart.DrawTo(drawing.Dc(), 0, 0, width, height, plat::curvora::kDrawForPaper, plat::curvora::kDrawAll);
    const plat::CComPtr<IPictureDisp> picture = plotwidgets::modBitmapSup_PictureFromBitmap(drawing.Bitmap(), nullptr);
    plat::ThrowIfFailed(plat::SavePicture(picture.Get(), file.Path()));
    return file.Keep();
}
