// The trend page's documentation over the recording chart, with the
// temporary folder pointed at a folder of the test's own: the files it
// writes (a bitmap of the requested size, a metafile whose frame and
// drawing are the requested size), the requests it answers False, the
// type mismatch of a size that is no number, and a drawing that fails.
#include "pages/trend/BitmapSupport.h"
#include "pages/trend/tests/TrendPageTest.h"
#include "platform/base/CodePage.h"
#include "platform/com/AutomationError.h"
#include "platform/com/ComErrors.h"
#include "platform/com/ErrorInfo.h"
#include "platform/ui/BmpReader.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Picture.h"
#include "platform/ui/TempFiles.h"
#include "testsupport/platform/ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Ids the scripted context gives its items; SetUp's menu lists pressure, the reset method, level
// and spare in that order.
constexpr std::int32_t kPressureId = 101;
constexpr std::int32_t kLevelId = 102;
constexpr std::int32_t kSpareId = 103;
constexpr std::int32_t kResetId = 201;
constexpr COLORREF kWhite = RGB(255, 255, 255);

std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Reads four bytes at offset in host byte order; out of range it returns 0, so a short file fails
// the comparisons instead of being read past its end.
std::int32_t Int32At(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    std::int32_t value = 0;
    if (offset + sizeof value <= bytes.size())
        std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// What a GetDocumentation call answered.
struct SPrinted {
    // hr starts as E_FAIL and result as false, so a field the call never set reads as a failure.
    HRESULT hr = E_FAIL;
    bool result = false;
    std::u16string printData;
    plat::SErrorDetails error;
};

class TrendPrintingTest : public CTrendPageTest {
protected:
    void SetUp() override
    {
        CTrendPageTest::SetUp();
        std::string error;
        // An empty name means the folder could not be made; the name ends with a separator, which
        // the comparisons with parent_path() + "/" depend on.
        m_folder = plat::CTempFiles::CreatePrivateFolder("trendprint", error);
        ASSERT_FALSE(m_folder.empty()) << error;
        // With TMPDIR at the private folder the page's temporary files land there, so
        // FilesInFolder sees only what a print left behind.
        m_tmpdir.emplace("TMPDIR", m_folder);
        m_context->AddVariable(kPressureId, "PRESSURE", "Pressure", 12.5);
        m_context->AddMethod(kResetId, "RESET");
        m_context->AddVariable(kLevelId, "LEVEL", "Level", 30);
        // Spare's value is marked invalid and reset is a method; the call transcripts below expect
        // only curves 0 and 1 shown.
        m_context->AddVariable(kSpareId, "SPARE", "Spare", 1).putValidity(false);
        m_context->AddMenu(301, "TREND_MENU", "Trend", {{kPressureId}, {kResetId}, {kLevelId}, {kSpareId}});
        // FilledPage clears the chart's calls after filling the page, and each test clears them
        // again, so a transcript starts at the print under test.
        FilledPage(u"TREND_MENU");
    }

    void TearDown() override
    {
        // TMPDIR is restored before the folder is removed; the error_code overload keeps a failed
        // removal from throwing.
        m_tmpdir.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
        CTrendPageTest::TearDown();
    }

    SPrinted Print(LONG functionId, const char16_t* printType)
    {
        SPrinted printed;
        // The output starts as "untouched" so a test can tell whether the page replaced it;
        // whatever data holds after the call is freed below.
        BSTR data = plat::AllocBstr(u"untouched");
        VARIANT_BOOL result = VARIANT_FALSE;
        printed.hr = m_page->GetDocumentation(functionId, plat::CBstr(printType).Get(), &data, &result);
        // The error details are taken right after the call, before anything else runs on this
        // thread.
        plat::TakeErrorDetails(printed.error);
        printed.result = result != VARIANT_FALSE;
        printed.printData = plat::BstrView(data);
        SysFreeString(data);
        return printed;
    }

    std::vector<std::filesystem::path> FilesInFolder() const
    {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder))
            files.push_back(entry.path());
        return files;
    }

    std::string m_folder;
    std::optional<CScopedEnvironmentVariable> m_tmpdir;
};

