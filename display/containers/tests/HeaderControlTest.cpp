// The device header as its host drives it: background colours, the online
// and offline look, the logos from the GUI model's files or the module's
// bitmap, the needed height and its WM_SIZE, connecting and disconnecting.
#include "display/containers/tests/HeaderTestSupport.h"

#include "display/base/VariantVector.h"
#include "platform/com/Bstr.h"
#include "platform/outside/lensroot/Logger.h"
#include "platform/ui/Bitmaps.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

using guimodel::EGuiModelOperation;
using plat::CVariant;

namespace {

// Size of bitmap 231, the right logo the cases expect whenever no logo file yields a picture.
constexpr std::uint32_t kBitmap231Width = 193;
constexpr std::uint32_t kBitmap231Height = 73;

// The logo-file answer a test scripts, any shape.
class CLogoFilesModel final : public guimodel::CTableGuiModel {
public:
    // While unset, the base table model answers; once set, a copy of this value is returned
    // whatever its shape.
    std::optional<CVariant> files;

    HRESULT GetLogoFiles(LONG unused, VARIANT* answer) override
    {
        if (!files)
            return CTableGuiModel::GetLogoFiles(unused, answer);
        // Initialised first, because VariantCopy clears the destination before copying into it.
        VariantInit(answer);
        return VariantCopy(answer, &*files);
    }
};

// Collects the Lensroot log lines while it lives.
class CLogLines {
public:
    // Installs a sink that appends each line, and keeps the previous sink for the destructor to
    // reinstate. Nested collectors must therefore end in reverse order of creation.
    CLogLines()
    {
        m_before = Logger::SetSink([this](std::string_view line) { m_lines.emplace_back(line); });
    }
    ~CLogLines() { Logger::SetSink(std::move(m_before)); }
    const std::vector<std::string>& Lines() const { return m_lines; }

private:
    std::vector<std::string> m_lines;
    Logger::Sink m_before;
};

struct SPictureSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Defaulted equality, together with the stream operator below, lets gtest compare sizes and
    // print any mismatch.
    bool operator==(const SPictureSize&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SPictureSize& size)
{
    return out << size.width << " x " << size.height;
}

// The colour a brush paints, read back from a one-pixel bitmap.
COLORREF BrushColour(HBRUSH brush)
{
    HDC context = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(context, 1, 1);
    HGDIOBJ before = SelectObject(context, bitmap);
    const RECT pixel{0, 0, 1, 1};
    FillRect(context, &pixel, brush);
    const COLORREF colour = GetPixel(context, 0, 0);
    SelectObject(context, before);
    DeleteObject(bitmap);
    DeleteDC(context);
    return colour;
}

// A nonzero GetSize result counts as failure and gives 0 x 0, the size the cases use for no
// picture.
SPictureSize SizeOf(const display::CTransparentImage& image)
{
    SPictureSize size;
    if (image.GetSize(&size.width, &size.height) != 0)
        return {};
    return size;
}

class HeaderControlTest : public CHeaderTest {
protected:
    // Initialises the header with any model, the fixture's manager in both manager arguments, the
    // setup's status, logo and colour values, and the name "Header".
    HRESULT InitializeWith(IUnknown* model, const SHeaderSetup& setup = {})
    {
        return m_header->Initialize(model, m_manager.As<IUnknown>().Get(), m_manager.As<IUnknown>().Get(),
                                    setup.status, 0, setup.leftLogoOnTop, setup.rightLogoOnTop, setup.colour,
                                    plat::CBstr(u"Header").Get(), kFunctionId);
    }
};

TEST_F(HeaderControlTest, TheBackgroundColourIsABrushAndTheLogosGroundUpToWhite)
{
    struct SCase {
        const char* name;
        LONG colour;
        bool brush;
        COLORREF brushColour;
        std::uint32_t logoGround;
    };
    // The ground a fresh image starts with, expected for the logos when there is no brush.
    const std::uint32_t defaultGround = display::CTransparentImage().GetBackgroundColor();
    // The colour is read as a COLORREF: 0x123456 paints red 0x56, green 0x34 and blue 0x12, and
    // the logos get 0xFF563412, alpha first and red next. Only values above 0xFFFFFF give no
    // brush. The negative -0x7FABCDEF, which is 0x80543211 in 32 bits, keeps a brush of its low 24
    // bits and a logo ground of 0xFF113254.
    const SCase cases[] = {
        {"white", 0xFFFFFF, true, RGB(255, 255, 255), 0xFFFFFFFFu},
        {"red and blue exchanged", 0x123456, true, RGB(0x56, 0x34, 0x12), 0xFF563412u},
        {"above white: no colour", 0x1000000, false, 0, defaultGround},
        {"negative: a colour", -0x7FABCDEF, true, static_cast<COLORREF>(-0x7FABCDEF), 0xFF113254u},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_EQ(Initialize({.colour = c.colour}), S_OK) << "initialised";
        HBRUSH brush = m_header->GetBackgroundBrush();
        EXPECT_EQ(brush != nullptr, c.brush) << "brush";
        // Without a brush, the only requirement is that the dialog's own answer is nonzero.
        const auto answered = static_cast<LONG_PTR>(SendMessageW(m_window, WM_CTLCOLORDLG, 0, 0));
        if (c.brush) {
            // Masked to 24 bits because the negative case's value carries high bits that a pixel
            // cannot show.
            EXPECT_EQ(BrushColour(brush), c.brushColour & 0xFFFFFF) << "brush colour";
            EXPECT_EQ(answered, reinterpret_cast<LONG_PTR>(brush)) << "WM_CTLCOLORDLG answers the brush";
        } else {
            EXPECT_NE(answered, LONG_PTR{0}) << "the dialog's own colouring";
        }
        EXPECT_EQ(m_header->RightLogo().GetBackgroundColor(), c.logoGround) << "right logo ground";
        EXPECT_EQ(m_header->LeftLogo().GetBackgroundColor(), c.logoGround) << "left logo ground";
    }
}

TEST_F(HeaderControlTest, TheStatusDecidesOnlineOrOfflineLook)
{
    struct SCase {
        const char* name;
        LONG status;
        bool fieldAnswered;
        HRESULT result;
        bool onlineAfter;
    };
    // The header is set online before, so that a SetOffline shows.
    const SCase cases[] = {
        {"status 1 goes online", 1, true, S_OK, true},
        {"status 0 goes offline", 0, true, S_OK, false},
        {"status 0 without fields stays", 0, false, S_FALSE, true},
        {"status 2 calls neither", 2, true, S_OK, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.fieldAnswered)
            Answer(CGuiHeaderBase::kCommonGroup, u"DEVICENAME", u"NAME");
        m_header->SetOnline();
        // Without a field answer, the header is initialised with no manager; the case expects
        // S_FALSE and the earlier online state to stay.
        const HRESULT result = c.fieldAnswered ? Initialize({.status = c.status})
                                               : m_header->Initialize(m_model.As<IUnknown>().Get(), nullptr, nullptr,
                                                                      c.status, 0, 0, 1, 0x1000000, nullptr, 0);
        EXPECT_EQ(result, c.result) << "result";
        EXPECT_EQ(m_header->IsOnline(), c.onlineAfter) << "online flag";
    }
}

// The right logo comes from the last element of the logo-file array, with nulls skipped and
// numbers read as text. If that element yields no picture, the right logo falls back to bitmap
// 231; an earlier readable file is not used instead. With three names, the missing middle one does
// not matter.
TEST_F(HeaderControlTest, TheRightLogoIsTheLastLogoFileElseBitmap231)
{
    const std::u16string first = WriteBmp("first.bmp", 30, 20);
    const std::u16string third = WriteBmp("third.bmp", 40, 25);
    const std::u16string garbage = WriteBytes("garbage.bmp", "not a picture");
    const SPictureSize bitmap231{kBitmap231Width, kBitmap231Height};
    using Files = std::function<std::optional<CVariant>()>;
    const auto names = [](std::vector<CVariant> elements, LONG lowerBound = 0) -> Files {
        return [elements, lowerBound] { return display::CVariantVector::Make(elements, lowerBound); };
    };
    struct SCase {
        const char* name;
        // Made inside the case, so that its texts and arrays count as the case's own.
        Files files;
        HRESULT queryResult;
        SPictureSize logo;
        bool logged;
    };
    // "From the array's own lower bound" builds an array whose bounds start at 4, so the header
    // must read from the array's bounds rather than from 0.
    const std::vector<SCase> cases = {
        {"an empty array", [] { return display::CVariantVector::Make({}); }, S_OK, bitmap231, false},
        {"not an array", [] { return CVariant(12); }, S_OK, bitmap231, false},
        {"one empty name", [] { return display::CVariantVector::Make({CVariant(u"")}); }, S_OK, bitmap231, false},
        {"three names: the third", [&] { return names({CVariant(first), CVariant(u"missing.bmp"), CVariant(third)})(); },
         S_OK, {40, 25}, false},
        {"numbers are read as texts", [&] { return names({CVariant(first), CVariant(5)})(); }, S_OK, bitmap231,
         false},
        {"a null is skipped", [&] { return names({CVariant(first), CVariant::Null()})(); }, S_OK, {30, 20}, false},
        {"from the array's own lower bound", [&] { return names({CVariant(third)}, 4)(); }, S_OK, {40, 25}, false},
        {"a missing file", [] { return display::CVariantVector::Make({CVariant(u"/no/such/logo.bmp")}); }, S_OK,
         bitmap231, false},
        {"a file that is no picture", [&] { return names({CVariant(garbage)})(); }, S_OK, bitmap231, false},
        {"the query fails", [] { return std::optional<CVariant>(); }, E_FAIL, bitmap231, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        auto model = plat::CreateComObject<CLogoFilesModel>();
        // With E_FAIL scripted the query fails and files stays unset; the failure is expected to
        // log one Logo line and leave bitmap 231.
        model->files = c.files();
        model->AnswerWith(EGuiModelOperation::LogoFiles, c.queryResult);
        CLogLines log;
        EXPECT_EQ(InitializeWith(model.As<IUnknown>().Get()), S_OK) << "initialised";
        EXPECT_EQ(SizeOf(m_header->RightLogo()), c.logo) << "right logo";
        // The rectangle's right and bottom equal the picture's width and height.
        EXPECT_EQ(m_header->RightLogoRect().right, static_cast<LONG>(c.logo.width)) << "rectangle's right";
        EXPECT_EQ(m_header->RightLogoRect().bottom, static_cast<LONG>(c.logo.height)) << "rectangle's bottom";
        const std::vector<std::string> expectedLog =
            c.logged ? std::vector<std::string>{"EXCEPTION: HeaderBase initialize failed (Logo)"}
                     : std::vector<std::string>{};
        EXPECT_EQ(log.Lines(), expectedLog) << "log";
        // Drops the header's references to this round's model before the next TearDown.
        m_header->Disconnect(0);
    }
}

TEST_F(HeaderControlTest, WithoutAnSDKManagerTheLogoFilesAreNotAsked)
{
    m_model->SetLogoFiles({WriteBmp("logo.bmp", 30, 20)});
    // The first manager argument is null while the third is the manager, and the expectations show
    // this skips both the fields and the logo-file query.
    EXPECT_EQ(m_header->Initialize(m_model.As<IUnknown>().Get(), nullptr, m_manager.As<IUnknown>().Get(), 1, 0, 0,
                                   1, 0x1000000, nullptr, 0),
              S_FALSE)
        << "no fields without a manager";
    EXPECT_EQ(m_model->Recorder().Count("GetLogoFiles"), 0u) << "logo files not asked";
    EXPECT_EQ(SizeOf(m_header->RightLogo()), (SPictureSize{kBitmap231Width, kBitmap231Height})) << "bitmap 231";
    EXPECT_EQ(m_model->Recorder().Count("GetHeaderField"), 2u) << "only the left logo's key, in two groups";
}

// Groups 0, 1 and 2 answer as common, online and offline. An answer in the common group wins.
// Otherwise status 0 picks the offline group and any other status picks the online group. A case
// with a 0 x 0 picture expects no left logo window and item kLeftLogoId hidden.
TEST_F(HeaderControlTest, TheLeftLogoComesFromTheCommonGroupFirst)
{
    const std::u16string common = WriteBmp("common.bmp", 30, 20);
    const std::u16string online = WriteBmp("online.bmp", 50, 40);
    const std::u16string offline = WriteBmp("offline.bmp", 20, 10);
    struct SCase {
        const char* name;
        std::vector<std::pair<LONG, std::u16string>> answers;
        LONG status;
        SPictureSize logo;
    };
    const std::vector<SCase> cases = {
        {"common wins over online", {{0, common}, {1, online}}, 1, {30, 20}},
        {"online when status is not 0", {{1, online}, {2, offline}}, 2, {50, 40}},
        {"offline when status is 0", {{1, online}, {2, offline}}, 0, {20, 10}},
        {"no group answers", {{2, offline}}, 1, {}},
        {"a file that cannot be read", {{0, u"/no/such/left.bmp"}}, 1, {}},
        {"an empty value text", {{0, u""}}, 1, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        for (const auto& [group, path] : c.answers) {
            // Each group answers under its own variable, LOGO plus the group digit; group 1 gives
            // LOGO1.
            const std::u16string variable = u"LOGO" + std::u16string(1, static_cast<char16_t>(u'0' + group));
            AnswerLeft(group, variable, path);
        }
        Initialize({.status = c.status});
        HWND item = GetDlgItem(m_window, CGuiHeaderBase::kLeftLogoId);
        const bool shown = c.logo.width > 0;
        EXPECT_EQ(m_header->LeftLogoWindow() != nullptr, shown) << "left logo present";
        EXPECT_EQ(IsWindowVisible(item) != FALSE, shown) << "item 207 shown";
        if (shown) {
            EXPECT_EQ(SizeOf(m_header->LeftLogo()), c.logo) << "left logo";
            RECT place{};
            GetWindowRect(item, &place);
            // GetWindowRect gives screen coordinates, so the shown left logo starts at x 0 and is
            // exactly as wide as its picture.
            EXPECT_EQ(place.left, 0) << "at the left edge";
            EXPECT_EQ(place.right - place.left, static_cast<LONG>(c.logo.width)) << "as wide as the picture";
        }
    }
}

// A second Initialize whose logo file cannot be read removes the left logo window the first one
// made.
TEST_F(HeaderControlTest, ALeftLogoGoneAtTheNextInitializeTakesNoRoom)
{
    AnswerLeft(CGuiHeaderBase::kCommonGroup, u"LOGO", WriteBmp("left.bmp", 30, 20));
    Initialize();
    ASSERT_NE(m_header->LeftLogoWindow(), nullptr) << "first a left logo";
    AnswerLeft(CGuiHeaderBase::kCommonGroup, u"LOGO", u"/no/such/left.bmp");
    Initialize();
    EXPECT_EQ(m_header->LeftLogoWindow(), nullptr) << "then none";
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(m_window, CGuiHeaderBase::kLeftLogoId))) << "item 207 hidden";
    EXPECT_EQ(m_header->LeftLogoRect().right, 0) << "its rectangle empty";
}

// A failing left-logo lookup is logged but does not stop the fields. The same line is logged when
// the model is null, and that run returns S_FALSE.
TEST_F(HeaderControlTest, AFailingLeftLogoQueryIsLoggedAndTheHeaderGoesOn)
{
    Answer(CGuiHeaderBase::kCommonGroup, u"DEVICENAME", u"NAME");
    AnswerLeft(CGuiHeaderBase::kCommonGroup, u"LOGO", u"unused.bmp");
    // With every ValueText query failing, Initialize is still expected to give S_OK.
    m_model->AnswerWith(EGuiModelOperation::ValueText, E_FAIL);
    CLogLines log;
    EXPECT_EQ(Initialize(), S_OK) << "the fields are made";
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"EXCEPTION: HeaderBase initialize failed (Logo)"}) << "log";
    EXPECT_EQ(m_header->LeftLogoWindow(), nullptr) << "no left logo";
    EXPECT_TRUE(m_header->Field(0, 0).inUse) << "the name field";

    // A fresh fixture, so the second collector sees only the run with a null model.
    TearDown();
    SetUp();
    CLogLines noModel;
    EXPECT_EQ(InitializeWith(nullptr), S_FALSE) << "no model, no fields";
    EXPECT_EQ(noModel.Lines(), std::vector<std::string>{"EXCEPTION: HeaderBase initialize failed (Logo)"})
        << "a missing model is logged like a failing query";
}

