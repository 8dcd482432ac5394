/*
 * Implements a windowed command item that paints an optional icon and a word-wrapped caption. In
 * flat or embossed button mode it frames itself on hover, press or keyboard focus and raises
 * Click; it also passes key events on and owns a menu array whose added entries pop up on a right
 * click or Shift+F10, raising MenuClick. Setters go through Let or Changed, which report the
 * property and repaint. Reading the property bag gathers every value into locals before any field
 * is written. Entry 0 of the menu is a model entry that is hidden before each popup and is never
 * unloaded.
 */
#include "widgets/edit/KVXMenuItem.h"

#include "widgets/edit/MemberAnswers.h"

#include "platform/com/AutomationError.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/FaceMembers.h"
#include "platform/ui/host/MenuEntryFace.h"
#include "platform/ui/host/RuntimeErrors.h"
#include "platform/ui/ole/OleFont.h"
#include "platform/ui/ole/OlePicture.h"
#include "widgets/edit/KVXErrors.h"
#include "widgets/edit/ObjectArguments.h"
#include "widgets/edit/WidgetClass.h"
#include "widgets/edit/WinSDK.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace {

constexpr CLSID kKVXMenuItemClsid = plat::MakeGuid("6DC7D36C-1C52-4664-AABF-5F813F6771F9");
constexpr IID kKVXMenuItemIid = plat::MakeGuid("1BC50E67-25E2-44A3-B5C2-F68BE10774CD");
constexpr char16_t kClassName[] = u"KVXMenuItem";
// Lines are separated by CR LF everywhere: in captions, in wrapping and in line counting.
constexpr char16_t kLineBreak[] = u"\r\n";
constexpr char16_t kModelEntryCaption[] = u"&Help";

constexpr OLE_COLOR kButtonFace = 0x8000000Fu;
constexpr OLE_COLOR kButtonText = 0x80000012u;
constexpr OLE_COLOR kGrayText = 0x80000011u;
constexpr OLE_COLOR kButtonShadow = 0x80000010u;
constexpr OLE_COLOR k3DHighlight = 0x80000014u;
constexpr COLORREF kShadeMerge = RGB(128, 128, 128);
constexpr COLORREF kShadeMask = RGB(224, 224, 224);
// Shift masks equal to 1 alone are the only ones matched here, so Ctrl+Shift+F10 does not open the
// drop-down.
constexpr SHORT kShiftOnly = 1;
// Alignment values other than these two center the caption or icon, as PaintIcon and PaintCaption
// show.
constexpr LONG kAlignLeft = 0;
constexpr LONG kAlignRight = 1;

using plat::CDispArgs;
using plat::CVariant;
using plat::EDispKind;
using plat::SDispMember;

// A member whose body may raise an automation error.
template <typename Body>
plat::DispThunk Member(Body body)
{
    return WidgetMember<CKVXMenuItem>(kClassName, std::move(body));
}

// A property's get, answering `get(self)`.
template <typename Get>
SDispMember Getter(const char16_t* name, DISPID id, VARTYPE type, Get get)
{
    return {.name = name,
            .dispid = id,
            .kind = EDispKind::PropertyGet,
            .resultType = type,
            .invoke = Member([get](CKVXMenuItem& self, CDispArgs&, VARIANT* result) { get(self).Detach(result); })};
}

// A property's let (or set, `kind`), handing the value to `put(self, value)`.
template <typename Put>
SDispMember Putter(const char16_t* name, DISPID id, VARTYPE type, Put put, EDispKind kind = EDispKind::PropertyPut)
{
    return {.name = name,
            .dispid = id,
            .kind = kind,
            .params = {{u"value", type}},
            .invoke = Member([put](CKVXMenuItem& self, CDispArgs& args, VARIANT*) { put(self, args[0]); })};
}

// Both null and an object without IDispatch give a variant holding a null dispatch, because
// dispatch stays empty when QueryInterface is skipped or fails.
CVariant Object(IUnknown* object)
{
    plat::CComPtr<IDispatch> dispatch;
    if (object)
        object->QueryInterface(IDispatch::kIid, dispatch.OutVoid());
    return CVariant(dispatch.Get());
}

// A picture that is there and has a size.
bool PictureSize(IPictureDisp* picture, OLE_XSIZE_HIMETRIC& width, OLE_YSIZE_HIMETRIC& height)
{
    plat::CComPtr<IPicture> sized;
    // Width and height are zeroed before any early return, so a caller never reads stale sizes
    // after a failure.
    width = height = 0;
    if (!picture || FAILED(picture->QueryInterface(IPicture::kIid, sized.OutVoid())))
        return false;
    sized->get_Width(&width);
    sized->get_Height(&height);
    return width > 0 && height > 0;
}

bool IsEmptyPicture(IPictureDisp* picture)
{
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    return !PictureSize(picture, width, height);
}

// Example: "  ab c " gives "ab c". A text made only of spaces gives an empty view.
std::u16string_view TrimSpaces(std::u16string_view text)
{
    const auto first = text.find_first_not_of(u' ');
    if (first == std::u16string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(u' ') - first + 1);
}

std::u16string_view TrimLeadingSpaces(std::u16string_view text)
{
    const auto first = text.find_first_not_of(u' ');
    return first == std::u16string_view::npos ? std::u16string_view() : text.substr(first);
}

// The lines of a text split at CR LF; the part after the last one is a line too.
std::vector<std::u16string_view> LinesOf(std::u16string_view text)
{
    std::vector<std::u16string_view> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(kLineBreak, start)) != std::u16string_view::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

} // namespace

