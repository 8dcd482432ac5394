/*
 * Implements a container control that builds two alternative button bars (small and big) of
 * graphical command buttons, a status line child and a life-signal indicator, and shows one bar at
 * a time according to its style. The dispatch table maps automation properties and methods to the
 * member functions, with button-indexed members taking a ButtonType code from 1 to 7. The flags
 * and tooltips set for each code are stored in m_recorded. When SetBottomBarStyle switches bars,
 * ApplyStyle shows the new bar, ApplyRecorded copies the stored settings onto its buttons, and
 * LayOut repositions them. Clicks on either bar's buttons raise OnBarButtonClick with the code.
 */
#include "panels/host/BottomBarControl.h"

#include "core/text/StringConstants.h"
#include "panels/host/ChildControls.h"
#include "panels/host/DTMStatus.h"
#include "panels/pages/TextLanguage.h"
#include "platform/com/AutomationError.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ComErrors.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/CommandButton.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/FaceMembers.h"
#include "platform/ui/host/Image.h"
#include "platform/ui/host/ImageListFace.h"
#include "platform/ui/host/PictureBox.h"

#include <functional>
#include <utility>
#include <vector>

namespace {

// Interface id under which the dispatch table is published, together with the name
// _BottomBarControl.
constexpr IID kDefaultIid = plat::MakeGuid("5B2E9F47-0C63-4A1D-B8E5-7D34A6C91F28");
// The standard dispatch ids of a control's Enabled and Refresh.
constexpr DISPID kEnabledId = -514;
constexpr DISPID kRefreshId = -550;
// Error numbers passed to FailControl: 9 comes from CheckCode, 91 from Button, StatusLine and a
// failed button creation, and 5 from SetFocusButton.
constexpr std::uint32_t kSubscriptOutOfRange = 9;
constexpr std::uint32_t kObjectNotSet = 91;
constexpr std::uint32_t kInvalidProcedureCall = 5;

// Button codes that layout and sizing single out; each code indexes kButtonStems at code - 1.
constexpr std::int32_t kUpload = 2;
constexpr std::int32_t kRefresh = 5;
constexpr std::int32_t kHelp = 6;
constexpr std::int32_t kPrint = 7;
// The left group in its order: Set default, Refresh, Reconnect, Upload, Download.
constexpr std::array<std::int32_t, 5> kLeftGroup{3, 5, 4, 2, 1};

// Indexed by code - 1, and ButtonName appends "1" for the big bar, so code 2 gives "cmdUpload" on
// the small bar and "cmdUpload1" on the big one.
constexpr std::array<const char16_t*, BottomBarControl::kButtonCount> kButtonStems{
    u"cmdDownload", u"cmdUpload", u"cmdSetDefault", u"cmdReconnect", u"cmdRefresh", u"cmdHelp", u"cmdPrint"};

// Pixels.
constexpr int kSmallButtonWidth = 46;
constexpr int kSmallSquare = 22;
constexpr int kBigButton = 44;
constexpr int kSmallIndicatorSize = 16;
constexpr int kSmallIndicatorStripWidth = 32;
// The strip is two 16 px columns by eight 16 px rows (8 * 16 = 128); LifeSignal slides it under
// the 16 x 16 indicator to pick a column and a row.
constexpr int kSmallIndicatorStripHeight = 128;
constexpr int kBigIndicatorWidth = 124;
constexpr int kBigIndicatorHeight = 42;
constexpr int kLogoWidth = 74;
constexpr int kRadarFrameHeight = 38;
// Frame counts that LifeSignal's counters wrap at: 8 rows on the small strip, and 20 radar frames
// of 38 px on the big bar.
constexpr int kSmallFrames = 8;
constexpr int kBigFrames = 20;
constexpr OLE_COLOR kBlack = 0x00000000;

// Bitmap resources (HOSTPANELS_RESOURCES): the small buttons from 211 and
// the big ones from 221, by code; the indicators' strips.
constexpr WORD kSmallButtonBitmaps = 210;
// AddButtons adds the code to these bases, so small Print (7) uses bitmap 217 and big Download (1)
// uses 221.
constexpr WORD kBigButtonBitmaps = 220;
constexpr WORD kSmallIndicatorBitmap = 231;
constexpr WORD kRadarBitmap = 232;
constexpr WORD kLogoBitmap = 233;

using plat::CDispArgs;
using plat::CVariant;
using plat::EDispKind;
using plat::SDispMember;
using Bar = BottomBarControl;

using hostpanels::AsContainer;
using hostpanels::Child;
using hostpanels::FailControl;
using hostpanels::Place;
using hostpanels::ResourcePicture;

// Adapts a lambda on the bar to the platform's dispatch thunk; every invoke built below goes
// through it.
template <typename Body>
plat::DispThunk Member(Body body)
{
    return hostpanels::Member<Bar>(std::move(body));
}

// Get and Let are registered under the same dispid, so one property name has both a getter and a
// setter.
SDispMember Get(const char16_t* name, DISPID id, VARTYPE type, std::function<CVariant(Bar&)> get)
{
    return hostpanels::PropertyGet<Bar>(name, id, type, std::move(get));
}

// The setter's single parameter is named "value" and is typed by `type`.
SDispMember Let(const char16_t* name, DISPID id, VARTYPE type, std::function<void(Bar&, const VARIANT&)> let)
{
    return hostpanels::PropertyLet<Bar>(name, id, u"value", type, std::move(let));
}

// A member indexed by ButtonType.
SDispMember ButtonGet(const char16_t* name, DISPID id, VARTYPE type, std::function<CVariant(Bar&, std::int32_t)> get)
{
    // args[0].lVal is taken as the ButtonType without a range check here; the member function
    // called validates it, and the result is detached into the caller's VARIANT.
    return {.name = name,
            .dispid = id,
            .kind = EDispKind::PropertyGet,
            .params = {{u"ButtonType", VT_I4}},
            .resultType = type,
            .invoke = Member([get](Bar& self, CDispArgs& args, VARIANT* result) {
                get(self, args[0].lVal).Detach(result);
            })};
}

// Parameter 0 is the code and parameter 1 the new value, in that order.
SDispMember ButtonLet(const char16_t* name, DISPID id, VARTYPE type,
                      std::function<void(Bar&, std::int32_t, const VARIANT&)> let)
{
    return {.name = name,
            .dispid = id,
            .kind = EDispKind::PropertyPut,
            .params = {{u"ButtonType", VT_I4}, {u"value", type}},
            .invoke = Member([let](Bar& self, CDispArgs& args, VARIANT*) { let(self, args[0].lVal, args[1]); })};
}

// Any non-zero boolVal counts as true, so both VARIANT_TRUE (-1) and 1 give true.
bool Flag(const VARIANT& value)
{
    return value.boolVal != VARIANT_FALSE;
}

CVariant Text(std::u16string_view text)
{
    return CVariant(text);
}

// Every big button is 44 x 44; on the small bar Help and Print are 22 x 22 and the rest 46 x 22.
SIZE ButtonSize(std::int32_t code, bool big)
{
    if (big)
        return {kBigButton, kBigButton};
    if (code == kHelp || code == kPrint)
        return {kSmallSquare, kSmallSquare};
    return {kSmallButtonWidth, kSmallSquare};
}

} // namespace

