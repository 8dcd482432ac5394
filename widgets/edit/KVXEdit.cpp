/*
 * Implements the parameter row: a label, two icons, a value control whose kind follows the value
 * type, and a unit, all placed by a layout object and exposed through the automation members.
 * Setters share one pattern: compare with the current value, apply, Notice the property, and call
 * LayoutRow when the change moves parts; LayoutRow only marks the layout pending while redraw is
 * off. The property bag reader and writer use the same entry names and defaults, and the entries
 * that need the value control run each in TryStep so that one which fails is skipped. Focus, mouse
 * and key handling turn child events into row events, with StartEdit and EndEdit bracketing each
 * edit.
 */
#include "widgets/edit/KVXEdit.h"

#include "platform/com/AutomationError.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ComErrors.h"
#include "platform/com/VariantBool.h"
#include "platform/com/VbConvert.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/AmbientProperties.h"
#include "platform/ui/host/EventInfo.h"
#include "platform/ui/host/Image.h"
#include "platform/ui/host/Label.h"
#include "platform/ui/host/MenuEntryFace.h"
#include "platform/ui/host/PropertyBagFace.h"
#include "platform/ui/host/RuntimeErrors.h"
#include "platform/ui/ole/OleFont.h"
#include "platform/ui/ole/OlePicture.h"
#include "widgets/edit/DebugTrace.h"
#include "widgets/edit/KVXErrors.h"
#include "widgets/edit/KVXHelpers.h"
#include "widgets/edit/MemberAnswers.h"
#include "widgets/edit/ObjectArguments.h"
#include "widgets/edit/WidgetClass.h"
#include "widgets/edit/WinSDK.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {

// Error source name passed to every AutomationEntryPoint in this file, so the errors it returns
// name this control.
constexpr char16_t kSource[] = u"KVXEdit";

// Default colours are system colours, so a row follows the system colour scheme until a colour of
// its own is set or loaded.
constexpr OLE_COLOR kDefaultBackColor = plat::SystemOleColor(COLOR_BTNFACE);
constexpr OLE_COLOR kDefaultForeColor = plat::SystemOleColor(COLOR_BTNTEXT);
constexpr OLE_COLOR kDefaultValueForeColor = plat::SystemOleColor(COLOR_WINDOWTEXT);
// Default width shared by LabelWidth, UnitWidth and ValueWidth, both when reading and when writing
// the bag.
constexpr FLOAT kDefaultWidth = 100;
constexpr SHORT kDefaultScaleMode = plat::vbPixels;
// Default gap between the parts, kept in m_parts.horizontalSpacing for the layout.
constexpr LONG kDefaultSpacing = 4;
// Default grid columns of the two icons; the constructor, OnInitProperties and the icon bag
// entries all use these same values.
constexpr LONG kDefaultIcon1Column = 1;
constexpr LONG kDefaultIcon2Column = 4;
constexpr char16_t kDefaultLabelText[] = u"Label:";
constexpr char16_t kDefaultUnitText[] = u"Unit";
// Key code that, together with the shift state kShiftAlone, opens the context menu at the row
// instead of raising KeyDown.
constexpr SHORT kContextMenuKey = 121; // F10, with Shift alone
constexpr SHORT kShiftAlone = 1;
// Twips per pixel used by the hit tests to turn event coordinates into pixels: 150 twips give 10
// pixels.
constexpr double kTwipsPerPixel = 15;

// Counts a handling in for its duration, so that what it causes itself is
// not handled again.
class CReentrance {
public:
    explicit CReentrance(int& depth) : m_depth(depth) { ++m_depth; }
    ~CReentrance() { --m_depth; }
    CReentrance(const CReentrance&) = delete;
    CReentrance& operator=(const CReentrance&) = delete;

private:
    // Refers to the caller's counter, so the count outlives each guard; TextChanged and BitChecked
    // test it for non-zero before they take a new guard.
    int& m_depth;
};

// Reads an event parameter as a 16-bit integer. A missing parameter or one that will not convert
// gives 0, which the mouse handlers treat as no button pressed.
SHORT ShortOf(plat::CEventInfo& event, const char16_t* name)
{
    plat::CVariant value;
    plat::CVariant* parameter = event.Parameter(name);
    return parameter && SUCCEEDED(value.ChangeType(VT_I2, parameter)) ? value.iVal : SHORT{0};
}

// Same as ShortOf for doubles; a missing or unconvertible mouse coordinate falls back to 0.0.
double DoubleOf(plat::CEventInfo& event, const char16_t* name)
{
    plat::CVariant value;
    plat::CVariant* parameter = event.Parameter(name);
    return parameter && SUCCEEDED(value.ChangeType(VT_R8, parameter)) ? value.dblVal : 0.0;
}

// A picture's size in HIMETRIC; none when it cannot be told.
std::optional<std::pair<LONG, LONG>> SizeOf(IPictureDisp* picture)
{
    plat::CComPtr<IPicture> pixels;
    LONG width = 0;
    LONG height = 0;
    // Any failing step, including a null picture, gives none; PutIconPicture then skips its
    // relayout.
    if (!picture || FAILED(picture->QueryInterface(IPicture::kIid, pixels.OutVoid())) || FAILED(pixels->get_Width(&width))
        || FAILED(pixels->get_Height(&height)))
        return std::nullopt;
    return std::pair{width, height};
}

// Reads one entry converted to the default's type.
plat::CVariant ReadEntry(const plat::CPropertyBagFace& bag, const char16_t* name, const plat::CVariant& defaultValue)
{
    plat::CVariant value;
    // A failed read throws; outside a TryStep that stops ReadEntries, and OnReadProperties returns
    // it as an automation error.
    plat::ThrowIfFailed(bag.Read(name, defaultValue, &value));
    return value;
}

std::u16string ReadText(const plat::CPropertyBagFace& bag, const char16_t* name, std::u16string_view defaultText)
{
    const plat::CVariant value = ReadEntry(bag, name, plat::CVariant(defaultText));
    // The default is text, so the read value comes back converted to text and its BSTR is copied
    // out.
    return std::u16string(plat::BstrView(value.bstrVal));
}

LONG ReadLong(const plat::CPropertyBagFace& bag, const char16_t* name, LONG defaultValue)
{
    // The default is passed as INT so that the entry comes back as a 4-byte integer and lVal holds
    // it.
    return ReadEntry(bag, name, plat::CVariant(static_cast<INT>(defaultValue))).lVal;
}

bool ReadBool(const plat::CPropertyBagFace& bag, const char16_t* name, bool defaultValue)
{
    return ReadEntry(bag, name, plat::CVariant(defaultValue)).boolVal != VARIANT_FALSE;
}

OLE_COLOR ReadColor(const plat::CPropertyBagFace& bag, const char16_t* name, OLE_COLOR defaultColor)
{
    // Seeded with the default so that the colour holds a value even if the bag leaves it
    // untouched; a failed read still throws.
    OLE_COLOR color = defaultColor;
    plat::ThrowIfFailed(bag.ReadColor(name, defaultColor, &color));
    return color;
}

// Every Write helper here passes the same default as the matching Read helper above, which keeps
// saved and loaded values in step; a failed write throws.
void Write(const plat::CPropertyBagFace& bag, const char16_t* name, const plat::CVariant& value,
           const plat::CVariant& defaultValue)
{
    plat::ThrowIfFailed(bag.Write(name, value, defaultValue));
}

void WriteText(const plat::CPropertyBagFace& bag, const char16_t* name, std::u16string_view text,
               std::u16string_view defaultText)
{
    Write(bag, name, plat::CVariant(text), plat::CVariant(defaultText));
}

void WriteLong(const plat::CPropertyBagFace& bag, const char16_t* name, LONG value, LONG defaultValue)
{
    Write(bag, name, plat::CVariant(static_cast<INT>(value)), plat::CVariant(static_cast<INT>(defaultValue)));
}

void WriteBool(const plat::CPropertyBagFace& bag, const char16_t* name, bool value, bool defaultValue)
{
    Write(bag, name, plat::CVariant(value), plat::CVariant(defaultValue));
}

void WriteColor(const plat::CPropertyBagFace& bag, const char16_t* name, OLE_COLOR color, OLE_COLOR defaultColor)
{
    plat::ThrowIfFailed(bag.WriteColor(name, color, defaultColor));
}

} // namespace

CKVXEdit::CKVXEdit()
{
    // Pixels is the starting scale; a saved ScaleMode replaces it when ReadEntries runs.
    Scale().SetScaleMode(plat::vbPixels);
    // Key preview sends keys to the row's key handlers before the focused child, which is how
    // OnKeyDown and the key events see keys typed into the value control.
    SetKeyPreview(true);
    // Every value control that m_valueControl creates, whatever the value type, gets its events
    // routed to OnValueEvent.
    m_valueControl.OnCreated([this](plat::CExtender& inner) { WatchValueControl(inner); });
    // The icon names prefix their property and bag entry names, as in Icon1Column or Icon2Picture.
    m_parts.icons[0].name = u"Icon1";
    m_parts.icons[0].column = kDefaultIcon1Column;
    m_parts.icons[1].name = u"Icon2";
    m_parts.icons[1].column = kDefaultIcon2Column;
}

const plat::CDispatchTable& CKVXEdit::DispatchTable()
{
    // The dispatch members are generated from the _KVXEdit interface for this class; the table is
    // built once, on first use.
    static const plat::CDispatchTable table(_KVXEdit::kIid, u"KVXEdit", joinery::DispatchMembersOf<CKVXEdit, _KVXEdit>());
    return table;
}

plat::SClassEntry CKVXEdit::ClassEntry()
{
    plat::SClassEntry entry = WidgetClassEntry<CKVXEdit>(fieldwidgets::CLSID_KVXEdit, u"Fieldwidgets parameter row");
    // Replaces the default creation with CreateWithWindow<CKVXEdit>; the property code below
    // dereferences the child sites that OnWindowCreated makes.
    entry.create = &CreateWithWindow<CKVXEdit>;
    return entry;
}

// ---------------------------------------------------------------------------
// Children

plat::CExtender* CKVXEdit::AddChild(const char16_t* kind, const char16_t* name, double widthTwips, double heightTwips)
{
    plat::CExtender* site = nullptr;
    // The intrinsic kinds are always there: only a lack of memory keeps one from being made.
    if (FAILED(Controls().Add(kind, name, nullptr, &site)))
        throw std::bad_alloc();
    // Design sizes are in twips and are converted to the current user scale: at 15 twips per pixel
    // a 1500-twip width becomes 100 in pixel mode.
    double width = 0;
    double height = 0;
    Scale().ScaleX(widthTwips, plat::vbTwips, plat::vbUser, &width);
    Scale().ScaleY(heightTwips, plat::vbTwips, plat::vbUser, &height);
    // Every child starts at the top left; LayoutRow places it later.
    site->Move(0, 0, width, height);
    site->SetVisible(true);
    return site;
}

plat::CLabel& CKVXEdit::LabelOf(plat::CExtender& site)
{
    // Used only with the two sites made as labels in OnWindowCreated: the label and the unit.
    return *dynamic_cast<plat::CLabel*>(site.Control());
}