// The menu array is created with its model entry; clicks on any entry arrive here with the entry's
// index and become MenuClick.
CKVXMenuItem::CKVXMenuItem() : m_menu(u"mnuContextItem", kModelEntryCaption)
{
    Scale().SetScaleMode(plat::vbPixels);
    m_menu.OnClick([this](int index) { RaiseMenuClick(index); });
}

CKVXMenuItem::~CKVXMenuItem() = default;

const plat::CDispatchTable& CKVXMenuItem::DispatchTable()
{
    // The table is built once, on first use, by the immediately called lambda. The get and put of
    // each property share one dispid, from 5 for Caption up to 20 for AutoShadeIcon.
    static const plat::CDispatchTable table = [] {
        using Self = CKVXMenuItem;
        std::vector<SDispMember> members{
            {.name = u"AddMenuItem",
             .dispid = 1,
             .params = {{u"MenuCaption", VT_BSTR}},
             .resultType = VT_DISPATCH,
             .invoke = Member([](Self& self, CDispArgs& args, VARIANT* result) {
                 CVariant(self.AddMenuItem(plat::face::TextOf(args[0])).Get()).Detach(result);
             })},
            {.name = u"GetMenuItem",
             .dispid = 2,
             .params = {{u"Index", VT_I4}},
             .resultType = VT_DISPATCH,
             .invoke = Member([](Self& self, CDispArgs& args, VARIANT* result) {
                 CVariant(self.GetMenuItem(args[0].lVal).Get()).Detach(result);
             })},
            {.name = u"RemoveMenuItem",
             .dispid = 3,
             .params = {{u"Index", VT_I4}},
             .invoke = Member([](Self& self, CDispArgs& args, VARIANT*) { self.RemoveMenuItem(args[0].lVal); })},
            {.name = u"RemoveMenu", .dispid = 4, .invoke = Member([](Self& self, CDispArgs&, VARIANT*) {
                                                     self.RemoveMenu();
                                                 })},
            Getter(u"Caption", 5, VT_BSTR, [](Self& self) { return CVariant(std::u16string_view(self.Caption())); }),
            Putter(u"Caption", 5, VT_BSTR,
                   [](Self& self, VARIANT& value) { self.SetCaption(plat::face::TextOf(value)); }),
            Getter(u"hwnd", 6, VT_I4, [](Self& self) { return CVariant(static_cast<INT>(HandleToLong(self.hWnd()))); }),
            Getter(u"BackColor", 7, VT_I4, [](Self& self) { return CVariant(static_cast<INT>(self.BackColor())); }),
            Putter(u"BackColor", 7, VT_I4,
                   [](Self& self, VARIANT& value) { self.SetItemBackColor(static_cast<OLE_COLOR>(value.lVal)); }),
            Getter(u"Font", 8, VT_DISPATCH, [](Self& self) { return Object(self.FontObject().Get()); }),
            Putter(
                u"Font", 8, VT_VARIANT,
                [](Self& self, VARIANT& value) { self.SetFontObject(FontArgument(value, kClassName).Get()); },
                EDispKind::PropertyPutRef),
            Getter(u"ForeColor", 9, VT_I4, [](Self& self) { return CVariant(static_cast<INT>(self.ForeColor())); }),
            Putter(u"ForeColor", 9, VT_I4,
                   [](Self& self, VARIANT& value) { self.SetItemForeColor(static_cast<OLE_COLOR>(value.lVal)); }),
            Getter(u"Alignment", 10, VT_I4, [](Self& self) { return CVariant(static_cast<INT>(self.Alignment())); }),
            Putter(u"Alignment", 10, VT_I4, [](Self& self, VARIANT& value) { self.SetAlignment(value.lVal); }),
            Getter(u"ShowFocusRect", 11, VT_BOOL, [](Self& self) { return CVariant(self.ShowFocusRect()); }),
            Putter(u"ShowFocusRect", 11, VT_BOOL,
                   [](Self& self, VARIANT& value) { self.SetShowFocusRect(IsTrue(value)); }),
            Getter(u"Margin", 12, VT_I4, [](Self& self) { return CVariant(static_cast<INT>(self.Margin())); }),
            Putter(u"Margin", 12, VT_I4, [](Self& self, VARIANT& value) { self.SetMargin(value.lVal); }),
            Getter(u"BorderStyle", 13, VT_I2, [](Self& self) { return CVariant(self.BorderStyle()); }),
            Putter(u"BorderStyle", 13, VT_I2, [](Self& self, VARIANT& value) { self.SetBorderStyle(value.iVal); }),
            Getter(u"Enabled", 14, VT_BOOL, [](Self& self) { return CVariant(self.Enabled()); }),
            Putter(u"Enabled", 14, VT_BOOL, [](Self& self, VARIANT& value) { self.SetEnabled(IsTrue(value)); }),
            Getter(u"ButtonMode", 15, VT_I4, [](Self& self) { return CVariant(static_cast<INT>(self.ButtonMode())); }),
            Putter(u"ButtonMode", 15, VT_I4,
                   [](Self& self, VARIANT& value) { self.SetButtonMode(static_cast<kvxButtonMode>(value.lVal)); }),
            Getter(u"Icon", 16, VT_DISPATCH, [](Self& self) { return Object(self.Icon().Get()); }),
            Putter(
                u"Icon", 16, VT_VARIANT,
                [](Self& self, VARIANT& value) { self.SetIcon(PictureArgument(value, kClassName).Get()); },
                EDispKind::PropertyPutRef),
            Getter(u"IconDisabled", 17, VT_DISPATCH, [](Self& self) { return Object(self.IconDisabled().Get()); }),
            Putter(
                u"IconDisabled", 17, VT_VARIANT,
                [](Self& self, VARIANT& value) { self.SetIconDisabled(PictureArgument(value, kClassName).Get()); },
                EDispKind::PropertyPutRef),
            Getter(u"IconAlignment", 18, VT_I4,
                   [](Self& self) { return CVariant(static_cast<INT>(self.IconAlignment())); }),
            Putter(u"IconAlignment", 18, VT_I4, [](Self& self, VARIANT& value) { self.SetIconAlignment(value.lVal); }),
            Getter(u"Redraw", 19, VT_BOOL, [](Self& self) { return CVariant(self.Redraw()); }),
            Putter(u"Redraw", 19, VT_BOOL, [](Self& self, VARIANT& value) { self.SetRedraw(IsTrue(value)); }),
            Getter(u"AutoShadeIcon", 20, VT_BOOL, [](Self& self) { return CVariant(self.AutoShadeIcon()); }),
            Putter(u"AutoShadeIcon", 20, VT_BOOL,
                   [](Self& self, VARIANT& value) { self.SetAutoShadeIcon(IsTrue(value)); }),
        };
        return plat::CDispatchTable(kKVXMenuItemIid, kClassName, std::move(members));
    }();
    return table;
}

