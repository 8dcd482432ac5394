// The button display: its status sink, a press handed to the host or run
// through the menu object, Enter on the loop's clock, and what the row
// shows (label, caption, status bitmaps, handling).
#include "display/controls/ButtonDisplayCtrl.h"
#include "display/controls/tests/RecordingReceiver.h"
#include "platform/base/CodePage.h"
#include "platform/com/ClassTable.h"
#include "platform/com/ErrorInfo.h"
#include "platform/joinery/testing/FaceNames.h"
#include "platform/joinery/testing/InterfaceSlots.h"
#include "platform/joinery/testing/ScriptedSDKManager.h"
#include "platform/registry/Registry.h"
#include "platform/loop/LoopVirtualClock.h"
#include "platform/ui/Windowing.h"
#include "testsupport/RecordingCommandWindow.h"
#include "testsupport/RecordingGuiModel.h"
#include "testsupport/RegisteredDevlore.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/RefusingObject.h"
#include "testsupport/platform/TestRegistry.h"

namespace {

using display::EAsyncOutcome;
using joinery::CScriptedSDKManager;
using presslens::CButtonDisplayCtrl;

// Variable name that SetUp registers with the scripted manager and the recording model. It is the
// key every Initialize passes, and the text a host-handled press sends in its WM_COMMAND.
constexpr const char16_t* kVariable = u"RESET_METHOD";
// Presentation name given to each control in MakeControl. The hyperlink test also stores its
// "EnableHyperlinksInMethods" setting under this same section name.
constexpr const char16_t* kSection = u"Panel";
// Attribute kind whose attached sink count the Initialize test expects to be exactly one.
constexpr LONG kValidityKind = 5;

// Each test gets a visible popup parent, a scripted manager that records processing calls, and a
// recording GUI model. A virtual loop clock is installed for the whole test, so the pressed-button
// timing is driven only by Advance calls.
class ButtonDisplayCtrlTest : public CComTest {
protected:
    void SetUp() override
    {
        CComTest::SetUp();
        // The parent must exist before MakeControl, because CreateControlWindow creates the
        // control as its child.
        m_parent = CreateWindowExW(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 600, 200, nullptr, nullptr,
                                   nullptr, nullptr);
        m_manager->AddVariable(kVariable, 7);
        guimodel::SItemTexts texts;
        texts.text2 = u"Reset";
        // With text2 set to "Reset", the control shows the label "Reset: " after Initialize, as
        // the link test checks.
        m_model->SetItemTexts(kVariable, texts);
    }
    // The control is disconnected, closed and released while the manager and model it was
    // initialised with still exist. Only then are the parent window and those two objects dropped,
    // and the COM base torn down last.
    void TearDown() override
    {
        if (m_control) {
            m_control->Disconnect();
            m_control->Close();
            m_control.Reset();
        }
        DestroyWindow(m_parent);
        m_manager.Reset();
        m_model.Reset();
        CComTest::TearDown();
    }