plat::CImage& CKVXEdit::ImageOf(plat::CExtender& site)
{
    // Used only with the two icon sites.
    return *dynamic_cast<plat::CImage*>(site.Control());
}

void CKVXEdit::OnWindowCreated()
{
    // The children are made in this order: label, first icon, second icon, unit. The value control
    // is not among them; it comes from m_valueControl.Create.
    m_parts.label = AddChild(plat::CLabel::kKind, u"lblLabel", kLabelDesignWidth, kCaptionDesignHeight);
    // This caption stays only until the row is loaded, where LabelText replaces it, its default
    // being "Label:".
    LabelOf(*m_parts.label).SetCaption(u"Label");
    // An end ellipsis shortens a caption that does not fit the label's width.
    LabelOf(*m_parts.label).SetEndEllipsis(true);
    m_parts.icons[0].image = AddChild(plat::CImage::kKind, u"imgIcon1", kIconDesignSize, kIconDesignSize);
    m_parts.icons[1].image = AddChild(plat::CImage::kKind, u"imgIcon2", kIconDesignSize, kIconDesignSize);
    m_parts.unit = AddChild(plat::CLabel::kKind, u"lblUnit", kUnitDesignWidth, kCaptionDesignHeight);
    LabelOf(*m_parts.unit).SetCaption(u"Unit");
    // Mouse events from all four parts go to OnPartEvent, each tagged with its part.
    WatchPart(*m_parts.label, EPart::Label);
    WatchPart(*m_parts.icons[0].image, EPart::Icon1);
    WatchPart(*m_parts.icons[1].image, EPart::Icon2);
    WatchPart(*m_parts.unit, EPart::Unit);
}

// ---------------------------------------------------------------------------
// Settings shared by the setters, the new row and the loading

void CKVXEdit::ApplyBackColor(OLE_COLOR color)
{
    // Sets the row's own back colour and passes the same colour on to the value control.
    SetBackColor(color);
    m_valueControl.ApplyRowBackColor(color);
}

void CKVXEdit::ApplyForeColor(OLE_COLOR color)
{
    // The fore colour reaches the label and the unit but not the value control, whose text colour
    // is ValueForeColor.
    SetForeColor(color);
    LabelOf(*m_parts.label).SetForeColor(color);
    LabelOf(*m_parts.unit).SetForeColor(color);
}

void CKVXEdit::ApplyEnabled(bool enabled)
{
    m_enabled = enabled;
    // Disables the row's own window as well as the label, value control and unit; the icons are
    // not touched.
    EnableWindow(hWnd(), enabled ? TRUE : FALSE);
    m_parts.label->SetEnabled(enabled);
    m_valueControl.ApplyRowEnabled(enabled);
    m_parts.unit->SetEnabled(enabled);
}

void CKVXEdit::ApplyFont(const plat::CFontSpec& font)
{
    // The font goes to the row, both captions and the value control; putref_Font follows it with
    // LayoutRow, as a font change can move parts.
    SetFont(font);
    LabelOf(*m_parts.label).SetFont(font);
    m_valueControl.ApplyFont(font);
    LabelOf(*m_parts.unit).SetFont(font);
}

void CKVXEdit::SetScaleMode(SHORT mode)
{
    // A rejected mode throws, so put_ScaleMode and ReadEntries fail with the scale host's error.
    plat::ThrowIfFailed(Scale().SetScaleMode(mode));
}

void CKVXEdit::SetCaptionWidth(plat::CExtender& caption, double width)
{
    // The width is in the current user scale and is cast to FLOAT; a failure throws.
    plat::ThrowIfFailed(caption.SetWidth(static_cast<FLOAT>(width)));
}

void CKVXEdit::SetPicture(SRowIcon& icon, IPictureDisp* picture)
{
    ImageOf(*icon.image).SetPicture(picture);
}

void CKVXEdit::UpdateIconVisible(SRowIcon& icon)
{
    // An icon's window visibility comes from SRowIcon::Shown. PutIconHidden calls this, while the
    // Visible flag goes through PutFlag and LayoutRow instead.
    icon.image->SetVisible(icon.Shown());
}

void CKVXEdit::ShowValue(const VARIANT& value)
{
    // Shows the value, then notices both Value and ValueText, as both are read from it.
    m_value.Show(value);
    Notice(u"Value");
    Notice(u"ValueText");
}

void CKVXEdit::RequireUserMode(bool reading)
{
    // Redraw and the list members work only at run time; at design time a read and a write raise
    // two different errors, each naming the row.
    if (!AmbientUserMode())
        KVXErrors_RaiseError(reading ? kvxErrGetAtDesignTime : kvxErrLetAtDesignTime, plat::CVariant(AsDispatch()));
}

void CKVXEdit::Raise(std::uint32_t number)
{
    // Raises a numbered row error with the row itself as its argument.
    KVXErrors_RaiseError(static_cast<std::int32_t>(number), plat::CVariant(AsDispatch()));
}

void CKVXEdit::LayoutRow()
{
    // While redraw is off the layout is only marked pending; SetRedraw and OnShow lay it out once
    // redraw comes back on.
    if (!m_redraw) {
        m_layoutPending = true;
        return;
    }
    m_layoutPending = false;
    // Counts each layout that runs; a deferred one counts only when it finally runs.
    ++m_layoutCount;
    m_layout.Lay();
}

// ---------------------------------------------------------------------------
// Life cycle

void CKVXEdit::OnInitProperties()
{
    // A new row starts with a text value control. Each step runs in TryStep, so a step that fails
    // does not stop the rest.
    plat::TryStep([&] { m_valueControl.Create(kvxTypeString); });
    m_parts.horizontalSpacing = kDefaultSpacing;
    m_parts.icons[0].column = kDefaultIcon1Column;
    m_parts.icons[1].column = kDefaultIcon2Column;
    // The colours and font come from the container's ambient ones, while a loaded row uses its
    // saved ones.
    plat::TryStep([&] { ApplyBackColor(AmbientBackColor()); });
    plat::TryStep([&] { ApplyForeColor(AmbientForeColor()); });
    plat::TryStep([&] { ApplyEnabled(true); });
    plat::TryStep([&] { ApplyFont(AmbientFont()); });
    plat::TryStep([&] { m_valueControl.ApplyLocked(false); });
    plat::TryStep([&] { m_valueControl.ApplyUpperCase(false); });
    // Starts at the largest maximum length allowed, the same default the bag entry uses.
    plat::TryStep([&] { m_valueControl.ApplyMaxLength(CRowValueControl::kLargestMaxLength); });
    plat::TryStep([&] { m_valueControl.ApplyAlignment(0); });
    plat::TryStep([&] { m_valueControl.ApplyPassword(false); });
    // Done after the value control is made, so the baseline is the new control's content.
    plat::TryStep([&] { m_value.SetBaselineToContent(); });
    m_parts.alignment = 0;
    m_parts.labelVisible = true;
    m_parts.unitVisible = true;
    // These last settings run outside TryStep; both icons start visible, not hidden, and not
    // buttons.
    m_valueControl.SetVisible(true);
    for (SRowIcon& icon : m_parts.icons) {
        icon.visible = true;
        icon.hidden = false;
        icon.buttonMode = kvxbuttonNone;
    }
    m_value.SetRule({});
    m_value.SetCharSet({});
    m_value.SetFormat({});
}

HRESULT CKVXEdit::OnReadProperties(const plat::CPropertyBagFace& bag)
{
    // Any throw in ReadEntries stops the read at that entry and comes back as an automation error
    // from this source.
    return plat::AutomationEntryPoint(kSource, [&] { ReadEntries(bag); });
}

void CKVXEdit::ReadEntries(const plat::CPropertyBagFace& bag)
{
    // The scale mode is read first, because the widths read below are set in the user scale it
    // chooses.
    SetScaleMode(static_cast<SHORT>(ReadEntry(bag, u"ScaleMode", plat::CVariant(kDefaultScaleMode)).iVal));
    // The value control is made next, before the colours, enabled state and font that are passed
    // on to it.
    m_valueControl.Create(static_cast<kvxValueType>(ReadLong(bag, u"ValueType", kvxTypeString)));
    ApplyBackColor(ReadColor(bag, u"BackColor", kDefaultBackColor));
    ApplyForeColor(ReadColor(bag, u"ForeColor", kDefaultForeColor));
    ApplyEnabled(ReadBool(bag, u"Enabled", true));
    plat::CFontSpec font;
    // The ambient font is the default here, just as in WriteEntries.
    plat::ThrowIfFailed(bag.ReadFont(u"Font", AmbientFont(), &font));
    ApplyFont(font);
    m_parts.horizontalSpacing = ReadLong(bag, u"HorizontalSpacing", kDefaultSpacing);
    m_parts.alignment = ReadLong(bag, u"Alignment", 0);
    // The label width is stored as a single-precision float with a default of 100 user units.
    SetCaptionWidth(*m_parts.label, ReadEntry(bag, u"LabelWidth", plat::CVariant(kDefaultWidth)).fltVal);
    plat::ThrowIfFailed(LabelOf(*m_parts.label).SetAlignment(ReadEntry(bag, u"LabelAlignment", plat::CVariant(SHORT{0})).iVal));
    // Tooltips are set on the site, while captions and alignment are set on the label inside it.
    m_parts.label->SetToolTipText(ReadText(bag, u"LabelToolTip", u""));
    LabelOf(*m_parts.label).SetCaption(ReadText(bag, u"LabelText", kDefaultLabelText));
    m_parts.labelVisible = ReadBool(bag, u"LabelVisible", true);
    // The icon entries are read unguarded, before the guarded value entries; a failed picture read
    // throws like any unguarded entry.
    ReadIconEntries(bag, m_parts.icons[0]);
    ReadIconEntries(bag, m_parts.icons[1]);
    // ValueRule, ValueCharSet and ValueFormat stay outside the guard, as they are kept on m_value
    // rather than on the value control.
    ReadGuardedEntries(bag);
    m_value.SetRule(ReadText(bag, u"ValueRule", u""));
    m_value.SetCharSet(ReadText(bag, u"ValueCharSet", u""));
    m_value.SetFormat(ReadText(bag, u"ValueFormat", u""));
    SetCaptionWidth(*m_parts.unit, ReadEntry(bag, u"UnitWidth", plat::CVariant(kDefaultWidth)).fltVal);
    LabelOf(*m_parts.unit).SetCaption(ReadText(bag, u"UnitText", kDefaultUnitText));
    m_parts.unit->SetToolTipText(ReadText(bag, u"UnitToolTip", u""));
    plat::ThrowIfFailed(LabelOf(*m_parts.unit).SetAlignment(ReadEntry(bag, u"UnitAlignment", plat::CVariant(SHORT{0})).iVal));
    m_parts.unitVisible = ReadBool(bag, u"UnitVisible", true);
}