// The needed height is three rows of the module field's layout height: 20 gives 60 and 12 gives
// 36. UpdateLayout posts one WM_SIZE only when the height grows. A shrink found while handling
// WM_SIZE is stored without a post.
TEST_F(HeaderControlTest, TheNeededHeightFollowsTheLayoutAndGrowthIsPosted)
{
    Answer(CGuiHeaderBase::kCommonGroup, u"DEVICENAME", u"NAME", CGuiHeaderBase::kModuleField);
    AnswerModule(CGuiHeaderBase::kCommonGroup, u"DEVICENAME", u"NAME", u"", 0, 0);
    ASSERT_EQ(Initialize(), S_OK);
    ASSERT_NE(Recording(0, 0), nullptr) << "the module field";
    // A null output pointer is accepted and returns S_OK.
    EXPECT_EQ(m_header->GetNeededHeight(nullptr), S_OK) << "a null pointer";
    LONG needed = -1;
    m_header->GetNeededHeight(&needed);
    EXPECT_EQ(needed, 0) << "no size before the control answers";
    EXPECT_EQ(TakePostedSizes(), 0) << "nothing grew";

    Recording(0, 0)->SetLayoutSizes({.label = 40, .control = 60, .unit = 0, .height = 20});
    EXPECT_EQ(m_header->UpdateLayout(), S_OK);
    m_header->GetNeededHeight(&needed);
    EXPECT_EQ(needed, 60) << "three rows of 20";
    EXPECT_EQ(TakePostedSizes(), 1) << "growth posts WM_SIZE once";

    EXPECT_EQ(m_header->UpdateLayout(), S_OK);
    EXPECT_EQ(TakePostedSizes(), 0) << "the same height posts nothing";

    Recording(0, 0)->SetLayoutSizes({.label = 40, .control = 60, .unit = 0, .height = 12});
    SendMessageW(m_window, WM_SIZE, 0, MAKELPARAM(kWidth, kHeight));
    m_header->GetNeededHeight(&needed);
    EXPECT_EQ(needed, 36) << "a shrink is stored";
    EXPECT_EQ(TakePostedSizes(), 0) << "a shrink posts nothing";
}

