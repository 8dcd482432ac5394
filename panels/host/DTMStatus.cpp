/*
 * Implements the status line's automation members and its drawing. DispatchTable maps DISPIDs 1 to
 * 8 onto the accessors, and ClassEntry makes the class creatable. OnWindowCreated builds the
 * nested boxes and labels once; every later change goes through a setter that stores its field and
 * redraws what depends on it. LayOut places the icon and bar, then UpdateProgressBar sizes the
 * fill and UpdateAutoProgress places the marker, both from the bar's inner width w. KeepHeight
 * runs first, and a pass that had to change the control's height places nothing.
 */
#include "panels/host/DTMStatus.h"

#include "panels/host/ChildControls.h"
#include "platform/com/AutomationError.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ComErrors.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/FaceMembers.h"
#include "platform/ui/host/Label.h"
#include "platform/ui/host/PictureBox.h"

#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace {

constexpr IID kDefaultIid = plat::MakeGuid("3D6A4E21-7B95-4C0F-8E2A-51C9D7B3F604");

constexpr OLE_COLOR kIconBoxColor = 0x00E0E0E0;
constexpr OLE_COLOR kBarColor = 0x00C0C0C0;
constexpr OLE_COLOR kProgressColor = 0x00FFFF00;

constexpr int kIconLeft = 1;
constexpr int kIconTop = 1;
constexpr int kIconWidth = 35;
constexpr int kIconHeight = 20;
constexpr int kBarHeight = 20;
constexpr int kTextHeight = 18;
constexpr int kMarkerSize = 32;
// Height of one icon in the stacked status image: SetStatusIcon moves the image up by this much
// per icon, so icon 3 puts its top at -48.
constexpr int kIconStep = 16;
// The position at which the marker turns back, and the one at which it starts again.
constexpr double kTurn = 100;
// Positions run from 0 to 100 while the marker moves right and from 100 to 200 while it moves
// left. StepAutoProgress subtracts 200 on reaching it, so 198 + 5 becomes 3.
constexpr double kWrap = 200;

using plat::CDispArgs;
using plat::CVariant;
using plat::SDispMember;

using hostpanels::AsContainer;
using hostpanels::Child;
using hostpanels::Place;

// Get and Let shorten the table entries below by fixing the class to ctrlDTMStatus.
SDispMember Get(const char16_t* name, DISPID id, VARTYPE type, std::function<CVariant(ctrlDTMStatus&)> get)
{
    return hostpanels::PropertyGet<ctrlDTMStatus>(name, id, type, std::move(get));
}

SDispMember Let(const char16_t* name, DISPID id, const char16_t* parameter, VARTYPE type,
                std::function<void(ctrlDTMStatus&, const VARIANT&)> let)
{
    return hostpanels::PropertyLet<ctrlDTMStatus>(name, id, parameter, type, std::move(let));
}

// A picture box of the colour.
plat::CExtender* AddBox(plat::CControlCollection& controls, const char16_t* name, OLE_COLOR color, IUnknown* container)
{
    // Boxes start at zero size; LayOut and the progress drawing give them their places later.
    plat::CExtender* box = hostpanels::AddPixelBox(controls, name, 0, 0, container);
    if (auto* picture = plat::ControlOf<plat::CPictureBox>(box))
        picture->SetBackColor(color);
    return box;
}

void AddText(plat::CControlCollection& controls, const char16_t* name, IUnknown* container)
{
    // The label starts zero wide and gets its width when it is placed. BackStyle 0 makes it
    // transparent, so the box behind it shows through.
    plat::CExtender* text = controls.AddShown(plat::CLabel::kKind, name, 1, 1, 0, kTextHeight, container);
    if (auto* label = plat::ControlOf<plat::CLabel>(text))
        label->SetBackStyle(0);
}

// Whether an argument of AutoProgress equals a value that was never set
// (Empty): Empty, Null, a zero number or date, False, "" do; so does a
// value that cannot be compared with it (an object, an array).
bool EqualsUnsetValue(const VARIANT& argument)
{
    CVariant value;
    // VariantCopyInd follows a by-reference argument, so a reference to 0 counts like 0. A copy
    // that fails counts as unset.
    if (FAILED(VariantCopyInd(&value, &argument)))
        return true;
    switch (value.vt) {
    case VT_EMPTY:
    case VT_NULL:
        return true;
    case VT_BSTR:
        // A string is unset only when it is empty: "0" returns false here without reaching the
        // numeric conversion below.
        return SysStringLen(value.bstrVal) == 0;
    default:
        break;
    }
    // Anything else is compared as a number. False and a zero date give 0 and count as unset; True
    // gives -1 and does not. An object or array that cannot convert counts as unset.
    if (FAILED(value.ChangeType(VT_R8)))
        return true;
    return value.dblVal == 0;
}

} // namespace