// The table is built once, on the first call, as a function-local static; later calls return the
// same object.
const plat::CDispatchTable& BottomBarControl::DispatchTable()
{
    static const plat::CDispatchTable table = [] {
        // ButtonEnabled and EnableProgressBar have only a setter, and DTMStatusAltText and the
        // other status members forward to the status line child.
        std::vector<SDispMember> members{
            Get(u"BottomBarStyle", 1, VT_I4, [](Bar& self) { return CVariant(static_cast<INT>(self.BottomBarStyle())); }),
            Let(u"BottomBarStyle", 1, VT_I4, [](Bar& self, const VARIANT& value) { self.SetBottomBarStyle(value.lVal); }),
            ButtonLet(u"ButtonVisible", 2, VT_BOOL, [](Bar& self, std::int32_t code, const VARIANT& value) {
                self.SetButtonVisible(code, Flag(value));
            }),
            ButtonGet(u"ButtonVisible", 2, VT_BOOL,
                      [](Bar& self, std::int32_t code) { return CVariant(self.ButtonVisible(code)); }),
            ButtonLet(u"ButtonEnabled", 3, VT_BOOL, [](Bar& self, std::int32_t code, const VARIANT& value) {
                self.SetButtonEnabled(code, Flag(value));
            }),
            {.name = u"SetFocusButton",
             .dispid = 4,
             .params = {{u"ButtonType", VT_I4}},
             .resultType = VT_VARIANT,
             .invoke = Member([](Bar& self, CDispArgs& args, VARIANT*) { self.SetFocusButton(args[0].lVal); })},
            ButtonLet(u"ButtonTooltipText", 5, VT_BSTR, [](Bar& self, std::int32_t code, const VARIANT& value) {
                self.SetButtonTooltipText(code, plat::face::TextOf(value));
            }),
            ButtonGet(u"ButtonTooltipText", 5, VT_BSTR,
                      [](Bar& self, std::int32_t code) { return Text(self.ButtonTooltipText(code)); }),
            Get(u"DTMStatusIcon", 6, VT_I4,
                [](Bar& self) { return CVariant(static_cast<INT>(self.StatusLine().StatusIcon())); }),
            Let(u"DTMStatusIcon", 6, VT_I4,
                [](Bar& self, const VARIANT& value) {
                    // Status-line text and icon setters repaint the bar afterwards; the
                    // DTMStatusValue setter below does not.
                    self.StatusLine().SetStatusIcon(value.lVal);
                    self.Repaint();
                }),
            Get(u"DTMStatusText", 7, VT_BSTR, [](Bar& self) { return Text(self.StatusLine().Text()); }),
            Let(u"DTMStatusText", 7, VT_BSTR,
                [](Bar& self, const VARIANT& value) {
                    self.StatusLine().SetText(plat::face::TextOf(value));
                    self.Repaint();
                }),
            Get(u"DTMStatusAltText", 8, VT_BSTR, [](Bar& self) { return Text(self.StatusLine().AltText()); }),
            Let(u"DTMStatusAltText", 8, VT_BSTR,
                [](Bar& self, const VARIANT& value) {
                    self.StatusLine().SetAltText(plat::face::TextOf(value));
                    self.Repaint();
                }),
            Get(u"DTMStatusToolTipText", 9, VT_BSTR, [](Bar& self) { return Text(self.DTMStatusToolTipText()); }),
            Let(u"DTMStatusToolTipText", 9, VT_BSTR,
                [](Bar& self, const VARIANT& value) {
                    self.SetDTMStatusToolTipText(plat::face::TextOf(value));
                    self.Repaint();
                }),
            Let(u"DTMStatusValue", 10, VT_R8,
                [](Bar& self, const VARIANT& value) { self.StatusLine().SetValue(value.dblVal); }),
            Get(u"DTMStatusValue", 10, VT_R8, [](Bar& self) { return CVariant(self.StatusLine().Value()); }),
            Let(u"EnableProgressBar", 11, VT_BOOL,
                [](Bar& self, const VARIANT& value) { self.SetEnableProgressBar(Flag(value)); }),
            Let(u"Enabled", kEnabledId, VT_BOOL,
                [](Bar& self, const VARIANT& value) { self.SetEnabled(Flag(value)); }),
            Get(u"Enabled", kEnabledId, VT_BOOL, [](Bar& self) { return CVariant(self.Enabled()); }),
            {.name = u"UpdateLanguageToolTips",
             .dispid = 12,
             .invoke = Member([](Bar& self, CDispArgs&, VARIANT*) { self.UpdateLanguageToolTips(); })},
            {.name = u"LifeSignal",
             .dispid = 13,
             .params = {{u"Color", VT_I4}, {u"DontInc", VT_BOOL, false, true}},
             .invoke = Member([](Bar& self, CDispArgs& args, VARIANT*) {
                 // An omitted DontInc shows the frame again.
                 self.LifeSignal(args[0].lVal, args.IsMissing(1) || Flag(args[1]));
             })},
            {.name = u"Refresh",
             .dispid = kRefreshId,
             .invoke = Member([](Bar& self, CDispArgs&, VARIANT*) { self.Refresh(); })},
        };
        // The members are published under kDefaultIid with the interface name _BottomBarControl.
        return plat::CDispatchTable(kDefaultIid, u"_BottomBarControl", std::move(members));
    }();
    return table;
}