// Connect right after Initialize only shows the recorded offline state again. Disconnect(1) drops
// the fields and the window list but keeps the references and the own dialog, so Connect(1)
// rebuilds the field and goes online. Disconnect(0) also lets those references go, so a later
// Connect makes nothing.
TEST_F(HeaderControlTest, ConnectCreatesOnlyAfterADisconnect)
{
    Answer(CGuiHeaderBase::kCommonGroup, u"DEVICENAME", u"NAME");
    ASSERT_EQ(Initialize({.status = 1}), S_OK);
    IBaseDisplayCtrl* first = m_header->Field(0, 0).control.Get();
    const std::size_t asked = AskedKeys().size();
    // The offline state recorded here is what the following Connect is expected to show.
    m_header->SetOffline();

    EXPECT_EQ(m_header->Connect(1), S_OK) << "connect right after Initialize";
    EXPECT_EQ(AskedKeys().size(), asked) << "nothing is created";
    EXPECT_EQ(m_header->Field(0, 0).control.Get(), first) << "the field stays";
    EXPECT_FALSE(m_header->IsOnline()) << "the recorded offline state is shown again";

    m_header->SetOnline();
    EXPECT_EQ(m_header->Disconnect(1), S_OK);
    EXPECT_FALSE(m_header->IsConnected()) << "disconnected";
    EXPECT_FALSE(m_header->Field(0, 0).inUse) << "the field is gone";
    EXPECT_TRUE(m_header->WindowList().empty()) << "the window list is empty";
    EXPECT_NE(m_header->OwnDialog(), nullptr) << "a reconnect keeps the own dialog";
    EXPECT_EQ(m_header->Connect(1), S_OK);
    EXPECT_TRUE(m_header->Field(0, 0).inUse) << "a reconnect creates the field again";
    EXPECT_TRUE(m_header->IsOnline()) << "online again";

    EXPECT_EQ(m_header->Disconnect(0), S_OK);
    EXPECT_EQ(m_header->Model(), nullptr) << "the references are let go";
    EXPECT_EQ(m_header->OwnDialog(), nullptr) << "the own dialog is dropped";
    m_model->Recorder().ClearCalls();
    EXPECT_EQ(m_header->Connect(1), S_OK);
    EXPECT_TRUE(AskedKeys().empty()) << "no references, no fields";
    EXPECT_FALSE(m_header->Field(0, 0).inUse) << "still no field";
}