const plat::CDispatchTable& ctrlDTMStatus::DispatchTable()
{
    static const plat::CDispatchTable table = [] {
        using Self = ctrlDTMStatus;
        // The table is built on the first call only. The Get and Let of a property share its
        // DISPID; EnableProgressBar has a Let alone, so automation can set it but not read it.
        std::vector<SDispMember> members{
            Get(u"DoubleHeight", 1, VT_BOOL, [](Self& self) { return CVariant(self.DoubleHeight()); }),
            Let(u"DoubleHeight", 1, u"bNewValue", VT_BOOL,
                [](Self& self, const VARIANT& value) { self.SetDoubleHeight(value.boolVal != VARIANT_FALSE); }),
            Get(u"Value", 2, VT_R8, [](Self& self) { return CVariant(self.Value()); }),
            Let(u"Value", 2, u"dblNewValue", VT_R8, [](Self& self, const VARIANT& value) { self.SetValue(value.dblVal); }),
            Get(u"StatusIcon", 3, VT_I4,
                [](Self& self) { return CVariant(static_cast<INT>(self.StatusIcon())); }),
            Let(u"StatusIcon", 3, u"iNewValue", VT_I4,
                [](Self& self, const VARIANT& value) { self.SetStatusIcon(value.lVal); }),
            Get(u"AltText", 4, VT_BSTR, [](Self& self) { return CVariant(std::u16string_view(self.AltText())); }),
            Let(u"AltText", 4, u"strNewValue", VT_BSTR,
                [](Self& self, const VARIANT& value) { self.SetAltText(plat::face::TextOf(value)); }),
            Get(u"Text", 5, VT_BSTR, [](Self& self) { return CVariant(std::u16string_view(self.Text())); }),
            Let(u"Text", 5, u"strNewValue", VT_BSTR,
                [](Self& self, const VARIANT& value) { self.SetText(plat::face::TextOf(value)); }),
            Let(u"EnableProgressBar", 6, u"bNewValue", VT_BOOL,
                [](Self& self, const VARIANT& value) { self.SetEnableProgressBar(value.boolVal != VARIANT_FALSE); }),
            Get(u"IconToolTipText", 7, VT_BSTR,
                [](Self& self) { return CVariant(std::u16string_view(self.IconToolTipText())); }),
            Let(u"IconToolTipText", 7, u"strNewValue", VT_BSTR,
                [](Self& self, const VARIANT& value) { self.SetIconToolTipText(plat::face::TextOf(value)); }),
            {.name = u"AutoProgress",
             .dispid = 8,
             .params = {{u"vNewValue", VT_VARIANT, false, true}},
             .invoke = hostpanels::Member<Self>(
                 [](Self& self, CDispArgs& args, VARIANT*) { self.AutoProgress(args[0]); })},
        };
        return plat::CDispatchTable(kDefaultIid, u"_ctrlDTMStatus", std::move(members));
    }();
    return table;
}

const plat::SClassEntry& ctrlDTMStatus::ClassEntry()
{
    static const plat::SClassEntry entry{
        .clsid = plat::MakeGuid("9A41C7E2-5D08-4B3F-A6E1-2F7C84D05B93"),
        .progId = kProgId,
        .versionedProgId = u"Hostpanels.ctrlDTMStatus.1",
        .description = u"ctrlDTMStatus Control",
        .create = &plat::CreateInstanceOf<ctrlDTMStatus>,
    };
    return entry;
}

// ---- the controls ----------------------------------------------------------

void ctrlDTMStatus::OnWindowCreated()
{
    // Pixels let the layout constants above be used as they stand.
    Scale().SetScaleMode(plat::vbPixels);
    // The controls must exist before the calls below that reach them through Child.
    AddControls();
    SetEnableProgressBar(true);
    SetAltText(u"");
    SetText(u"");
    Child(Controls(), kMarker).SetVisible(false);
    // With Value -1 and the position still -1, auto progress is armed but not running: nothing
    // sweeps until AutoProgress is called.
    SetValue(-1);
    LayOut();
}

void ctrlDTMStatus::AddControls()
{
    // Each parent is added before its children, since AsContainer takes a box that is already in
    // the collection.
    plat::CControlCollection& controls = Controls();
    plat::CExtender* icon = AddBox(controls, kIconBox, kIconBoxColor, nullptr);
    hostpanels::AddResourceImage(controls, kStatusIcon, kStatusIconsBitmap, 0, AsContainer(icon));
    plat::CExtender* bar = AddBox(controls, kBar, kBarColor, nullptr);
    AddText(controls, kBarText, AsContainer(bar));
    plat::CExtender* progress = AddBox(controls, kProgress, kProgressColor, AsContainer(bar));
    AddText(controls, kProgressText, AsContainer(progress));
    plat::CExtender* marker = AddBox(controls, kMarker, kBarColor, AsContainer(bar));
    hostpanels::AddResourceImage(controls, kMarkerPicture, kMarkerBitmap, 0, AsContainer(marker));
    AddText(controls, kMarkerText, AsContainer(marker));
}