// Registration data built once; `create` makes new instances through CreateInstanceOf.
const plat::SClassEntry& BottomBarControl::ClassEntry()
{
    static const plat::SClassEntry entry{
        .clsid = plat::MakeGuid("C84F1A36-92E7-4B05-8D6C-E01B5A7F3D42"),
        .progId = kProgId,
        .versionedProgId = u"Hostpanels.BottomBarControl.1",
        .description = u"BottomBarControl Control",
        .create = &plat::CreateInstanceOf<BottomBarControl>,
    };
    return entry;
}

std::u16string BottomBarControl::ButtonName(std::int32_t code, bool big)
{
    // at() throws for a code outside 1 to 7 (code 0 wraps to a huge index); Button checks the code
    // before calling this.
    std::u16string name = kButtonStems.at(static_cast<std::size_t>(code - 1));
    return big ? name + u"1" : name;
}

// ---- creation --------------------------------------------------------------

void BottomBarControl::OnWindowCreated()
{
    // The scale mode is set first so that the pixel sizes passed while adding the children are
    // taken as pixels.
    Scale().SetScaleMode(plat::vbPixels);
    AddControls();
    EnableWindow(hWnd(), TRUE);
    // Both frame counters restart, the style is small to match the small bar that AddSmallBar
    // leaves shown, and every recorded entry becomes hidden, disabled and without a tooltip,
    // matching the buttons as created.
    m_smallFrame = 0;
    m_bigFrame = 0;
    m_style = kStyleSmall;
    m_recorded.fill({});
}