// The calls of one print up to the drawing: the view saved, the shown
// curves (0 and 1) given their print places unless they have them from an
// earlier print, the screen parts switched off.
std::vector<std::string> PreparedForPrint(int token)
{
    // For token 2, curve 0 gives "CurveScale(0) -> 1" and "CurvePrintIndex(0) -> 0" with no
    // setter, and curve 5 gives only "CurveScale(5) -> 0"; for token 1, curve 0's index reads -1
    // and is then set to 0.
    std::vector<std::string> calls{"LockUpdate = True", "SaveView() -> " + std::to_string(token)};
    // SaveView's tokens count from 1 within each fixture, so token 1 is the first print, when no
    // curve has a print index yet.
    const bool firstPrint = token == 1;
    for (int curve = 0; curve < 12; ++curve) {
        const std::string n = std::to_string(curve);
        const bool shown = curve < 2;
        calls.push_back("CurveScale(" + n + ") -> " + std::to_string(shown ? curve + 1 : 0));
        if (shown)
            calls.push_back("CurvePrintIndex(" + n + ") -> " + (firstPrint ? "-1" : n));
        if (shown && firstPrint)
            calls.push_back("CurvePrintIndex(" + n + ") = " + n);
    }
    for (const char* off : {"Ruler = False", "BorderStyle = 0", "CurveButtons = False", "DockingScales = False",
                            "FollowModeButton = False"})
        calls.emplace_back(off);
    return calls;
}

// The transcript with the drawing's device context handle left out.
std::vector<std::string> WithoutHandle(std::vector<std::string> calls)
{
    // A call such as "DrawTo(<handle>, 0, 0, 640, 480, 0, 3)" becomes "DrawTo(dc, 0, 0, 640, 480,
    // 0, 3)"; every other call is kept as it is.
    for (std::string& call : calls)
        if (call.starts_with("DrawTo("))
            call = "DrawTo(dc" + call.substr(call.find(','));
    return calls;
}

} // namespace

TEST_F(TrendPrintingTest, ABitmapRequestWritesAKvxBmpFileOfTheRequestedSizeWithTheChartOnWhite)
{
    int token = 0;
    // The kind matches regardless of case, and both requests write a .BMP file; the second gets
    // SaveView token 2, so its curves already carry print indexes.
    for (const char16_t* printType : {u"BMP,640,480", u"bmp,640,480"}) {
        const std::string name = plat::Utf16ToUtf8(printType);
        ++token;
        Chart().ClearCalls();
        const plat::curvora::STrendView before = Chart().Data().view;
        const SPrinted printed = Print(ctrlStdTrend::kTrendFunctionId, printType);
        EXPECT_EQ(printed.hr, S_OK) << name;
        EXPECT_TRUE(printed.result) << name;
        const std::filesystem::path path(plat::Utf16ToUtf8(printed.printData));
        EXPECT_EQ(path.parent_path().string() + "/", m_folder) << name << ": in the temporary folder";
        EXPECT_TRUE(path.filename().string().starts_with("KVX")) << name << ": " << path;
        EXPECT_EQ(path.extension(), ".BMP") << name;

        const auto picture = plat::CBmpReader::ReadFile(FileBytes(path));
        ASSERT_NE(picture, nullptr) << name << ": a bitmap file";
        EXPECT_EQ(picture->Width(), 640) << name;
        EXPECT_EQ(picture->Height(), 480) << name;
        EXPECT_EQ(picture->Pixel(0, 0), plat::CPicture::Opaque(kWhite)) << name << ": white behind the chart";
        int drawn = 0;
        // Of 307200 pixels more than 1000 must differ from white, which a blank white bitmap would
        // fail.
        for (int x = 0; x < 640; ++x)
            for (int y = 0; y < 480; ++y)
                drawn += picture->Pixel(x, y) != plat::CPicture::Opaque(kWhite);
        EXPECT_GT(drawn, 1000) << name << ": the chart's axes and scales on it";

        // The whole transcript: the preparation, one DrawTo over the full requested size,
        // RestoreView with the saved token, then the unlock.
        std::vector<std::string> expected = PreparedForPrint(token);
        expected.insert(expected.end(), {"DrawTo(dc, 0, 0, 640, 480, 0, 3)",
                                         "RestoreView(" + std::to_string(token) + ", True)", "LockUpdate = False"});
        EXPECT_EQ(WithoutHandle(Chart().Calls()), expected) << name;
        EXPECT_EQ(Chart().Data().view, before) << name << ": the view brought back";
    }
    EXPECT_EQ(FilesInFolder().size(), 2u) << "a new file for each request, nothing beside them";
}