plat::SClassEntry CKVXMenuItem::ClassEntry()
{
    return WidgetClassEntry<CKVXMenuItem>(kKVXMenuItemClsid, u"Fieldwidgets command item");
}

// --- The drop-down entries.

plat::CComPtr<IDispatch> CKVXMenuItem::AddMenuItem(std::u16string caption)
{
    // The new entry goes after the highest loaded index. It is loaded before its caption is set,
    // because SetCaption addresses an existing entry.
    const int index = m_menu.UBound() + 1;
    plat::TryStep([&] { return m_menu.Load(index); });
    plat::TryStep([&] { return m_menu.SetCaption(index, std::move(caption)); });
    return GetMenuItem(index);
}

plat::CComPtr<IDispatch> CKVXMenuItem::GetMenuItem(LONG index)
{
    // An index with no loaded entry gives a null pointer (Nothing). Otherwise each call builds a
    // new entry object that refers back to this control, the menu and the index.
    if (!m_menu.Item(index))
        return {};
    return plat::CComPtr<IDispatch>(
        plat::CreateComObject<plat::CMenuEntryFace>(plat::CComPtr<IUnknown>(AsDispatch()), m_menu, index).Get());
}

void CKVXMenuItem::RemoveMenuItem(LONG index)
{
    // Index 0 (the model entry) and negative indexes are ignored.
    if (index > 0)
        plat::TryStep([&] { return m_menu.Unload(index); });
}

void CKVXMenuItem::RemoveMenu()
{
    // Entries are unloaded from the top down to 1, gaps are skipped, and the model entry 0 stays.
    for (int index = m_menu.UBound(); index > 0; --index)
        if (m_menu.Item(index))
            plat::TryStep([&] { return m_menu.Unload(index); });
}

// --- The properties.

void CKVXMenuItem::Changed(std::u16string_view name)
{
    // The change is reported before the repaint is requested, so a host that reads the property
    // sees the new value.
    PropertyChanged(name);
    Invalidate();
}

template <typename Value>
void CKVXMenuItem::Let(Value& field, Value value, std::u16string_view name)
{
    // An equal value neither notifies nor repaints.
    if (value == field)
        return;
    field = std::move(value);
    Changed(name);
}

void CKVXMenuItem::Invalidate() const
{
    WinSDK_InvalidateWindow(hWnd());
}

// The window's text is the caption, so that whoever reads the windows
// (a frame, a test) finds the command by what it shows.
void CKVXMenuItem::SetCaption(std::u16string caption)
{
    // The window text is set even when Let saw no change. Before a window exists, OnWindowCreated
    // copies the caption across instead.
    Let(m_caption, std::move(caption), u"Caption");
    if (hWnd())
        SetWindowTextW(hWnd(), m_caption.c_str());
}

void CKVXMenuItem::SetItemBackColor(OLE_COLOR color)
{
    // BackColor and ForeColor live in the base control, so these setters compare with its current
    // value rather than using Let.
    if (color == BackColor())
        return;
    SetBackColor(color);
    Changed(u"BackColor");
}

void CKVXMenuItem::SetItemForeColor(OLE_COLOR color)
{
    if (color == ForeColor())
        return;
    SetForeColor(color);
    Changed(u"ForeColor");
}

void CKVXMenuItem::SetFontObject(IFontDisp* font)
{
    // A null font is refused, and m_font keeps the previous font object.
    if (!font)
        throw plat::EAutomationError(VbError(plat::kVbObjectNotSet), kClassName,
                                     std::u16string(plat::CRuntimeErrors::StandardText(plat::kVbObjectNotSet)));
    m_font = plat::CComPtr<IFontDisp>(font);
    Changed(u"Font");
}

plat::CFontSpec CKVXMenuItem::FontSpec() const
{
    plat::CComPtr<IFont> font;
    // Without a font object, or one lacking IFont, the base control's font is used.
    if (!m_font || FAILED(m_font->QueryInterface(IFont::kIid, font.OutVoid())))
        return Font();
    return font->Spec();
}