void BottomBarControl::AddControls()
{
    // The image-list kind is registered before AddSmallBar adds a control of that kind; the status
    // line is added last.
    plat::CImageListFace::RegisterKind();
    AddSmallBar();
    AddBigBar();
    AddStatusLine();
}

// The small bar as a style-1 bar stands: shown, its indicator too; the
// buttons hidden and disabled until the container sets them.
void BottomBarControl::AddSmallBar()
{
    plat::CControlCollection& controls = Controls();
    // The bar must exist before AddButtons, which finds it by name to parent the buttons.
    plat::CExtender* bar = hostpanels::AddPixelBox(controls, kSmallBar, 0, kSmallHeight, nullptr);
    AddButtons(false);
    // A zero-size list that only holds the strip bitmap as its one 32 x 128 image.
    plat::CExtender* list = controls.AddShown(plat::CImageListFace::kKind, kSmallIndicatorImages, 0, 0, 0, 0);
    if (auto* images = plat::ControlOf<plat::CImageListFace>(list)) {
        images->SetImageSize({kSmallIndicatorStripWidth, kSmallIndicatorStripHeight});
        images->Add(u"", ResourcePicture(kSmallIndicatorBitmap).Get());
    }
    // The 16 x 16 box sits inside the bar, and the strip image inside the box, so only one 16 px
    // cell of the strip shows at a time.
    plat::CExtender* indicator =
        hostpanels::AddPixelBox(controls, kSmallIndicator, kSmallIndicatorSize, kSmallIndicatorSize, AsContainer(bar));
    controls.AddShown(plat::CImage::kKind, kSmallIndicatorStrip, 0, 0, 0, 0, AsContainer(indicator));
    ShowFirstIndicatorImage();
}