void CKVXEdit::ReadIconEntries(const plat::CPropertyBagFace& bag, SRowIcon& icon)
{
    // Builds entry names from the icon's name, so the first icon reads Icon1Column, Icon1ToolTip
    // and so on.
    const auto name = [&](const char16_t* member) { return icon.name + member; };
    // The default column depends on which icon this is: 1 for the first, 4 for the second.
    icon.column = ReadLong(bag, name(u"Column").c_str(), &icon == &m_parts.icons[0] ? kDefaultIcon1Column : kDefaultIcon2Column);
    icon.image->SetToolTipText(ReadText(bag, name(u"ToolTip").c_str(), u""));
    plat::CComPtr<IPictureDisp> picture;
    plat::ThrowIfFailed(bag.ReadPicture(name(u"Picture").c_str(), picture.Out()));
    SetPicture(icon, picture.Get());
    icon.visible = ReadBool(bag, name(u"Visible").c_str(), true);
    icon.hidden = ReadBool(bag, name(u"Hidden").c_str(), false);
    icon.buttonMode = static_cast<kvxButtonMode>(ReadLong(bag, name(u"ButtonMode").c_str(), kvxbuttonNone));
}

// Each entry on its own: one that fails (a row without a value control) is skipped.
void CKVXEdit::ReadGuardedEntries(const plat::CPropertyBagFace& bag)
{
    plat::TryStep([&] { m_valueControl.SetWidth(ReadEntry(bag, u"ValueWidth", plat::CVariant(kDefaultWidth)).fltVal); });
    // The saved text is shown as a string variant, leaving its conversion to the value type to
    // m_value.Show.
    plat::TryStep([&] { m_value.Show(plat::CVariant(std::u16string_view(ReadText(bag, u"ValueText", u"")))); });
    plat::TryStep([&] { m_valueControl.ApplyToolTipText(ReadText(bag, u"ValueToolTip", u"")); });
    plat::TryStep([&] { m_valueControl.ApplyAlignment(ReadLong(bag, u"ValueAlignment", 0)); });
    plat::TryStep([&] { m_valueControl.ApplyLocked(ReadBool(bag, u"Locked", false)); });
    plat::TryStep([&] { m_valueControl.SetVisible(ReadBool(bag, u"ValueVisible", true)); });
    plat::TryStep([&] { m_valueControl.SetForeColor(ReadColor(bag, u"ValueForeColor", kDefaultValueForeColor)); });
    plat::TryStep([&] { m_valueControl.ApplyUpperCase(ReadBool(bag, u"ValueUpperCase", false)); });
    plat::TryStep([&] { m_valueControl.ApplyMaxLength(ReadLong(bag, u"ValueMaxLength", CRowValueControl::kLargestMaxLength)); });
    plat::TryStep([&] { m_valueControl.ApplyPassword(ReadBool(bag, u"Password", false)); });
}

HRESULT CKVXEdit::OnWriteProperties(const plat::CPropertyBagFace& bag)
{
    return plat::AutomationEntryPoint(kSource, [&] { WriteEntries(bag); });
}

void CKVXEdit::WriteEntries(const plat::CPropertyBagFace& bag)
{
    // The write order differs from the read order, as entries are found by name; only the names
    // and defaults must match the reader.
    WriteLong(bag, u"ValueType", m_valueControl.ValueType(), kvxTypeString);
    WriteColor(bag, u"BackColor", BackColor(), kDefaultBackColor);
    WriteColor(bag, u"ForeColor", ForeColor(), kDefaultForeColor);
    WriteBool(bag, u"Enabled", m_enabled, true);
    plat::ThrowIfFailed(bag.WriteFont(u"Font", Font(), AmbientFont()));
    WriteLong(bag, u"HorizontalSpacing", m_parts.horizontalSpacing, kDefaultSpacing);
    WriteLong(bag, u"Alignment", m_parts.alignment, 0);
    // Widths go out as FLOAT, matching the float default that the reader converts to.
    Write(bag, u"LabelWidth", plat::CVariant(static_cast<FLOAT>(m_parts.label->Width())), plat::CVariant(kDefaultWidth));
    Write(bag, u"LabelAlignment", plat::CVariant(static_cast<SHORT>(LabelOf(*m_parts.label).Alignment())), plat::CVariant(SHORT{0}));
    WriteText(bag, u"LabelToolTip", m_parts.label->ToolTipText(), u"");
    WriteText(bag, u"LabelText", LabelOf(*m_parts.label).Caption(), kDefaultLabelText);
    WriteBool(bag, u"LabelVisible", m_parts.labelVisible, true);
    WriteIconEntries(bag, m_parts.icons[0]);
    WriteIconEntries(bag, m_parts.icons[1]);
    // ValueRule and ValueCharSet are written inside the guard here, though they are read outside
    // it.
    WriteGuardedEntries(bag);
    Write(bag, u"UnitWidth", plat::CVariant(static_cast<FLOAT>(m_parts.unit->Width())), plat::CVariant(kDefaultWidth));
    WriteText(bag, u"UnitText", LabelOf(*m_parts.unit).Caption(), kDefaultUnitText);
    WriteText(bag, u"UnitToolTip", m_parts.unit->ToolTipText(), u"");
    Write(bag, u"UnitAlignment", plat::CVariant(static_cast<SHORT>(LabelOf(*m_parts.unit).Alignment())), plat::CVariant(SHORT{0}));
    WriteBool(bag, u"UnitVisible", m_parts.unitVisible, true);
    WriteText(bag, u"ValueFormat", m_value.Format(), u"");
    WriteBool(bag, u"Password", m_valueControl.Password(), false);
    Write(bag, u"ScaleMode", plat::CVariant(static_cast<SHORT>(Scale().ScaleMode())), plat::CVariant(kDefaultScaleMode));
}

void CKVXEdit::WriteIconEntries(const plat::CPropertyBagFace& bag, const SRowIcon& icon)
{
    const auto name = [&](const char16_t* member) { return icon.name + member; };
    WriteLong(bag, name(u"Column").c_str(), icon.column, &icon == &m_parts.icons[0] ? kDefaultIcon1Column : kDefaultIcon2Column);
    WriteText(bag, name(u"ToolTip").c_str(), icon.image->ToolTipText(), u"");
    // The picture is written without a default, unlike the icon's other entries.
    plat::ThrowIfFailed(bag.WritePicture(name(u"Picture").c_str(), ImageOf(*icon.image).Picture()));
    WriteBool(bag, name(u"Visible").c_str(), icon.visible, true);
    WriteBool(bag, name(u"Hidden").c_str(), icon.hidden, false);
    WriteLong(bag, name(u"ButtonMode").c_str(), icon.buttonMode, kvxbuttonNone);
}

// Each entry on its own: one whose value cannot be had (a row without a value control) is left out.
void CKVXEdit::WriteGuardedEntries(const plat::CPropertyBagFace& bag)
{
    plat::TryStep([&] {
        Write(bag, u"ValueWidth", plat::CVariant(static_cast<FLOAT>(m_valueControl.Width())), plat::CVariant(kDefaultWidth));
    });
    plat::TryStep([&] {
        kvxErrorCode error = kvxErrorNone;
        // Reads the value in its text form, the same way get_ValueText does, then converts it to a
        // BSTR and writes it with an empty default.
        plat::CVariant text = m_value.Read(true, error);
        plat::ThrowIfFailed(text.ChangeType(VT_BSTR));
        Write(bag, u"ValueText", text, plat::CVariant(u""));
    });
    plat::TryStep([&] { WriteText(bag, u"ValueToolTip", m_valueControl.ToolTipText(), u""); });
    plat::TryStep([&] { WriteLong(bag, u"ValueAlignment", m_valueControl.Alignment(), 0); });
    plat::TryStep([&] { WriteBool(bag, u"Locked", m_valueControl.Locked(), false); });
    plat::TryStep([&] { WriteBool(bag, u"ValueVisible", m_valueControl.Visible(), true); });
    plat::TryStep([&] { WriteColor(bag, u"ValueForeColor", m_valueControl.ForeColor(), kDefaultValueForeColor); });
    plat::TryStep([&] { WriteBool(bag, u"ValueUpperCase", m_valueControl.UpperCase(), false); });
    plat::TryStep([&] {
        WriteLong(bag, u"ValueMaxLength", m_valueControl.MaxLength(), CRowValueControl::kLargestMaxLength);
    });
    plat::TryStep([&] { WriteText(bag, u"ValueRule", m_value.Rule(), u""); });
    plat::TryStep([&] { WriteText(bag, u"ValueCharSet", m_value.CharSet(), u""); });
}

void CKVXEdit::OnResize()
{
    // Every resize re-lays the row, subject to the redraw deferral.
    LayoutRow();
}

void CKVXEdit::OnShow()
{
    // A show while redraw is off turns redraw on and lays out at once; when redraw is already on,
    // nothing happens.
    if (m_redraw)
        return;
    m_redraw = true;
    LayoutRow();
}

void CKVXEdit::OnHide()
{
    // Hiding ends any open edit, raising EndEdit.
    TryEndEdit();
}

void CKVXEdit::OnTerminate()
{
    // Ends any edit while the value control still exists, then unhooks the subclass from the
    // window, removes the value control, and finally stops the hover timer.
    TryEndEdit();
    if (m_SubClass)
        std::exchange(m_SubClass, nullptr)->SethWnd(nullptr);
    m_valueControl.Remove();
    EndHover();
}

void CKVXEdit::OnPaint()
{
    // Painting is left to the layout, given the focus state, the hovered icon and whether the left
    // button is down.
    m_layout.Paint(m_bFocusWithin, m_HoverIcon, m_bLeftDown);
}

// ---------------------------------------------------------------------------
// Member patterns

HRESULT CKVXEdit::CaptionWidth(plat::CExtender* caption, LONG* width)
{
    // Widths are rounded half to even before they become whole numbers: 100.5 gives 100 and 101.5
    // gives 102.
    return Answer(width, static_cast<LONG>(plat::RoundHalfEven(caption->Width())));
}

HRESULT CKVXEdit::PutCaptionWidth(plat::CExtender* caption, const char16_t* notice, LONG width)
{
    return plat::AutomationEntryPoint(kSource, [&] {
        // Compares as FLOAT, the type the width is set in, so an equal width raises no Notice and
        // no layout.
        if (static_cast<FLOAT>(caption->Width()) == static_cast<FLOAT>(width))
            return;
        SetCaptionWidth(*caption, width);
        Notice(notice);
        LayoutRow();
    });
}

HRESULT CKVXEdit::PutFlag(bool& flag, VARIANT_BOOL value, const char16_t* notice, bool layout)
{
    // Any non-zero VARIANT_BOOL counts as true, so 1 and -1 both set the flag.
    const bool on = value != VARIANT_FALSE;
    // An unchanged value returns at once, so neither Notice nor the layout runs.
    if (flag == on)
        return S_OK;
    flag = on;
    Notice(notice);
    // Every caller in this file passes true, so each visibility flag change re-lays the row.
    if (layout)
        LayoutRow();
    return S_OK;
}

// The same compare, store, Notice and layout steps as PutFlag, for whole numbers; every caller
// here asks for the layout.
HRESULT CKVXEdit::PutNumber(LONG& number, LONG value, const char16_t* notice, bool layout)
{
    if (number == value)
        return S_OK;
    number = value;
    Notice(notice);
    if (layout)
        LayoutRow();
    return S_OK;
}