TEST_F(TrendPrintingTest, AMetafileRequestWritesAKvxEmfFileWhoseFrameAndDrawingAreTheRequestedSize)
{
    const SPrinted printed = Print(ctrlStdTrend::kTrendFunctionId, u"EMF,800,600");
    ASSERT_TRUE(printed.result) << "True";
    const std::filesystem::path path(plat::Utf16ToUtf8(printed.printData));
    EXPECT_TRUE(path.filename().string().starts_with("KVX")) << path;
    EXPECT_EQ(path.extension(), ".EMF") << "the extension";
    const std::vector<std::uint8_t> bytes = FileBytes(path);
    ASSERT_GT(bytes.size(), 200u) << "a metafile";
    // In the EMF format record type 1 is the header, the int32 at offset 4 is its size and its
    // frame rectangle starts at offset 24; here the frame must hold 0, 0, 800, 600.
    EXPECT_EQ(Int32At(bytes, 0), 1) << "the header record first";
    for (std::size_t n = 0; n < 4; ++n)
        EXPECT_EQ(Int32At(bytes, 24 + 4 * n), (std::vector<int>{0, 0, 800, 600})[n]) << "frame value " << n;
    // The record after the header starts at the header's size; type 81 is the stretch-DIB record,
    // whose source width and height lie at offsets 40 and 44.
    const auto stretch = static_cast<std::size_t>(Int32At(bytes, 4));
    EXPECT_EQ(Int32At(bytes, stretch), 81) << "the stretch record after the header";
    // The drawing's pixels reach as far as the chart drew, on paper a few short of its box's edges.
    EXPECT_LE(Int32At(bytes, stretch + 40), 800) << "the drawing's width";
    EXPECT_GE(Int32At(bytes, stretch + 40), 790) << "the drawing's width";
    EXPECT_LE(Int32At(bytes, stretch + 44), 600) << "the drawing's height: the requested one, not the page's";
    EXPECT_GE(Int32At(bytes, stretch + 44), 590) << "the drawing's height";
    const std::vector<std::string> calls = WithoutHandle(Chart().CallsTo("DrawTo"));
    EXPECT_EQ(calls, (std::vector<std::string>{"DrawTo(dc, 0, 0, 800, 600, 0, 3)"})) << "drawn at the requested size";
    EXPECT_EQ(FilesInFolder(), (std::vector<std::filesystem::path>{path})) << "only the metafile";
}

