// The image control: its size before and after a picture, the display
// style that hides it, loads from files and from the module's bitmaps, and
// binding to a variable whose value text names the picture file; the
// module Picturelens registered as an installation registers it.
#include "display/controls/ImageCtrl.h"

#include "platform/com/Bstr.h"
#include "platform/joinery/testing/FaceNames.h"
#include "platform/outside/guimodel/TableGuiModel.h"
#include "platform/ui/BmpWriter.h"
#include "platform/ui/Picture.h"
#include "platform/ui/TempFiles.h"
#include "platform/ui/Windowing.h"
#include "platform/base/CodePage.h"
#include "platform/registry/Registry.h"
#include "testsupport/RegisteredDevlore.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/TestRegistry.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using picturelens::CImageCtrl;

// The variable the control binds to. `Initialize` passes it as the name, and the model's value
// text is set under the same name.
constexpr const char16_t* kVariable = u"DEVICE_PICTURE";
// The bitmap the test program carries (see CMakeLists.txt).
constexpr LONG kToolboxBitmap = 101;

// Starts at -1 so that a `GetSize` that writes nothing fails the comparisons instead of matching a
// real zero.
struct SSize {
    LONG dx = -1;
    LONG dy = -1;
};

// Each test gets a private temporary folder, a visible 600 by 400 popup parent and an image
// control window of 251 by 312 inside it. TearDown releases these in the opposite order.
class ImageCtrlTest : public CComTest {
protected:
    void SetUp() override
    {
        CComTest::SetUp();
        std::string error;
        // An empty path with error text marks failure. The assertion ends SetUp before any bitmap
        // could be written under an empty folder name.
        m_folder = plat::CTempFiles::CreatePrivateFolder("picture", error);
        ASSERT_FALSE(m_folder.empty()) << error;
        // The parent window has to exist first because it is handed to `CreateControlWindow` as
        // the control's parent.
        m_parent = CreateWindowExW(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr,
                                   nullptr, nullptr);
        m_control = plat::CreateComObject<CImageCtrl>();
        HWND window = nullptr;
        // The 251 by 312 rectangle is the picture item's size, which `GetSize` reports until a
        // picture has loaded.
        ASSERT_EQ(m_control->CreateControlWindow(m_parent, RECT{0, 0, 251, 312}, TRUE, &window), S_OK) << "window";
    }
    void TearDown() override
    {
        // The control is disconnected and closed while its parent window still exists. The parent
        // is destroyed only after both COM references are released.
        m_control->Disconnect();
        m_control->Close();
        m_control.Reset();
        m_model.Reset();
        DestroyWindow(m_parent);
        std::error_code ignored;
        // The `error_code` overload keeps a failed removal from throwing during teardown.
        std::filesystem::remove_all(m_folder, ignored);
        CComTest::TearDown();
    }

    // Writes an opaque, single-colour bitmap of the given size into the test folder. The path is
    // returned as UTF-16 by widening each char.
    std::u16string WriteBmp(const std::string& name, int width, int height)
    {
        plat::CPicture picture(width, height);
        picture.Fill(0, 0, width, height, plat::CPicture::Opaque(RGB(20, 30, 40)));
        std::string error;
        const std::string path = m_folder + name;
        EXPECT_TRUE(plat::CBmpWriter::WriteFile(picture, path, error)) << error;
        return std::u16string(path.begin(), path.end());
    }
    std::u16string WriteBroken()
    {
        const std::string path = m_folder + "broken.bmp";
        // The file begins with the bitmap signature but has no decodable content, so loading it
        // fails at decoding rather than at opening.
        std::ofstream(path, std::ios::binary) << "BM broken";
        return std::u16string(path.begin(), path.end());
    }