HRESULT CKVXEdit::CaptionAlignment(plat::CExtender* caption, LONG* alignment)
{
    return Answer(alignment, LabelOf(*caption).Alignment());
}

HRESULT CKVXEdit::PutCaptionAlignment(plat::CExtender* caption, const char16_t* notice, LONG alignment)
{
    // Alignment changes are noticed but never re-lay the row.
    if (LabelOf(*caption).Alignment() == alignment)
        return S_OK;
    // A rejected alignment returns the label's error, and no Notice is raised.
    if (const HRESULT hr = LabelOf(*caption).SetAlignment(alignment); FAILED(hr))
        return hr;
    Notice(notice);
    return S_OK;
}

HRESULT CKVXEdit::CaptionText(plat::CExtender* caption, BSTR* text)
{
    return AnswerText(text, LabelOf(*caption).Caption());
}

HRESULT CKVXEdit::PutCaptionText(plat::CExtender* caption, const char16_t* notice, BSTR text)
{
    // Caption changes are noticed but do not re-lay the row; the caption widths are separate
    // properties.
    if (LabelOf(*caption).Caption() == plat::BstrView(text))
        return S_OK;
    LabelOf(*caption).SetCaption(TextOf(text));
    Notice(notice);
    return S_OK;
}

HRESULT CKVXEdit::ToolTip(plat::CExtender* part, BSTR* text)
{
    return AnswerText(text, part->ToolTipText());
}

HRESULT CKVXEdit::PutToolTip(plat::CExtender* part, const std::u16string& notice, BSTR text)
{
    if (part->ToolTipText() == plat::BstrView(text))
        return S_OK;
    part->SetToolTipText(TextOf(text));
    Notice(notice);
    return S_OK;
}

HRESULT CKVXEdit::IconPicture(const SRowIcon& icon, IPictureDisp** picture)
{
    // A null out-pointer fails with E_POINTER before anything is touched.
    if (!picture)
        return E_POINTER;
    plat::CComPtr<IPictureDisp> held(ImageOf(*icon.image).Picture());
    // An icon without a picture answers an empty picture object instead of null.
    if (!held)
        held = plat::EmptyPicture();
    *picture = held.Detach();
    return S_OK;
}

HRESULT CKVXEdit::PutIconPicture(SRowIcon& icon, IPictureDisp* picture)
{
    // The current picture, or an empty one, is measured before the change. A layout follows only
    // when both sizes are known and differ, so 16 by 16 to 32 by 32 HIMETRIC re-lays, but a
    // picture whose size cannot be read does not.
    plat::CComPtr<IPictureDisp> present(ImageOf(*icon.image).Picture());
    if (!present)
        present = plat::EmptyPicture();
    const auto before = SizeOf(present.Get());
    const auto after = SizeOf(picture);
    const bool resized = before && after && *before != *after;
    SetPicture(icon, picture);
    // The picture is always noticed, even when the same picture is set again, as there is no
    // compare.
    Notice(icon.name + u"Picture");
    if (resized)
        LayoutRow();
    return S_OK;
}

HRESULT CKVXEdit::PutIconHidden(SRowIcon& icon, VARIANT_BOOL hidden)
{
    const bool on = hidden != VARIANT_FALSE;
    if (icon.hidden == on)
        return S_OK;
    icon.hidden = on;
    // Hidden changes the icon window's visibility directly, with no layout, unlike Visible.
    UpdateIconVisible(icon);
    Notice(icon.name + u"Hidden");
    return S_OK;
}

HRESULT CKVXEdit::PutIconButtonMode(SRowIcon& icon, kvxButtonMode mode)
{
    if (icon.buttonMode == mode)
        return S_OK;
    icon.buttonMode = mode;
    Notice(icon.name + u"ButtonMode");
    LayoutRow();
    return S_OK;
}

// ---------------------------------------------------------------------------
// _KVXEdit

HRESULT CKVXEdit::put_ScaleMode(LONG mode)
{
    // The scale mode is set and the row re-laid; no Notice is raised.
    return plat::AutomationEntryPoint(kSource, [&] {
        SetScaleMode(static_cast<SHORT>(mode));
        LayoutRow();
    });
}

HRESULT CKVXEdit::get_ScaleMode(LONG* mode)
{
    return Answer(mode, static_cast<LONG>(Scale().ScaleMode()));
}

plat::CMenuArray& CKVXEdit::ContextMenu()
{
    // The menu is made on first use and then kept. Its entry 0 carries the caption given here and
    // is hidden in ShowContextMenu.
    if (!m_mnuContext) {
        m_mnuContext = std::make_unique<plat::CMenuArray>(u"mnuContextItem", u"&Help");
        m_mnuContext->OnClick([this](int index) {
            // A click raises MenuClick with the index of the clicked entry.
            RaiseRowEvent(fieldwidgets::kEventMenuClick, u"MenuClick", {{u"Index", plat::CVariant(INT{index})}});
        });
    }
    return *m_mnuContext;
}

// The menu members ignore errors: an entry that does not exist gives nothing.
HRESULT CKVXEdit::AddMenuItem(BSTR MenuCaption, IDispatch** item)
{
    if (!item)
        return E_POINTER;
    *item = nullptr;
    // A failure at any step is swallowed by TryStep, leaving *item null while still returning
    // S_OK.
    plat::TryStep([&] {
        // After the highest entry in use: an entry removed from the middle leaves its index free, not taken.
        plat::CMenuArray& menu = ContextMenu();
        // With entries 0 to 3 loaded, UBound is 3 and the new entry takes index 4.
        const int index = menu.UBound() + 1;
        plat::ThrowIfFailed(menu.Load(index));
        plat::ThrowIfFailed(menu.SetCaption(index, TextOf(MenuCaption)));
        *item = MenuEntry(index);
    });
    return S_OK;
}

HRESULT CKVXEdit::GetMenuItem(LONG Index, IDispatch** item)
{
    if (!item)
        return E_POINTER;
    *item = nullptr;
    // Negative or unloaded indexes answer null with S_OK.
    if (Index >= 0 && ContextMenu().Item(static_cast<int>(Index)))
        *item = MenuEntry(static_cast<int>(Index));
    return S_OK;
}

IDispatch* CKVXEdit::MenuEntry(int index)
{
    plat::CComPtr<IUnknown> self;
    // The returned pointer carries the reference released by Detach, which the caller then owns.
    AsDispatch()->QueryInterface(IUnknown::kIid, self.OutVoid());
    return plat::CreateComObject<plat::CMenuEntryFace>(std::move(self), ContextMenu(), index).Detach();
}

HRESULT CKVXEdit::RemoveMenuItem(LONG Index)
{
    // Index 0 and below are ignored, so the first entry stays; higher entries are unloaded.
    if (Index > 0)
        ContextMenu().Unload(static_cast<int>(Index));
    return S_OK;
}

HRESULT CKVXEdit::RemoveMenu()
{
    plat::CMenuArray& menu = ContextMenu();
    // Unloads from the highest index down to 1, leaving entry 0.
    for (int index = menu.UBound(); index >= 1; --index)
        menu.Unload(index);
    return S_OK;
}

HRESULT CKVXEdit::get_ValueType(kvxValueType* type)
{
    return Answer(type, m_valueControl.ValueType());
}

HRESULT CKVXEdit::put_ValueType(kvxValueType type)
{
    // Calls Create with the type every time, with no compare, then notices the change and re-lays
    // the row.
    return plat::AutomationEntryPoint(kSource, [&] {
        m_valueControl.Create(type);
        Notice(u"ValueType");
        LayoutRow();
    });
}

HRESULT CKVXEdit::get_BackColor(LONG* color)
{
    return Answer(color, static_cast<LONG>(BackColor()));
}

HRESULT CKVXEdit::put_BackColor(LONG color)
{
    // The same compare-then-apply pattern as the other setters; a colour change needs no layout.
    if (BackColor() == static_cast<OLE_COLOR>(color))
        return S_OK;
    ApplyBackColor(static_cast<OLE_COLOR>(color));
    Notice(u"BackColor");
    return S_OK;
}

HRESULT CKVXEdit::get_ForeColor(LONG* color)
{
    return Answer(color, static_cast<LONG>(ForeColor()));
}

HRESULT CKVXEdit::put_ForeColor(LONG color)
{
    if (ForeColor() == static_cast<OLE_COLOR>(color))
        return S_OK;
    ApplyForeColor(static_cast<OLE_COLOR>(color));
    Notice(u"ForeColor");
    return S_OK;
}

HRESULT CKVXEdit::get_Enabled(VARIANT_BOOL* enabled)
{
    return Answer(enabled, plat::ToVariantBool(m_enabled));
}

HRESULT CKVXEdit::put_Enabled(VARIANT_BOOL enabled)
{
    const bool on = enabled != VARIANT_FALSE;
    if (m_enabled == on)
        return S_OK;
    ApplyEnabled(on);
    Notice(u"Enabled");
    return S_OK;
}

HRESULT CKVXEdit::get_Font(IFontDisp** font)
{
    return AnswerFont(font, Font());
}

HRESULT CKVXEdit::putref_Font(IFontDisp* font)
{
    return plat::AutomationEntryPoint(kSource, [&] {
        // The font is applied every time, with no compare, then noticed and re-laid.
        ApplyFont(FontObjectSpec(font, kSource));
        Notice(u"Font");
        LayoutRow();
    });
}

HRESULT CKVXEdit::get_HorizontalSpacing(LONG* spacing)
{
    return Answer(spacing, m_parts.horizontalSpacing);
}

HRESULT CKVXEdit::put_HorizontalSpacing(LONG spacing)
{
    // Spacing and alignment changes re-lay the row through PutNumber.
    return PutNumber(m_parts.horizontalSpacing, spacing, u"HorizontalSpacing", true);
}

HRESULT CKVXEdit::get_Alignment(LONG* alignment)
{
    return Answer(alignment, m_parts.alignment);
}

HRESULT CKVXEdit::put_Alignment(LONG alignment)
{
    return PutNumber(m_parts.alignment, alignment, u"Alignment", true);
}

HRESULT CKVXEdit::get_Value(VARIANT* value)
{
    return plat::AutomationEntryPoint(kSource, [&] {
        kvxErrorCode error = kvxErrorNone;
        // Reads the typed value rather than the text form used by get_ValueText. The read's error
        // code is not returned here; ValueError answers m_value.Error() separately.
        return AnswerValue(value, m_value.Read(false, error));
    });
}

HRESULT CKVXEdit::put_Value(VARIANT value)
{
    // Value and ValueText both go through ShowValue, which notices both.
    return plat::AutomationEntryPoint(kSource, [&] { ShowValue(value); });
}

HRESULT CKVXEdit::get_ValueText(BSTR* text)
{
    return plat::AutomationEntryPoint(kSource, [&] {
        kvxErrorCode error = kvxErrorNone;
        plat::CVariant read = m_value.Read(true, error);
        // The read value is turned into a BSTR; a failing conversion throws and comes back as an
        // error.
        plat::ThrowIfFailed(read.ChangeType(VT_BSTR));
        return AnswerText(text, plat::BstrView(read.bstrVal));
    });
}