void CKVXMenuItem::SetAlignment(LONG alignment)
{
    Let(m_alignment, alignment, u"Alignment");
}

void CKVXMenuItem::SetShowFocusRect(bool show)
{
    Let(m_showFocusRect, show, u"ShowFocusRect");
}

void CKVXMenuItem::SetMargin(LONG margin)
{
    Let(m_margin, margin, u"Margin");
}

void CKVXMenuItem::SetBorderStyle(SHORT style)
{
    if (style == m_borderStyle)
        return;
    // Only 0 (none) and 1 (single) are accepted. Anything else raises before the field or the
    // window changes.
    if (style != 0 && style != 1)
        KVXErrors_RaiseError(static_cast<std::int32_t>(plat::kVbInvalidPropertyValue), CVariant(kClassName));
    m_borderStyle = style;
    ApplyBorderStyle();
    Changed(u"BorderStyle");
}

void CKVXMenuItem::ApplyBorderStyle()
{
    WinSDK_SetSingleBorder(hWnd(), m_borderStyle != 0);
}

bool CKVXMenuItem::Enabled() const
{
    // Before the window exists the stored flag answers; afterwards the window style does, so a
    // window disabled by other code reads as disabled.
    if (!hWnd())
        return m_enabled;
    return (GetWindowLongW(hWnd(), GWL_STYLE) & WS_DISABLED) == 0;
}

void CKVXMenuItem::SetEnabled(bool enabled)
{
    // The comparison is with Enabled(), so the window state decides whether there is anything to
    // change.
    if (enabled == Enabled())
        return;
    m_enabled = enabled;
    if (hWnd())
        EnableWindow(hWnd(), enabled ? TRUE : FALSE);
    Changed(u"Enabled");
}

void CKVXMenuItem::SetButtonMode(kvxButtonMode mode)
{
    if (mode == m_buttonMode)
        return;
    ApplyButtonMode(mode);
    Changed(u"ButtonMode");
}

void CKVXMenuItem::ApplyButtonMode(kvxButtonMode mode)
{
    // Switching to none clears hover, press and focus state, so OnPaint draws no frame or focus
    // rectangle. OnEnterFocus then keeps m_hasFocus false, so ShowFocusRect has no effect in this
    // mode.
    m_buttonMode = mode;
    if (mode != kvxbuttonNone)
        return;
    m_hover = false;
    m_spacePressed = false;
    m_hasFocus = false;
    m_keyboardFocus = false;
}

void CKVXMenuItem::SetIcon(IPictureDisp* icon)
{
    // No equality check is made: setting the same or a null icon still reports a change and
    // repaints.
    m_icon = plat::CComPtr<IPictureDisp>(icon);
    Changed(u"Icon");
}

void CKVXMenuItem::SetIconDisabled(IPictureDisp* icon)
{
    m_iconDisabled = plat::CComPtr<IPictureDisp>(icon);
    Changed(u"IconDisabled");
}

void CKVXMenuItem::SetIconAlignment(LONG alignment)
{
    Let(m_iconAlignment, alignment, u"IconAlignment");
}

void CKVXMenuItem::SetAutoShadeIcon(bool shade)
{
    Let(m_autoShadeIcon, shade, u"AutoShadeIcon");
}

bool CKVXMenuItem::Redraw() const
{
    // At design time the get raises 394 and the let raises 383, with the class as the source.
    if (!AmbientUserMode())
        KVXErrors_RaiseError(kvxErrGetAtDesignTime, CVariant(kClassName));
    return m_redraw;
}

void CKVXMenuItem::SetRedraw(bool redraw)
{
    if (!AmbientUserMode())
        KVXErrors_RaiseError(kvxErrLetAtDesignTime, CVariant(kClassName));
    // Only a switch from off to on repaints; switching off just stores the flag.
    const bool switchedOn = redraw && !m_redraw;
    m_redraw = redraw;
    if (switchedOn)
        Invalidate();
}

// --- Life cycle and persistence.

void CKVXMenuItem::OnInitProperties()
{
    // The defaults match the defaults used by OnReadProperties and OnWriteProperties. An empty
    // picture is used for Icon, null for IconDisabled.
    m_caption = u"Menu";
    m_font = plat::CreateFontObject(Font());
    m_alignment = 0;
    m_showFocusRect = false;
    m_margin = kDefaultMargin;
    ApplyButtonMode(kvxButtonFlat);
    m_icon = plat::EmptyPicture();
    m_iconDisabled = nullptr;
    m_iconAlignment = 0;
    m_autoShadeIcon = false;
}

