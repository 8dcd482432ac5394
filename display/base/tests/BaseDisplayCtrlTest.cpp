// The base part of every display control: row layout and the sizes a row
// needs, handling and access modes, the registry option read once, window
// texts with literal "&", the shared font and the GUI model's texts and
// settings, with the model's failures ending an entry point as its code and
// error information.
#include "display/base/BaseDisplayCtrl.h"
#include "platform/com/AutomationError.h"
#include "platform/com/ErrorInfo.h"
#include "platform/joinery/testing/RecordingObserverCallback.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"
#include "testsupport/RecordingGuiModel.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

namespace {

using display::CBaseDisplayCtrl;
using guimodel::EGuiModelOperation;

plat::CRegistryValue Dword(std::uint32_t value)
{
    return plat::CRegistryValue::FromDWord(value);
}

// The layout rule, read from the cases, with gaps of 4, 2 and 2 and an icon 16 wide. The value
// starts at label + 4. The unit starts at value start + value + 2 + 16 + 2. The total adds the
// unit's width.
TEST(BaseDisplayCtrlTest, TheRowIsLaidOutFromLensrootsGapsWithTheValueCutToItsMaximum)
{
    struct SCase {
        const char* what;
        LONG label, control, unit;
        LONG controlX, unitX, total;
    };
    // Gaps 4 (label, value), 2 (value, icon), 2 (icon, unit); icon 16 wide.
    const SCase cases[] = {
        {"plain row", 80, 100, 40, 84, 204, 244},
        {"no label", 0, 80, 0, 4, 104, 104},
        {"value at its maximum", 80, 300, 40, 84, 404, 444},
        {"value above its maximum", 80, 350, 40, 84, 404, 444},
    };
    // For the plain row: controlX = 80 + 4 = 84, unitX = 84 + 100 + 20 = 204, total 204 + 40 =
    // 244. With no label the value still starts at 4, giving 4 + 80 + 20 = 104. A value of 350 is
    // cut to 300, giving 84 + 300 + 20 = 404.
    for (const SCase& c : cases) {
        display::SRowLayout layout;
        // CalcLayout returns 0 in every case here, and GetMinimumSizes below returns 1.
        EXPECT_EQ(CBaseDisplayCtrl::CalcLayout(c.label, c.control, c.unit, layout), 0) << c.what;
        EXPECT_EQ(layout.controlX, c.controlX) << c.what;
        EXPECT_EQ(layout.unitX, c.unitX) << c.what;
        EXPECT_EQ(layout.totalWidth, c.total) << c.what;
    }
    display::SRowSizes minimum;
    EXPECT_EQ(CBaseDisplayCtrl::GetMinimumSizes(minimum), 1) << "minimum sizes";
    // The minimum label, value and unit widths and the row height, in that order.
    EXPECT_EQ((std::vector<LONG>{minimum.label, minimum.value, minimum.unit, minimum.height}),
              (std::vector<LONG>{80, 80, 40, 21}))
        << "Lensroot's limits";
}

// The host gave label 80, value 100, unit 40; the row needed height 21 before.
TEST(BaseDisplayCtrlTest, NeededSizesAskForANewLayoutOnlyWhenTheGivenWidthsOrTheHeightNoLongerFit)
{
    struct SCase {
        const char* what;
        display::SRowSizes needed;
        bool newLayout;
    };
    // A new layout is asked for when the label is wider than 80, the unit wider than 40, the
    // height not 21, or value plus unit wider than 140. So 101 + 40 = 141 asks for one, while 110
    // + 30 = 140 does not.
    const SCase cases[] = {
        {"the same sizes", {80, 100, 40, 21}, false},
        {"smaller sizes", {60, 50, 20, 21}, false},
        {"a wider label", {81, 100, 40, 21}, true},
        {"another height", {80, 100, 40, 22}, true},
        {"a wider unit", {80, 90, 41, 21}, true},
        {"value and unit wider together", {80, 101, 40, 21}, true},
        {"a narrower unit makes room for a wider value", {80, 110, 30, 21}, false},
    };
    for (const SCase& c : cases) {
        CBaseDisplayCtrl control;
        // The fourth field of the given widths is left at 0; only the height of the needed sizes
        // is preset to 21.
        control.GivenWidths() = {80, 100, 40, 0};
        control.NeededSizes() = {0, 0, 0, 21};
        EXPECT_EQ(control.TakeNeededSizes(c.needed), c.newLayout) << c.what;
        // The needed sizes are stored whether or not a new layout is asked for.
        const display::SRowSizes& kept = control.NeededSizes();
        EXPECT_EQ((std::vector<LONG>{kept.label, kept.value, kept.unit, kept.height}),
                  (std::vector<LONG>{c.needed.label, c.needed.value, c.needed.unit, c.needed.height}))
            << c.what << ": kept";
    }
}

TEST(BaseDisplayCtrlTest, TheHandlingBitsGiveTheHandlingModeAndTheAccessModeCanOverrideIt)
{
    struct SCase {
        const char* what;
        plat::CVariant handling;
        LONG mode;
    };
    // Handling 3 gives mode 1, 2 gives mode 2, and 1, 0 or a missing value give 0. A text is read
    // as its number, so "3" gives 1, and a text that is no number gives 0.
    const SCase cases[] = {
        {"read and write", plat::CVariant(3), 1},
        {"write only", plat::CVariant(2), 2},
        {"read only", plat::CVariant(1), 0},
        {"neither", plat::CVariant(0), 0},
        {"no handling given", plat::CVariant(), 0},
        {"a text holding a number", plat::CVariant(u"3"), 1},
        {"a text that is no number", plat::CVariant(u"rw"), 0},
    };
    for (const SCase& c : cases) {
        CBaseDisplayCtrl control;
        // A new control starts in handling mode 1, before any SetHandling.
        EXPECT_EQ(control.GetHandlingMode(), 1) << "start value";
        control.SetHandling(c.handling);
        EXPECT_EQ(control.GetHandlingMode(), c.mode) << c.what;
        // With access mode 0, IsEditable answers the handling mode itself; the read-only access
        // mode then forces 0.
        EXPECT_EQ(control.IsEditable(), c.mode) << c.what << ", access mode 0";
        control.SetAccessMode(display::kAccessReadOnly, u"one", u"two");
        EXPECT_EQ(control.IsEditable(), 0) << c.what << ", read-only access mode";
    }
}

TEST(BaseDisplayCtrlTest, ARowLabelIsPartedFromItsValueAndAnEmptyOneGivesNothingOrABlank)
{
    using display::EEmptyLabel;
    struct SCase {
        const char* what;
        std::u16string_view label;
        EEmptyLabel empty;
        bool valueFollows;
        std::u16string_view shown;
    };
    // A non-empty label gets ": " only when a value follows. An empty label gives "" for kNothing,
    // and " " for kBlank whether or not a value follows.
    const SCase cases[] = {
        {"a label before a value", u"Mode", EEmptyLabel::kNothing, true, u"Mode: "},
        {"a label before a value, blank asked", u"Mode", EEmptyLabel::kBlank, true, u"Mode: "},
        {"a label no value follows", u"Mode", EEmptyLabel::kBlank, false, u"Mode"},
        {"an empty label", u"", EEmptyLabel::kNothing, true, u""},
        {"an empty label, blank asked", u"", EEmptyLabel::kBlank, true, u" "},
        {"an empty label no value follows, blank asked", u"", EEmptyLabel::kBlank, false, u" "},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CBaseDisplayCtrl::RowLabel(c.label, c.empty, c.valueFollows), c.shown) << c.what;
}

TEST(BaseDisplayCtrlTest, AmpersandsReachTheWindowDoubled)
{
    const HWND window = CreateWindowExW(0, u"STATIC", u"", 0, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // Each "&" is doubled, so "a&b&&c" becomes "a&&b&&&&c" and a STATIC window shows the
    // ampersands literally instead of underlining the next letter.
    CBaseDisplayCtrl::SetWindowTextLiteral(window, u"a&b&&c");
    char16_t text[32] = {};
    GetWindowTextW(window, text, 32);
    EXPECT_EQ(std::u16string(text), u"a&&b&&&&c") << "every ampersand doubled";
    // A null window is passed to show the call returns without failing the test.
    CBaseDisplayCtrl::SetWindowTextLiteral(nullptr, u"x");
    DestroyWindow(window);
}

TEST(BaseDisplayCtrlTest, TheVariableNameOptionIsReadOncePerObject)
{
    CTestRegistry registry;
    // This object is made and first asked while the key is missing.
    CBaseDisplayCtrl missing;
    EXPECT_FALSE(missing.IsShowVariableName()) << "no key";

    registry.CreateKey(u"SOFTWARE\\Kavex\\EDD");
    registry.SetValue(u"SOFTWARE\\Kavex\\EDD", u"ShowVariableName", Dword(1));
    CBaseDisplayCtrl first;
    EXPECT_TRUE(first.IsShowVariableName()) << "value 1";
    // The answer of this object's first read stays, though the value has been 1 since then.
    EXPECT_FALSE(missing.IsShowVariableName()) << "a missing value is remembered like any answer";
    registry.SetValue(u"SOFTWARE\\Kavex\\EDD", u"ShowVariableName", Dword(0));
    // The object keeps its first answer after the value changes to 0; only a new object reads the
    // new value.
    EXPECT_TRUE(first.IsShowVariableName()) << "a later change has no effect on that object";
    CBaseDisplayCtrl second;
    EXPECT_FALSE(second.IsShowVariableName()) << "value 0, read by a new object";

    // A 2-byte binary value is not 4 bytes long, so it reads like a missing value.
    registry.SetValue(u"SOFTWARE\\Kavex\\EDD", u"ShowVariableName", plat::CRegistryValue::FromBinary({1, 0}));
    CBaseDisplayCtrl text;
    EXPECT_FALSE(text.IsShowVariableName()) << "a value that is not 4 bytes long reads as missing";
}

TEST(BaseDisplayCtrlTest, ControlsShareOneFontUntilTheLastOneReleasesIt)
{
    auto first = std::make_unique<CBaseDisplayCtrl>();
    auto second = std::make_unique<CBaseDisplayCtrl>();
    // The null argument is passed to each call here; the shared font is made on the first call and
    // handed out again afterwards.
    const HFONT font = first->GetSharedFont(nullptr);
    ASSERT_NE(font, nullptr) << "the icon-title font";
    EXPECT_EQ(second->GetSharedFont(nullptr), font) << "one font for both";
    EXPECT_EQ(first->GetSharedFont(nullptr), font) << "asked again by the same object";

    LOGFONTW description{};
    first.reset();
    // GetObjectW returns a positive size only while the handle is still a live font, so this shows
    // the first object's destruction did not delete it.
    EXPECT_GT(GetObjectW(font, sizeof description, &description), 0) << "alive while the second holds it";
    second->ReleaseSharedFont();
    // The second object's release is the last holder gone, and GetObjectW now returns 0 for the
    // handle.
    EXPECT_EQ(GetObjectW(font, sizeof description, &description), 0) << "deleted by the last release";
    second.reset();

    CBaseDisplayCtrl third;
    const HFONT again = third.GetSharedFont(nullptr);
    // After the last release a new control gets a live font, made again.
    EXPECT_GT(GetObjectW(again, sizeof description, &description), 0) << "made anew after the last release";
}

class BaseDisplayCtrlModelTest : public ::testing::Test {
protected:
    // Every test in this fixture starts with the recording model set on the control.
    void SetUp() override { m_control.SetGuiModel(m_model.Get()); }

    plat::CComPtr<CRecordingGuiModel> m_model = plat::CreateComObject<CRecordingGuiModel>();
    CBaseDisplayCtrl m_control;
};

TEST_F(BaseDisplayCtrlModelTest, TheDeviceHelpIsSwitchedOffOnlyByAnExactTRUE)
{
    struct SCase {
        const char* what;
        const char16_t* setting;
        HRESULT answer;
        bool switchedOff;
    };
    // Only the exact text "TRUE" answered with S_OK switches the help off. The lower-case text,
    // the empty text, or "TRUE" with S_FALSE leave it on.
    const SCase cases[] = {
        {"TRUE", u"TRUE", S_OK, true},
        {"lower case", u"true", S_OK, false},
        {"empty", u"", S_OK, false},
        {"TRUE answered with S_FALSE", u"TRUE", S_FALSE, false},
    };
    for (const SCase& c : cases) {
        m_model->SetSetting(u"Module1", u"SwitchOffDeviceHelp", c.setting);
        m_model->AnswerWith(EGuiModelOperation::Setting, c.answer);
        EXPECT_EQ(m_control.IsDeviceHelpSwitchedOff(u"Module1"), c.switchedOff) << c.what;
    }
    // Four cases gave four GetSetting calls, so the model is asked on every call.
    EXPECT_EQ(m_model->Recorder().Count("GetSetting"), 4u) << "not cached";
    EXPECT_EQ(m_model->Recorder().Last("GetSetting")->Text(), "GetSetting(Module1, SwitchOffDeviceHelp)")
        << "section and key";
}

TEST_F(BaseDisplayCtrlModelTest, AFailingModelEndsTheEntryPointWithItsCodeAndErrorInformation)
{
    // With E_FAIL from the model, the plain call throws EAutomationError.
    m_model->AnswerWith(EGuiModelOperation::Setting, E_FAIL);
    EXPECT_THROW(m_control.IsDeviceHelpSwitchedOff(u"Module1"), plat::EAutomationError) << "the call throws";

    // The entry point catches the exception, returns the model's code and sets error information.
    // That information carries the model interface's identifier and this source text.
    const HRESULT result = plat::AutomationEntryPoint(u"X27Gui.StaticDisplayCtrl", [&] {
        m_control.IsDeviceHelpSwitchedOff(u"Module1");
        return S_OK;
    });
    EXPECT_EQ(result, E_FAIL) << "the model's code";
    plat::CComPtr<IErrorInfo> error;
    ASSERT_EQ(GetErrorInfo(0, error.Out()), S_OK) << "error information is set";
    GUID interfaceId{};
    error->GetGUID(&interfaceId);
    EXPECT_EQ(interfaceId, IGuiModel::kIid) << "the model interface's identifier";
    plat::CBstr source;
    error->GetSource(source.Out());
    EXPECT_EQ(source.View(), u"X27Gui.StaticDisplayCtrl") << "the entry point's source";

    // A body that returns without throwing passes its result through unchanged, S_FALSE here.
    EXPECT_EQ(plat::AutomationEntryPoint(u"x", [] { return S_FALSE; }), S_FALSE) << "a body's own result passes";
}

TEST_F(BaseDisplayCtrlModelTest, TextsAndLabelsComeFromTheModelAndAreEmptyWithoutOne)
{
    m_model->SetText(u"toolInfoPressEnter", u"Press Enter to write");
    m_model->SetLabel(u"lblValue", u"Value");
    EXPECT_EQ(m_control.GetModelText(u"toolInfoPressEnter"), u"Press Enter to write") << "text by key";
    EXPECT_EQ(m_control.GetModelLabel(u"lblValue"), u"Value") << "label by key";
    EXPECT_EQ(m_control.GetModelText(u"unknown"), u"") << "an unknown key";
    // A failing label lookup throws; it does not give an empty text as an unknown key does.
    m_model->AnswerWith(EGuiModelOperation::LabelByKey, E_UNEXPECTED);
    EXPECT_THROW(m_control.GetModelLabel(u"lblValue"), plat::EAutomationError) << "a failing lookup";

    CBaseDisplayCtrl without;
    // Without a model, texts are empty and the device help counts as switched on.
    EXPECT_EQ(without.GetModelText(u"toolInfoPressEnter"), u"") << "no model";
    EXPECT_FALSE(without.IsDeviceHelpSwitchedOff(u"Module1")) << "no model";
    // An object without the model interface leaves the control without a model. The table model,
    // handed over as IDispatch, is accepted through that interface.
    without.SetGuiModel(plat::CreateComObject<joinery::CRecordingObserverCallback>().Get());
    EXPECT_EQ(without.GetGuiModel(), nullptr) << "an object without the model interface";
    without.SetGuiModel(plat::CreateComObject<guimodel::CTableGuiModel>().As<IDispatch>().Get());
    EXPECT_NE(without.GetGuiModel(), nullptr) << "any object with the model interface";
}

} // namespace