HRESULT CKVXEdit::put_ValueText(BSTR text)
{
    return plat::AutomationEntryPoint(kSource, [&] { ShowValue(plat::CVariant(plat::BstrView(text))); });
}

HRESULT CKVXEdit::get_ValueChanged(VARIANT_BOOL* changed)
{
    return Answer(changed, plat::ToVariantBool(m_value.Changed()));
}

HRESULT CKVXEdit::put_ValueChanged(VARIANT_BOOL changed)
{
    // Only setting False does anything: the shown content becomes the baseline, and StatusChange
    // is raised when that call returns true. Setting True is ignored.
    if (changed == VARIANT_FALSE && m_value.TakeContentAsBaseline())
        RaiseRowEvent(fieldwidgets::kEventStatusChange, u"StatusChange");
    return S_OK;
}

HRESULT CKVXEdit::get_ValueError(kvxErrorCode* error)
{
    return plat::AutomationEntryPoint(kSource, [&] { return Answer(error, m_value.Error()); });
}

HRESULT CKVXEdit::get_Redraw(VARIANT_BOOL* redraw)
{
    return plat::AutomationEntryPoint(kSource, [&] {
        RequireUserMode(true);
        return Answer(redraw, plat::ToVariantBool(m_redraw));
    });
}

HRESULT CKVXEdit::put_Redraw(VARIANT_BOOL redraw)
{
    return plat::AutomationEntryPoint(kSource, [&] {
        RequireUserMode(false);
        SetRedraw(redraw != VARIANT_FALSE);
    });
}

void CKVXEdit::SetRedraw(bool redraw)
{
    const bool wasOn = m_redraw;
    m_redraw = redraw;
    // A pending layout runs only on the switch from off to on; turning redraw off never lays out.
    if (m_redraw && !wasOn && m_layoutPending)
        LayoutRow();
}

HRESULT CKVXEdit::get_hwnd(HWND* window)
{
    return Answer(window, hWnd());
}

HRESULT CKVXEdit::get_LabelWidth(LONG* width)
{
    // The label and unit members share the caption helpers above, differing only in the site and
    // the Notice name.
    return CaptionWidth(m_parts.label, width);
}

HRESULT CKVXEdit::put_LabelWidth(LONG width)
{
    return PutCaptionWidth(m_parts.label, u"LabelWidth", width);
}

HRESULT CKVXEdit::get_LabelVisible(VARIANT_BOOL* visible)
{
    return Answer(visible, plat::ToVariantBool(m_parts.labelVisible));
}

HRESULT CKVXEdit::put_LabelVisible(VARIANT_BOOL visible)
{
    return PutFlag(m_parts.labelVisible, visible, u"LabelVisible", true);
}

HRESULT CKVXEdit::get_LabelAlignment(LONG* alignment)
{
    return CaptionAlignment(m_parts.label, alignment);
}

HRESULT CKVXEdit::put_LabelAlignment(LONG alignment)
{
    return PutCaptionAlignment(m_parts.label, u"LabelAlignment", alignment);
}

HRESULT CKVXEdit::get_LabelToolTip(BSTR* text)
{
    return ToolTip(m_parts.label, text);
}

HRESULT CKVXEdit::put_LabelToolTip(BSTR text)
{
    return PutToolTip(m_parts.label, u"LabelToolTip", text);
}

HRESULT CKVXEdit::get_LabelText(BSTR* text)
{
    return CaptionText(m_parts.label, text);
}

HRESULT CKVXEdit::put_LabelText(BSTR text)
{
    return PutCaptionText(m_parts.label, u"LabelText", text);
}

HRESULT CKVXEdit::get_Icon1Column(LONG* column)
{
    // Icon1 members work on icons[0] and Icon2 members on icons[1].
    return Answer(column, m_parts.icons[0].column);
}

HRESULT CKVXEdit::put_Icon1Column(LONG column)
{
    return PutNumber(m_parts.icons[0].column, column, u"Icon1Column", true);
}

HRESULT CKVXEdit::get_Icon1ToolTip(BSTR* text)
{
    return ToolTip(m_parts.icons[0].image, text);
}

HRESULT CKVXEdit::put_Icon1ToolTip(BSTR text)
{
    return PutToolTip(m_parts.icons[0].image, u"Icon1ToolTip", text);
}

HRESULT CKVXEdit::get_Icon1Picture(IPictureDisp** picture)
{
    return IconPicture(m_parts.icons[0], picture);
}

HRESULT CKVXEdit::putref_Icon1Picture(IPictureDisp* picture)
{
    return PutIconPicture(m_parts.icons[0], picture);
}

HRESULT CKVXEdit::get_Icon1Visible(VARIANT_BOOL* visible)
{
    return Answer(visible, plat::ToVariantBool(m_parts.icons[0].visible));
}

HRESULT CKVXEdit::put_Icon1Visible(VARIANT_BOOL visible)
{
    return PutFlag(m_parts.icons[0].visible, visible, u"Icon1Visible", true);
}

HRESULT CKVXEdit::get_Icon1Hidden(VARIANT_BOOL* hidden)
{
    return Answer(hidden, plat::ToVariantBool(m_parts.icons[0].hidden));
}

HRESULT CKVXEdit::put_Icon1Hidden(VARIANT_BOOL hidden)
{
    return PutIconHidden(m_parts.icons[0], hidden);
}

HRESULT CKVXEdit::get_Icon1ButtonMode(kvxButtonMode* mode)
{
    return Answer(mode, m_parts.icons[0].buttonMode);
}

HRESULT CKVXEdit::put_Icon1ButtonMode(kvxButtonMode mode)
{
    return PutIconButtonMode(m_parts.icons[0], mode);
}

HRESULT CKVXEdit::get_Icon2Column(LONG* column)
{
    return Answer(column, m_parts.icons[1].column);
}

HRESULT CKVXEdit::put_Icon2Column(LONG column)
{
    return PutNumber(m_parts.icons[1].column, column, u"Icon2Column", true);
}

HRESULT CKVXEdit::get_Icon2ToolTip(BSTR* text)
{
    return ToolTip(m_parts.icons[1].image, text);
}

HRESULT CKVXEdit::put_Icon2ToolTip(BSTR text)
{
    return PutToolTip(m_parts.icons[1].image, u"Icon2ToolTip", text);
}

HRESULT CKVXEdit::get_Icon2Picture(IPictureDisp** picture)
{
    return IconPicture(m_parts.icons[1], picture);
}

HRESULT CKVXEdit::putref_Icon2Picture(IPictureDisp* picture)
{
    return PutIconPicture(m_parts.icons[1], picture);
}

HRESULT CKVXEdit::get_Icon2Visible(VARIANT_BOOL* visible)
{
    return Answer(visible, plat::ToVariantBool(m_parts.icons[1].visible));
}

HRESULT CKVXEdit::put_Icon2Visible(VARIANT_BOOL visible)
{
    return PutFlag(m_parts.icons[1].visible, visible, u"Icon2Visible", true);
}

HRESULT CKVXEdit::get_Icon2Hidden(VARIANT_BOOL* hidden)
{
    return Answer(hidden, plat::ToVariantBool(m_parts.icons[1].hidden));
}

HRESULT CKVXEdit::put_Icon2Hidden(VARIANT_BOOL hidden)
{
    return PutIconHidden(m_parts.icons[1], hidden);
}

HRESULT CKVXEdit::get_Icon2ButtonMode(kvxButtonMode* mode)
{
    return Answer(mode, m_parts.icons[1].buttonMode);
}

HRESULT CKVXEdit::put_Icon2ButtonMode(kvxButtonMode mode)
{
    return PutIconButtonMode(m_parts.icons[1], mode);
}

HRESULT CKVXEdit::get_ValueWidth(LONG* width)
{
    return plat::AutomationEntryPoint(kSource, [&] {
        // Wrapped like the other value-control members, since the width cannot be had from a row
        // without a value control.
        return Answer(width, static_cast<LONG>(plat::RoundHalfEven(m_valueControl.Width())));
    });
}

HRESULT CKVXEdit::put_ValueWidth(LONG width)
{
    return plat::AutomationEntryPoint(kSource, [&] {
        // Compares the width with the whole number directly, so 100.4 against 100 counts as a
        // change.
        if (m_valueControl.Width() == width)
            return;
        m_valueControl.SetWidth(width);
        Notice(u"ValueWidth");
        LayoutRow();
    });
}

HRESULT CKVXEdit::get_ValueVisible(VARIANT_BOOL* visible)
{
    return Answer(visible, plat::ToVariantBool(m_valueControl.Visible()));
}

HRESULT CKVXEdit::put_ValueVisible(VARIANT_BOOL visible)
{
    const bool on = visible != VARIANT_FALSE;
    if (m_valueControl.Visible() == on)
        return S_OK;
    // A visibility change re-lays the row; most of the other value-control setters do not.
    m_valueControl.SetVisible(on);
    Notice(u"ValueVisible");
    LayoutRow();
    return S_OK;
}

HRESULT CKVXEdit::get_ValueToolTip(BSTR* text)
{
    return plat::AutomationEntryPoint(kSource, [&] { return AnswerText(text, m_valueControl.ToolTipText()); });
}

HRESULT CKVXEdit::put_ValueToolTip(BSTR text)
{
    return plat::AutomationEntryPoint(kSource, [&] {
        if (m_valueControl.ToolTipText() == plat::BstrView(text))
            return;
        m_valueControl.ApplyToolTipText(TextOf(text));
        Notice(u"ValueToolTip");
    });
}

HRESULT CKVXEdit::get_ValueAlignment(LONG* alignment)
{
    return Answer(alignment, m_valueControl.Alignment());
}

HRESULT CKVXEdit::put_ValueAlignment(LONG alignment)
{
    if (m_valueControl.Alignment() == alignment)
        return S_OK;
    m_valueControl.ApplyAlignment(alignment);
    Notice(u"ValueAlignment");
    return S_OK;
}

HRESULT CKVXEdit::get_Locked(VARIANT_BOOL* locked)
{
    return Answer(locked, plat::ToVariantBool(m_valueControl.Locked()));
}

HRESULT CKVXEdit::put_Locked(VARIANT_BOOL locked)
{
    const bool on = locked != VARIANT_FALSE;
    if (m_valueControl.Locked() == on)
        return S_OK;
    m_valueControl.ApplyLocked(on);
    Notice(u"Locked");
    return S_OK;
}

HRESULT CKVXEdit::get_ValueForeColor(LONG* color)
{
    return plat::AutomationEntryPoint(kSource, [&] { return Answer(color, static_cast<LONG>(m_valueControl.ForeColor())); });
}

HRESULT CKVXEdit::put_ValueForeColor(LONG color)
{
    return plat::AutomationEntryPoint(kSource, [&] {
        if (m_valueControl.ForeColor() == static_cast<OLE_COLOR>(color))
            return;
        m_valueControl.SetForeColor(static_cast<OLE_COLOR>(color));
        Notice(u"ValueForeColor");
    });
}