void BottomBarControl::AddBigBar()
{
    plat::CControlCollection& controls = Controls();
    plat::CExtender* bar = hostpanels::AddPixelBox(controls, kBigBar, 0, kBigHeight, nullptr);
    AddButtons(true);
    // The indicator box is black and holds the logo at x 0 and the radar at x 74 (kLogoWidth).
    plat::CExtender* indicator =
        hostpanels::AddPixelBox(controls, kBigIndicator, kBigIndicatorWidth, kBigIndicatorHeight, AsContainer(bar));
    if (auto* box = plat::ControlOf<plat::CPictureBox>(indicator))
        box->SetBackColor(kBlack);
    hostpanels::AddResourceImage(controls, kLogo, kLogoBitmap, 0, AsContainer(indicator));
    hostpanels::AddResourceImage(controls, kRadar, kRadarBitmap, kLogoWidth, AsContainer(indicator));
    // The big bar starts hidden and disabled because the control starts in the small style.
    bar->SetVisible(false);
    bar->SetEnabled(false);
}

void BottomBarControl::AddButtons(bool big)
{
    IUnknown* bar = AsContainer(&Child(Controls(), big ? kBigBar : kSmallBar));
    const WORD firstBitmap = big ? kBigButtonBitmaps : kSmallButtonBitmaps;
    // Each button is created at 0,0 with its size; LayOutBar places it later.
    for (std::int32_t code = 1; code <= kButtonCount; ++code) {
        const SIZE size = ButtonSize(code, big);
        plat::CExtender* button =
            Controls().AddShown(plat::CCommandButton::kKind, ButtonName(code, big), 0, 0, size.cx, size.cy, bar);
        // A button that cannot be added fails with 91.
        if (!button)
            FailControl(kObjectNotSet, u"A button of the bottom bar cannot be made.");
        if (auto* control = plat::ControlOf<plat::CCommandButton>(button)) {
            control->SetStyle(plat::CCommandButton::vbButtonGraphical);
            control->SetPicture(ResourcePicture(static_cast<WORD>(firstBitmap + code)).Get());
        }
        // New buttons start hidden and disabled, the same as the defaults in SRecorded.
        button->SetVisible(false);
        button->SetEnabled(false);
        // The code is captured, so the same code is reported whichever bar the clicked button is
        // on.
        button->OnAnyEvent([this, code](plat::CExtender&, plat::CEventInfo& event) {
            if (event.Name() == u"Click")
                Raise(code);
        });
    }
}

void BottomBarControl::AddStatusLine()
{
    plat::CExtender* line = nullptr;
    // The status line is created by ProgID, and a failure is thrown; ZOrder(0) brings it in front
    // of its siblings.
    plat::ThrowIfFailed(Controls().Add(ctrlDTMStatus::kProgId, kStatusLine, nullptr, &line));
    line->SetVisible(true);
    plat::ThrowIfFailed(line->ZOrder(0));
}

void BottomBarControl::ShowFirstIndicatorImage()
{
    auto* images = plat::ControlOf<plat::CImageListFace>(&Child(Controls(), kSmallIndicatorImages));
    auto* strip = plat::ControlOf<plat::CImage>(&Child(Controls(), kSmallIndicatorStrip));
    plat::CComPtr<IPictureDisp> first;
    // If the list, the strip or the first image is missing, the strip keeps its current picture
    // without an error.
    if (images && strip && images->Count() > 0 && SUCCEEDED(images->Picture(0, first.Out())))
        strip->SetPicture(first.Get());
}