HRESULT CKVXMenuItem::OnReadProperties(const plat::CPropertyBagFace& bag)
{
    CVariant caption, alignment, showFocusRect, margin, borderStyle, enabled, buttonMode, iconAlignment, autoShade;
    OLE_COLOR back = kButtonFace;
    OLE_COLOR fore = kButtonText;
    plat::CFontSpec font = AmbientFont();
    plat::CComPtr<IPictureDisp> icon;
    plat::CComPtr<IPictureDisp> iconDisabled;
    const std::function<HRESULT()> reads[] = {
        [&] { return bag.Read(u"Caption", CVariant(u"Menu"), &caption); },
        [&] { return bag.ReadColor(u"BackColor", kButtonFace, &back); },
        [&] { return bag.ReadFont(u"Font", AmbientFont(), &font); },
        [&] { return bag.ReadColor(u"ForeColor", kButtonText, &fore); },
        [&] { return bag.Read(u"Alignment", CVariant(static_cast<INT>(0)), &alignment); },
        [&] { return bag.Read(u"ShowFocusRect", CVariant(false), &showFocusRect); },
        [&] { return bag.Read(u"Margin", CVariant(static_cast<INT>(kDefaultMargin)), &margin); },
        [&] { return bag.Read(u"BorderStyle", CVariant(static_cast<SHORT>(0)), &borderStyle); },
        [&] { return bag.Read(u"Enabled", CVariant(true), &enabled); },
        [&] { return bag.Read(u"ButtonMode", CVariant(static_cast<INT>(kvxButtonFlat)), &buttonMode); },
        [&] { return bag.ReadPicture(u"Icon", icon.Out()); },
        [&] { return bag.ReadPicture(u"IconDisabled", iconDisabled.Out()); },
        [&] { return bag.Read(u"IconAlignment", CVariant(static_cast<INT>(0)), &iconAlignment); },
        [&] { return bag.Read(u"AutoShadeIcon", CVariant(false), &autoShade); },
    };
    // The first failing read returns its HRESULT before any field is written, so a partly read bag
    // leaves the control as it was.
    for (const auto& read : reads)
        if (const HRESULT hr = read(); FAILED(hr))
            return hr;
    // Border style is checked before any field is committed, for the same reason.
    if (borderStyle.iVal != 0 && borderStyle.iVal != 1)
        return plat::CRuntimeErrors::Raise(plat::kVbInvalidPropertyValue, kClassName);

    // A null string in the caption variant becomes an empty caption.
    m_caption = caption.bstrVal ? caption.bstrVal : u"";
    SetBackColor(back);
    // The font goes both into the font object that automation sees and into the base control's
    // font.
    m_font = plat::CreateFontObject(font);
    SetFont(font);
    SetForeColor(fore);
    m_alignment = alignment.lVal;
    m_showFocusRect = IsTrue(showFocusRect);
    m_margin = margin.lVal;
    m_borderStyle = borderStyle.iVal;
    m_enabled = IsTrue(enabled);
    ApplyButtonMode(static_cast<kvxButtonMode>(buttonMode.lVal));
    m_icon = std::move(icon);
    // A disabled icon without a size is stored as null, so PaintIcon falls back to the normal
    // icon.
    m_iconDisabled = IsEmptyPicture(iconDisabled.Get()) ? nullptr : std::move(iconDisabled);
    m_iconAlignment = iconAlignment.lVal;
    m_autoShadeIcon = IsTrue(autoShade);
    return S_OK;
}

HRESULT CKVXMenuItem::OnWriteProperties(const plat::CPropertyBagFace& bag)
{
    const std::function<HRESULT()> writes[] = {
        [&] { return bag.Write(u"Caption", CVariant(std::u16string_view(m_caption)), CVariant(u"Menu")); },
        [&] { return bag.WriteColor(u"BackColor", BackColor(), kButtonFace); },
        [&] { return bag.WriteFont(u"Font", FontSpec(), AmbientFont()); },
        [&] { return bag.WriteColor(u"ForeColor", ForeColor(), kButtonText); },
        [&] { return bag.Write(u"Alignment", CVariant(static_cast<INT>(m_alignment)), CVariant(static_cast<INT>(0))); },
        [&] { return bag.Write(u"ShowFocusRect", CVariant(m_showFocusRect), CVariant(false)); },
        [&] {
            return bag.Write(u"Margin", CVariant(static_cast<INT>(m_margin)),
                             CVariant(static_cast<INT>(kDefaultMargin)));
        },
        [&] { return bag.Write(u"BorderStyle", CVariant(m_borderStyle), CVariant(static_cast<SHORT>(0))); },
        [&] { return bag.Write(u"Enabled", CVariant(Enabled()), CVariant(true)); },
        [&] {
            return bag.Write(u"ButtonMode", CVariant(static_cast<INT>(m_buttonMode)),
                             CVariant(static_cast<INT>(kvxButtonFlat)));
        },
        [&] { return bag.WritePicture(u"Icon", m_icon.Get()); },
        [&] { return bag.WritePicture(u"IconDisabled", m_iconDisabled.Get()); },
        [&] {
            return bag.Write(u"IconAlignment", CVariant(static_cast<INT>(m_iconAlignment)),
                             CVariant(static_cast<INT>(0)));
        },
        [&] { return bag.Write(u"AutoShadeIcon", CVariant(m_autoShadeIcon), CVariant(false)); },
    };
    // Writing stops at the first failure and returns it; later properties stay unwritten.
    for (const auto& write : writes)
        if (const HRESULT hr = write(); FAILED(hr))
            return hr;
    return S_OK;
}

void CKVXMenuItem::OnWindowCreated()
{
    // Setters skip window work while there is no window, so the caption, border and enabled state
    // are pushed to the new window here.
    SetWindowTextW(hWnd(), m_caption.c_str());
    ApplyBorderStyle();
    EnableWindow(hWnd(), m_enabled ? TRUE : FALSE);
}

void CKVXMenuItem::OnResize()
{
    Invalidate();
}

void CKVXMenuItem::OnShow()
{
    m_redraw = true;
}

void CKVXMenuItem::OnTerminate()
{
    // The timer is stopped so that HoverTick is not called again once the control terminates.
    m_hoverTimer.Stop();
}

// --- Painting.