HRESULT CKVXEdit::get_ValueUpperCase(VARIANT_BOOL* upperCase)
{
    return Answer(upperCase, plat::ToVariantBool(m_valueControl.UpperCase()));
}

HRESULT CKVXEdit::put_ValueUpperCase(VARIANT_BOOL upperCase)
{
    const bool on = upperCase != VARIANT_FALSE;
    if (m_valueControl.UpperCase() == on)
        return S_OK;
    m_valueControl.ApplyUpperCase(on);
    Notice(u"ValueUpperCase");
    return S_OK;
}

HRESULT CKVXEdit::get_ValueMaxLength(LONG* length)
{
    return Answer(length, m_valueControl.MaxLength());
}

HRESULT CKVXEdit::put_ValueMaxLength(LONG length)
{
    if (m_valueControl.MaxLength() == length)
        return S_OK;
    m_valueControl.ApplyMaxLength(length);
    Notice(u"ValueMaxLength");
    return S_OK;
}

HRESULT CKVXEdit::get_ValueRule(BSTR* rule)
{
    return AnswerText(rule, m_value.Rule());
}

HRESULT CKVXEdit::put_ValueRule(BSTR rule)
{
    if (m_value.Rule() == plat::BstrView(rule))
        return S_OK;
    m_value.SetRule(TextOf(rule));
    Notice(u"ValueRule");
    return S_OK;
}

HRESULT CKVXEdit::get_ValueCharSet(BSTR* charSet)
{
    return AnswerText(charSet, m_value.CharSet());
}

HRESULT CKVXEdit::put_ValueCharSet(BSTR charSet)
{
    if (m_value.CharSet() == plat::BstrView(charSet))
        return S_OK;
    m_value.SetCharSet(TextOf(charSet));
    Notice(u"ValueCharSet");
    return S_OK;
}

HRESULT CKVXEdit::SetSelection(LONG StartSel, LONG SelLength)
{
    plat::CTextBox* textBox = m_valueControl.TextBox();
    // Only a text value control has a selection; the other value types answer S_OK and change
    // nothing.
    if (!textBox)
        return S_OK;
    // A negative start is clamped to 0. A negative length selects to the end, so start 3 in a
    // 10-character text selects 7 characters.
    if (const HRESULT hr = textBox->SetSelStart(std::max<LONG>(StartSel, 0)); FAILED(hr))
        return hr;
    const LONG length = SelLength < 0 ? static_cast<LONG>(textBox->Text().size()) - textBox->SelStart() : SelLength;
    return textBox->SetSelLength(length);
}

HRESULT CKVXEdit::get_UnitWidth(LONG* width)
{
    return CaptionWidth(m_parts.unit, width);
}

HRESULT CKVXEdit::put_UnitWidth(LONG width)
{
    return PutCaptionWidth(m_parts.unit, u"UnitWidth", width);
}

HRESULT CKVXEdit::get_UnitVisible(VARIANT_BOOL* visible)
{
    return Answer(visible, plat::ToVariantBool(m_parts.unitVisible));
}

HRESULT CKVXEdit::put_UnitVisible(VARIANT_BOOL visible)
{
    return PutFlag(m_parts.unitVisible, visible, u"UnitVisible", true);
}

HRESULT CKVXEdit::get_UnitText(BSTR* text)
{
    return CaptionText(m_parts.unit, text);
}

HRESULT CKVXEdit::put_UnitText(BSTR text)
{
    return PutCaptionText(m_parts.unit, u"UnitText", text);
}

HRESULT CKVXEdit::get_UnitToolTip(BSTR* text)
{
    return ToolTip(m_parts.unit, text);
}

HRESULT CKVXEdit::put_UnitToolTip(BSTR text)
{
    return PutToolTip(m_parts.unit, u"UnitToolTip", text);
}

HRESULT CKVXEdit::get_UnitAlignment(LONG* alignment)
{
    return CaptionAlignment(m_parts.unit, alignment);
}

HRESULT CKVXEdit::put_UnitAlignment(LONG alignment)
{
    return PutCaptionAlignment(m_parts.unit, u"UnitAlignment", alignment);
}

HRESULT CKVXEdit::GetMinHeight(LONG* height)
{
    // This size query and the ones that follow all answer from m_layout.
    return Answer(height, m_layout.MinHeight());
}

HRESULT CKVXEdit::GetIcon1Width(LONG* width)
{
    return Answer(width, m_layout.IconWidth(m_parts.icons[0]));
}

HRESULT CKVXEdit::GetIcon2Width(LONG* width)
{
    return Answer(width, m_layout.IconWidth(m_parts.icons[1]));
}

HRESULT CKVXEdit::GetMinLabelWidth(LONG* width)
{
    return Answer(width, m_layout.MinLabelWidth());
}

HRESULT CKVXEdit::GetMinValueWidth(LONG* width)
{
    return Answer(width, m_layout.MinValueWidth());
}

HRESULT CKVXEdit::GetMinUnitWidth(LONG* width)
{
    return Answer(width, m_layout.MinUnitWidth());
}

HRESULT CKVXEdit::GetMinWidth(LONG* width)
{
    return Answer(width, m_layout.MinWidth());
}

HRESULT CKVXEdit::GetMinBruttoWidth(LONG* width)
{
    return Answer(width, m_layout.MinBruttoWidth());
}

HRESULT CKVXEdit::get_ValueCount(SHORT* count)
{
    return plat::AutomationEntryPoint(kSource, [&] {
        RequireUserMode(true);
        // The count is cast to SHORT; ListCount answers 0 when the value control is neither a
        // combo nor a check list.
        return Answer(count, static_cast<SHORT>(ListCount()));
    });
}

HRESULT CKVXEdit::put_ValueCount(SHORT count)
{
    return plat::AutomationEntryPoint(kSource, [&] {
        RequireUserMode(false);
        // The combo is tried first, then the check list; any other value type leaves the count
        // alone.
        if (plat::CComboBox* combo = m_valueControl.ComboBox())
            FitEntries(*combo, count);
        else if (plat::CCheckListBox* list = m_valueControl.ListBox())
            FitEntries(*list, count);
    });
}

HRESULT CKVXEdit::get_ValueNames(SHORT i, VARIANT* name)
{
    return plat::AutomationEntryPoint(kSource, [&] {
        RequireUserMode(true);
        std::u16string text;
        // An index out of range makes the List call fail and falls through; with neither list, or
        // a bad index, the answer is Empty.
        if (plat::CComboBox* combo = m_valueControl.ComboBox(); combo && SUCCEEDED(combo->List(i, &text)))
            return AnswerValue(name, plat::CVariant(std::u16string_view(text)));
        if (plat::CCheckListBox* list = m_valueControl.ListBox(); list && SUCCEEDED(list->List(i, &text)))
            return AnswerValue(name, plat::CVariant(std::u16string_view(text)));
        return AnswerValue(name, plat::CVariant());
    });
}

HRESULT CKVXEdit::put_ValueNames(SHORT i, VARIANT name)
{
    return plat::AutomationEntryPoint(kSource, [&] {
        RequireUserMode(false);
        // The name is converted to text first, then set on whichever list the value control has;
        // see NameEntry for indexes outside the list.
        const plat::CVariant text = CRowValue::Converted(name, VT_BSTR);
        std::u16string caption(plat::BstrView(text.bstrVal));
        if (plat::CComboBox* combo = m_valueControl.ComboBox())
            NameEntry(*combo, i, std::move(caption));
        else if (plat::CCheckListBox* list = m_valueControl.ListBox())
            NameEntry(*list, i, std::move(caption));
    });
}

HRESULT CKVXEdit::get_ValueItems(SHORT i, VARIANT* item)
{
    return plat::AutomationEntryPoint(kSource, [&] {
        RequireUserMode(true);
        LONG data = 0;
        bool checked = false;
        // A combo entry answers its item data as a number; a check-list entry answers whether it
        // is checked.
        if (plat::CComboBox* combo = m_valueControl.ComboBox(); combo && SUCCEEDED(combo->ItemData(i, &data)))
            return AnswerValue(item, plat::CVariant(static_cast<INT>(data)));
        if (plat::CCheckListBox* list = m_valueControl.ListBox(); list && SUCCEEDED(list->Selected(i, &checked)))
            return AnswerValue(item, plat::CVariant(checked));
        return AnswerValue(item, plat::CVariant());
    });
}

HRESULT CKVXEdit::put_ValueItems(SHORT i, VARIANT item)
{
    return plat::AutomationEntryPoint(kSource, [&] {
        RequireUserMode(false);
        plat::CComboBox* combo = m_valueControl.ComboBox();
        plat::CCheckListBox* list = m_valueControl.ListBox();
        const LONG count = ListCount();
        // An index outside 0 to count minus 1, or a row with no list, is ignored without an error.
        if ((!combo && !list) || i < 0 || i >= count)
            return;
        // Combo items take a 4-byte integer, and check-list items take a Boolean.
        const plat::CVariant converted = CRowValue::Converted(item, combo ? VT_I4 : VT_BOOL);
        if (combo)
            plat::ThrowIfFailed(combo->SetItemData(i, converted.lVal));
        else
            plat::ThrowIfFailed(list->SetSelected(i, converted.boolVal != VARIANT_FALSE));
    });
}

LONG CKVXEdit::ListCount() const
{
    if (plat::CComboBox* combo = m_valueControl.ComboBox())
        return combo->ListCount();
    if (plat::CCheckListBox* list = m_valueControl.ListBox())
        return list->ListCount();
    return 0;
}

template <typename List>
void CKVXEdit::FitEntries(List& list, LONG count)
{
    // Zero or a negative count empties the list.
    if (count <= 0) {
        list.Clear();
        return;
    }
    // Grows by empty entries whose item data is 0, then shrinks from the end: with 5 entries and a
    // count of 3, entries 4 and 3 are removed.
    while (list.ListCount() < count) {
        list.AddItem(std::u16string());
        plat::ThrowIfFailed(list.SetItemData(list.ListCount() - 1, 0));
    }
    for (LONG last = list.ListCount() - 1; last >= count; --last)
        plat::ThrowIfFailed(list.RemoveItem(last));
}

// An entry's text is replaced; past the entries (or below them) it is appended.
template <typename List>
void CKVXEdit::NameEntry(List& list, LONG index, std::u16string caption)
{
    if (index >= 0 && index < list.ListCount()) {
        plat::ThrowIfFailed(list.SetList(index, std::move(caption)));
        return;
    }
    // An out-of-range index, such as 7 on a 3-entry list, appends the text at index 3 with item
    // data 0 instead of failing.
    list.AddItem(std::move(caption));
    plat::ThrowIfFailed(list.SetItemData(list.ListCount() - 1, 0));
}

HRESULT CKVXEdit::get_ValueFormat(BSTR* format)
{
    return AnswerText(format, m_value.Format());
}

HRESULT CKVXEdit::put_ValueFormat(BSTR format)
{
    if (m_value.Format() == plat::BstrView(format))
        return S_OK;
    m_value.SetFormat(TextOf(format));
    Notice(u"ValueFormat");
    return S_OK;
}