TEST_F(TrendPrintingTest, RequestsThePageDoesNotPrintAnswerFalseAndTouchNothing)
{
    struct SCase {
        LONG functionId;
        const char16_t* printType;
        const char* name;
    };
    // A print needs the trend function id and a print type of exactly three comma-separated parts
    // naming BMP or EMF; each case here breaks one of these and must answer False with S_OK.
    const SCase cases[] = {
        {ctrlStdTrend::kTrendFunctionId, u"BMP,640", "two parts"},
        {ctrlStdTrend::kTrendFunctionId, u"BMP,1,2,3", "four parts"},
        {ctrlStdTrend::kTrendFunctionId, u"", "nothing"},
        {ctrlStdTrend::kTrendFunctionId, u"PNG,10,10", "another kind"},
        {10006, u"BMP,640,480", "another function"},
    };
    for (const SCase& request : cases) {
        Chart().ClearCalls();
        const SPrinted printed = Print(request.functionId, request.printType);
        EXPECT_EQ(printed.hr, S_OK) << request.name;
        EXPECT_FALSE(printed.result) << request.name;
        EXPECT_EQ(printed.printData, u"untouched") << request.name;
        EXPECT_TRUE(Chart().Calls().empty()) << request.name << ": the chart left alone";
    }
    EXPECT_TRUE(FilesInFolder().empty()) << "no file";
}

TEST_F(TrendPrintingTest, ASizeThatIsNoNumberFailsWithATypeMismatchBeforeAnythingChanged)
{
    struct SCase {
        const char16_t* printType;
        std::uint32_t error;
        const char* name;
    };
    // A Long holds at most 2147483647, so 99999999999 overflows, while "x" and an empty part are
    // no number at all.
    const SCase cases[] = {
        {u"BMP,x,480", kVbTypeMismatch, "a width that is no number"},
        {u"EMF,640,", kVbTypeMismatch, "an empty height"},
        {u"BMP,640,99999999999", kVbOverflow, "a height beyond a Long"},
    };
    for (const SCase& request : cases) {
        Chart().ClearCalls();
        const SPrinted printed = Print(ctrlStdTrend::kTrendFunctionId, request.printType);
        // The error comes back as the HRESULT with Plotwidgets as its source, and the chart gets
        // no call, so the print type is parsed before the chart is locked.
        EXPECT_EQ(printed.hr, VbError(request.error)) << request.name;
        EXPECT_EQ(printed.error.source, u"Plotwidgets") << request.name;
        EXPECT_FALSE(printed.result) << request.name;
        EXPECT_EQ(printed.printData, u"untouched") << request.name;
        EXPECT_TRUE(Chart().Calls().empty()) << request.name << ": the chart left alone";
    }
    EXPECT_TRUE(FilesInFolder().empty()) << "no file";
}

TEST_F(TrendPrintingTest, AFailingDrawingAnswersFalseRestoresTheViewAndLeavesNoFile)
{
    // token follows SaveView's count across the two requests, so RestoreView(1, True) and then
    // RestoreView(2, True) are expected.
    SHORT token = 0;
    for (const char16_t* printType : {u"BMP,640,480", u"EMF,800,600"}) {
        const std::string name = plat::Utf16ToUtf8(printType);
        ++token;
        Chart().ClearCalls();
        const plat::curvora::STrendView before = Chart().Data().view;
        // Only the next DrawTo fails; the recording chart notes it as a call ending in "failed
        // 0x80004005", which must come third from last, followed by the restore and the unlock.
        Chart().FailNext("DrawTo", E_FAIL);
        const SPrinted printed = Print(ctrlStdTrend::kTrendFunctionId, printType);
        EXPECT_EQ(printed.hr, S_OK) << name;
        EXPECT_FALSE(printed.result) << name;
        EXPECT_EQ(printed.printData, u"untouched") << name;
        const std::vector<std::string> calls = Chart().Calls();
        ASSERT_GE(calls.size(), 3u) << name;
        EXPECT_TRUE(calls[calls.size() - 3].ends_with("failed 0x80004005")) << name << ": " << calls[calls.size() - 3];
        EXPECT_EQ(calls[calls.size() - 2], "RestoreView(" + std::to_string(token) + ", True)") << name;
        EXPECT_EQ(calls.back(), "LockUpdate = False") << name;
        EXPECT_EQ(Chart().Data().view, before) << name << ": the view brought back";
        EXPECT_TRUE(FilesInFolder().empty()) << name << ": the file made is removed";
    }
}