void CKVXMenuItem::OnPaint()
{
    plat::CScaleFace& scale = Scale();
    scale.font = FontSpec();
    const RECT client = ClientArea();
    const double lineHeight = scale.TextHeight(u"|");
    double iconBlock = 0;
    // The icon is painted first because its block width (0 when there is no icon) shapes the
    // caption's wrap width and position.
    PaintIcon(client.right, client.bottom, lineHeight, iconBlock);
    if (!m_caption.empty())
        PaintCaption(client.right, client.bottom, lineHeight, iconBlock);
    // A frame shows in flat or embossed mode when the pointer hovers or the focus came from the
    // keyboard; embossed mode always shows one. It is sunken while the left button is held over
    // the item or Space is down.
    if (m_buttonMode != kvxbuttonNone
        && (m_hover || (m_hasFocus && m_keyboardFocus) || m_buttonMode == kvxButtonEmbossed))
        DrawItemFrame((m_leftPressed && m_hover) || m_spacePressed);
    // The focus rectangle needs focus plus ShowFocusRect, or keyboard focus in embossed mode.
    if (m_hasFocus && (m_showFocusRect || (m_keyboardFocus && m_buttonMode == kvxButtonEmbossed)))
        DrawFocusRectangle(client.right, client.bottom);
}

void CKVXMenuItem::PaintIcon(double width, double height, double lineHeight, double& iconBlock)
{
    const bool enabled = Enabled();
    // The disabled icon is used only while the item is disabled and that icon has a size;
    // otherwise the normal icon is painted.
    IPictureDisp* picture = IsEmptyPicture(m_iconDisabled.Get()) || enabled ? m_icon.Get() : m_iconDisabled.Get();
    OLE_XSIZE_HIMETRIC himetricWidth = 0;
    OLE_YSIZE_HIMETRIC himetricHeight = 0;
    if (!PictureSize(picture, himetricWidth, himetricHeight))
        return;
    plat::CScaleFace& scale = Scale();
    double pw = 0, ph = 0;
    scale.ScaleX(himetricWidth, plat::vbHimetric, plat::vbPixels, &pw);
    scale.ScaleY(himetricHeight, plat::vbHimetric, plat::vbPixels, &ph);
    // Example: width 100, margin 4 and a 16-pixel icon give x = 4 when left aligned, 80 when right
    // aligned and 42 when centered.
    const double x = m_iconAlignment == kAlignLeft    ? m_margin
                     : m_iconAlignment == kAlignRight ? width - m_margin - pw
                                                      : (width - pw) / 2;
    const double y = (height - ph) / 2;
    scale.PaintPicture(picture, x, y);
    if (!enabled && m_autoShadeIcon) {
        // Or-ing grey, then and-ing light grey, leaves every channel between 128 and 224: washed out.
        scale.SetDrawMode(R2_MERGEPEN);
        scale.Line(x, y, x + pw - 1, y + ph - 1, static_cast<LONG>(kShadeMerge), plat::ELineShape::FilledBox);
        scale.SetDrawMode(R2_MASKPEN);
        scale.Line(x, y, x + pw - 1, y + ph - 1, static_cast<LONG>(kShadeMask), plat::ELineShape::FilledBox);
        scale.SetDrawMode(R2_COPYPEN);
    }
    // Example: a 16-pixel icon with line height 13 gives 16 + max(5, 4) = 21 pixels reserved
    // before the caption.
    iconBlock = pw + std::max((lineHeight + 2) / 3, pw / 4);
}

void CKVXMenuItem::PaintCaption(double width, double height, double lineHeight, double iconBlock)
{
    std::u16string text = m_caption;
    // The wrap width leaves room for the icon block and both margins; when it is zero or less,
    // WrapCaption leaves the text as it is.
    WrapCaption(text, width - iconBlock - 2.0 * m_margin);
    plat::CScaleFace& scale = Scale();
    // Example: height 40, line height 13 and two lines start the text at y = 7, which centers it
    // vertically.
    scale.currentY = (height - lineHeight * CountLines(text)) / 2;
    double fraction = 0.5;
    if (m_alignment == kAlignLeft) {
        fraction = 0;
        scale.currentX = m_iconAlignment == kAlignLeft ? iconBlock + m_margin : m_margin;
    } else if (m_alignment == kAlignRight) {
        fraction = 1;
        // For right alignment currentX is the right edge of the text, and fraction 1 makes
        // PrintAligned subtract each line's full width.
        scale.currentX = m_iconAlignment == kAlignRight ? width - m_margin - iconBlock : width - m_margin;
    } else {
        scale.currentX = m_iconAlignment == kAlignLeft    ? iconBlock + (width - iconBlock) / 2
                         : m_iconAlignment == kAlignRight ? (width - iconBlock) / 2
                                                          : width / 2;
    }
    const OLE_COLOR foreColor = scale.foreColor;
    // The disabled color is used only for this print, and the scale's fore color is restored
    // afterwards.
    if (!Enabled())
        scale.foreColor = kGrayText;
    PrintAligned(text, fraction);
    scale.foreColor = foreColor;
}

void CKVXMenuItem::PrintAligned(std::u16string_view text, double fraction)
{
    plat::CScaleFace& scale = Scale();
    // Every line is placed from the same rounded anchor, minus fraction times its own width. This
    // keeps each line of centered or right-aligned text aligned on its own.
    const double x0 = std::nearbyint(scale.currentX);
    for (std::u16string_view line : LinesOf(text)) {
        const double y = scale.currentY;
        scale.currentX = fraction <= 0 ? x0 : x0 - fraction * scale.TextWidth(line);
        // Empty lines print nothing but still move currentY down by their height.
        if (!line.empty())
            scale.Print(line);
        scale.currentY = y + scale.TextHeight(line);
    }
}

