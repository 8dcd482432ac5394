// The in-place message box on a real form: the widget library's display
// panel made by class name in the form's controls, its answers through a
// recording sink, the input row written back into the variable.
#include "pages/PlotwidgetsRegistration.h"
#include "pages/TextLanguage.h"
#include "pages/stdparam/MsgBox.h"
#include "pages/stdparam/tests/PageTestObjects.h"
#include "platform/com/Bstr.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/VbConvert.h"
#include "platform/joinery/testing/ArgumentForms.h"
#include "pages/stdparam/LateBound.h"
#include "platform/base/CodePage.h"
#include "platform/com/ComObject.h"
#include "platform/loop/LoopVirtualClock.h"
#include "testsupport/platform/ScriptClient.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/CommandButton.h"
#include "platform/ui/host/ControlsFace.h"
#include "platform/ui/host/EventInfo.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/Form.h"
#include "platform/ui/host/ModalDriver.h"
#include "host/documents/WrapperRead.h"
#include "widgets/FieldwidgetsRegistration.h"
#include "widgets/display/KVXDisplay.h"
#include "widgets/display/KVXDisplayInterfaces.h"
#include "widgets/edit/KVXEdit.h"
#include "widgets/edit/KVXToolTip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using plat::CVariant;

// Tests clsMsgBox on a loaded form: CreateMsgBox adds a display panel to the form's controls,
// answers reach a connection-point sink, and an input row is written back into a data-dictionary
// variable. The fixture loads a form, switches its scale to pixels, and wraps its controls in a
// CControlsFace that each call receives. It also advises a CAnswerSink that records every
// ButtonClick code. Tests drive the panel by raising its events on the extender site and read
// properties back by name through the stdparam late-bound helpers. The static helpers IconPicture
// and WrapText are tested without a form, and the last tests call the box by member name as a
// script client would.
class CHostForm final : public plat::CForm {
public:
    CHostForm(std::u16string caption, int width, int height) : CForm(std::move(caption), width, height) { }
};

// Records every ButtonClick.
class CAnswerSink final : public plat::CComObject<plat::CPlainRefCount, IDispatch> {
public:
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override
    {
        // Only the box's ButtonClick with its one argument is accepted; any other event ID or
        // argument count is refused.
        if (id != plotwidgets::kMsgBoxButtonClickEvent || params->cArgs != 1)
            return DISP_E_MEMBERNOTFOUND;
        codes.push_back(params->rgvarg[0].lVal);
        // onAnswer runs inside the event, so a test can act while the box is still raising it, as
        // the removal test does.
        if (onAnswer)
            onAnswer();
        return S_OK;
    }

    std::vector<LONG> codes;
    std::function<void()> onAnswer;
};

// The host size in pixels. The form is created at 15 times these numbers and then switched to
// pixel scale, after which the box's geometry compares with them directly.
constexpr int kHostWidth = 400;
constexpr int kHostHeight = 300;

class MsgBoxTest : public CPageTest {
protected:
    void SetUp() override
    {
        CPageTest::SetUp();
        m_form = plat::CForm::New<CHostForm>(u"Host", kHostWidth * 15, kHostHeight * 15);
        m_form->Load();
        m_form->Face().Scale().SetScaleMode(plat::vbPixels);
        // This wrapper of the form's controls, not the form itself, is what CreateMsgBox and the
        // collection members receive.
        m_controls = plat::CComPtr<IDispatch>(plat::CreateComObject<plat::CControlsFace>(plat::CComPtr<IUnknown>(m_form->Face().AsDispatch()),
                                                                m_form->Controls()).Get());
        m_box = plat::CreateComObject<clsMsgBox>();
        LONG cookie = 0;
        m_box->Advise(m_sink.Get(), &cookie);
    }
    void TearDown() override
    {
        // RemoveMsgBox takes the collection by reference, hence the local pointer.
        IDispatch* controls = m_controls.Get();
        m_box->RemoveMsgBox(&controls);
        m_box.Reset();
        m_controls.Reset();
        m_form->Unload();
        m_form.reset();
        // One test switches the text language to "de", so it is reset for the next test.
        plotwidgets::SetTextLanguage(u"");
        CPageTest::TearDown();
    }