    HRESULT Load(const std::u16string& path) { return m_control->LoadFromFile(plat::CBstr(path).Get()); }
    // If `GetSize` fails, the expectation records it and the -1 defaults are returned.
    SSize Size()
    {
        SSize size;
        EXPECT_EQ(m_control->GetSize(&size.dx, &size.dy), S_OK) << "GetSize";
        return size;
    }
    // Only the variable name, the model and the final 1 are passed; every other argument is null
    // or zero.
    HRESULT Initialize(IUnknown* model)
    {
        const plat::CBstr name(kVariable);
        return m_control->Initialize(name.Get(), nullptr, nullptr, 0, nullptr, nullptr, model, nullptr, nullptr, 1);
    }

    std::string m_folder;
    HWND m_parent = nullptr;
    plat::CComPtr<CImageCtrl> m_control;
    // Created when the fixture is constructed, before SetUp, so a test can set value text before
    // calling `Initialize`.
    plat::CComPtr<guimodel::CTableGuiModel> m_model = plat::CreateComObject<guimodel::CTableGuiModel>();
};

TEST_F(ImageCtrlTest, TheSizeIsThePicturesOrThePictureItemsUntilOneLoads)
{
    ASSERT_NE(m_control->GetPictureWindow(), nullptr) << "picture item kept";
    EXPECT_EQ(Size().dx, 251) << "item width before a load";
    EXPECT_EQ(Size().dy, 312) << "item height before a load";
    EXPECT_EQ(Load(WriteBmp("device.bmp", 100, 50)), S_OK) << "load";
    EXPECT_EQ(Size().dx, 100) << "picture width";
    EXPECT_EQ(Size().dy, 50) << "picture height";
    // `SetSize` is refused with S_FALSE and the loaded picture's size stays in force.
    EXPECT_EQ(m_control->SetSize(10, 10), S_FALSE) << "SetSize";
    EXPECT_EQ(Size().dx, 100) << "SetSize changes nothing";

    struct SCase {
        const char* name;
        LONG style;
        SSize expected;
    };
    // A style with bit 0 set (1 and 3) reports 0 by 0 from both `GetSize` and `GetLayoutWidths`.
    // Styles 2 and 0 report the 100 by 50 picture. Label and unit widths are 0 in every case.
    const SCase cases[] = {
        {"style 1 reports nothing", 1, {0, 0}},
        {"style 3 has bit 0", 3, {0, 0}},
        {"style 2 reports the picture", 2, {100, 50}},
        {"style 0 reports the picture", 0, {100, 50}},
    };
    // All cases share one control and the picture loaded above. Ending with style 0 leaves the
    // control reporting the picture again.
    for (const SCase& c : cases) {
        EXPECT_EQ(m_control->SetDisplayStyle(c.style), S_OK) << c.name;
        EXPECT_EQ(Size().dx, c.expected.dx) << c.name << ": GetSize width";
        EXPECT_EQ(Size().dy, c.expected.dy) << c.name << ": GetSize height";
        LONG label = -1, width = -1, unit = -1, height = -1;
        EXPECT_EQ(m_control->GetLayoutWidths(&label, &width, &unit, &height), S_OK) << c.name;
        EXPECT_EQ(label, 0) << c.name << ": label width";
        EXPECT_EQ(width, c.expected.dx) << c.name << ": control width";
        EXPECT_EQ(unit, 0) << c.name << ": unit width";
        EXPECT_EQ(height, c.expected.dy) << c.name << ": height";
    }
}

// A second load replaces the picture on the same item window. A load that fails returns S_FALSE
// and keeps the previous picture.
TEST_F(ImageCtrlTest, LoadsReplaceThePictureAndAttachTheItemOnce)
{
    EXPECT_EQ(Load(WriteBmp("first.bmp", 100, 50)), S_OK) << "first load";
    EXPECT_EQ(m_control->GetPicture().GetWindow(), m_control->GetPictureWindow()) << "attached to the item";
    EXPECT_EQ(Load(WriteBmp("second.bmp", 40, 30)), S_OK) << "second load";
    EXPECT_EQ(m_control->GetPicture().GetWindow(), m_control->GetPictureWindow()) << "still attached";
    EXPECT_EQ(Size().dx, 40) << "second picture's width";
    EXPECT_EQ(Load(WriteBroken()), S_FALSE) << "undecodable file";
    // An empty path is refused in the same way as an undecodable file.
    EXPECT_EQ(Load(u""), S_FALSE) << "empty path";
    EXPECT_EQ(Size().dx, 40) << "second picture kept";
}