void BottomBarControl::Raise(std::int32_t code)
{
    // One argument, ButtonType, carries the code under event id kBarButtonClickEvent.
    plat::CEventInfo event(u"OnBarButtonClick", kBarButtonClickEvent);
    event.Add(u"ButtonType", CVariant(static_cast<INT>(code)));
    RaiseEvent(event);
}

// ---- the buttons -------------------------------------------------------------

void BottomBarControl::CheckCode(std::int32_t code)
{
    // Unlike Button, this reports 9; so SetButtonVisible(8) raises 9 while ButtonVisible(8) raises
    // 91.
    if (code < 1 || code > kButtonCount)
        FailControl(kSubscriptOutOfRange, u"Subscript out of range");
}

plat::CExtender& BottomBarControl::Button(std::int32_t code)
{
    if (code < 1 || code > kButtonCount)
        FailControl(kObjectNotSet, u"Object variable or With block variable not set");
    // Any style other than small, including none, picks the big bar's buttons.
    return Child(Controls(), ButtonName(code, m_style != kStyleSmall));
}

BottomBarControl::SRecorded& BottomBarControl::Recorded(std::int32_t code)
{
    // Callers validate the code first, either through CheckCode or through a preceding Button
    // call.
    return m_recorded.at(static_cast<std::size_t>(code - 1));
}

void BottomBarControl::SetButtonVisible(std::int32_t code, bool visible)
{
    // The code is recorded before it is applied to the current button; LayOut follows because
    // visibility changes the positions of the other buttons.
    CheckCode(code);
    Recorded(code).visible = visible;
    Button(code).SetVisible(visible);
    LayOut();
}

bool BottomBarControl::ButtonVisible(std::int32_t code)
{
    return Button(code).Visible();
}

void BottomBarControl::SetButtonEnabled(std::int32_t code, bool enabled)
{
    // Button is called first so an invalid code fails before anything is recorded.
    plat::CExtender& button = Button(code);
    button.SetEnabled(enabled);
    Recorded(code).enabled = enabled;
    LayOut();
}

void BottomBarControl::SetFocusButton(std::int32_t code)
{
    plat::CExtender& button = Button(code);
    // Hidden or disabled buttons are refused with 5 instead of being focused.
    if (!button.Visible() || !button.Enabled())
        FailControl(kInvalidProcedureCall, u"Invalid procedure call or argument");
    button.SetFocus();
}

void BottomBarControl::SetButtonTooltipText(std::int32_t code, std::u16string text)
{
    CheckCode(code);
    // The text is copied into the record before it is moved into the button.
    Recorded(code).tooltip = text;
    Button(code).SetToolTipText(std::move(text));
    LayOut();
}

std::u16string BottomBarControl::ButtonTooltipText(std::int32_t code)
{
    return Button(code).ToolTipText();
}

void BottomBarControl::UpdateLanguageToolTips()
{
    const std::array<std::u16string, 6> texts{
        hostpanels::StdText(idButtonDownloadHelp),   hostpanels::StdText(idButtonUploadHelp),
        hostpanels::StdText(idButtonSetDefaultHelp), hostpanels::TranslatedText(u"Reconnect"),
        hostpanels::TranslatedText(u"Refresh"),      hostpanels::StdText(idButtonHelpHelp)};
    // The loop runs over the six texts only, so Print (7) keeps its tooltip; m_recorded is not
    // updated.
    for (std::int32_t code = 1; code <= static_cast<std::int32_t>(texts.size()); ++code)
        Button(code).SetToolTipText(texts[static_cast<std::size_t>(code - 1)]);
}

// ---- the status line -----------------------------------------------------------

ctrlDTMStatus& BottomBarControl::StatusLine()
{
    // Fails with 91 if the child is missing or is not a ctrlDTMStatus.
    auto* line = plat::ControlOf<ctrlDTMStatus>(&Child(Controls(), kStatusLine));
    if (!line)
        FailControl(kObjectNotSet, u"The bottom bar has no status line.");
    return *line;
}