    // The defaults give a bordered box with icon 16, no help, no delay and no input row; Inplace
    // and WithInput change only the fields they set.
    struct SCreate {
        LONG icon = 16;
        std::u16string help;
        LONG delay = 0;
        ICDDVariable* input = nullptr;
        bool inplace = false;
        std::u16string prompt = u"Apply the new zero point?";
    };
    static SCreate Inplace()
    {
        SCreate create;
        create.inplace = true;
        return create;
    }
    static SCreate WithInput(ICDDVariable* input, std::u16string help = u"", LONG delay = 0)
    {
        SCreate create;
        create.icon = 32;
        create.input = input;
        create.help = std::move(help);
        create.delay = delay;
        return create;
    }
    HRESULT Create(const SCreate& create)
    {
        plat::CBstr title(u"Zero point|de|Nullpunkt");
        plat::CBstr prompt(create.prompt);
        // The help argument is passed by reference and may come back replaced, so it is read into
        // m_help before being freed; a failed call is reported with the error details it left.
        BSTR help = plat::AllocBstr(create.help);
        plat::CComPtr<ICDDVariable> input(create.input);
        ICDDVariable* inputArgument = input.Get();
        const HRESULT hr =
            m_box->CreateMsgBox(m_controls.Get(), static_cast<i_enumDDMessageIcons>(create.icon), title.Get(),
                                prompt.Get(), &help, create.delay, &inputArgument, create.inplace ? VARIANT_TRUE : VARIANT_FALSE);
        m_help = std::u16string(plat::BstrView(help));
        if (FAILED(hr)) {
            plat::SErrorDetails details;
            plat::TakeErrorDetails(details);
            ADD_FAILURE() << "CreateMsgBox: " << plat::Utf16ToUtf8(details.source) << ": "
                          << plat::Utf16ToUtf8(details.description);
        }
        SysFreeString(help);
        return hr;
    }

    // The box's Display is the extender site on the form; Panel reaches the display widget inside
    // it.
    plat::CExtender& Site() const { return *dynamic_cast<plat::CExtender*>(m_box->Display()); }
    CKVXDisplay& Panel() const { return *plat::ControlOf<CKVXDisplay>(&Site()); }
    plat::CComPtr<IDispatch> Item(CVariant selector) const
    {
        // Items and Buttons are reached by name as a script would reach them, so a selector may be
        // a position or a key such as "kvxMsg".
        return stdparam::GetObject(*stdparam::GetObject(*m_box->Display(), u"Items"), u"Item", {std::move(selector)});
    }
    plat::CComPtr<IDispatch> Button(LONG index) const
    {
        return stdparam::GetObject(*stdparam::GetObject(*m_box->Display(), u"Buttons"), u"Item",
                                   {CVariant(static_cast<INT>(index))});
    }
    bool OkEnabled() const
    {
        CVariant enabled = stdparam::GetProperty(*stdparam::GetObject(*Button(1), u"Control"), u"Enabled");
        // Anything but VARIANT_FALSE counts as enabled.
        return enabled.boolVal != VARIANT_FALSE;
    }
public:
    // The display raising one of its events, as its user would make it.
    void Raise(const char16_t* name, DISPID id, std::vector<std::pair<std::u16string, INT>> parameters = {})
    {
        plat::CEventInfo event(name, id);
        for (auto& [parameter, value] : parameters)
            event.Add(parameter, CVariant(value));
        // The event goes to the site's OnEvent, as if the display had fired it.
        Site().OnEvent(event);
    }
    // KeyDown always has Shift 0; the tests use 13 for Enter, 27 for Escape and 112 for the help
    // tooltip.
    void Key(INT keyCode) { Raise(u"KeyDown", fieldwidgets::kDisplayKeyDown, {{u"KeyCode", keyCode}, {u"Shift", 0}}); }

protected:
    LONG Long(std::u16string_view property) const
    {
        CVariant value = stdparam::GetProperty(*m_box->Display(), property);
        // The value is coerced to VT_I4 so that properties compare as plain numbers.
        value.ChangeType(VT_I4);
        return value.lVal;
    }
    double PromptHeight(std::u16string_view text) const
    {
        // The prompt is measured in the panel's controls container, which is where the expected
        // MenuItemHeight comes from.
        CVariant height = stdparam::CallMethod(*stdparam::GetObject(*m_box->Display(), u"ControlsContainer"),
                                               u"TextHeight", {CVariant(text)});
        height.ChangeType(VT_R8);
        return height.dblVal;
    }
    std::u16string ToolTipText() const
    {
        plat::CExtender* tip = Panel().ToolTip();
        return tip ? plat::ControlOf<CKVXToolTip>(tip)->Text() : u"<none>";
    }