// 999 names no bitmap in the module, so the size stays the item's 251. 0x10000 | 101 is 65637, and
// only its low 16 bits, 101, select the bitmap; the second argument, 55, has no effect.
TEST_F(ImageCtrlTest, LoadImageTakesTheModulesBitmapByItsFirstArgument)
{
    EXPECT_EQ(m_control->LoadImage(999, 0), S_FALSE) << "a number that names no bitmap";
    EXPECT_EQ(Size().dx, 251) << "no picture after it";
    EXPECT_EQ(m_control->LoadImage(0x10000 | kToolboxBitmap, 55), S_OK) << "low 16 bits, second argument ignored";
    // The bitmap's dimensions are not fixed here, so the check only asks that the size moved away
    // from the item's width.
    EXPECT_NE(Size().dx, 251) << "the bitmap's size";
}

// The value text is set before `Initialize`, which reads it, loads the named file and sets the
// window text to the variable name.
TEST_F(ImageCtrlTest, InitializeLoadsTheFileTheValueTextNames)
{
    m_model->SetValueText(kVariable, WriteBmp("bound.bmp", 64, 48));
    EXPECT_EQ(Initialize(static_cast<IGuiModel*>(m_model.Get())), S_OK) << "bound";
    EXPECT_EQ(Size().dx, 64) << "picture width";
    EXPECT_EQ(Size().dy, 48) << "picture height";
    EXPECT_EQ(m_control->GetStatus(), 1) << "status index";
    char16_t text[64] = {};
    GetWindowTextW(m_control->hWnd(), text, 64);
    EXPECT_EQ(std::u16string(text), kVariable) << "window text";
}

// `Initialize` still returns S_OK in every case. The size stays the item's and no bitmap is set,
// which is the cross. The cases run in order on the same control and model, and only the broken
// case writes value text.
TEST_F(ImageCtrlTest, InitializeWithoutAPictureShowsTheCrossAndSucceeds)
{
    struct SCase {
        const char* name;
        bool withModel;
        bool broken;
    };
    const SCase cases[] = {
        {"no model", false, false},
        {"a file that cannot be decoded", true, true},
        {"no value text", true, false},
    };
    for (const SCase& c : cases) {
        if (c.broken)
            m_model->SetValueText(kVariable, WriteBroken());
        EXPECT_EQ(Initialize(c.withModel ? static_cast<IGuiModel*>(m_model.Get()) : nullptr), S_OK) << c.name;
        EXPECT_EQ(Size().dx, 251) << c.name << ": no picture";
        EXPECT_EQ(m_control->GetPicture().GetBitmap(), nullptr) << c.name << ": the cross";
    }
}

TEST_F(ImageCtrlTest, TheValueCallsAreAcceptedAndFormatsRefused)
{
    EXPECT_EQ(m_control->SetFormat(nullptr), E_FAIL) << "SetFormat";
    EXPECT_EQ(m_control->SetLabelRef(nullptr), E_FAIL) << "SetLabelRef";
    EXPECT_EQ(m_control->SetValue(nullptr), S_OK) << "SetValue";
    EXPECT_EQ(m_control->SetType(2, 3, 4), S_OK) << "SetType";
    LONG par = 0, var = 0, control = 0;
    EXPECT_EQ(m_control->GetType(&par, &var, &control), S_OK) << "GetType";
    // The three values are packed as decimal digits, so 2*100 + 3*10 + 4 gives 234. This works
    // only because each value is a single digit.
    EXPECT_EQ(par * 100 + var * 10 + control, 234) << "types kept";
    LONG mode = -1;
    EXPECT_EQ(m_control->GetStateIconMode(&mode), S_OK) << "GetStateIconMode";
    EXPECT_EQ(mode, 0) << "state icon mode";
    EXPECT_EQ(m_control->SetPresentationName(plat::CBstr(u"Page").Get()), S_OK) << "SetPresentationName";
    EXPECT_EQ(m_control->GetPresentationName(), u"Page") << "presentation name kept";
    EXPECT_EQ(m_control->EnableObservers(1), S_OK) << "EnableObservers";
    EXPECT_EQ(m_control->GetStatus(), 1) << "status index";
}