std::u16string BottomBarControl::DTMStatusToolTipText()
{
    // The tooltip lives on the child's extender, not on the status line control.
    return Child(Controls(), kStatusLine).ToolTipText();
}

void BottomBarControl::SetDTMStatusToolTipText(std::u16string text)
{
    Child(Controls(), kStatusLine).SetToolTipText(std::move(text));
}

bool BottomBarControl::Enabled() const
{
    // Reports false while the control has no window.
    return hWnd() && IsWindowEnabled(hWnd());
}

void BottomBarControl::SetEnabled(bool enabled)
{
    EnableWindow(hWnd(), enabled ? TRUE : FALSE);
}

// ---- style and layout ------------------------------------------------------------

void BottomBarControl::SetBottomBarStyle(std::int32_t style)
{
    // Setting the same style does nothing.
    if (style == m_style)
        return;
    // m_style is set first because Button, used by ApplyRecorded, picks buttons by the current
    // style. The language tooltips then override the recorded ones for codes 1 to 6, and LayOut
    // runs last.
    m_style = style;
    ApplyStyle();
    ApplyRecorded();
    UpdateLanguageToolTips();
    LayOut();
}

void BottomBarControl::ApplyStyle()
{
    plat::CControlCollection& controls = Controls();
    plat::CExtender& small = Child(controls, kSmallBar);
    plat::CExtender& big = Child(controls, kBigBar);
    plat::CExtender& smallIndicator = Child(controls, kSmallIndicator);
    plat::CExtender& strip = Child(controls, kSmallIndicatorStrip);
    plat::CExtender& bigIndicator = Child(controls, kBigIndicator);
    // Any style other than 1 or 2, such as 0 or 3, leaves both flags false, which hides and
    // disables both bars.
    const bool isSmall = m_style == kStyleSmall;
    const bool isBig = m_style == kStyleBig;
    smallIndicator.SetVisible(isSmall);
    strip.SetVisible(isSmall);
    bigIndicator.SetVisible(isBig);
    small.SetVisible(isSmall);
    small.SetEnabled(isSmall);
    big.SetVisible(isBig);
    big.SetEnabled(isBig);
    if (isSmall)
        plat::ThrowIfFailed(small.SetHeight(kSmallHeight));
    if (isBig)
        plat::ThrowIfFailed(big.SetHeight(kBigHeight));
    // The status line uses two rows only in the big style.
    StatusLine().SetDoubleHeight(isBig);
}

void BottomBarControl::ApplyRecorded()
{
    // Only the current style's buttons are updated; the other bar's buttons keep whatever they
    // had.
    for (std::int32_t code = 1; code <= kButtonCount; ++code) {
        plat::CExtender& button = Button(code);
        const SRecorded& recorded = Recorded(code);
        button.SetVisible(recorded.visible);
        button.SetEnabled(recorded.enabled);
        button.SetToolTipText(recorded.tooltip);
    }
}

void BottomBarControl::OnResize()
{
    // A resize that comes before AddStatusLine has run does nothing, since layout looks the status
    // line up by name.
    if (Controls().Item(kStatusLine))
        LayOut();
}

void BottomBarControl::SetEnableProgressBar(bool enable)
{
    StatusLine().SetEnableProgressBar(enable);
    Repaint();
}

void BottomBarControl::Refresh()
{
    Repaint();
    LayOut();
}

void BottomBarControl::LayOut()
{
    // With no recognised style, nothing is laid out.
    if (m_style != kStyleSmall && m_style != kStyleBig)
        return;
    const bool big = m_style == kStyleBig;
    const RECT area = ClientArea();
    // The active bar fills the whole client area.
    Place(Child(Controls(), big ? kBigBar : kSmallBar), 0, 0, area.right - area.left, area.bottom - area.top);
    LayOutBar(big);
}