    plat::CLoopVirtualClock m_clock{1000};
    plat::CScopedClock m_clockScope{m_clock};
    CFieldwidgetsRegistration m_widgets;
    std::shared_ptr<CHostForm> m_form;
    plat::CComPtr<IDispatch> m_controls;
    plat::CComPtr<clsMsgBox> m_box;
    plat::CComPtr<CAnswerSink> m_sink = plat::CreateComObject<CAnswerSink>();
    std::u16string m_help;
};

std::string Utf8(std::u16string_view text)
{
    return plat::Utf16ToUtf8(text);
}

} // namespace

TEST(MsgBoxIcons, EachMessageIconShowsItsPicture)
{
    const struct {
        LONG icon;
        std::int32_t picture;
    } cases[] = {{16, kvxImageCritical}, {48, kvxImageExclamation}, {80, kvxImageQuestion}, {32, kvxImageQuestion},
                 {96, kvxImageQuestion}, {64, kvxImageInformation}, {128, kvxImageInformation}, {0, kvxImageInformation}};
    // IconPicture is static, so the table runs without a form or a box.
    for (const auto& c : cases)
        EXPECT_EQ(clsMsgBox::IconPicture(c.icon), c.picture) << "icon " << c.icon;
}

TEST(MsgBoxWrapText, LinesFollowTheWidthAndParagraphs)
{
    // Every character is 10 wide.
    const auto width = [](std::u16string_view text) { return 10.0 * static_cast<double>(text.size()); };
    // At 10 per character, a width of 100 holds ten characters, so "one two three" (13) breaks
    // after "one two", and at 50 a long word splits every five. Blank lines are dropped, lines are
    // trimmed, and width 0 returns the text unchanged.
    const struct {
        const char* name;
        std::u16string text;
        float maxWidth;
        std::u16string wrapped;
    } cases[] = {
        {"two paragraphs and an empty line", u"First line\r\n\r\nSecond line", 249, u"First line\r\nSecond line"},
        {"cut at the last blank", u"one two three four", 100, u"one two\r\nthree four"},
        {"a long word is cut where it stops fitting", u"abcdefghijklmnop", 50, u"abcde\r\nfghij\r\nklmno\r\np"},
        {"trimmed lines", u"  left  \r\n   ", 249, u"left"},
        {"width 0 keeps the text", u" a\r\n\r\nb ", 0, u" a\r\n\r\nb "},
        {"empty", u"", 249, u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8(stdparam::WrapText(c.text, c.maxWidth, width)), Utf8(c.wrapped)) << c.name;
}

TEST_F(MsgBoxTest, ABorderedBoxIsCentredAndAnInplaceBoxFillsTheHost)
{
    // An empty SCreate leaves Inplace false, which gives a bordered, titled control named
    // YYYUserMessageYYY.
    ASSERT_EQ(Create({}), S_OK) << "Inplace absent";
    EXPECT_EQ(Site().Name(), u"YYYUserMessageYYY") << "name";
    EXPECT_EQ(Long(u"BorderStyle"), kvxEdgeBorder) << "border";
    EXPECT_EQ(Long(u"TitleStyle"), kvxTitleDialog) << "dialog title";
    EXPECT_TRUE(Site().Visible()) << "shown";
    const double line = m_form->Face().Scale().TextHeight(u"|");
    // The width is 300, three quarters of 400, and the left edge is (400 - 300) / 2 = 50; one item
    // makes the height 14 text lines, centred the same way down.
    EXPECT_DOUBLE_EQ(Site().Width(), 300) << "three quarters of the width";
    EXPECT_DOUBLE_EQ(Site().Left(), 50) << "centred across";
    EXPECT_NEAR(Site().Height(), 14 * line, 1) << "one item: 14 lines";
    EXPECT_NEAR(Site().Top(), (kHostHeight - 14 * line) / 2, 1) << "centred down";
    VARIANT_BOOL active = VARIANT_FALSE;
    m_box->IsActive(&active);
    EXPECT_EQ(active, VARIANT_TRUE) << "active";
    LONG handle = 0;
    m_box->get_Handle(&handle);
    EXPECT_NE(handle, 0) << "handle";

    // A second CreateMsgBox on the same object replaces the first control, so the form still holds
    // one.
    ASSERT_EQ(Create(Inplace()), S_OK) << "Inplace";
    EXPECT_EQ(m_form->Controls().Count(), 1u) << "the first box was removed";
    EXPECT_EQ(Long(u"BorderStyle"), kvxEdgeNone) << "no border";
    EXPECT_EQ(Long(u"TitleStyle"), kvxTitleNone) << "no title";
    EXPECT_DOUBLE_EQ(Site().Left(), 0) << "left";
    EXPECT_DOUBLE_EQ(Site().Top(), 0) << "top";
    EXPECT_DOUBLE_EQ(Site().Width(), kHostWidth) << "width";
    EXPECT_DOUBLE_EQ(Site().Height(), kHostHeight) << "height";
    // SetPosition applies the centred layout, so even the in-place box ends up 300 wide.
    ASSERT_EQ(m_box->SetPosition(), S_OK);
    EXPECT_DOUBLE_EQ(Site().Width(), 300) << "SetPosition later";
}

TEST_F(MsgBoxTest, ThePromptButtonsAndInputRowAreBuiltForTheMessage)
{
    // The variable named ZERO_POINT, holding 7, becomes the input row keyed by its name.
    CDDType type = RangedType(ddvTInt, {}, 1.0);
    plat::CComPtr<ICDDVariable> input = Variable(type, CDDCommonVariant(7L), "ZERO_POINT");
    // A positive delay leaves OK disabled, while 0 or -1 enables it. Each Create replaces the last
    // box, so the checks below see the one made with delay -1.
    for (LONG delay : {5, 0, -1}) {
        ASSERT_EQ(Create(WithInput(input.Get(), u"Some help", delay)), S_OK);
        EXPECT_EQ(OkEnabled(), delay <= 0) << "OK enabled for delay " << delay;
    }
    // The prompt is item 1 and also answers to "kvxMsg"; the help text lives in its Tag and the
    // fixed StdText(1304) in its tooltip.
    const plat::CComPtr<IDispatch> prompt = Item(CVariant(INT{1}));
    EXPECT_EQ(Item(CVariant(u"kvxMsg")).Get(), prompt.Get()) << "prompt item named kvxMsg";
    EXPECT_EQ(stdparam::GetText(*prompt, u"Tag"), u"Some help") << "help in the Tag";
    const plat::CComPtr<IDispatch> promptControl = stdparam::GetObject(*prompt, u"Control");
    EXPECT_EQ(stdparam::GetText(*promptControl, u"Caption"), u"Apply the new zero point?") << "caption";
    EXPECT_EQ(stdparam::GetText(*promptControl, u"ToolTipText"), plotwidgets::StdText(1304)) << "help tooltip";

    const plat::CComPtr<IDispatch> row = Item(CVariant(u"ZERO_POINT"));
    // The read-only bit of ParamState is clear, so the row can be edited, and its second icon is
    // hidden.
    EXPECT_EQ(stdparam::GetLong(*row, u"ParamState") & kvxStateReadOnly, 0) << "editable";
    EXPECT_EQ(stdparam::GetProperty(*stdparam::GetObject(*row, u"Control"), u"Icon2Visible").boolVal, VARIANT_FALSE)
        << "no help icon";
    // The button Tags hold the codes the sink later receives.
    EXPECT_EQ(stdparam::GetText(*Button(1), u"Tag"), u"1") << "OK code";
    EXPECT_EQ(stdparam::GetText(*Button(2), u"Tag"), u"2") << "cancel code";
    EXPECT_EQ(Long(u"IconCloseHidden"), 0) << "close icon shown";
    // The menu item height is twice the prompt's text height, rounded half to even.
    EXPECT_EQ(stdparam::GetLong(*m_box->Display(), u"MenuItemHeight"),
              static_cast<LONG>(plat::RoundHalfEven(2 * PromptHeight(u"Apply the new zero point?"))))
        << "prompt height";
}

TEST_F(MsgBoxTest, KeysAndTheCloseIconAnswerWithTheButtonsCodes)
{
    const struct {
        const char* name;
        std::function<void(MsgBoxTest&)> answer;
        std::vector<LONG> codes;
    } cases[] = {
        {"Enter answers as the first button", [](MsgBoxTest& t) { t.Key(13); }, {1}},
        {"Escape answers 2", [](MsgBoxTest& t) { t.Key(27); }, {2}},
        {"the close icon answers 2", [](MsgBoxTest& t) { t.Raise(u"DisplayClose", fieldwidgets::kDisplayClose); }, {2}},
        {"a click on button 2",
         [](MsgBoxTest& t) { t.Raise(u"ButtonClick", fieldwidgets::kDisplayButtonClick, {{u"ButtonIndex", 2}}); },
         {2}},
        {"after an answer the close icon raises nothing",
         [](MsgBoxTest& t) {
             // Once Enter has answered, a later close icon raises no second code.
             t.Key(13);
             t.Raise(u"DisplayClose", fieldwidgets::kDisplayClose);
         },
         {1}},
        {"other keys do nothing", [](MsgBoxTest& t) { t.Key(65); }, {}},
    };
    // Each case makes a fresh box advised to the same sink and clears the codes, so one case's
    // answers never count toward the next.
    for (const auto& c : cases) {
        m_box = plat::CreateComObject<clsMsgBox>();
        LONG cookie = 0;
        m_box->Advise(m_sink.Get(), &cookie);
        m_sink->codes.clear();
        ASSERT_EQ(Create({}), S_OK) << c.name;
        c.answer(*this);
        EXPECT_EQ(m_sink->codes, c.codes) << c.name;
        IDispatch* controls = m_controls.Get();
        m_box->RemoveMsgBox(&controls);
    }
}

TEST_F(MsgBoxTest, TheHostRemovesTheBoxFromItsAnswerHandler)
{
    ASSERT_EQ(Create({}), S_OK);
    // The host removes the box from inside the answer handler; the box is expected to drop its
    // display and the control, yet keep ButtonCode 1.
    m_sink->onAnswer = [&] {
        IDispatch* controls = m_controls.Get();
        m_box->RemoveMsgBox(&controls);
    };
    Raise(u"ButtonClick", fieldwidgets::kDisplayButtonClick, {{u"ButtonIndex", 1}});
    EXPECT_EQ(m_sink->codes, std::vector<LONG>{1}) << "answered";
    EXPECT_EQ(m_box->Display(), nullptr) << "no box held";
    EXPECT_EQ(m_form->Controls().Count(), 0u) << "removed from the host";
    EXPECT_EQ(m_box->ButtonCode(), 1) << "the code stays";
}

TEST_F(MsgBoxTest, HelpIsShownAsGivenOrInThePageLanguage)
{
    // With the page language "de", help taken from the variable is filtered to its de part and
    // handed back through the help argument.
    plotwidgets::SetTextLanguage(u"de");
    auto* variable = new CDDVariable(VariableDefinition("ZERO_POINT"));
    variable->putTypeInfo(RangedType(ddvTInt, {}, 1.0));
    variable->putValue(CDDCommonVariant(7L));
    variable->putHelp("Zero|de|Nullpunkt");
    plat::CComPtr<ICDDVariable> input = Wrap(variable);

    ASSERT_EQ(Create(WithInput(input.Get())), S_OK) << "help from the variable";
    EXPECT_EQ(Utf8(m_help), "Nullpunkt") << "handed back in the page language";
    Key(112);
    EXPECT_NE(ToolTipText().find(u"Nullpunkt"), std::u16string::npos) << Utf8(ToolTipText());

    // Help passed in is kept unfiltered, both in the argument and in the tooltip that an action
    // click on item 1 opens.
    ASSERT_EQ(Create(WithInput(input.Get(), u"Given|de|Gegeben")), S_OK) << "help given";
    EXPECT_EQ(Utf8(m_help), "Given|de|Gegeben") << "kept";
    Raise(u"ActionClick", fieldwidgets::kDisplayActionClick, {{u"ItemIndex", 1}});
    EXPECT_NE(ToolTipText().find(u"Given|de|Gegeben"), std::u16string::npos) << "unfiltered: " << Utf8(ToolTipText());

    // Without any help, an action click opens no tooltip, yet F1 opens an empty one.
    ASSERT_EQ(Create({}), S_OK) << "no help";
    Raise(u"ActionClick", fieldwidgets::kDisplayActionClick, {{u"ItemIndex", 1}});
    EXPECT_EQ(Panel().ToolTip(), nullptr) << "a click without help shows nothing";
    Key(112);
    EXPECT_EQ(ToolTipText(), u"") << "F1 opens an empty tooltip";
}

TEST_F(MsgBoxTest, AnAnswerStoresTheEnumeratorsValueNotItsPosition)
{
    plat::CComPtr<ICDDVariable> input =
        Variable(EnumerationType(ddvTEnumerator, {{10, "ten"}, {20, "twenty"}}), CDDCommonVariant(20L), "MODE");
    ASSERT_EQ(Create(WithInput(input.Get())), S_OK);
    // ParamValue 0 is a position in the list. Escape answers 2, and the variable is still expected
    // to hold the first enumerator's value, 10, not 0.
    stdparam::PutProperty(*Item(CVariant(u"MODE")), u"ParamValue", CVariant(INT{0}));
    Key(27);
    EXPECT_EQ(m_sink->codes, std::vector<LONG>{2}) << "Escape answers 2";
    CVariant stored;
    WrapperRead(input.Get(), &ICDDVariable::get_Value)->get_ValueAsVariant(&stored);
    stored.ChangeType(VT_I4);
    EXPECT_EQ(stored.lVal, 10) << "the first enumerator's value";
}

TEST_F(MsgBoxTest, DisableControlsSkipsDisabledInvisibleControlsAndTheBox)
{
    plat::CControlCollection& controls = m_form->Controls();
    plat::CExtender* button = nullptr;
    // Three visible tab-stop buttons; cmdOff is then disabled and cmdHidden hidden, so each rule
    // of DisableControls has a control to act on.
    for (const char16_t* name : {u"cmdOn", u"cmdOff", u"cmdHidden"}) {
        ASSERT_EQ(controls.Add(u"VB.CommandButton", name, nullptr, &button), S_OK) << Utf8(name);
        button->SetVisible(true);
        button->SetTabStop(true);
    }
    controls.Item(u"cmdOff")->SetEnabled(false);
    controls.Item(u"cmdHidden")->SetVisible(false);
    ASSERT_EQ(Create({}), S_OK);
    Site().SetTabStop(true);
    IDispatch* face = m_controls.Get();
    // Only enabled, visible controls other than the box are disabled, and RemoveMsgBox re-enables
    // just those. So cmdOff stays disabled, and cmdHidden, invisible at the time, is never
    // touched.
    ASSERT_EQ(m_box->DisableControls(&face), S_OK);
    EXPECT_FALSE(controls.Item(u"cmdOn")->Enabled()) << "disabled";
    EXPECT_TRUE(Site().Enabled()) << "never the box";
    controls.Item(u"cmdHidden")->SetVisible(true);
    EXPECT_TRUE(controls.Item(u"cmdHidden")->Enabled()) << "an invisible control is left alone";

    m_box->RemoveMsgBox(&face);
    EXPECT_TRUE(controls.Item(u"cmdOn")->Enabled()) << "re-enabled with the box removed";
    EXPECT_FALSE(controls.Item(u"cmdOff")->Enabled()) << "was disabled before: stays";
    EXPECT_EQ(controls.Count(), 3u) << "the box went";

    // Called with no box on the form, DisableControls now takes in the visible cmdHidden, and
    // RemoveMsgBox only re-enables and removes nothing.
    ASSERT_EQ(m_box->DisableControls(&face), S_OK);
    EXPECT_FALSE(controls.Item(u"cmdHidden")->Enabled()) << "visible now: disabled";
    m_box->RemoveMsgBox(&face);
    EXPECT_TRUE(controls.Item(u"cmdHidden")->Enabled()) << "without a box only re-enabled";
    EXPECT_EQ(controls.Count(), 3u) << "nothing removed";
}

// A late-bound client passes the collection to the three members that take
// it by reference in any form a script uses (a reference of its own type, an
// expression's value, a variable) and gets no result back.
TEST_F(MsgBoxTest, TheCollectionMembersAnswerCallsByNameInEveryArgumentForm)
{
    plat::CControlCollection& controls = m_form->Controls();
    plat::CExtender* button = nullptr;
    ASSERT_EQ(controls.Add(u"VB.CommandButton", u"cmdOn", nullptr, &button), S_OK);
    button->SetVisible(true);
    button->SetTabStop(true);
    // The box is called through its _clsMsgBox dispatch interface, as script code would call it.
    const CScriptObject box(plat::CComPtr<IDispatch>(static_cast<_clsMsgBox*>(m_box.Get())));
    IDispatch* face = m_controls.Get();
    // A VT_BYREF dispatch pointing at the local face is the first of the three argument forms,
    // next to a plain value and a joinery variable reference.
    VARIANT reference;
    reference.vt = VT_BYREF | VT_DISPATCH;
    reference.ppdispVal = &face;
    CVariant variable(m_controls.Get());
    const struct {
        const char* form;
        CVariant argument;
    } forms[] = {
        {"by reference", CVariant(reference)},
        {"by value", CVariant(m_controls.Get())},
        {"as a variable", CVariant(joinery::VariableReference(variable))},
    };
    // For each form, the calls run in turn on one box: disable, enable, disable again, then
    // remove. The remove re-enables the button and leaves only the button on the form.
    const struct {
        const char16_t* member;
        bool enabledAfter;
        std::size_t controlsAfter;
    } calls[] = {
        {u"DisableControls", false, 2},
        {u"EnableControls", true, 2},
        {u"DisableControls", false, 2},
        {u"RemoveMsgBox", true, 1},
    };
    for (const auto& form : forms) {
        ASSERT_EQ(Create({}), S_OK) << form.form;
        for (const auto& call : calls) {
            SCOPED_TRACE(std::string(form.form) + ", " + Utf8(call.member));
            const SScriptResult result = box.Call(call.member, {form.argument});
            ASSERT_EQ(result.hr, S_OK) << "one argument";
            EXPECT_EQ(result.value.vt, VT_EMPTY) << "no result";
            EXPECT_EQ(controls.Item(u"cmdOn")->Enabled(), call.enabledAfter) << "the form's button";
            EXPECT_EQ(controls.Count(), call.controlsAfter) << "the box on the form";
        }
    }
    // No by-reference form has its target replaced by the calls.
    EXPECT_EQ(face, m_controls.Get()) << "the caller's collection stays";
    EXPECT_EQ(variable.vt, VT_DISPATCH) << "the variable still holds the collection";
    EXPECT_EQ(variable.pdispVal, m_controls.Get());
}

TEST_F(MsgBoxTest, AFailingAnswerIsShownAsACriticalMessage)
{
    // The driver collects the modal message boxes raised while it exists.
    plat::CModalDriver driver;
    ASSERT_EQ(Create({}), S_OK);
    // Button index 7 makes the answer fail. The failure is shown as a critical message starting
    // "Error 9 from ", and no code reaches the sink.
    Raise(u"ButtonClick", fieldwidgets::kDisplayButtonClick, {{u"ButtonIndex", 7}});
    const auto boxes = driver.Boxes();
    ASSERT_EQ(boxes.size(), 1u) << "one message";
    EXPECT_EQ(boxes[0].type & MB_ICONSTOP, static_cast<UINT>(MB_ICONSTOP)) << "critical";
    EXPECT_EQ(Utf8(boxes[0].text).rfind("Error 9 from ", 0), 0u) << Utf8(boxes[0].text);
    EXPECT_TRUE(m_sink->codes.empty()) << "no answer";
}

TEST_F(MsgBoxTest, CodeReachesTheBoxByItsProgIdAndMemberNames)
{
    // The registration makes Plotwidgets.clsMsgBox creatable by its ProgID.
    const CPlotwidgetsRegistration registration;
    HRESULT hr = E_FAIL;
    const CScriptObject box = CScriptObject::Create(u"Plotwidgets.clsMsgBox", &hr);
    ASSERT_EQ(hr, S_OK) << "created by its ProgID";
    const SScriptResult active = box.Call(u"IsActive");
    ASSERT_EQ(active.hr, S_OK) << "IsActive";
    EXPECT_EQ(active.value.boolVal, VARIANT_FALSE) << "no box yet";
    // Before any CreateMsgBox there is no box, so the handle reads 0, and SetPosition succeeds
    // while placing nothing.
    EXPECT_EQ(box.Get(u"Handle").value.lVal, 0) << "no handle";
    EXPECT_EQ(box.Call(u"SetPosition").hr, S_OK) << "placing nothing";
    // CreateMsgBox at DISPID 4 pins the order of the members that script clients bind to.
    EXPECT_EQ(box.IdOf(u"CreateMsgBox"), 4) << "members in order";
    // oldCreateMsgBox accepts a collection, a message and a title but adds no control.
    EXPECT_EQ(box.Call(u"oldCreateMsgBox", {CVariant(m_controls.Get()), CVariant(u"m"), CVariant(u"t")}).hr, S_OK)
        << "accepted, no effect";
    EXPECT_EQ(m_form->Controls().Count(), 0u) << "nothing added";
}