HRESULT CKVXEdit::get_Password(VARIANT_BOOL* password)
{
    return Answer(password, plat::ToVariantBool(m_valueControl.Password()));
}

HRESULT CKVXEdit::put_Password(VARIANT_BOOL password)
{
    const bool on = password != VARIANT_FALSE;
    if (m_valueControl.Password() == on)
        return S_OK;
    m_valueControl.ApplyPassword(on);
    Notice(u"Password");
    return S_OK;
}

HRESULT CKVXEdit::get_ArrayType(kvxValueType* type)
{
    // Without an array holder the type reads as string and the size as 0, and put_ArrayType does
    // nothing.
    return Answer(type, m_value.Array() ? m_value.Array()->ArrayType() : kvxTypeString);
}

HRESULT CKVXEdit::put_ArrayType(kvxValueType type)
{
    if (clsKVXArray* holder = m_value.Array())
        holder->SetArrayType(type);
    return S_OK;
}

HRESULT CKVXEdit::get_ArraySize(LONG* size)
{
    return Answer(size, m_value.Array() ? m_value.Array()->Size() : 0);
}

HRESULT CKVXEdit::put_ArraySize(LONG size)
{
    // Setting the size makes the holder if there is none; setting the type does not.
    return plat::AutomationEntryPoint(kSource, [&] { m_value.EnsureArray().SetSize(size); });
}

HRESULT CKVXEdit::get_ArrayValue(LONG Index, VARIANT* value)
{
    return AnswerValue(value, m_value.Array() ? m_value.Array()->Value(Index) : plat::CVariant());
}

HRESULT CKVXEdit::put_ArrayValue(LONG Index, VARIANT value)
{
    return plat::AutomationEntryPoint(kSource, [&] {
        clsKVXArray* holder = m_value.Array();
        if (!holder)
            return;
        // Selects the index, then calls ShowValue, which notices Value and ValueText; with no
        // holder the call does nothing.
        holder->SetCurrentArrayValueIndex(Index);
        ShowValue(value);
    });
}

HRESULT CKVXEdit::put_CurrentArrayValueIndex(LONG index)
{
    return plat::AutomationEntryPoint(kSource, [&] { m_value.EnsureArray().SetCurrentArrayValueIndex(index); });
}

HRESULT CKVXEdit::get_CurrentArrayValueIndex(LONG* index)
{
    // A row with no holder answers -1.
    return Answer(index, m_value.Array() ? m_value.Array()->CurrentArrayValueIndex() : -1);
}

HRESULT CKVXEdit::put_CurrentArrayValue(VARIANT value)
{
    m_value.SetCurrentArrayValue(value);
    return S_OK;
}

HRESULT CKVXEdit::get_CurrentArrayValue(VARIANT* value)
{
    return plat::AutomationEntryPoint(kSource, [&] { return AnswerValue(value, m_value.CurrentArrayValue()); });
}

// ---------------------------------------------------------------------------
// Editing, events and keys

void CKVXEdit::RaiseRowEvent(fieldwidgets::EKVXEditEvent id, const char16_t* name,
                             std::initializer_list<std::pair<const char16_t*, plat::CVariant>> parameters)
{
    // Builds the event from the name and id, then adds the named parameters in order.
    plat::CEventInfo event(name, id);
    for (const auto& [parameter, value] : parameters)
        event.Add(parameter, value);
    // Holds a reference to the row during RaiseEvent, so a handler that releases the row does not
    // end its life mid-call.
    plat::CComPtr<IDispatch> keepAlive(AsDispatch());
    RaiseEvent(event);
}

bool CKVXEdit::TryStartEdit()
{
    plat::CExtender* control = m_valueControl.Control();
    // No edit starts without a value control, on a disabled or locked one, or while one is already
    // open, so StartEdit is raised once per edit.
    if (!control || !control->Enabled() || m_valueControl.Locked() || m_bEditing)
        return false;
    m_bEditing = true;
    RaiseRowEvent(fieldwidgets::kEventStartEdit, u"StartEdit");
    return true;
}

// Every open edit ends, whatever the lock or the enabled state now: they
// gate only the start, so that a change made before either was set is
// still reported.
void CKVXEdit::TryEndEdit()
{
    if (!m_bEditing)
        return;
    m_bEditing = false;
    // bChanged reports m_value.Changed at the moment the edit ends.
    RaiseRowEvent(fieldwidgets::kEventEndEdit, u"EndEdit", {{u"bChanged", plat::CVariant(m_value.Changed())}});
}

void CKVXEdit::AppGotFocus()
{
    // When the application regains focus while the focus is still inside the row, a new edit
    // starts; only a started edit is traced.
    if (m_bFocusWithin && TryStartEdit())
        DebugTrace_Trace(u"AppGotFocus", 0);
}

void CKVXEdit::OnEnterFocus()
{
    m_bFocusWithin = true;
    // A check-box row repaints its whole window when the focus enters, as OnPaint draws from
    // m_bFocusWithin.
    if (m_valueControl.CheckBox())
        InvalidateRect(hWnd(), nullptr, TRUE);
    // The subclass is made on entering focus and dropped on leaving, so a row hears application
    // focus changes only while the focus is inside it.
    if (!m_SubClass) {
        m_SubClass = clsSubClass::Create();
        // The application regaining focus may start an edit; losing it ends the open one.
        m_SubClass->OnAppGotFocus([this] { AppGotFocus(); });
        m_SubClass->OnAppLostFocus([this] { TryEndEdit(); });
        m_SubClass->SethWnd(hWnd());
    }
    TryStartEdit();
}

void CKVXEdit::OnExitFocus()
{
    TryEndEdit();
    m_bFocusWithin = false;
    if (m_valueControl.CheckBox())
        InvalidateRect(hWnd(), nullptr, TRUE);
    if (m_SubClass)
        std::exchange(m_SubClass, nullptr)->SethWnd(nullptr);
}

void CKVXEdit::OnKeyDown(SHORT& keyCode, SHORT shift)
{
    // Only with shift 1: Ctrl+Shift with this key (shift 3) still raises KeyDown.
    if (keyCode == kContextMenuKey && shift == kShiftAlone) {
        ShowContextMenu(true);
        return;
    }
    // The key code is copied into the event; the reference parameter is not written back.
    RaiseRowEvent(fieldwidgets::kEventKeyDown, u"KeyDown",
                  {{u"KeyCode", plat::CVariant(keyCode)}, {u"Shift", plat::CVariant(shift)}});
}

void CKVXEdit::OnKeyPress(SHORT& keyAscii)
{
    RaiseRowEvent(fieldwidgets::kEventKeyPress, u"KeyPress", {{u"KeyAscii", plat::CVariant(keyAscii)}});
}

void CKVXEdit::OnKeyUp(SHORT& keyCode, SHORT shift)
{
    RaiseRowEvent(fieldwidgets::kEventKeyUp, u"KeyUp",
                  {{u"KeyCode", plat::CVariant(keyCode)}, {u"Shift", plat::CVariant(shift)}});
}

// The row's own surface: the mouse where none of its parts is.
bool CKVXEdit::OnWindowMessage(UINT message, WPARAM, LPARAM lParam, LRESULT&)
{
    // The coordinates are taken from lParam for every message but are used only by the button-up
    // cases.
    const double x = Scale().XFromPixels(GET_X_LPARAM(lParam));
    const double y = Scale().YFromPixels(GET_Y_LPARAM(lParam));
    switch (message) {
    case WM_LBUTTONDOWN:
        // Buttons use the part events' 1 for left and 2 for right, so both paths share
        // PartMouseDown and PartMouseUp.
        PartMouseDown(EPart::Surface, 1, ShiftState());
        break;
    case WM_RBUTTONDOWN:
        PartMouseDown(EPart::Surface, 2, ShiftState());
        break;
    case WM_LBUTTONUP:
        PartMouseUp(EPart::Surface, 1, x, y);
        break;
    case WM_RBUTTONUP:
        PartMouseUp(EPart::Surface, 2, x, y);
        break;
    default:
        break;
    }
    // Never claims a message as handled.
    return false;
}

void CKVXEdit::WatchPart(plat::CExtender& part, EPart which)
{
    // The part is captured by value, so each handler knows which part raised the event.
    part.OnAnyEvent([this, which](plat::CExtender&, plat::CEventInfo& event) { OnPartEvent(which, event); });
}

void CKVXEdit::WatchValueControl(plat::CExtender& inner)
{
    inner.OnAnyEvent([this](plat::CExtender&, plat::CEventInfo& event) { OnValueEvent(event); });
}

void CKVXEdit::OnPartEvent(EPart part, plat::CEventInfo& event)
{
    const std::u16string& name = event.Name();
    // Only mouse down, up and move are used; other part events are dropped.
    if (name == u"MouseDown")
        PartMouseDown(part, ShortOf(event, u"Button"), ShortOf(event, u"Shift"));
    else if (name == u"MouseUp")
        PartMouseUp(part, ShortOf(event, u"Button"), DoubleOf(event, u"X"), DoubleOf(event, u"Y"));
    else if (name == u"MouseMove")
        PartMouseMove(part);
}

void CKVXEdit::OnValueEvent(plat::CEventInfo& event)
{
    const std::u16string& name = event.Name();
    // Focus events are tested by dispid before any type-specific handling, so they apply to every
    // kind of value control.
    if (event.Dispid() == plat::kGotFocusEvent) {
        TryStartEdit();
        // A drop-down opened while the focus was outside the row is reopened once the focus
        // arrives; the flag is cleared either way.
        if (plat::CComboBox* combo = m_valueControl.ComboBox(); combo && m_bDropDownPending)
            WinSDK_ShowDropDown(combo->ComboWindow(), true, false);
        m_bDropDownPending = false;
    } else if (event.Dispid() == plat::kLostFocusEvent) {
        TryEndEdit();
    } else if (m_valueControl.TextBox()) {
        // A text box's Change goes through TextChanged, and its other events go to the mouse
        // handling.
        if (name == u"Change")
            TextChanged();
        else
            OnPartEvent(EPart::TextBox, event);
    } else if (m_valueControl.CheckBox()) {
        // The check box's Click raises the row Click here, which is why PartClicked does nothing
        // for the check box.
        if (name == u"Click")
            RaiseRowEvent(fieldwidgets::kEventClick, u"Click");
        else
            OnPartEvent(EPart::CheckBox, event);
    } else if (m_valueControl.ComboBox()) {
        // The combo's mouse events are not passed on to the part handling.
        if (name == u"Click")
            RaiseRowEvent(fieldwidgets::kEventClick, u"Click");
        else if (name == u"Change")
            RaiseRowEvent(fieldwidgets::kEventChange, u"Change");
        else if (name == u"DropDown")
            m_bDropDownPending = !m_bFocusWithin;
    } else if (m_valueControl.ListBox()) {
        // ItemCheck goes through BitChecked with the item index; the list's other events go to the
        // mouse handling.
        if (name == u"ItemCheck")
            BitChecked(ShortOf(event, u"Item"));
        else
            OnPartEvent(EPart::BitList, event);
    }
}