void CKVXMenuItem::DrawItemFrame(bool sunken)
{
    plat::CScaleFace& scale = Scale();
    const OLE_COLOR foreColor = scale.foreColor;
    const int drawWidth = scale.DrawWidth();
    scale.SetDrawWidth(1);
    const RECT client = ClientArea();
    const double right = client.right - 1;
    const double bottom = client.bottom - 1;
    // A raised frame has light top and left edges and shadowed right and bottom edges; a sunken
    // frame swaps them. The draw width and fore color are restored afterwards.
    scale.foreColor = sunken ? kButtonShadow : k3DHighlight;
    scale.Line(0, bottom, 0, 0);
    scale.Line(0, 0, right, 0);
    scale.foreColor = sunken ? k3DHighlight : kButtonShadow;
    scale.Line(right, 0, right, bottom);
    scale.Line(right, bottom, 0, bottom);
    scale.foreColor = foreColor;
    scale.SetDrawWidth(drawWidth);
}

void CKVXMenuItem::DrawFocusRectangle(int width, int height)
{
    // Example: margin 4 insets the rectangle by 3 on every side: (3, 3, width - 3, height - 3).
    const int m = m_margin / 2;
    const RECT focus{m + 1, m + 1, width - 1 - m, height - 1 - m};
    DrawFocusRect(Scale().hDC(), &focus);
}

void CKVXMenuItem::WrapCaption(std::u16string& text, double width) const
{
    if (width <= 0)
        return;
    const plat::CFontSpec font = FontSpec();
    const auto measure = [&font](std::u16string_view part) {
        return static_cast<double>(plat::CTextMetrics::Current().TextWidth(font, part));
    };
    std::u16string result;
    std::u16string_view rest = text;
    while (!rest.empty()) {
        const std::size_t lineBreak = rest.find(kLineBreak);
        // Each CR LF paragraph is trimmed of spaces; a paragraph that is empty after trimming adds
        // no line.
        std::u16string_view line = TrimSpaces(rest.substr(0, lineBreak));
        rest = lineBreak == std::u16string_view::npos ? std::u16string_view() : rest.substr(lineBreak + 2);
        while (!line.empty()) {
            double w = measure(line);
            if (w <= width) {
                result.append(kLineBreak).append(line);
                break;
            }
            std::size_t n = line.size();
            // The count shrinks in proportion to the overshoot until the prefix fits. Example: 20
            // characters measuring 200 against a width of 120 give 12; if those measure 130, the
            // next try is floor(120 / 130 * 12) = 11.
            while (w > width) {
                n = static_cast<std::size_t>(std::floor(width / w * static_cast<double>(n)));
                w = measure(line.substr(0, n));
            }
            // At least one character is taken, so a single glyph wider than the width still moves
            // the loop forward.
            n = std::max<std::size_t>(n, 1);
            // The last space at or before the character after the ones that fit ends the line there.
            const std::size_t space = line.rfind(u' ', n);
            if (space != std::u16string_view::npos && space > 0)
                n = space;
            result.append(kLineBreak).append(line.substr(0, n));
            line = TrimLeadingSpaces(line.substr(n));
        }
    }
    // Each line was added with a leading CR LF, so the first two characters are dropped; nothing
    // added gives an empty text.
    text = result.size() >= 2 ? result.substr(2) : std::u16string();
}

int CKVXMenuItem::CountLines(std::u16string_view text)
{
    // Counting starts at one, so the empty text has one line and each CR LF adds one.
    int lines = 1;
    for (std::size_t at = 0; (at = text.find(kLineBreak, at)) != std::u16string_view::npos; at += 2)
        ++lines;
    return lines;
}

// --- Hover, mouse, keys and focus.

bool CKVXMenuItem::IsItemEnabled() const
{
    // The item counts as enabled only with a window, its own enabled state and an enabled parent
    // window.
    return hWnd() && Enabled() && IsWindowEnabled(GetParent(hWnd()));
}

bool CKVXMenuItem::IsMouseOverItem() const
{
    return IsItemEnabled() && WinSDK_IsMouseOverClient(hWnd());
}

bool CKVXMenuItem::Inside(POINT point) const
{
    const RECT client = ClientArea();
    return point.x >= 0 && point.x < client.right && point.y >= 0 && point.y < client.bottom;
}

void CKVXMenuItem::HoverTick()
{
    // The timer polls the pointer because mouse moves stop arriving once it leaves the window.
    // When it has left, or the item is disabled, the timer stops and the frame is repainted away.
    m_hover = IsMouseOverItem();
    if (m_hover)
        return;
    m_hoverTimer.Stop();
    Invalidate();
}

bool CKVXMenuItem::OnWindowMessage(UINT message, WPARAM, LPARAM lParam, LRESULT&)
{
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_MOUSEMOVE:
        // In mode none hover is never set, so no frame can appear.
        if (m_buttonMode == kvxbuttonNone)
            break;
        m_hover = Inside(point);
        // The timer is started only on entry and stopped only on leaving, so a repaint happens
        // once per change of hover state rather than on every move.
        if (m_hover && !HoverTimerRunning()) {
            m_hoverTimer.Start([this] { HoverTick(); });
            Invalidate();
        } else if (!m_hover && HoverTimerRunning()) {
            m_hoverTimer.Stop();
            Invalidate();
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        MouseButton(message, point);
        break;
    case WM_ENABLE:
        Invalidate();
        break;
    default:
        break;
    }
    return false;
}