// These entry fields match the registry values the module test reads back after registration.
TEST_F(ImageCtrlTest, TheClassEntryNamesTheControl)
{
    const plat::SClassEntry entry = CImageCtrl::ClassEntry();
    EXPECT_EQ(entry.progId, u"X27Gui.ImageCtrl") << "ProgID";
    EXPECT_EQ(entry.versionedProgId, u"X27Gui.ImageCtrl.1") << "versioned ProgID";
    EXPECT_EQ(entry.description, u"X27DTM.ImageCtrl Class") << "description";
    EXPECT_EQ(entry.clsid, picturelens::CLSID_ImageCtrl) << "class id";
    EXPECT_EQ(entry.typeLib, picturelens::LIBID_PICTURELENSLib) << "type library";
    EXPECT_TRUE(entry.control) << "a control";
    EXPECT_EQ(entry.toolboxBitmap, 101) << "toolbox bitmap";
    // The misc status is held as decimal text, as it is written to the registry.
    EXPECT_EQ(entry.miscStatusContent, u"131473") << "misc status";
}

TEST_F(ImageCtrlTest, EachDualFaceAnswersItsOwnMemberNames)
{
    // Both faces are queried through the same `IUnknown`, and an empty string of missing names is
    // expected from each.
    IUnknown* object = static_cast<IImageCtrl*>(m_control.Get());
    EXPECT_EQ(joinery::NamesTheFaceMisses<IImageCtrl>(object), "") << "IImageCtrl";
    EXPECT_EQ(joinery::NamesTheFaceMisses<IBaseDisplayCtrl>(object), "") << "IBaseDisplayCtrl";
}

TEST(PicturelensModule, RegistersTheControlAsAnInstallationDoes)
{
    // The test registry receives what the module writes, so the machine keys read below come from
    // this registration.
    CTestRegistry registry;
    std::string error;
    const auto module = CRegisteredDevlore::Register(PICTURELENS_MODULE, error);
    ASSERT_TRUE(module) << error;
    // All class keys sit under the machine hive's `Classes\CLSID` entry for the control's class
    // id.
    const std::u16string key = u"SOFTWARE\\Classes\\CLSID\\" + plat::GuidToString(picturelens::CLSID_ImageCtrl);
    for (const char16_t* sub : {u"\\Control", u"\\Insertable", u"\\Programmable"})
        EXPECT_TRUE(plat::CRegistry::Machine().KeyExists(key + sub)) << plat::Utf16ToUtf8(sub);
    struct SValue {
        const char16_t* sub;
        std::u16string text;
    };
    const SValue values[] = {
        {u"", u"X27DTM.ImageCtrl Class"},
        {u"\\MiscStatus\\1", u"131473"},
        {u"\\Version", u"1.0"},
        {u"\\ToolboxBitmap32", plat::Utf8ToUtf16(PICTURELENS_MODULE) + u", 101"},
        {u"\\TypeLib", plat::GuidToString(picturelens::LIBID_PICTURELENSLib)},
        {u"\\ProgID", u"X27Gui.ImageCtrl.1"},
    };
    for (const SValue& v : values)
        EXPECT_EQ(DefaultText(key + v.sub), v.text) << plat::Utf16ToUtf8(v.sub);
    // `CurVer` points the version-independent ProgID at the versioned one.
    EXPECT_EQ(DefaultText(u"SOFTWARE\\Classes\\X27Gui.ImageCtrl\\CurVer"), u"X27Gui.ImageCtrl.1") << "CurVer";
    // S_OK because registering created no object from the module.
    EXPECT_EQ(module->CanUnloadNow(), S_OK) << "nothing created";
}

} // namespace