    // Replaces any earlier control. The 282x21 rectangle is what the registration test later reads
    // back through GetSize. parameterType goes into SetType's first argument; kHostHandledType
    // routes a press to the host instead of the manager.
    CButtonDisplayCtrl& MakeControl(LONG parameterType = 0)
    {
        m_control = plat::CreateComObject<CButtonDisplayCtrl>();
        HWND window = nullptr;
        // EXPECT rather than ASSERT, because the helper must still return the reference.
        EXPECT_EQ(m_control->CreateControlWindow(m_parent, RECT{0, 0, 282, 21}, TRUE, &window), S_OK) << "window";
        m_control->SetPresentationName(plat::CBstr(kSection).Get());
        m_control->SetType(parameterType, 0, 0);
        return *m_control;
    }
    // The scripted manager serves both as ISDKManager and as ISDKDDProcessing, so processing calls
    // made by a press land in its call record.
    HRESULT Initialize()
    {
        const plat::CBstr name(kVariable);
        return m_control->Initialize(name.Get(), nullptr, nullptr, 0, nullptr, nullptr,
                                     static_cast<IGuiModel*>(m_model.Get()),
                                     static_cast<ISDKManager*>(m_manager.Get()),
                                     static_cast<ISDKDDProcessing*>(m_manager.Get()), 0);
    }
    // The menu object of row 0, so that a press can run the item.
    void SetMenuObject()
    {
        // Without this menu object a press has nothing to run; APressThatCannotStartChangesNothing
        // relies on leaving it out.
        const plat::CComPtr<ISDKDDObjectID> menu = CScriptedSDKManager::MakeObjectID(1, 900);
        m_control->SetObjectText(menu.Get(), plat::CBstr(u"Main").Get(), 0);
    }
    // The control itself implements ISDKAsyncStatus; the cast selects that face so tests can drive
    // it as a processing sink.
    ISDKAsyncStatus* Sink() { return static_cast<ISDKAsyncStatus*>(m_control.Get()); }
    VARIANT_BOOL Result()
    {
        // boolVal is read whatever the variant's type. That is enough for the reset check, which
        // expects VARIANT_FALSE after a new start.
        plat::CVariant result;
        EXPECT_EQ(Sink()->getResult(&result), S_OK) << "getResult";
        return result.boolVal;
    }
    // BST_PUSHED is the shown-pressed state that Enter sets and the clock clears again.
    bool ButtonPressed() const
    {
        return (SendMessageW(m_control->GetButtonWindow(), BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
    }

    CTestRegistry m_registry;
    // Declared before the scope that installs it, so the clock is built first and outlives the
    // scope.
    plat::CLoopVirtualClock m_clock{1000};
    plat::CScopedClock m_clockScope{m_clock};
    plat::CComPtr<CRecordingGuiModel> m_model = plat::CreateComObject<CRecordingGuiModel>();
    plat::CComPtr<CScriptedSDKManager> m_manager = plat::CreateComObject<CScriptedSDKManager>();
    plat::CComPtr<CButtonDisplayCtrl> m_control;
    CRecordingCommandWindow m_commands;
    HWND m_parent = nullptr;
};

// fn is stringized into a UTF-16 name (GetType becomes u"GetType"). The last argument is slot
// minus 6, so GetType at slot 7 pairs with 1; the failure message treats this as the dispatch
// entry's name and id.
#define MEMBER(fn, slot) JOINERY_MEMBER(IButtonDisplayCtrl, fn, slot, u## #fn, slot - 6)

TEST(ButtonDisplayFaceTest, EveryMemberSitsAtItsSlotWithItsDispatchEntry)
{
    const joinery::SMemberCase cases[] = {
        MEMBER(GetType, 7),    MEMBER(GetSize, 8),         MEMBER(SetSize, 9),
        MEMBER(SetType, 10),   MEMBER(Disconnect, 11),     MEMBER(EnableObservers, 12),
        MEMBER(OnLanguageIDChange, 13),
    };
    for (const joinery::SMemberCase& c : cases) {
        EXPECT_EQ(c.slot, c.expectedSlot) << c.member;
        EXPECT_TRUE(c.dispatched) << c.member << " has no dispatch entry with its name and id";
    }
}

// putStatus(1) starts a session and clears the result. Ending with 6 and no result is a failure;
// ending with 5 after a true result is a success.
TEST_F(ButtonDisplayCtrlTest, TheSinkClassifiesThroughTheControlsOwnSlots)
{
    CButtonDisplayCtrl& control = MakeControl();
    ISDKAsyncStatus* sink = Sink();
    sink->putStatus(1);
    EXPECT_EQ(control.SetAsyncStatus(6), display::kAsyncFailed) << "finished without a result";
    sink->putStatus(1);
    sink->putResult(plat::CVariant(true));
    EXPECT_EQ(control.SetAsyncStatus(5), display::kAsyncSucceeded) << "finished with a true result";
    sink->putStatus(1);
    EXPECT_EQ(Result(), VARIANT_FALSE) << "a new start resets the result";
    // Menu sessions answer a run with VT_I2 1, a completed execution with -1.
    for (const SHORT result : {SHORT{1}, SHORT{-1}}) {
        SCOPED_TRACE(result);
        sink->putStatus(1);
        sink->putResult(plat::CVariant(result));
        EXPECT_EQ(control.SetAsyncStatus(5), display::kAsyncSucceeded) << "VT_I2 result succeeds";
    }

    sink->putArgument(plat::CVariant(u"argument"));
    sink->putValue(plat::CVariant(u"data"));
    plat::CVariant argument;
    plat::CVariant data;
    sink->getArgument(&argument);
    sink->getValue(&data);
    EXPECT_EQ(plat::BstrView(argument.bstrVal), u"argument") << "slot 7 and 8 keep the argument";
    EXPECT_EQ(plat::BstrView(data.bstrVal), u"data") << "slot 13 and 14 keep the value";
    // Only the control's own face reports error-info support; the sink face answers S_FALSE.
    EXPECT_EQ(control.InterfaceSupportsErrorInfo(IButtonDisplayCtrl::kIid), S_OK) << "error info: own face";
    EXPECT_EQ(control.InterfaceSupportsErrorInfo(ISDKAsyncStatus::kIid), S_FALSE) << "error info: sink";

    // A late-bound host reaches each face's own members by name.
    IUnknown* object = static_cast<IButtonDisplayCtrl*>(&control);
    // An empty string means that every member name of the face resolves through late binding on
    // this one object.
    EXPECT_EQ(joinery::NamesTheFaceMisses<IButtonDisplayCtrl>(object), "") << "IButtonDisplayCtrl";
    EXPECT_EQ(joinery::NamesTheFaceMisses<IBaseDisplayCtrl>(object), "") << "IBaseDisplayCtrl";
    EXPECT_EQ(joinery::NamesTheFaceMisses<ISDKObserverCallback>(object), "") << "ISDKObserverCallback";
    EXPECT_EQ(joinery::NamesTheFaceMisses<ISDKAsyncStatus>(object), "") << "ISDKAsyncStatus";
}

TEST_F(ButtonDisplayCtrlTest, ParameterType4HandsTheItemToTheHost)
{
    struct SCase {
        const char* name;
        bool withCommandWindow;
    };
    // Each case makes a fresh control, replacing m_control, and clears the recorded commands
    // first. That way the second case cannot see the first case's WM_COMMAND.
    for (const SCase c : {SCase{"with a command window", true}, SCase{"without a command window", false}}) {
        SCOPED_TRACE(c.name);
        m_commands.Clear();
        CButtonDisplayCtrl& control = MakeControl(CButtonDisplayCtrl::kHostHandledType);
        if (c.withCommandWindow)
            control.SetCmdHandlerWnd(m_commands.Window());
        ASSERT_EQ(Initialize(), S_OK) << "initialize";
        SetMenuObject();
        control.Press();
        // Only WM_COMMAND is kept, because the command window also receives other messages, such
        // as the focus notification checked in the click test.
        std::vector<SCommandMessage> commands;
        for (const auto& message : m_commands.Messages())
            if (message.message == WM_COMMAND)
                commands.push_back(message);
        if (c.withCommandWindow) {
            ASSERT_EQ(commands.size(), 1u) << "one command";
            EXPECT_EQ(commands[0].wParam, WPARAM{CButtonDisplayCtrl::ID_DISPLAY_BUTTON_COMMAND}) << "command id";
            EXPECT_EQ(commands[0].text, kVariable) << "the variable name";
        } else {
            EXPECT_TRUE(commands.empty()) << "nothing sent";
        }
        // In both cases the host-handled type bypasses the manager entirely.
        EXPECT_TRUE(m_manager->Calls().empty()) << "no processing call";
        control.Disconnect();
    }
}

TEST_F(ButtonDisplayCtrlTest, AClickRunsTheItemWithTheControlAsSink)
{
    CButtonDisplayCtrl& control = MakeControl();
    control.SetCmdHandlerWnd(m_commands.Window());
    ASSERT_EQ(Initialize(), S_OK) << "initialize";
    SetMenuObject();
    // Mimics a button click: the button id with notification code 0 (BN_CLICKED), and the button
    // window as lParam.
    SendMessageW(control.hWnd(), WM_COMMAND, MAKEWPARAM(CButtonDisplayCtrl::kButtonId, 0),
                 reinterpret_cast<LPARAM>(control.GetButtonWindow()));
    EXPECT_EQ(m_manager->CallNames(),
              (std::vector<std::string>{"EnterMenuObject", "ExecuteMenuObject", "ExitMenuObject"}))
        << "enter, execute, exit";
    ASSERT_EQ(m_manager->Calls().size(), 3u) << "calls";
    const joinery::SProcessingCall& execute = m_manager->Calls()[1];
    // The execute call carries no value, and this control is passed as its status sink.
    // CompleteExecute later reports back through that sink.
    EXPECT_EQ(execute.value.vt, VT_EMPTY) << "an empty value";
    EXPECT_EQ(execute.status.Get(), Sink()) << "the control is the sink";
    ASSERT_FALSE(m_commands.Messages().empty()) << "focus notification";
    EXPECT_EQ(m_commands.Messages()[0].message, CButtonDisplayCtrl::kFocusNotification) << "message 1239";
    EXPECT_EQ(m_commands.Messages()[0].lParam, reinterpret_cast<LPARAM>(control.GetButtonWindow()))
        << "the button";
    // The exit call has already run inside the click, so the last code is the idle one, even
    // though the execute is still pending.
    EXPECT_EQ(control.GetLastStatusCode(), CButtonDisplayCtrl::kIdleCode) << "code 4 after the exit";

    // Completing the scripted execute drives the sink to status 5. With the true result this
    // classifies as succeeded, the same way as the direct case in the sink test.
    ASSERT_TRUE(m_manager->CompleteExecute(true)) << "complete";
    LONG status = 0;
    Sink()->getStatus(&status);
    EXPECT_EQ(status, 5) << "finished";
    EXPECT_EQ(control.SetAsyncStatus(status), display::kAsyncSucceeded) << "succeeded";
}

TEST_F(ButtonDisplayCtrlTest, APressThatCannotStartChangesNothing)
{
    CButtonDisplayCtrl& control = MakeControl();
    ASSERT_EQ(Initialize(), S_OK) << "initialize";
    control.Press(); // no menu object
    EXPECT_TRUE(m_manager->Calls().empty()) << "no processing call";
    // A failed start must leave the button enabled, so the user can press it again.
    EXPECT_FALSE(GetWindowLongPtrW(control.GetButtonWindow(), GWL_STYLE) & WS_DISABLED) << "button usable";
}

// Enter sent to the row window both runs the press and starts the pressed display. The boundary is
// exact: still pressed at 99 ms, released at 100 ms.
TEST_F(ButtonDisplayCtrlTest, EnterShowsTheButtonPressedFor100MsOnTheLoopsClock)
{
    CButtonDisplayCtrl& control = MakeControl();
    ASSERT_EQ(Initialize(), S_OK) << "initialize";
    SetMenuObject();
    SendMessageW(control.hWnd(), WM_CHAR, u'\r', 0);
    EXPECT_TRUE(ButtonPressed()) << "pressed at once";
    EXPECT_EQ(m_manager->CallNames().size(), 3u) << "the press ran";
    m_clock.Advance(99);
    EXPECT_TRUE(ButtonPressed()) << "still pressed at 99 ms";
    m_clock.Advance(1);
    EXPECT_FALSE(ButtonPressed()) << "released at 100 ms";
}

TEST_F(ButtonDisplayCtrlTest, TheRowShowsLabelCaptionStatusAndHandling)
{
    // Empty texts replace SetUp's "Reset", so the label becomes a single space instead of "Reset:
    // ".
    m_model->SetItemTexts(kVariable, guimodel::SItemTexts{});
    CButtonDisplayCtrl& control = MakeControl();
    ASSERT_EQ(Initialize(), S_OK) << "initialize";
    EXPECT_EQ(control.GetLabelLink().GetText(), u" ") << "an empty label text";
    EXPECT_EQ(control.SetFormat(nullptr), E_FAIL) << "SetFormat";
    EXPECT_EQ(control.SetLabelRef(nullptr), E_FAIL) << "SetLabelRef";
    LONG extra = 7;
    control.GetExtraState(&extra);
    EXPECT_EQ(extra, 0) << "GetExtraState";

    struct SStatusCase {
        LONG code;
        WORD bitmap;
    };
    // Status 0 is stored under kIdleCode rather than 0, which is why the lookup uses shown. An
    // unknown code such as 77 gets the same bitmap as 0.
    for (const auto& c : {SStatusCase{0, 208}, SStatusCase{1, 202}, SStatusCase{2, 205}, SStatusCase{15, 203},
                          SStatusCase{77, 208}}) {
        SCOPED_TRACE(c.code);
        control.SetStatus(plat::CVariant(INT{c.code}));
        const LONG shown = c.code == 0 ? CButtonDisplayCtrl::kIdleCode : c.code;
        ASSERT_TRUE(control.LoadedStatusBitmaps().contains(shown)) << "loaded";
        EXPECT_EQ(control.LoadedStatusBitmaps().at(shown), c.bitmap) << "bitmap";
    }

    // Handling bits: 1 read, 2 write; the mode is 0 without the write bit.
    struct SHandlingCase {
        LONG handling;
        bool disabled;
        bool tabStop;
    };
    // Only the write bit decides here. Handling 2 enables the button with a tab stop, while 1
    // alone disables it just like 0.
    for (const auto& c : {SHandlingCase{0, true, false}, SHandlingCase{3, false, true}, SHandlingCase{1, true, false},
                          SHandlingCase{2, false, true}}) {
        SCOPED_TRACE(c.handling);
        control.SetHandling(plat::CVariant(INT{c.handling}));
        const LONG_PTR style = GetWindowLongPtrW(control.GetButtonWindow(), GWL_STYLE);
        EXPECT_EQ((style & WS_DISABLED) != 0, c.disabled) << "disabled";
        EXPECT_EQ((style & WS_TABSTOP) != 0, c.tabStop) << "tab stop";
    }
}

TEST_F(ButtonDisplayCtrlTest, AContainerThatCannotBeAskedIsAnErrorOfTheControl)
{
    CButtonDisplayCtrl& control = MakeControl();
    SRefusingObject refusing;
    // The refusing object fails every query. SetDisplayDlg returns that failure code, leaves error
    // details with the control's ProgID-like source, and keeps no container.
    EXPECT_EQ(control.SetDisplayDlg(&refusing), E_UNEXPECTED) << "the failed question's code";
    plat::SErrorDetails details;
    ASSERT_TRUE(plat::TakeErrorDetails(details)) << "error information";
    EXPECT_EQ(details.source, u"X27Gui.ButtonDisplayCtrl") << "source";
    EXPECT_EQ(control.GetContainer(), nullptr) << "no container kept";
}

TEST_F(ButtonDisplayCtrlTest, AWiderCaptionReportsAChangedSize)
{
    CButtonDisplayCtrl& control = MakeControl();
    const plat::CComPtr<CRecordingReceiver> container = plat::CreateComObject<CRecordingReceiver>();
    control.SetDisplayDlg(static_cast<IBaseDisplayDlg*>(container.Get()));
    ASSERT_EQ(Initialize(), S_OK) << "initialize";
    // Size checks only run with notification on, so it is switched on before any widths are read.
    control.EnableSizeNotification(1);
    LONG label = 0, button = 0, unit = 0, height = 0;
    // Applying the widths the control asks for makes its layout match its current needs. This is
    // done again after ">>" so that "Run" is measured against a settled layout.
    control.GetLayoutWidths(&label, &button, &unit, &height);
    control.SetLayout(label, button, unit);
    control.SetValue(plat::CBstr(u">>").Get());
    control.GetLayoutWidths(&label, &button, &unit, &height);
    control.SetLayout(label, button, unit);
    // Clears the reports caused by the layout steps above, so only the following SetValue calls
    // count.
    container->ClearCalls();
    control.SetValue(plat::CBstr(u"Run").Get());
    EXPECT_TRUE(container->Calls().empty()) << "same widths: no report";
    // The button column is narrowed by 10 first; the long caption then no longer fits, and the
    // control asks the container for a new layout.
    control.SetLayout(label, button - 10, unit);
    control.SetValue(plat::CBstr(u"Run the method").Get());
    EXPECT_EQ(container->Calls(), std::vector<std::string>{"UpdateLayout"}) << "the button no longer fits";
}

TEST_F(ButtonDisplayCtrlTest, TheButtonHandsTabEnterAndEscapeToTheRow)
{
    CButtonDisplayCtrl& control = MakeControl();
    ASSERT_EQ(Initialize(), S_OK) << "initialize";
    SetMenuObject();
    HWND button = control.GetButtonWindow();
    // DLGC_WANTALLKEYS keeps the dialog manager from consuming Tab, Enter and Escape, so the
    // button sees them and passes them to the row.
    EXPECT_TRUE(SendMessageW(button, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS) << "wants all keys";
    SendMessageW(button, WM_CHAR, u'a', 0);
    EXPECT_TRUE(m_manager->Calls().empty()) << "another character presses nothing";
    SendMessageW(button, WM_CHAR, u'\r', 0);
    EXPECT_EQ(m_manager->CallNames().size(), 3u) << "Enter reaches the row and presses";
    EXPECT_TRUE(ButtonPressed()) << "shown pressed";
    m_clock.Advance(CButtonDisplayCtrl::kPressedDisplayMs);
    EXPECT_FALSE(ButtonPressed()) << "released";
}

TEST_F(ButtonDisplayCtrlTest, InitializeObservesTheValidityAndLinksOnlyWhereTheModelAllows)
{
    struct SCase {
        const char* name;
        const char16_t* hyperlinks;
        bool tipKept;
    };
    for (const SCase& c : {SCase{"links enabled", u"Enabled", true}, SCase{"links off", u"Disabled", false}}) {
        SCOPED_TRACE(c.name);
        // Set before the control is made, so the value is in place whenever the control reads it
        // during creation or Initialize. Only "Enabled" keeps the label tip window.
        m_model->SetSetting(kSection, u"EnableHyperlinksInMethods", c.hyperlinks);
        CButtonDisplayCtrl& control = MakeControl();
        ASSERT_EQ(Initialize(), S_OK) << "initialize";
        EXPECT_EQ(m_manager->AttachedSinks(kVariable, joinery::kOfflineAccess, kValidityKind), 1u)
            << "the validity observed";
        EXPECT_EQ(control.GetLabelTip().GetTipWindow() != nullptr, c.tipKept) << "label tip";
        EXPECT_EQ(control.GetLabelLink().GetText(), u"Reset: ") << "label";
        // Detaches this case's observers before the next iteration replaces the control.
        control.Disconnect();
    }
}

TEST_F(ButtonDisplayCtrlTest, ALanguageChangeReadsTheTextsAgain)
{
    CButtonDisplayCtrl& control = MakeControl();
    ASSERT_EQ(Initialize(), S_OK) << "initialize";
    guimodel::SItemTexts texts;
    texts.text2 = u"Zuruecksetzen";
    // The model's texts change only after Initialize; the new label appears only because
    // OnLanguageIDChange reads them again.
    m_model->SetItemTexts(kVariable, texts);
    EXPECT_EQ(control.OnLanguageIDChange(static_cast<IGuiModel*>(m_model.Get())), S_OK) << "language change";
    EXPECT_EQ(control.GetLabelLink().GetText(), u"Zuruecksetzen: ") << "the new label";
}

TEST_F(ButtonDisplayCtrlTest, TheModuleRegistersTheControl)
{
    std::string error;
    // The module must be registered for the CLSID keys and for creation by ProgID below. The
    // returned object holds the registration for the test's scope.
    const std::unique_ptr<CRegisteredDevlore> module = CRegisteredDevlore::Register(PRESSLENS_MODULE, error);
    ASSERT_TRUE(module) << error;
    CButtonDisplayCtrl& control = MakeControl();
    LONG dx = 0;
    LONG dy = 0;
    control.GetSize(&dx, &dy);
    // GetSize returns the rectangle MakeControl passed to CreateControlWindow: 282 by 21.
    EXPECT_EQ(dx, 282) << "width";
    EXPECT_EQ(dy, 21) << "height";

    const std::u16string key = u"SOFTWARE\\Classes\\CLSID\\" + plat::GuidToString(presslens::CLSID_ButtonDisplayCtrl);
    struct SValue {
        const char16_t* sub;
        std::u16string text;
    };
    const SValue values[] = {
        {u"", u"X27DTM.ButtonDisplayCtrl Class"},
        {u"\\MiscStatus\\1", u"131473"},
        {u"\\ToolboxBitmap32", plat::Utf8ToUtf16(PRESSLENS_MODULE) + u", 101"},
        {u"\\TypeLib", plat::GuidToString(presslens::LIBID_PRESSLENSLib)},
        {u"\\ProgID", u"X27Gui.ButtonDisplayCtrl.1"},
    };
    // An empty sub checks the CLSID key's own default text; the others check subkeys below it.
    for (const SValue& v : values)
        EXPECT_EQ(DefaultText(key + v.sub), v.text) << plat::Utf16ToUtf8(v.sub);
    plat::CComPtr<IButtonDisplayCtrl> created;
    EXPECT_EQ(plat::CreateInstanceByName(presslens::kButtonDisplayCtrlProgId, IButtonDisplayCtrl::kIid,
                                         created.OutVoid()),
              S_OK)
        << "created by name";
}

} // namespace