TEST_F(TrendPrintingTest, ABitmapWithoutPixelsAnswersFalseWithoutDrawing)
{
    // A zero width and a negative height give no pixels: the chart is still locked and must end
    // unlocked, but DrawTo never comes.
    for (const char16_t* printType : {u"BMP,0,480", u"BMP,640,-1"}) {
        const std::string name = plat::Utf16ToUtf8(printType);
        Chart().ClearCalls();
        const SPrinted printed = Print(ctrlStdTrend::kTrendFunctionId, printType);
        EXPECT_EQ(printed.hr, S_OK) << name;
        EXPECT_FALSE(printed.result) << name;
        EXPECT_EQ(printed.printData, u"untouched") << name;
        EXPECT_TRUE(Chart().CallsTo("DrawTo").empty()) << name << ": no bitmap to draw into";
        EXPECT_EQ(Chart().Calls().back(), "LockUpdate = False") << name << ": unlocked";
        EXPECT_TRUE(FilesInFolder().empty()) << name << ": no file";
    }
}

TEST_F(TrendPrintingTest, AFailingViewSaveStillUnlocksTheChart)
{
    // With SaveView failing there is no token, so no RestoreView may follow: the transcript is
    // only the lock, the failed save and the unlock.
    Chart().FailNext("SaveView", E_FAIL);
    const SPrinted printed = Print(ctrlStdTrend::kTrendFunctionId, u"BMP,64,48");
    EXPECT_FALSE(printed.result) << "False";
    EXPECT_EQ(Chart().Calls(), (std::vector<std::string>{"LockUpdate = True", "SaveView() failed 0x80004005",
                                                         "LockUpdate = False"}))
        << "no token to restore, unlocked all the same";
    EXPECT_TRUE(FilesInFolder().empty()) << "no file";
}

TEST(TrendBitmapSupport, TheTemporaryNamesAreNewKvxFilesOfTheTypeInTheFolder)
{
    std::string error;
    // This test runs without a fixture, over a private folder of its own.
    const std::string folder = plat::CTempFiles::CreatePrivateFolder("trendnames", error);
    ASSERT_FALSE(folder.empty()) << error;
    {
        CScopedEnvironmentVariable tmpdir("TMPDIR", folder);
        // TempPath is read while TMPDIR names the folder; TempFileName takes the folder as an
        // argument and is called after TMPDIR is restored.
        EXPECT_EQ(plat::Utf16ToUtf8(plotwidgets::modBitmapSup_TempPath()), folder) << "ends with the separator";
    }
    // Two calls for the same type give different names, and each call creates its file, so the
    // folder then holds exactly those two entries.
    const std::u16string first = plotwidgets::modBitmapSup_TempFileName(plat::Utf8ToUtf16(folder), u"BMP");
    const std::u16string second = plotwidgets::modBitmapSup_TempFileName(plat::Utf8ToUtf16(folder), u"BMP");
    EXPECT_NE(first, second) << "unique";
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names.size(), 2u) << "the two files and no placeholder";
    for (const std::string& name : names) {
        EXPECT_TRUE(name.starts_with("KVX")) << name;
        EXPECT_TRUE(name.ends_with(".BMP")) << name;
    }
    try {
        // A folder that does not exist makes TempFileName throw EAutomationError instead of
        // returning a name.
        plotwidgets::modBitmapSup_TempFileName(plat::Utf8ToUtf16(folder + "missing/"), u"EMF");
        ADD_FAILURE() << "a folder that is not there";
    } catch (const plat::EAutomationError& failure) {
        EXPECT_EQ(failure.Code(), VbError(75)) << "path/file access error";
    }
    // This is the throwing overload, so a folder that cannot be removed ends the test with an
    // exception.
    std::filesystem::remove_all(folder);
}