void CKVXMenuItem::MouseButton(UINT message, POINT point)
{
    // This reference keeps the control alive while event handlers run, even if a handler releases
    // it.
    const plat::CComPtr<IDispatch> keepAlive(AsDispatch());
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        // As the run time does for its controls: a press takes the focus and keeps the mouse until the release.
        if (GetFocus() != hWnd())
            SetFocus(hWnd());
        SetCapture(hWnd());
        // A right press only records the press; the drop-down opens on the matching release inside
        // the item.
        if (message == WM_RBUTTONDOWN) {
            m_rightPressed = true;
            break;
        }
        m_leftPressed = true;
        if (m_buttonMode != kvxbuttonNone) {
            m_keyboardFocus = false;
            Invalidate();
        }
        break;
    case WM_LBUTTONUP:
        // Releases without a press recorded here are ignored, so a press that began elsewhere
        // never clicks.
        if (!m_leftPressed)
            break;
        m_leftPressed = false;
        // Capture is released only when the other button is not still held.
        if (!m_rightPressed && GetCapture() == hWnd())
            ReleaseCapture();
        if (m_buttonMode == kvxbuttonNone) {
            // A copy: the handler may replace itself.
            if (const std::function<void()> handler = m_plainClick; handler && Inside(point))
                handler();
            break;
        }
        // Click fires only when the release falls inside the client area, so dragging off the item
        // cancels it.
        if (Inside(point))
            RaiseItemClick();
        Invalidate();
        break;
    case WM_RBUTTONUP:
        if (!m_rightPressed)
            break;
        m_rightPressed = false;
        if (!m_leftPressed && GetCapture() == hWnd())
            ReleaseCapture();
        if (Inside(point))
            ShowDropDown(false);
        break;
    default:
        break;
    }
}

void CKVXMenuItem::OnKeyDown(SHORT& keyCode, SHORT shift)
{
    // Shift+F10 opens the drop-down at the item and returns without raising KeyDown.
    if (keyCode == VK_F10 && shift == kShiftOnly) {
        ShowDropDown(true);
        return;
    }
    // Space only gives the pressed look here; the click follows on key up.
    if (keyCode == VK_SPACE && m_buttonMode != kvxbuttonNone) {
        m_spacePressed = true;
        Invalidate();
    }
    RaiseKeyEvent(*this, u"KeyDown", kKeyDownEvent, u"KeyCode", keyCode, &shift);
}

void CKVXMenuItem::OnKeyPress(SHORT& keyAscii)
{
    // Enter clicks only when the focus came from the keyboard, not from a mouse press.
    if (keyAscii == VK_RETURN && m_buttonMode != kvxbuttonNone && m_hasFocus && m_keyboardFocus)
        RaiseItemClick();
    RaiseKeyEvent(*this, u"KeyPress", kKeyPressEvent, u"KeyAscii", keyAscii, nullptr);
}

void CKVXMenuItem::OnKeyUp(SHORT& keyCode, SHORT shift)
{
    if (keyCode == VK_SPACE && m_buttonMode != kvxbuttonNone) {
        RaiseItemClick();
        m_spacePressed = false;
        Invalidate();
    }
    RaiseKeyEvent(*this, u"KeyUp", kKeyUpEvent, u"KeyCode", keyCode, &shift);
}

void CKVXMenuItem::OnEnterFocus()
{
    if (m_buttonMode == kvxbuttonNone || !WinSDK_IsWindowVisible(hWnd()))
        return;
    // Focus taken by a mouse press is not keyboard focus, so it draws no keyboard frame; a hidden
    // window ignores the focus change.
    m_keyboardFocus = !(m_leftPressed || m_rightPressed);
    m_hasFocus = true;
    Invalidate();
}

void CKVXMenuItem::OnExitFocus()
{
    if (m_buttonMode == kvxbuttonNone)
        return;
    m_spacePressed = false;
    m_hasFocus = false;
    m_keyboardFocus = false;
    Invalidate();
}

void CKVXMenuItem::RaiseItemClick()
{
    // A disabled item or mode none raises no Click.
    if (!IsItemEnabled() || m_buttonMode == kvxbuttonNone)
        return;
    const plat::CComPtr<IDispatch> keepAlive(AsDispatch());
    plat::CEventInfo click(u"Click", kClickEvent);
    plat::TryStep([&] { RaiseEvent(click); });
}

void CKVXMenuItem::RaiseMenuClick(int index)
{
    const plat::CComPtr<IDispatch> keepAlive(AsDispatch());
    plat::CEventInfo menuClick(u"MenuClick", kMenuClickEvent);
    // The entry index is passed on as a 16-bit Index argument; unlike Click, this event is not
    // raised through TryStep.
    menuClick.Add(u"Index", CVariant(static_cast<SHORT>(index)));
    RaiseEvent(menuClick);
}

void CKVXMenuItem::ShowDropDown(bool atItem)
{
    // Fewer than two entries means only the model entry exists, so there is nothing to show.
    if (m_menu.Count() < 2)
        return;
    // The model entry is hidden so that only the added entries appear in the popup.
    m_menu.SetVisible(0, false);
    const plat::CComPtr<IDispatch> keepAlive(AsDispatch());
    if (!atItem) {
        m_dropDownAt = PopupMenu(m_menu);
        return;
    }
    const RECT client = ClientArea();
    // When opened from the keyboard, the popup appears a third of the way across and two thirds of
    // the way down the item.
    m_dropDownAt = PopupMenu(m_menu, client.right / 3, (2 * client.bottom) / 3);
}