void BottomBarControl::LayOutBar(bool big)
{
    plat::CControlCollection& controls = Controls();
    if (!big) {
        // On the small bar, the strip's first image is shown again and the indicator is forced
        // back to 16 x 16 at its current position.
        ShowFirstIndicatorImage();
        plat::CExtender& indicator = Child(controls, kSmallIndicator);
        Place(indicator, indicator.Left(), indicator.Top(), kSmallIndicatorSize, kSmallIndicatorSize);
    }
    const RECT area = ClientArea();
    const double inner = area.right - area.left;
    double right = inner;
    double x = 0;
    plat::CExtender& indicator = Child(controls, big ? kBigIndicator : kSmallIndicator);
    // Used to centre the indicator vertically against the Upload button, whether or not Upload is
    // shown: small 22 - 16 = 6 gives top 3, and big 44 - 42 = 2 gives top 1.
    const double d = Button(kUpload).Height() - indicator.Height();

    // Shown buttons of the left group are packed from the left with a 1 px gap; Refresh sits at x
    // and the others at x + 1. For example, with Set default (46) and Refresh shown, Set default
    // goes at 1 and x becomes 47, then Refresh goes at 47 and x becomes 94.
    for (const std::int32_t code : kLeftGroup) {
        plat::CExtender& button = Button(code);
        if (!button.Visible())
            continue;
        Place(button, code == kRefresh ? x : x + 1, 0, button.Width(), button.Height());
        x += button.Width() + 1;
    }
    plat::CExtender& help = Button(kHelp);
    if (help.Visible()) {
        // Help sits flush right: in a 400 px area, a 22 px Help goes at 377 and right becomes 377.
        Place(help, inner - 1 - help.Width(), 0, help.Width(), help.Height());
        right -= help.Width() + 1;
    }
    plat::CExtender& print = Button(kPrint);
    if (print.Visible()) {
        // Print goes to the left of Help: 377 - 22 - 1 = 354, and right becomes 354. A small
        // indicator then goes at 337.
        Place(print, right - print.Width() - 1, 0, print.Width(), print.Height());
        right -= print.Width() + 1;
    }
    if (indicator.Visible()) {
        Place(indicator, right - indicator.Width() - 1, d / 2, indicator.Width(), indicator.Height());
        right -= indicator.Width() + 1;
    }
    plat::CExtender& line = Child(controls, kStatusLine);
    // The status line takes the gap between the left group and the right items (94 to 337 gives
    // 243 px) and is hidden when no gap is left.
    if (x < right) {
        line.SetVisible(true);
        Place(line, x, 0, right - x, line.Height());
    } else {
        line.SetVisible(false);
    }
}

// ---- the life signal ---------------------------------------------------------------

void BottomBarControl::LifeSignal(std::int32_t color, bool dontAdvance)
{
    // In the big style the radar advances modulo 20 and is moved up by 38 px per frame (frame 3
    // gives top -114); the colour is ignored.
    if (m_style == kStyleBig) {
        if (!dontAdvance)
            m_bigFrame = (m_bigFrame + 1) % kBigFrames;
        plat::CExtender& radar = Child(Controls(), kRadar);
        Place(radar, radar.Left(), -kRadarFrameHeight * m_bigFrame, radar.Width(), radar.Height());
        return;
    }
    if (m_style != kStyleSmall)
        return;
    // The small counter advances modulo 8 before the colour check, so any other colour still
    // advances it.
    if (!dontAdvance)
        m_smallFrame = (m_smallFrame + 1) % kSmallFrames;
    if (color != 1 && color != 2)
        return;
    plat::CExtender& strip = Child(Controls(), kSmallIndicatorStrip);
    // Colour 1 selects column x 0 and colour 2 column x -16; the row is -16 * frame, so frame 5
    // gives y -80.
    Place(strip, color == 1 ? 0 : -kSmallIndicatorSize, -kSmallIndicatorSize * m_smallFrame, strip.Width(),
          strip.Height());
}