TEST_F(HeaderControlTest, ASecondInitializeKeepsUsedFieldsAndFillsFreeOnes)
{
    Answer(CGuiHeaderBase::kCommonGroup, u"DEVICENAME", u"NAME");
    ASSERT_EQ(Initialize(), S_OK);
    IBaseDisplayCtrl* name = m_header->Field(0, 0).control.Get();
    Answer(CGuiHeaderBase::kCommonGroup, u"DEVICETYPE", u"TYPE");
    // Cleared so the logo-file count below covers only the second Initialize.
    m_model->Recorder().ClearCalls();

    ASSERT_EQ(Initialize(), S_OK);
    EXPECT_EQ(m_header->Field(0, 0).control.Get(), name) << "the used field stays";
    EXPECT_EQ(Recording(0, 0)->Recorder().Count("Initialize"), 1u) << "and is not bound again";
    EXPECT_TRUE(m_header->Field(1, 0).inUse) << "the free position is filled";
    EXPECT_EQ(m_model->Recorder().Count("GetLogoFiles"), 1u) << "the logos are read again";
    EXPECT_EQ(m_header->WindowList().size(), 2u) << "two field windows";
}

// LockGUI, UnlockGUI and OnLanguageIDChange reach both fields. The container calls and
// SetResourceInstance return S_OK even with empty or null arguments.
TEST_F(HeaderControlTest, LockLanguageAndTheContainerCallsReachTheFields)
{
    Answer(CGuiHeaderBase::kCommonGroup, u"DEVICENAME", u"NAME");
    Answer(CGuiHeaderBase::kCommonGroup, u"DEVICETYPE", u"TYPE");
    ASSERT_EQ(Initialize(), S_OK);
    EXPECT_EQ(m_header->LockGUI(), S_OK);
    EXPECT_EQ(m_header->UnlockGUI(), S_OK);
    auto other = plat::CreateComObject<CRecordingGuiModel>();
    EXPECT_EQ(m_header->OnLanguageIDChange(other.As<IUnknown>().Get()), S_OK);
    EXPECT_EQ(m_header->OnLanguageIDChange(static_cast<IUnknown*>(nullptr)), S_OK) << "no model";
    for (const auto& [row, column] : {std::pair{0, 0}, std::pair{1, 0}}) {
        SCOPED_TRACE(row);
        const CCallRecorder& calls = Recording(row, column)->Recorder();
        EXPECT_EQ(calls.Count("LockGUI"), 1u) << "locked";
        EXPECT_EQ(calls.Count("UnlockGUI"), 1u) << "unlocked";
        std::vector<void*> models;
        for (const SRecordedCall& call : calls.Calls())
            if (call.name == "OnLanguageIDChange")
                models.push_back(call.objects[0]);
        // Compared as IGuiModel pointers, because each field receives the new model through that
        // interface, not as IUnknown.
        const std::vector<void*> expected = {static_cast<IGuiModel*>(other.Get()), nullptr};
        EXPECT_EQ(models, expected) << "the new model's IGuiModel, then none";
    }

    IBaseDisplayDlg* container = m_header.Get();
    const CVariant empty;
    EXPECT_EQ(container->SetValidity(nullptr, empty), S_OK) << "SetValidity";
    EXPECT_EQ(container->SetAvailable(empty), S_OK) << "SetAvailable";
    EXPECT_EQ(container->SetHandling(nullptr, empty), S_OK) << "SetHandling";
    EXPECT_EQ(container->SetFocusWindow(nullptr), S_OK) << "SetFocusWindow";
    EXPECT_EQ(container->SetMenuItemsExt(empty), S_OK) << "SetMenuItemsExt";
    EXPECT_EQ(container->SetItemType(1, 2), S_OK) << "SetItemType";
    EXPECT_EQ(m_header->SetResourceInstance(1, 2, 3), S_OK) << "SetResourceInstance";
}

} // namespace