// A resize can come while the window is being made, before the controls are.
void ctrlDTMStatus::OnResize()
{
    if (Controls().Item(kIconBox))
        LayOut();
}

void ctrlDTMStatus::OnShow()
{
    EnableWindow(hWnd(), TRUE);
}

bool ctrlDTMStatus::KeepHeight()
{
    // A one-row control whose container gives it a 30 px client height is resized to 22. At 22 it
    // returns false and the layout goes on.
    const int height = m_doubleHeight ? kTwoRowsHeight : kOneRowHeight;
    const RECT area = ClientArea();
    if (area.bottom - area.top == height)
        return false;
    // Placed in a container, the height goes through the extender in the container's scale units,
    // converted from pixels. Otherwise the window itself is resized and keeps its current outer
    // width.
    if (auto* extender = dynamic_cast<plat::CExtender*>(Extender()); extender && extender->PlacedIn()) {
        plat::ThrowIfFailed(extender->SetHeight(extender->PlacedIn()->ContainerScale().HeightFromPixels(height)));
        return true;
    }
    RECT outer{};
    GetWindowRect(hWnd(), &outer);
    SetWindowPos(hWnd(), nullptr, 0, 0, outer.right - outer.left, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

void ctrlDTMStatus::LayOut()
{
    // Nothing is placed without a window, or in a pass that had to change the height.
    if (!hWnd() || KeepHeight())
        return;
    plat::CExtender& icon = Child(Controls(), kIconBox);
    Place(icon, kIconLeft, kIconTop, kIconWidth, kIconHeight);
    const RECT area = ClientArea();
    const int inner = area.right - area.left;
    plat::CExtender& bar = Child(Controls(), kBar);
    // With an inner width of 200, one row puts the bar at (38, 1), 162 wide, and two rows put it
    // at (1, 23), 198 wide. In one row, a control 38 px wide or narrower leaves no width, and the
    // bar is hidden.
    const int left = m_doubleHeight ? kIconLeft : kIconLeft + kIconWidth + 2;
    const int top = m_doubleHeight ? kIconTop + kIconHeight + 2 : kIconTop;
    const int width = m_doubleHeight ? inner - 2 : inner - left;
    if (width > 0) {
        bar.SetVisible(true);
        Place(bar, left, top, width, kBarHeight);
    } else {
        bar.SetVisible(false);
    }
    // lblText1 spans the bar's whole inside, as lblText2 and lblText3 do later, so the three
    // copies of the text line up.
    Place(Child(Controls(), kBarText), 1, 1, BarWidth(), kTextHeight);
    UpdateProgressBar();
    UpdateAutoProgress();
}

int ctrlDTMStatus::BarWidth()
{
    auto* bar = plat::ControlOf<plat::CPictureBox>(&Child(Controls(), kBar));
    // The bar's scale width, rounded; 0 when the bar is not a picture box.
    return bar ? static_cast<int>(std::lround(bar->Scale().ScaleWidth())) : 0;
}

// ---- the members -------------------------------------------------------------

void ctrlDTMStatus::SetDoubleHeight(bool doubleHeight)
{
    m_doubleHeight = doubleHeight;
    LayOut();
}

void ctrlDTMStatus::SetValue(double value)
{
    m_value = value;
    // Only a value of 0 or more resets the position. A new negative value leaves a running sweep
    // where it is.
    if (value >= 0)
        m_position = -1;
    UpdateProgressBar();
}

void ctrlDTMStatus::SetStatusIcon(std::int32_t icon)
{
    // The product is formed in 64 bits so the range check cannot overflow itself. Icon 200,000,000
    // gives -3,200,000,000, which is below the 32-bit minimum, so Overflow is reported.
    const std::int64_t top = -static_cast<std::int64_t>(kIconStep) * icon;
    if (top < std::numeric_limits<std::int32_t>::min() || top > std::numeric_limits<std::int32_t>::max())
        hostpanels::FailControl(kVbOverflow, u"Overflow");
    m_statusIcon = icon;
    plat::CExtender& image = Child(Controls(), kStatusIcon);
    // Only the image's top moves; its left and size stay, so icon 2 shows the slice that starts 32
    // px down.
    Place(image, image.Left(), static_cast<double>(top), image.Width(), image.Height());
}

void ctrlDTMStatus::SetAltText(std::u16string text)
{
    m_altText = std::move(text);
    ShowCaption();
    EndAutoProgress();
}

void ctrlDTMStatus::SetText(std::u16string text)
{
    m_text = std::move(text);
    ShowCaption();
    EndAutoProgress();
}

void ctrlDTMStatus::ShowCaption()
{
    // A non-empty AltText takes the place of Text, and the same caption goes to all three labels.
    const std::u16string& caption = m_altText.empty() ? m_text : m_altText;
    for (const char16_t* name : {kBarText, kProgressText, kMarkerText})
        if (auto* label = plat::ControlOf<plat::CLabel>(&Child(Controls(), name)))
            label->SetCaption(caption);
}

void ctrlDTMStatus::EndAutoProgress()
{
    // Value is left alone, so while it stays negative the next AutoProgress starts again from
    // position 0.
    m_position = -1;
    Child(Controls(), kMarker).SetVisible(false);
}

std::u16string ctrlDTMStatus::IconToolTipText()
{
    // The tool tip lives on the icon box's extender; no field holds it.
    return Child(Controls(), kIconBox).ToolTipText();
}

void ctrlDTMStatus::SetIconToolTipText(std::u16string text)
{
    Child(Controls(), kIconBox).SetToolTipText(std::move(text));
}

void ctrlDTMStatus::AutoProgress(const VARIANT& argument)
{
    if (m_value >= 0)
        return;
    // The first call after a stop starts at 0 and steps at once: without an argument, it leaves
    // the position at 1.
    if (m_position < 0)
        m_position = 0;
    // An omitted optional argument arrives as VT_ERROR with DISP_E_PARAMNOTFOUND. Any other
    // argument that is not unset, such as 7, sets position 0 on a first call but neither steps nor
    // redraws, so the marker waits for the next update.
    const bool omitted = argument.vt == VT_ERROR && argument.scode == DISP_E_PARAMNOTFOUND;
    if (omitted)
        StepAutoProgress(1);
    else if (EqualsUnsetValue(argument))
        StepAutoProgress(5);
}

// ---- drawing -----------------------------------------------------------------

void ctrlDTMStatus::UpdateProgressBar()
{
    plat::CExtender& progress = Child(Controls(), kProgress);
    const int w = BarWidth();
    // A disabled bar hides the fill and skips placing lblText2, but the marker is still updated
    // below.
    if (!m_enableProgressBar) {
        progress.SetVisible(false);
    } else if (w >= 0) {
        if (m_value > 0) {
            // With w 162 and Value 37, the fill is floor(59.94 + 0.5) = 60 px. A Value of 100 or
            // more fills the whole bar, and 0 or less hides the fill.
            const double width = m_value >= 100 ? w : std::floor(w * m_value / 100 + 0.5);
            progress.SetVisible(true);
            Place(progress, 0, 0, width, kBarHeight);
        } else {
            progress.SetVisible(false);
        }
        Place(Child(Controls(), kProgressText), 1, 1, w, kTextHeight);
    }
    UpdateAutoProgress();
}

void ctrlDTMStatus::UpdateAutoProgress()
{
    plat::CExtender& marker = Child(Controls(), kMarker);
    // The marker needs both a negative Value and a started position; either one alone hides it.
    const bool running = m_value < 0 && m_position >= 0;
    marker.SetVisible(running);
    const int w = BarWidth();
    if (w < 0 || !running)
        return;
    // Moving left the marker's strong edge leads on its left, moving right on its right.
    double left = 0;
    double top = 0;
    // With w 162, position 40 puts the marker at left floor(64.8 + 0.5) - 26 = 39, top 0. Position
    // 150 mirrors to 50, giving left floor(81 + 0.5) - 8 = 73 and top -16 to show the lower half.
    if (m_position > kTurn) {
        left = std::floor(w * (kWrap - m_position) / 100 + 0.5) - 1 - 7;
        top = -16;
    } else {
        left = std::floor(w * m_position / 100 + 0.5) - 1 - 25;
    }
    Place(marker, left, top, kMarkerSize, kMarkerSize);
    // The label is offset against the marker so the text stays at the bar's (1, 1): with the
    // marker at (39, -16), the label goes to (-38, 17).
    Place(Child(Controls(), kMarkerText), 1 - left, 1 - top, w, kTextHeight);
}

void ctrlDTMStatus::StepAutoProgress(double step)
{
    m_position += step;
    // Only one wrap is taken. With the steps AutoProgress makes, 1 or 5, the position stays below
    // 200.
    if (m_position >= kWrap)
        m_position -= kWrap;
    UpdateAutoProgress();
}