// Null for every part except the two icons.
SRowIcon* CKVXEdit::IconOf(EPart part)
{
    if (part == EPart::Icon1)
        return &m_parts.icons[0];
    if (part == EPart::Icon2)
        return &m_parts.icons[1];
    return nullptr;
}

plat::CExtender* CKVXEdit::SiteOf(EPart part) const
{
    switch (part) {
    case EPart::Icon1:
        return m_parts.icons[0].image;
    case EPart::Icon2:
        return m_parts.icons[1].image;
    case EPart::Label:
        return m_parts.label;
    case EPart::Unit:
        return m_parts.unit;
    case EPart::TextBox:
    case EPart::BitList:
    case EPart::CheckBox:
        return m_valueControl.Control();
    // The three value-control parts map to the current value control's site; any other part, such
    // as Surface, answers null.
    default:
        return nullptr;
    }
}

void CKVXEdit::PartMouseDown(EPart part, SHORT button, SHORT shift)
{
    // Bit 1 is the left button and bit 2 the right; a press with both buttons sets both flags.
    if (button & 1) {
        m_bLeftDown = true;
        // A button icon repaints on press and on release to show its pressed state.
        if (SRowIcon* icon = IconOf(part); icon && icon->IsButton())
            m_layout.InvalidateIconArea(*icon);
        // A fresh press on the check box clears the moved flag that CheckBoxReleased checks.
        if (part == EPart::CheckBox)
            m_bCheckMoved = false;
        // The check box takes the mouse: the label's release does not come.
        if (part == EPart::Label && m_valueControl.CheckBox() && !m_valueControl.Locked())
            WinSDK_SendMouseButton(m_valueControl.InnerWindow(), false, button, shift, 0, 0);
    }
    if (button & 2)
        m_bRightDown = true;
}

void CKVXEdit::PartMouseUp(EPart part, SHORT button, double x, double y)
{
    // A release counts only after a press the row has seen, so a release whose press started
    // elsewhere does nothing.
    if ((button & 1) && m_bLeftDown) {
        m_bLeftDown = false;
        // The check box is decided by CheckBoxReleased; any other part clicks only when released
        // inside its own area.
        if (part == EPart::CheckBox)
            CheckBoxReleased(x, y);
        else if (HitTestElement(part, x, y))
            PartClicked(part);
        if (SRowIcon* icon = IconOf(part); icon && icon->IsButton())
            m_layout.InvalidateIconArea(*icon);
    }
    if ((button & 2) && m_bRightDown) {
        m_bRightDown = false;
        // A right release on any part but the text box, with the mouse still over the row's client
        // area, shows the menu at the mouse.
        if (part != EPart::TextBox && WinSDK_IsMouseOverClient(hWnd()))
            ShowContextMenu(false);
    }
}

void CKVXEdit::PartMouseMove(EPart part)
{
    // Hover is tracked only for button icons.
    if (SRowIcon* icon = IconOf(part); icon && icon->IsButton())
        TrackIconHover(*icon);
    // Any move over the check box is recorded for CheckBoxReleased.
    if (part == EPart::CheckBox)
        m_bCheckMoved = true;
}

bool CKVXEdit::HitTestElement(EPart part, double x, double y)
{
    if (part == EPart::Surface)
        return x >= 0 && x < Scale().ScaleWidth() && y >= 0 && y < Scale().ScaleHeight();
    const plat::CExtender* site = SiteOf(part);
    // Part coordinates are in twips and are turned into pixels before the test against the site's
    // size: an X of 1500 gives 100, which is inside a site 120 wide.
    const double px = x / kTwipsPerPixel;
    const double py = y / kTwipsPerPixel;
    return site && px >= 0 && px < site->Width() && py >= 0 && py < site->Height();
}

void CKVXEdit::CheckBoxReleased(double x, double y)
{
    const plat::CExtender* check = m_valueControl.Control();
    const plat::CExtender* container = m_valueControl.Container();
    if (!check || !container)
        return;
    // Moves the release point from check-box coordinates into row coordinates by adding the check
    // box's and its container's offsets, then tests it against the label.
    const double px = x / kTwipsPerPixel + check->Left() + container->Left();
    const double py = y / kTwipsPerPixel + check->Top() + container->Top();
    const plat::CExtender& label = *m_parts.label;
    const bool overLabel = px >= label.Left() && px < label.Left() + label.Width() && py >= label.Top()
                           && py < label.Top() + label.Height();
    // A release over the label after the mouse moved inside the check box toggles it: value 0
    // becomes 1 and 1 becomes 0.
    if (overLabel && m_bCheckMoved) {
        plat::CCheckBox* box = m_valueControl.CheckBox();
        box->SetValue(1 - box->Value());
    }
}

void CKVXEdit::PartClicked(EPart part)
{
    switch (part) {
    case EPart::Icon1:
    case EPart::Icon2:
        // Icons raise their click only in button mode.
        if (IconOf(part)->IsButton())
            RaiseRowEvent(part == EPart::Icon1 ? fieldwidgets::kEventIcon1Click : fieldwidgets::kEventIcon2Click,
                          part == EPart::Icon1 ? u"Icon1Click" : u"Icon2Click");
        break;
    case EPart::Label:
        RaiseRowEvent(fieldwidgets::kEventLabelClick, u"LabelClick");
        break;
    case EPart::Unit:
        RaiseRowEvent(fieldwidgets::kEventUnitClick, u"UnitClick");
        break;
    case EPart::TextBox:
    case EPart::BitList:
        RaiseRowEvent(fieldwidgets::kEventClick, u"Click");
        break;
    case EPart::Surface:
        RaiseRowEvent(fieldwidgets::kEventBackgroundClick, u"BackgroundClick");
        break;
    // Nothing here: the check box's own Click already raises the row Click in OnValueEvent.
    case EPart::CheckBox:
        break;
    }
}

// One Change per change of the text. A double row takes the locale's
// decimal separator for the other one as it is typed; that second change
// of the text raises nothing of its own.
void CKVXEdit::TextChanged()
{
    // The guard holds for the whole call, so the Change caused by SetSelText below returns here at
    // once.
    if (m_textChanging)
        return;
    CReentrance reentrance(m_textChanging);
    if (plat::CTextBox* text = m_valueControl.TextBox(); text && m_valueControl.ValueType() == kvxTypeDouble)
        plat::TryStep([&] {
            std::u16string point;
            // Formats 0 with "#.#" to learn the locale's decimal separator: a result holding a
            // comma means comma, anything else means point.
            plat::ThrowIfFailed(plat::VbFormat(plat::CVariant(INT{0}), u"#.#", point));
            const char16_t own = point.find(u',') != std::u16string::npos ? u',' : u'.';
            const char16_t other = own == u'.' ? u',' : u'.';
            // Only the first wrong separator is replaced; with point as the separator, typed "1,5"
            // becomes "1.5".
            const std::size_t at = text->Text().find(other);
            if (at == std::u16string::npos)
                return;
            plat::ThrowIfFailed(text->SetSelStart(static_cast<LONG>(at)));
            plat::ThrowIfFailed(text->SetSelLength(1));
            text->SetSelText(std::u16string(1, own));
        });
    // Change is raised for every outer call, whether or not a separator was replaced.
    RaiseRowEvent(fieldwidgets::kEventChange, u"Change");
}

// A locked bit list takes every check back to the baseline's bit.
void CKVXEdit::BitChecked(LONG item)
{
    // Setting the bit back below raises ItemCheck again; the guard makes that nested call return
    // at once.
    if (m_bitChecking)
        return;
    CReentrance reentrance(m_bitChecking);
    plat::TryStep([&] {
        if (!m_valueControl.Locked()) {
            // When unlocked the check stands, and ItemCheck is raised with the item's index.
            RaiseRowEvent(fieldwidgets::kEventItemCheck, u"ItemCheck", {{u"Item", plat::CVariant(INT{item})}});
            return;
        }
        // The baseline is read as text and the item's bit is looked up in it, so the list shows
        // the baseline's bit again.
        const plat::CVariant baseline = CRowValue::Converted(m_value.Baseline(), VT_BSTR);
        plat::ThrowIfFailed(m_valueControl.ListBox()->SetSelected(item, KVXHelpers_IsBitSet(plat::BstrView(baseline.bstrVal), item)));
    });
}

bool CKVXEdit::IsMouseOverElement(const SRowIcon& icon) const
{
    // A disabled row, or an icon without a site, never counts as hovered.
    if (!IsWindowEnabled(hWnd()) || !icon.image)
        return false;
    const double left = icon.image->Left();
    const double top = icon.image->Top();
    // The icon's area is turned into whole pixels, floor for the top left and ceil for the bottom
    // right: a left of 10.4 and a width of 16 give 10 to 26.
    return WinSDK_IsMouseOverRect(hWnd(), static_cast<std::int32_t>(std::floor(left)),
                                  static_cast<std::int32_t>(std::floor(top)),
                                  static_cast<std::int32_t>(std::ceil(left + icon.image->Width() - 1)),
                                  static_cast<std::int32_t>(std::ceil(top + icon.image->Height() - 1)));
}

void CKVXEdit::TrackIconHover(SRowIcon& icon)
{
    if (!IsMouseOverElement(icon)) {
        EndHover();
        return;
    }
    // Only one timer runs at a time; while it runs, a move over another icon does not switch the
    // hovered icon.
    if (m_hoverTimer.Running())
        return;
    m_hoverTimer.Start([this] { HoverTick(); });
    // If the timer would not start, no icon is marked hovered.
    if (!m_hoverTimer.Running())
        return;
    m_HoverIcon = &icon;
    m_layout.InvalidateIconArea(icon);
}

void CKVXEdit::HoverTick()
{
    // Each tick ends the hover once the mouse has left the icon.
    if (m_HoverIcon && !IsMouseOverElement(*m_HoverIcon))
        EndHover();
}

void CKVXEdit::EndHover()
{
    // Without a running timer there is no hover to end.
    if (!m_hoverTimer.Running())
        return;
    m_hoverTimer.Stop();
    // Clears the hovered icon before repainting it, so the repaint draws it without hover.
    if (SRowIcon* icon = std::exchange(m_HoverIcon, nullptr))
        m_layout.InvalidateIconArea(*icon);
}

void CKVXEdit::ShowContextMenu(bool atRow)
{
    // The menu shows only when it has an entry beyond the first, and that first entry is hidden
    // either way.
    if (!m_mnuContext || m_mnuContext->Count() < 2)
        return;
    m_mnuContext->SetVisible(0, false);
    if (!atRow) {
        PopupMenu(*m_mnuContext);
        return;
    }
    // From the keyboard the menu opens at a third of the width and two thirds of the height: a 300
    // by 24 row opens it at 100, 16.
    const LONG width = static_cast<LONG>(plat::RoundHalfEven(Scale().ScaleWidth()));
    const LONG height = static_cast<LONG>(plat::RoundHalfEven(2 * Scale().ScaleHeight()));
    PopupMenu(*m_mnuContext, width / 3, height / 3);
}
