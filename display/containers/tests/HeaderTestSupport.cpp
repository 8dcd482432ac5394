/*
 * Sets up and tears down a header control for tests. SetUp registers the host window class once
 * per process, registers the field classes in process, creates the recording GUI model, the
 * scripted SDK manager and the header, and makes the header's window inside a visible popup host.
 * The Answer helpers script the model's replies, and Initialize then passes the model, the manager
 * in two slots and the host's handle as a number. The host's window procedure counts each WM_SIZE
 * whose parameters are both zero into a file-level counter, which TakePostedSizes reads and resets
 * after pumping the run loop. TearDown undoes SetUp in reverse order.
 */
#include "display/containers/tests/HeaderTestSupport.h"

#include "platform/com/ComObject.h"
#include "platform/ui/BmpWriter.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Windowing.h"
#include "testsupport/platform/RunLoop.h"

#include <cstdint>

namespace {

constexpr char16_t kHostClass[] = u"BannerlensTestHost";
// Shared by HostProc and TakePostedSizes; SetUp zeroes it after the header's window is made, so a
// zero-size WM_SIZE already dispatched during creation is not counted.
int g_postedSizes = 0;

LRESULT HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only a size message with both parameters zero counts; a WM_SIZE carrying real dimensions,
    // for example lParam holding 665 by 200, is passed on uncounted.
    if (message == WM_SIZE && wParam == 0 && lParam == 0)
        ++g_postedSizes;
    return DefWindowProcW(window, message, wParam, lParam);
}

LONG NumberOf(HWND window)
{
    // The header's interface takes window handles as a LONG, so the handle's pointer value is
    // narrowed to 32 bits.
    return static_cast<LONG>(reinterpret_cast<std::intptr_t>(window));
}

} // namespace

void CHeaderTest::SetUp()
{
    CComTest::SetUp();
    // A function-local static registers the class once per process, so SetUp running for every
    // test, or a test calling TearDown and SetUp itself, never registers it twice.
    static const bool registered = [] {
        WNDCLASSEXW hostClass{};
        hostClass.lpfnWndProc = &HostProc;
        hostClass.lpszClassName = kHostClass;
        return RegisterClassExW(&hostClass) != 0;
    }();
    ASSERT_TRUE(registered) << "the host window's class";
    // The field classes are registered before the header exists, so a fixture that overrides
    // FieldClasses decides which controls the fields create.
    m_classes = std::make_unique<plat::CInProcessRegistration>(FieldClasses());
    m_model = plat::CreateComObject<CRecordingGuiModel>();
    m_manager = plat::CreateComObject<joinery::CScriptedSDKManager>();
    m_header = plat::CreateComObject<CHeaderControl>();
    // The host is kWidth by 200, while the header's window is kWidth by kHeight at the host's
    // origin.
    m_host = CreateWindowExW(0, kHostClass, u"", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, 200, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_EQ(m_header->CreateControlWindow(m_host, RECT{0, 0, kWidth, kHeight}, TRUE, &m_window), S_OK)
        << "the header's window";
    g_postedSizes = 0;
}

void CHeaderTest::TearDown()
{
    // The header is disconnected and closed before the manager and model it was given are
    // released, and the host goes only after the header; the run loop is then pumped so messages
    // queued by the teardown are handled before the classes are unregistered.
    m_header->Disconnect(0);
    m_header->Close();
    m_header.Reset();
    m_manager.Reset();
    m_model.Reset();
    DestroyWindow(m_host);
    RunLoop();
    m_classes.reset();
    CComTest::TearDown();
}

std::vector<plat::SClassEntry> CHeaderTest::FieldClasses() const
{
    // One recording control class is registered twice, under its own entry and under the header's
    // static-display class, so both kinds of field are recording doubles.
    return {CRecordingModuleCtrl::ClassEntry(), CRecordingModuleCtrl::ClassEntry(CGuiHeaderBase::kStaticDisplayClass)};
}

HRESULT CHeaderTest::Initialize(const SHeaderSetup& setup)
{
    // The manager fills two argument slots, the host's handle is passed as a number, and the
    // header's name is fixed.
    return m_header->Initialize(m_model.As<IUnknown>().Get(), m_manager.As<IUnknown>().Get(),
                                m_manager.As<IUnknown>().Get(), setup.status, NumberOf(m_host), setup.leftLogoOnTop,
                                setup.rightLogoOnTop, setup.colour, plat::CBstr(u"Header").Get(), kFunctionId);
}

void CHeaderTest::Answer(LONG group, const std::u16string& key, const std::u16string& variable, LONG fieldType,
                         const std::u16string& statusReference)
{
    guimodel::SHeaderField field;
    field.variableName = variable;
    field.parameterType = kParameterType;
    // The label is derived from the variable, for example variable NAME gives "Label of NAME".
    field.text = u"Label of " + variable;
    field.statusReference = statusReference;
    field.fieldType = fieldType;
    m_model->SetHeaderField(group, key, std::move(field));
    guimodel::SItemInformation information;
    information.kind = kVariableKind;
    m_model->SetItemInformation(variable, information);
}

void CHeaderTest::AnswerLeft(LONG group, const std::u16string& variable, const std::u16string& path)
{
    guimodel::SHeaderField field;
    field.variableName = variable;
    field.parameterType = kParameterType;
    // The left logo's field always has the key LEFT; its variable's value text is the file path,
    // for example one returned by WriteBmp or WriteBytes.
    m_model->SetHeaderField(group, u"LEFT", std::move(field));
    m_model->SetValueText(variable, path);
}

void CHeaderTest::AnswerModule(LONG group, const std::u16string& key, const std::u16string& text1,
                               const std::u16string& text2, LONG number1, LONG number2)
{
    guimodel::SModuleField field;
    field.text1 = text1;
    field.text2 = text2;
    field.text3 = u"third";
    field.number1 = number1;
    field.number2 = number2;
    m_model->SetModuleField(group, key, std::move(field));
}

CRecordingModuleCtrl* CHeaderTest::Recording(int row, int column) const
{
    // The control is cast without a type check, which holds while the registered field classes are
    // the recording doubles.
    return static_cast<CRecordingModuleCtrl*>(m_header->Field(row, column).control.Get());
}

std::vector<std::string> CHeaderTest::AskedKeys() const
{
    std::vector<std::string> keys;
    for (const SRecordedCall& call : m_model->Recorder().Calls())
        if (call.name == "GetHeaderField")
            keys.push_back(call.arguments[0] + ":" + call.arguments[1]);
    return keys;
}

int CHeaderTest::TakePostedSizes()
{
    // The loop is pumped first so that WM_SIZE messages the header posted are dispatched, and
    // counted, before the count is read.
    RunLoop();
    const int posted = g_postedSizes;
    g_postedSizes = 0;
    return posted;
}

std::u16string CHeaderTest::WriteBmp(const std::string& name, int width, int height, COLORREF colour)
{
    plat::CPicture picture(width, height);
    // The whole picture gets one opaque colour; a failed write records a test failure with the
    // writer's error text, but the path is still returned.
    picture.Fill(0, 0, width, height, plat::CPicture::Opaque(colour));
    std::string error;
    const std::filesystem::path path = m_folder.File(name);
    EXPECT_TRUE(plat::CBmpWriter::WriteFile(picture, path.string(), error)) << error;
    return PathUtf16(path);
}

std::u16string CHeaderTest::WriteBytes(const std::string& name, const std::string& bytes)
{
    // Writes the given bytes as they are, for a file whose content is not built as a bitmap.
    return PathUtf16(m_folder.Write(name, bytes));
}
