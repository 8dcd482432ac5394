/*
 * Implements the display panel control. On window creation it builds its children: a title label,
 * close and max-restore icons, hidden restore glyph images, and an item area that holds a vertical
 * scroll bar. The button area, button bar, image list and tooltip are made only on demand, and
 * settings go through a property bag. ArrangeFrame places the areas, LayoutItems stacks the items
 * and sets the scroll range, and LayoutButtonBar shares the bar among the buttons. m_redraw gates
 * both, with a skipped item layout kept for EnsureShown. The Raise members re-raise child and item
 * events, pairing each edit's start and end.
 */
#include "widgets/display/KVXDisplay.h"

#include "platform/com/AutomationError.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ComErrors.h"
#include "platform/com/VariantBool.h"
#include "platform/com/VbConvert.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/ControlsFace.h"
#include "platform/ui/host/EventInfo.h"
#include "platform/ui/host/Image.h"
#include "platform/ui/host/Label.h"
#include "platform/ui/host/PictureBox.h"
#include "platform/ui/host/RuntimeErrors.h"
#include "platform/ui/host/VScrollBar.h"
#include "platform/ui/ole/OleFont.h"
#include "platform/ui/ole/OlePicture.h"
#include "widgets/display/KVXAction.h"
#include "widgets/display/KVXButton.h"
#include "widgets/display/KVXParam.h"
#include "widgets/display/PanelEdge.h"
#include "widgets/edit/KVXEdit.h"
#include "widgets/edit/KVXErrors.h"
#include "widgets/edit/KVXImageList.h"
#include "widgets/edit/KVXMenuItem.h"
#include "widgets/edit/KVXToolTip.h"
#include "widgets/edit/MemberAnswers.h"
#include "widgets/edit/ObjectArguments.h"
#include "widgets/edit/ModuleIcon.h"
#include "widgets/edit/WidgetClass.h"
#include "widgets/edit/WinSDK.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

using fieldwidgets::EKVXDisplayEvent;
using plat::CComPtr;
using plat::CExtender;
using plat::CVariant;

namespace {

constexpr char16_t kSource[] = u"KVXDisplay";
constexpr char16_t kTitleCaption[] = u"Title";
constexpr char16_t kImageListName[] = u"imlImages";
constexpr char16_t kButtonsName[] = u"pbxButtons";
constexpr char16_t kToolTipName[] = u"ctlToolTip";

// These are OLE system-colour values (high bit set); the button-face and button-text pair are the
// saved defaults for BackColor and ForeColor, and the caption pair colours a dialog-style title.
constexpr OLE_COLOR kButtonFace = 0x8000000Fu;
constexpr OLE_COLOR kButtonText = 0x80000012u;
constexpr OLE_COLOR kActiveCaption = 0x80000002u;
constexpr OLE_COLOR kCaptionText = 0x80000009u;
constexpr int kBold = 700;
constexpr int kNormalWeight = 400;
constexpr LONG kIconCentred = 2;
constexpr SHORT kEscape = 27;

// The glyphs' places from CKVXDisplay::kFirstGlyphResource.
enum EGlyph : WORD {
    // Each enabled glyph is followed by its disabled form, because AddTitleIcon takes the next
    // value as the disabled picture.
    kCloseGlyph,
    kCloseGlyphDisabled,
    kMaximizeGlyph,
    kMaximizeGlyphDisabled,
    kRestoreGlyph,
    kRestoreGlyphDisabled
};

CComPtr<IPictureDisp> Glyph(WORD glyph)
{
    // The resource is found by offset, so the enum order has to match the order of the resources.
    return ModuleIconPicture(static_cast<WORD>(CKVXDisplay::kFirstGlyphResource + glyph));
}

// An event of an item (or a button): its position first.
plat::CEventInfo IndexedEvent(EKVXDisplayEvent id, const char16_t* name, const char16_t* indexName, LONG index)
{
    plat::CEventInfo event(name, id);
    event.Add(indexName, CVariant(static_cast<INT>(index)));
    return event;
}

plat::CEventInfo ItemEvent(EKVXDisplayEvent id, const char16_t* name, LONG itemIndex)
{
    return IndexedEvent(id, name, u"ItemIndex", itemIndex);
}

constexpr double kMaxScrollPosition = std::numeric_limits<SHORT>::max();

// A whole number of the scroll bar's range (16 bits), rounded half to even; 6 outside it.
LONG ScrollPosition(double offset)
{
    // Example: 2.5 rounds to 2 and 3.5 to 4; 40000 lies above 32767 and raises the overflow error
    // instead of being truncated.
    const double rounded = plat::RoundHalfEven(offset);
    if (rounded < std::numeric_limits<SHORT>::min() || rounded > std::numeric_limits<SHORT>::max())
        KVXErrors_RaiseError(static_cast<std::int32_t>(kVbOverflow), CVariant(kSource));
    return static_cast<LONG>(rounded);
}

bool IsImageList(IDispatch* object)
{
    // A failed query, or a hosted control of another kind, gives false.
    CComPtr<IHostedControl> control;
    return SUCCEEDED(object->QueryInterface(IHostedControl::kIid, control.OutVoid()))
           && dynamic_cast<CKVXImageList*>(control.Get()) != nullptr;
}

} // namespace

// The items exist from construction, before any window. The pixel scale makes every size and
// position below a pixel count.
CKVXDisplay::CKVXDisplay() : m_items(plat::CreateComObject<clsKVXCollection>())
{
    Scale().SetScaleMode(plat::vbPixels);
    SetKeyPreview(true);
    m_items->Attach(AsDispatch());
}

CKVXDisplay::~CKVXDisplay() = default;

const plat::CDispatchTable& CKVXDisplay::DispatchTable()
{
    static const plat::CDispatchTable table(_KVXDisplay::kIid, kSource,
                                            joinery::DispatchMembersOf<CKVXDisplay, _KVXDisplay>());
    return table;
}

plat::SClassEntry CKVXDisplay::ClassEntry()
{
    plat::SClassEntry entry =
        WidgetClassEntry<CKVXDisplay>(fieldwidgets::CLSID_KVXDisplay, u"Fieldwidgets display panel");
    // The create entry is replaced so that a panel is made together with its window, whose
    // creation builds the children.
    entry.create = &CreateWithWindow<CKVXDisplay>;
    return entry;
}

// ---------------------------------------------------------------------------
// Children

CComPtr<CExtender> CKVXDisplay::AddChild(const char16_t* kind, const char16_t* name, IUnknown* container)
{
    CExtender* child = nullptr;
    plat::ThrowIfFailed(Controls().Add(kind, name, container, &child));
    return CComPtr<CExtender>(child);
}

CComPtr<CExtender> CKVXDisplay::AddTitleIcon(const char16_t* name, WORD glyph)
{
    // A title icon is a menu item with no caption and no margin, its glyph centred on the
    // button-face colour; the disabled glyph is the enum's next value.
    CComPtr<CExtender> icon = AddChild(CKVXMenuItem::kProgId, name);
    CKVXMenuItem& item = MenuItemOf(icon);
    item.SetCaption(u"");
    item.SetMargin(0);
    item.SetIconAlignment(kIconCentred);
    item.SetItemBackColor(kButtonFace);
    item.SetFontObject(plat::CreateFontObject(plat::CFontSpec{}).Get());
    item.SetIcon(Glyph(glyph).Get());
    item.SetIconDisabled(Glyph(static_cast<WORD>(glyph + 1)).Get());
    // Icons start at the origin with the fixed square size; PlaceTitleBar moves them into the
    // title bar.
    plat::ThrowIfFailed(icon->Move(0, 0, kIconSize, kIconSize));
    icon->SetVisible(true);
    return icon;
}

CComPtr<CExtender> CKVXDisplay::AddGlyphImage(const char16_t* name, WORD glyph)
{
    CComPtr<CExtender> image = AddChild(plat::CImage::kKind, name);
    dynamic_cast<plat::CImage&>(*image->Control()).SetPicture(Glyph(glyph).Get());
    return image;
}

// Every typed accessor below goes through this check, so a missing child, or one whose control is
// gone, raises the object-not-set error instead of being dereferenced.
CExtender& CKVXDisplay::Child(const CComPtr<CExtender>& child)
{
    if (!child || !child->Control())
        KVXErrors_RaiseError(static_cast<std::int32_t>(plat::kVbObjectNotSet), CVariant(kSource));
    return *child;
}

CKVXMenuItem& CKVXDisplay::MenuItemOf(const CComPtr<CExtender>& child)
{
    // The reference dynamic_cast throws std::bad_cast if the child is of another kind.
    return dynamic_cast<CKVXMenuItem&>(*Child(child).Control());
}

plat::CLabel& CKVXDisplay::LabelOf(const CComPtr<CExtender>& child)
{
    return dynamic_cast<plat::CLabel&>(*Child(child).Control());
}

plat::CPictureBox& CKVXDisplay::PictureBoxOf(const CComPtr<CExtender>& child)
{
    return dynamic_cast<plat::CPictureBox&>(*Child(child).Control());
}

plat::CVScrollBar& CKVXDisplay::ScrollBarOf(const CComPtr<CExtender>& child)
{
    return dynamic_cast<plat::CVScrollBar&>(*Child(child).Control());
}

void CKVXDisplay::OnWindowCreated()
{
    // The children in the order the panel's design has them.
    m_imgClose = AddTitleIcon(u"imgClose", kCloseGlyph);
    // The item area uses a pixel scale too, since item layout and scrolling move its scale origin
    // in pixels.
    m_pbxContainer = AddChild(plat::CPictureBox::kKind, u"pbxContainer");
    plat::ThrowIfFailed(PictureBoxOf(m_pbxContainer).Scale().SetScaleMode(plat::vbPixels));
    // The scroll bar is a child of the item area, not of the panel.
    m_sbrVertical = AddChild(plat::CVScrollBar::kKind, u"sbrVertical", m_pbxContainer->Control());
    m_sbrVertical->SetVisible(true);
    m_imgMaxRst = AddTitleIcon(u"imgMaxRst", kMaximizeGlyph);
    // The restore glyphs live in two image children that ApplyMaximized reads; they are not made
    // visible here.
    m_imgRestoreDis = AddGlyphImage(u"imgRestoreDis", kRestoreGlyphDisabled);
    m_imgRestore = AddGlyphImage(u"imgRestore", kRestoreGlyph);
    m_lblTitle = AddChild(plat::CLabel::kKind, u"lblTitle");
    plat::CLabel& title = LabelOf(m_lblTitle);
    title.SetCaption(kTitleCaption);
    plat::CFontSpec bold;
    bold.weight = kBold;
    title.SetFont(bold);
    m_lblTitle->SetVisible(true);
    // WatchChildren dereferences every child, so it has to come after all of them are created.
    WatchChildren();

    // The state a panel starts with, before any property is set.
    plat::CVScrollBar& bar = ScrollBarOf(m_sbrVertical);
    // A 0 to 0 range and a hidden item area are the starting state; LayoutItems sets the real
    // range, and EnsureShown or put_Redraw shows the area.
    plat::ThrowIfFailed(bar.SetMin(0));
    plat::ThrowIfFailed(bar.SetMax(0));
    plat::ThrowIfFailed(bar.SetValue(0));
    plat::ThrowIfFailed(bar.SetSmallChange(1));
    m_pbxContainer->SetVisible(false);
}

void CKVXDisplay::WatchChildren()
{
    m_imgClose->OnAnyEvent([this](CExtender&, plat::CEventInfo& event) {
        // A click on the close icon is ignored while the icon is hidden.
        if (event.Dispid() == CKVXMenuItem::kClickEvent && !m_iconCloseHidden)
            RaisePlain(fieldwidgets::kDisplayClose, u"DisplayClose");
    });
    m_imgMaxRst->OnAnyEvent([this](CExtender&, plat::CEventInfo& event) {
        if (event.Dispid() == CKVXMenuItem::kClickEvent)
            OnMaxRstClick();
    });
    m_lblTitle->OnAnyEvent([this](CExtender&, plat::CEventInfo& event) {
        // The title label passes a click on as a panel click and a double click as a maximize or
        // restore request.
        if (event.Dispid() == plat::CLabel::kClickEvent)
            OnPanelClick();
        else if (event.Dispid() == plat::CLabel::kDblClickEvent)
            OnMaxRstClick();
    });
    m_pbxContainer->OnAnyEvent([this](CExtender&, plat::CEventInfo& event) {
        if (event.Dispid() == plat::CPictureBox::kClickEvent)
            OnPanelClick();
        else if (event.Dispid() == plat::CPictureBox::kResizeEvent)
            LayoutItems(false);
    });
    m_sbrVertical->OnAnyEvent([this](CExtender&, plat::CEventInfo& event) { OnScrollBarEvent(event); });
}

// ---------------------------------------------------------------------------
// The control's life

void CKVXDisplay::OnInitProperties()
{
    // A panel made by its create function has every child; without them nothing of this can be applied.
    plat::TryStep([&] {
        // The max-rst icon's glyphs are kept first, so the ApplyMaximized(false) below restores
        // exactly those.
        KeepMaximizeGlyphs();
        // -1 means automatic: the Effective members then derive spacing and item height from the
        // item area's font.
        m_menuItemHeight = m_verticalSpacing = m_horizontalSpacing = -1;
        m_leftMargin = m_topMargin = m_rightMargin = m_bottomMargin = 5;
        // The colours and the font go through the put_ members, which apply them and raise
        // PropertyChanged only when they differ.
        plat::ThrowIfFailed(put_BackColor(static_cast<LONG>(AmbientBackColor())));
        plat::ThrowIfFailed(put_ForeColor(static_cast<LONG>(AmbientForeColor())));
        plat::ThrowIfFailed(putref_Font(plat::CreateFontObject(AmbientFont()).Get()));
        ApplyMaximized(false);
        m_borderStyle = kvxEdgeEngraved;
        ApplyIconMaxRstHidden(false);
        ApplyIconCloseHidden(false);
        ApplyTitleStyle(kvxTitleStandard);
        ApplyMaxRstToolTips(u"", u"");
        ApplyCloseToolTip(u"");
        ApplyActive(true);
        // 1 right-aligns the button bar (see LayoutButtonBar).
        m_buttonsAlignment = 1;
    });
}

// The initialisers are the defaults for both reading and writing, because ForEachSetting passes a
// default-made copy's value with each name; they have to agree with OnInitProperties.
struct CKVXDisplay::SSavedSettings {
    CVariant menuItemHeight{static_cast<INT>(-1)};
    CVariant verticalSpacing{static_cast<INT>(-1)};
    CVariant horizontalSpacing{static_cast<INT>(-1)};
    CVariant leftMargin{static_cast<INT>(5)};
    CVariant topMargin{static_cast<INT>(5)};
    CVariant rightMargin{static_cast<INT>(5)};
    CVariant bottomMargin{static_cast<INT>(5)};
    CVariant title{u""};
    OLE_COLOR backColor = kButtonFace;
    OLE_COLOR foreColor = kButtonText;
    plat::CFontSpec font;
    CVariant borderStyle{static_cast<INT>(kvxEdgeEngraved)};
    CVariant enabled{true};
    CVariant maximized{false};
    CVariant iconMaxRstHidden{false};
    CVariant iconCloseHidden{false};
    CVariant titleStyle{static_cast<INT>(kvxTitleStandard)};
    CVariant maxToolTip{u""};
    CVariant rstToolTip{u""};
    CVariant closeToolTip{u""};
    CVariant active{true};
    CVariant buttonsAlignment{static_cast<INT>(1)};
};

namespace {

using SSavedSettings = CKVXDisplay::SSavedSettings;

// Visits every saved setting but the colours and the font as its name, its
// value and its default; `colorsAndFont` comes in their place.
template <typename Visit, typename ColorsAndFont>
HRESULT ForEachSetting(SSavedSettings& values, Visit visit, ColorsAndFont colorsAndFont)
{
    // The names are listed in the order the bag is read and written, with the colours and the font
    // between the two lists.
    const SSavedSettings defaults;
    const std::pair<const char16_t*, CVariant SSavedSettings::*> before[] = {
        {u"MenuItemHeight", &SSavedSettings::menuItemHeight},
        {u"VerticalSpacing", &SSavedSettings::verticalSpacing},
        {u"HorizontalSpacing", &SSavedSettings::horizontalSpacing},
        {u"LeftMargin", &SSavedSettings::leftMargin},
        {u"TopMargin", &SSavedSettings::topMargin},
        {u"RightMargin", &SSavedSettings::rightMargin},
        {u"BottomMargin", &SSavedSettings::bottomMargin},
        {u"Title", &SSavedSettings::title},
    };
    const std::pair<const char16_t*, CVariant SSavedSettings::*> after[] = {
        {u"BorderStyle", &SSavedSettings::borderStyle},
        {u"Enabled", &SSavedSettings::enabled},
        {u"Maximized", &SSavedSettings::maximized},
        {u"IconMaxRstHidden", &SSavedSettings::iconMaxRstHidden},
        {u"IconCloseHidden", &SSavedSettings::iconCloseHidden},
        {u"TitleStyle", &SSavedSettings::titleStyle},
        {u"MaxButtonToolTip", &SSavedSettings::maxToolTip},
        {u"RstButtonToolTip", &SSavedSettings::rstToolTip},
        {u"CloseButtonToolTip", &SSavedSettings::closeToolTip},
        {u"Active", &SSavedSettings::active},
        {u"ButtonsAlignment", &SSavedSettings::buttonsAlignment},
    };
    // The first failing visit ends the walk and its HRESULT is returned; later settings are not
    // visited.
    for (const auto& [name, member] : before)
        if (const HRESULT hr = visit(name, values.*member, defaults.*member); FAILED(hr))
            return hr;
    if (const HRESULT hr = colorsAndFont(); FAILED(hr))
        return hr;
    for (const auto& [name, member] : after)
        if (const HRESULT hr = visit(name, values.*member, defaults.*member); FAILED(hr))
            return hr;
    return S_OK;
}

std::u16string SavedText(const CVariant& value)
{
    // Only the string member is read; it is used just for the title and the three tooltip
    // settings, whose defaults are strings.
    return TextOf(value.bstrVal);
}

} // namespace

HRESULT CKVXDisplay::OnReadProperties(const plat::CPropertyBagFace& bag)
{
    SSavedSettings read;
    // Until ReadFont replaces it, the font to apply is the ambient font.
    read.font = AmbientFont();
    // Everything is read before anything is applied: a bad entry leaves the panel as it was.
    const HRESULT hr = ForEachSetting(
        read,
        [&](const char16_t* name, CVariant& value, const CVariant& defaultValue) {
            return bag.Read(name, defaultValue, &value);
        },
        [&] {
            HRESULT result = bag.ReadColor(u"BackColor", kButtonFace, &read.backColor);
            if (SUCCEEDED(result))
                result = bag.ReadColor(u"ForeColor", kButtonText, &read.foreColor);
            if (SUCCEEDED(result))
                result = bag.ReadFont(u"Font", AmbientFont(), &read.font);
            return result;
        });
    if (FAILED(hr))
        return hr;
    // Applying runs inside an entry point, so an error thrown while applying comes back as an
    // HRESULT.
    return plat::AutomationEntryPoint(kSource, [&] { ApplySettings(read); });
}

void CKVXDisplay::ApplySettings(const SSavedSettings& read)
{
    // As in OnInitProperties, the icon's glyphs are kept before ApplyMaximized can replace them.
    KeepMaximizeGlyphs();
    m_menuItemHeight = read.menuItemHeight.lVal;
    m_verticalSpacing = read.verticalSpacing.lVal;
    m_horizontalSpacing = read.horizontalSpacing.lVal;
    m_leftMargin = read.leftMargin.lVal;
    m_topMargin = read.topMargin.lVal;
    m_rightMargin = read.rightMargin.lVal;
    m_bottomMargin = read.bottomMargin.lVal;
    // The title goes straight onto the label, without a PropertyChanged notice.
    LabelOf(m_lblTitle).SetCaption(SavedText(read.title));
    ApplyBackColor(read.backColor);
    ApplyForeColor(read.foreColor);
    ApplyFont(read.font);
    m_borderStyle = read.borderStyle.lVal;
    // ApplyEnabled enables the containers with the Active state held before reading; ApplyActive,
    // applied last, sets them again from the value read.
    ApplyEnabled(IsTrue(read.enabled));
    ApplyMaximized(IsTrue(read.maximized));
    ApplyIconMaxRstHidden(IsTrue(read.iconMaxRstHidden));
    ApplyIconCloseHidden(IsTrue(read.iconCloseHidden));
    ApplyTitleStyle(read.titleStyle.lVal);
    ApplyMaxRstToolTips(SavedText(read.maxToolTip), SavedText(read.rstToolTip));
    ApplyCloseToolTip(SavedText(read.closeToolTip));
    ApplyActive(IsTrue(read.active));
    m_buttonsAlignment = read.buttonsAlignment.lVal;
}

HRESULT CKVXDisplay::OnWriteProperties(const plat::CPropertyBagFace& bag)
{
    // Every field is overwritten from the live state; the defaults of a fresh SSavedSettings still
    // reach the bag through ForEachSetting.
    SSavedSettings current;
    current.menuItemHeight = CVariant(static_cast<INT>(m_menuItemHeight));
    current.verticalSpacing = CVariant(static_cast<INT>(m_verticalSpacing));
    current.horizontalSpacing = CVariant(static_cast<INT>(m_horizontalSpacing));
    current.leftMargin = CVariant(static_cast<INT>(m_leftMargin));
    current.topMargin = CVariant(static_cast<INT>(m_topMargin));
    current.rightMargin = CVariant(static_cast<INT>(m_rightMargin));
    current.bottomMargin = CVariant(static_cast<INT>(m_bottomMargin));
    current.title = CVariant(std::u16string_view(LabelOf(m_lblTitle).Caption()));
    current.borderStyle = CVariant(static_cast<INT>(m_borderStyle));
    current.enabled = CVariant(IsEnabled());
    current.maximized = CVariant(m_maximized);
    current.iconMaxRstHidden = CVariant(m_iconMaxRstHidden);
    current.iconCloseHidden = CVariant(m_iconCloseHidden);
    current.titleStyle = CVariant(static_cast<INT>(m_titleStyle));
    current.maxToolTip = CVariant(std::u16string_view(m_maxToolTip));
    current.rstToolTip = CVariant(std::u16string_view(m_rstToolTip));
    current.closeToolTip = CVariant(std::u16string_view(m_closeToolTip));
    current.active = CVariant(m_active);
    current.buttonsAlignment = CVariant(static_cast<INT>(m_buttonsAlignment));
    return ForEachSetting(
        current,
        [&](const char16_t* name, CVariant& value, const CVariant& defaultValue) {
            return bag.Write(name, value, defaultValue);
        },
        [&] {
            HRESULT result = bag.WriteColor(u"BackColor", BackColor(), kButtonFace);
            if (SUCCEEDED(result))
                result = bag.WriteColor(u"ForeColor", ForeColor(), kButtonText);
            if (SUCCEEDED(result))
                result = bag.WriteFont(u"Font", Font(), AmbientFont());
            return result;
        });
}

void CKVXDisplay::KeepMaximizeGlyphs()
{
    const CKVXMenuItem& icon = MenuItemOf(m_imgMaxRst);
    m_maximizeGlyph = icon.Icon();
    m_maximizeGlyphDisabled = icon.IconDisabled();
}

void CKVXDisplay::OnResize()
{
    // Every resize rearranges the frame, which does nothing while drawing is off.
    ArrangeFrame();
}

void CKVXDisplay::OnShow()
{
    if (!AmbientUserMode() && !m_samplesShown) {
        // The flag is set before the samples are added, so a failure is not retried on the next
        // show.
        m_samplesShown = true;
        AddDesignSamples();
    }
    // A failure in EnsureShown is swallowed, so showing never fails.
    plat::TryStep([&] { EnsureShown(); });
}

void CKVXDisplay::AddDesignSamples()
{
    // An empty name leaves the choice of control name to the collections.
    const plat::CBstr noName;
    CComPtr<IDispatch> added;
    plat::ThrowIfFailed(m_items->AddAction(noName.Get(), ddtypeMenu, nullptr, added.Out()));
    plat::ThrowIfFailed(m_items->AddParameter(noName.Get(), kvxTypeString, nullptr, added.Out()));
    // Both went to the end.
    for (LONG position = m_items->Count() - 1; position <= m_items->Count(); ++position)
        m_items->ItemControl(CVariant(position))->SetVisible(true);
    clsKVXButtons& buttons = ButtonBar();
    plat::ThrowIfFailed(buttons.AddButton(noName.Get(), plat::CBstr(u"OK").Get(), nullptr, added.Out()));
    // The sample button was appended, so it is the bar's last one.
    buttons.At(buttons.Count()).Button()->SetVisible(true);
}

void CKVXDisplay::OnTerminate()
{
    // The image list goes first and is removed if the panel made it; then the tooltip, the items
    // and the buttons go, and the button area that held them goes last.
    plat::TryStep([&] { SetImageList(nullptr); });
    RemoveTip(false);
    m_items->Clear();
    if (m_buttons)
        m_buttons->Clear();
    if (const CComPtr<CExtender> buttons = std::exchange(m_buttonsContainer, {})) {
        const std::u16string name = buttons->Name();
        plat::TryStep([&] { return Controls().Remove(name); });
    }
}

void CKVXDisplay::OnPaint()
{
    plat::TryStep([&] {
        const RECT client = ClientArea();
        CPanelEdge edge(Scale(), client.right, client.bottom);
        // The container's top less the top margin is the title bar's height: with a 24-pixel bar
        // the etched line lies at 23, and a dialog band fills from 1,1 to 22 pixels high.
        const double t = plat::RoundHalfEven(Child(m_pbxContainer).Top() - m_topMargin);
        if (m_titleStyle == kvxTitleDialog)
            edge.FillBox(1, 1, client.right - 2, t - 2, LabelOf(m_lblTitle).BackColor());
        if (m_titleStyle != kvxTitleNone)
            edge.DrawEtchedLine(0, t - 1, client.right - 1, t - 1);
        edge.DrawEdge(m_borderStyle);
    });
}

bool CKVXDisplay::OnWindowMessage(UINT message, WPARAM, LPARAM, LRESULT&)
{
    // A left-button release on the panel's own window counts as a panel click; returning false
    // leaves the message to its default handling.
    if (message == WM_LBUTTONUP)
        OnPanelClick();
    return false;
}

// ---------------------------------------------------------------------------
// The apply routines

bool CKVXDisplay::IsEnabled() const
{
    // Enabled is read from the window style, so it follows EnableWindow.
    return (GetWindowLongW(hWnd(), GWL_STYLE) & WS_DISABLED) == 0;
}

void CKVXDisplay::ApplyTitleStyle(std::int32_t style)
{
    m_titleStyle = style;
    // A style other than these three leaves the children's visibility as it was.
    if (style == kvxTitleStandard || style == kvxTitleDialog) {
        Child(m_lblTitle).SetVisible(true);
        Child(m_imgMaxRst).SetVisible(!m_iconMaxRstHidden && m_active);
        Child(m_imgClose).SetVisible(!m_iconCloseHidden && m_active);
    } else if (style == kvxTitleNone) {
        Child(m_lblTitle).SetVisible(false);
        Child(m_imgMaxRst).SetVisible(false);
        Child(m_imgClose).SetVisible(false);
    }
    UpdateTitleBackColor();
    UpdateTitleForeColor();
    UpdateIconButtonMode();
}

void CKVXDisplay::UpdateTitleBackColor()
{
    // The caption colour is used only for a dialog title on an enabled and active panel; otherwise
    // the title takes the panel's colour.
    const bool caption = m_titleStyle == kvxTitleDialog && EnabledAndActive();
    LabelOf(m_lblTitle).SetBackColor(caption ? kActiveCaption : BackColor());
}

void CKVXDisplay::UpdateTitleForeColor()
{
    const bool caption = m_titleStyle == kvxTitleDialog && EnabledAndActive();
    LabelOf(m_lblTitle).SetForeColor(caption ? kCaptionText : ForeColor());
}

void CKVXDisplay::UpdateIconButtonMode()
{
    // Embossed title icons need a dialog title and an enabled panel; Active plays no part here.
    const kvxButtonMode mode = m_titleStyle == kvxTitleDialog && IsEnabled() ? kvxButtonEmbossed : kvxButtonFlat;
    MenuItemOf(m_imgMaxRst).SetButtonMode(mode);
    MenuItemOf(m_imgClose).SetButtonMode(mode);
}

void CKVXDisplay::ApplyEnabled(bool enabled)
{
    // The item and button areas are enabled only while the panel is both enabled and active; the
    // scroll bar, the title and the icons follow Enabled alone.
    EnableWindow(hWnd(), enabled ? TRUE : FALSE);
    Child(m_lblTitle).SetEnabled(enabled);
    Child(m_pbxContainer).SetEnabled(enabled && m_active);
    if (m_buttonsContainer)
        m_buttonsContainer->SetEnabled(enabled && m_active);
    Child(m_sbrVertical).SetEnabled(enabled);
    MenuItemOf(m_imgMaxRst).SetEnabled(enabled);
    MenuItemOf(m_imgClose).SetEnabled(enabled);
    UpdateTitleBackColor();
    UpdateTitleForeColor();
    UpdateIconButtonMode();
}

void CKVXDisplay::ApplyActive(bool active)
{
    m_active = active;
    plat::CLabel& title = LabelOf(m_lblTitle);
    plat::CFontSpec font = title.Font();
    // The title is bold while active and normal otherwise; only the weight changes.
    font.weight = active ? kBold : kNormalWeight;
    title.SetFont(font);
    Child(m_pbxContainer).SetEnabled(IsEnabled() && active);
    if (m_buttonsContainer)
        m_buttonsContainer->SetEnabled(IsEnabled() && active);
    UpdateTitleBackColor();
    UpdateTitleForeColor();
    if (m_titleStyle == kvxTitleStandard || m_titleStyle == kvxTitleDialog) {
        Child(m_imgMaxRst).SetVisible(!m_iconMaxRstHidden && active);
        Child(m_imgClose).SetVisible(!m_iconCloseHidden && active);
    }
}

void CKVXDisplay::ApplyBackColor(OLE_COLOR color)
{
    SetBackColor(color);
    PictureBoxOf(m_pbxContainer).SetBackColor(color);
    // The button area exists only once asked for; ButtonsArea gives a new area the colours and the
    // font of that moment.
    if (m_buttonsContainer)
        PictureBoxOf(m_buttonsContainer).SetBackColor(color);
    UpdateTitleBackColor();
}

void CKVXDisplay::ApplyForeColor(OLE_COLOR color)
{
    SetForeColor(color);
    PictureBoxOf(m_pbxContainer).SetForeColor(color);
    UpdateTitleForeColor();
}

void CKVXDisplay::ApplyFont(const plat::CFontSpec& font)
{
    SetFont(font);
    plat::CLabel& title = LabelOf(m_lblTitle);
    plat::CFontSpec titleFont = title.Font();
    // The title takes face, size and italic from the panel font but keeps the weight that Active
    // dictates.
    titleFont.face = font.face;
    titleFont.pointSize = font.pointSize;
    titleFont.weight = m_active ? kBold : kNormalWeight;
    titleFont.italic = font.italic;
    title.SetFont(titleFont);
    PictureBoxOf(m_pbxContainer).SetFont(font);
    if (m_buttonsContainer)
        PictureBoxOf(m_buttonsContainer).SetFont(font);
}

void CKVXDisplay::ApplyMaximized(bool maximized)
{
    m_maximized = maximized;
    CKVXMenuItem& icon = MenuItemOf(m_imgMaxRst);
    auto pictureOf = [](const CComPtr<CExtender>& image) {
        return dynamic_cast<plat::CImage&>(*Child(image).Control()).Picture();
    };
    // When maximized the icon shows the restore pictures, otherwise the glyphs kept by
    // KeepMaximizeGlyphs; the tooltip switches with them.
    icon.SetIcon(maximized ? pictureOf(m_imgRestore) : m_maximizeGlyph.Get());
    icon.SetIconDisabled(maximized ? pictureOf(m_imgRestoreDis) : m_maximizeGlyphDisabled.Get());
    m_imgMaxRst->SetToolTipText(maximized ? m_rstToolTip : m_maxToolTip);
}

void CKVXDisplay::ApplyMaxRstToolTips(std::u16string maxTip, std::u16string rstTip)
{
    m_maxToolTip = std::move(maxTip);
    m_rstToolTip = std::move(rstTip);
    // Only the tip for the current state is shown; the other is kept for when Maximized changes.
    Child(m_imgMaxRst).SetToolTipText(m_maximized ? m_rstToolTip : m_maxToolTip);
}

void CKVXDisplay::ApplyCloseToolTip(std::u16string tip)
{
    m_closeToolTip = std::move(tip);
    Child(m_imgClose).SetToolTipText(m_closeToolTip);
}

void CKVXDisplay::ShowTitleIcon(const CComPtr<CExtender>& icon, bool hidden)
{
    // An icon shows only when there is a title, the icon is not hidden and the panel is active.
    Child(icon).SetVisible(m_titleStyle != kvxTitleNone && !hidden && m_active);
}

void CKVXDisplay::ApplyIconMaxRstHidden(bool hidden)
{
    m_iconMaxRstHidden = hidden;
    ShowTitleIcon(m_imgMaxRst, hidden);
}

void CKVXDisplay::ApplyIconCloseHidden(bool hidden)
{
    m_iconCloseHidden = hidden;
    ShowTitleIcon(m_imgClose, hidden);
}

// ---------------------------------------------------------------------------
// Geometry

double CKVXDisplay::PlaceTitleBar(double width)
{
    // Worked example with a line height of 15: the indent is round(10) = 10 and the bar is 24
    // high; a 16-pixel icon sits at top (24 - 16 + 1) / 2 = 4.5, the close icon 5 pixels inside
    // the right edge and max-rst 4 pixels to its left.
    const double th = Scale().TextHeight(u"|");
    const double indent = plat::RoundHalfEven(th / 3 + 5);
    const double titleH = plat::RoundHalfEven(th + 9);
    // Both icons keep their places whether shown or not, so showing one moves nothing.
    CExtender& close = Child(m_imgClose);
    plat::ThrowIfFailed(
        close.Move(width - 5 - close.Width(), (titleH - close.Height() + 1) / 2, close.Width(), close.Height()));
    CExtender& maxRst = Child(m_imgMaxRst);
    plat::ThrowIfFailed(maxRst.Move(close.Left() - maxRst.Width() - 4, (titleH - maxRst.Height() + 1) / 2,
                                    maxRst.Width(), maxRst.Height()));
    // The title narrows by each shown icon plus 4: at width 200 with two 16-pixel icons, 200 - 10
    // - 2 = 188, then 168, then 148.
    double titleWidth = plat::RoundHalfEven(width - indent - 2);
    if (!m_iconCloseHidden)
        titleWidth = plat::RoundHalfEven(titleWidth - close.Width() - 4);
    if (!m_iconMaxRstHidden)
        titleWidth = plat::RoundHalfEven(titleWidth - maxRst.Width() - 4);
    // The label's top is half of round(titleH - th + 1), halved in whole numbers: 24 and 15 give
    // 10 / 2 = 5, and 24 and 14 give 11 / 2 = 5.
    const double top = static_cast<double>(static_cast<LONG>(plat::RoundHalfEven(titleH - th + 1)) / 2);
    plat::ThrowIfFailed(Child(m_lblTitle).Move(indent, top, std::max(titleWidth, 1.0), th + 1));
    return titleH;
}

void CKVXDisplay::ArrangeFrame()
{
    // Nothing is arranged while drawing is off; EnsureShown arranges the frame when drawing comes
    // back on.
    if (!m_redraw)
        return;
    const double width = Scale().ScaleWidth();
    const double height = Scale().ScaleHeight();
    // Without a title the item area starts right under the top margin.
    const double titleH = m_titleStyle != kvxTitleNone ? PlaceTitleBar(width) : 0;
    double itemsWidth = plat::RoundHalfEven(width - m_leftMargin - m_rightMargin);
    double itemsHeight = plat::RoundHalfEven(height - titleH - m_topMargin - m_bottomMargin);
    const bool hasButtons = m_buttons && m_buttons->Count() > 0;
    // The bar keeps half a button height from the items and from the edges.
    double buttonHeight = 0;
    double bottom = m_bottomMargin;
    double left = m_leftMargin;
    double right = m_rightMargin;
    if (hasButtons) {
        // The first button's height stands for the whole bar.
        buttonHeight = plat::RoundHalfEven(m_buttons->At(1).Button()->Height());
        // Worked example: a 23-pixel button gives half = 11, so with 5-pixel margins the bar keeps
        // 11 from the bottom, left and right. In a panel 300 high with a 24-pixel title the items
        // get 300 - 24 - 5 - 45 = 226 and end at 255, and the bar starts at 266.
        const double half = static_cast<double>(static_cast<LONG>(buttonHeight) / 2);
        bottom = std::max<double>(m_bottomMargin, half);
        left = std::max<double>(m_leftMargin, half);
        right = std::max<double>(m_rightMargin, half);
        itemsHeight = plat::RoundHalfEven(height - titleH - m_topMargin - (bottom + buttonHeight + half));
    }
    // The item area keeps the plain left margin even when the bar is inset by half a button
    // height.
    plat::ThrowIfFailed(Child(m_pbxContainer)
                            .Move(m_leftMargin, titleH + m_topMargin, std::max(itemsWidth, 1.0),
                                  std::max(itemsHeight, 1.0)));
    if (m_buttonsContainer) {
        // The button area is hidden while the bar is empty.
        m_buttonsContainer->SetVisible(hasButtons);
        if (hasButtons)
            plat::ThrowIfFailed(m_buttonsContainer->Move(left, height - (bottom + buttonHeight),
                                                         std::max(plat::RoundHalfEven(width - left - right), 1.0),
                                                         buttonHeight));
    }
    // The tooltip follows its item's new place, and invalidating redraws the border and the title
    // line.
    PlaceToolTip();
    InvalidatePanel();
}

void CKVXDisplay::EnsureShown()
{
    if (m_redraw)
        return;
    // m_redraw is set before ArrangeFrame, which does nothing while it is false.
    m_redraw = true;
    ArrangeFrame();
    // The area's new size laid the items out already unless it kept its size.
    if (m_pendingLayout != EPendingLayout::None)
        LayoutItems(m_pendingLayout == EPendingLayout::Adjust);
    // The item area shows only after it has been arranged and laid out.
    Child(m_pbxContainer).SetVisible(true);
}

void CKVXDisplay::ScrollItemsTo(LONG newTop)
{
    plat::CScaleFace& scale = PictureBoxOf(m_pbxContainer).Scale();
    // The scroll value counts in steps of m_scrollUnit pixels: with a unit of 3, value 100 puts
    // the area's scale top at 300.
    const double top = static_cast<double>(newTop) * m_scrollUnit;
    const double delta = plat::RoundHalfEven(scale.ScaleTop() - top);
    // A move of at most half a pixel rounds to 0 and changes nothing.
    if (delta == 0)
        return;
    // The item area places its children in its scale: a new origin moves every
    // item on screen and each keeps its content position as its Top.
    plat::ThrowIfFailed(scale.SetScaleTop(top));
    // The tip is placed in panel coordinates, so it is moved again after the items scroll.
    PlaceToolTip();
}

void CKVXDisplay::PlaceToolTip()
{
    if (!m_toolTip)
        return;
    plat::TryStep([&] {
        const CComPtr<CExtender> tip = m_toolTip;
        // A tip whose related control names no item stays where it is.
        const CExtender* item = m_items->ItemControl(dynamic_cast<CKVXToolTip&>(*tip->Control()).RelatedControl());
        if (!item)
            return;
        const CExtender& area = Child(m_pbxContainer);
        const plat::CScaleFace& areaScale = PictureBoxOf(m_pbxContainer).Scale();
        // The item's position in the area's scale becomes panel pixels: subtract the area's
        // origin, then add the area's offset in the panel.
        const double x = item->Left() - areaScale.ScaleLeft() + area.Left();
        const double y = item->Top() - areaScale.ScaleTop() + area.Top();
        const SToolTipBox box = ToolTipBox(y, item->Height(), item->Width(), Scale().ScaleHeight(),
                                           Scale().TextHeight(u"|"), m_toolTipLines);
        plat::ThrowIfFailed(tip->Move(x, box.top, item->Width(), box.height));
    });
}

// Worked example: an item at 100, 20 high and 200 wide, a panel 300 high, 15-pixel lines and 3
// lines. The larger side is 180 below, cut to 53 for the lines, under the 100 half-width cap and
// above the 23 floor. Since 120 + 53 fits, the tip sits below at 120 and is 53 high; otherwise it
// would go above, no higher than 0.
CKVXDisplay::SToolTipBox CKVXDisplay::ToolTipBox(double itemTop, double itemHeight, double width, double panelHeight,
                                                 double lineHeight, float lines)
{
    const double below = itemTop + itemHeight;
    // The larger free side, then about the estimated lines, at most half the width, at least one line.
    double room = std::max(panelHeight - below, itemTop);
    room = std::min(room, lineHeight * lines + 8);
    room = std::min(room, 0.5 * width);
    room = std::max(room, lineHeight + 8);
    const double top = below + room > panelHeight ? std::max(itemTop - room, 0.0) : below;
    return {top, room};
}

// The tolerance's whole part is an allowance in pixels and its fraction a relative margin. Example
// 2.25: allowance 2, relative 0.25, k 1.25, f 0.6. A widest minimum of 40 becomes round(1.25 × 40
// + 2) = 52. A column 100 wide counts as roomy, since (100 - 2) × 0.6 - 2 = 56.8 exceeds 40.
bool CKVXDisplay::MeasureColumns(bool adjustOnly, std::array<double, 3>& widest)
{
    const float tolerance = m_columns.tolerance;
    const double allowance = std::floor(tolerance);
    const double relative = tolerance - allowance;
    const double k = 1 + relative;
    const double f = (1 - relative) / k;
    const float weights[3] = {m_columns.label, m_columns.value, m_columns.unit};
    // Only fixed columns (weight 0 or less) are measured; a weighted column stays at 1.
    widest = {1, 1, 1};
    std::array<int, 3> rows{};
    std::array<int, 3> roomy{};
    bool tooNarrow = false;
    for (LONG position = 1; position <= m_items->Count(); ++position) {
        // Action items have no columns and are passed over.
        auto* param = dynamic_cast<clsKVXParam*>(m_items->At(position));
        if (!param)
            continue;
        CKVXEdit& row = dynamic_cast<CKVXEdit&>(*param->Row()->Control());
        for (std::size_t column = 0; column < 3; ++column) {
            if (weights[column] > 0)
                continue;
            LONG minimum = 0;
            LONG current = 0;
            plat::ThrowIfFailed(column == 0   ? row.GetMinLabelWidth(&minimum)
                                : column == 1 ? row.GetMinValueWidth(&minimum)
                                              : row.GetMinUnitWidth(&minimum));
            // widest gathers the largest minimum over all parameter rows.
            widest[column] = std::max<double>(widest[column], minimum);
            // An array row has no value control, so no value width to compare (it refuses
            // the question): its value column never asks for a new layout.
            if (!adjustOnly || (column == 1 && !row.HasValueControl()))
                continue;
            ++rows[column];
            plat::ThrowIfFailed(column == 0   ? row.get_LabelWidth(&current)
                                : column == 1 ? row.get_ValueWidth(&current)
                                              : row.get_UnitWidth(&current));
            // One column narrower than its minimum is enough to force a layout.
            if (minimum > current)
                tooNarrow = true;
            else if ((current - allowance) * f - allowance > minimum)
                ++roomy[column];
        }
    }
    // In adjust mode the layout is skipped unless a row is too narrow or some measured column is
    // roomy in every one of its rows.
    if (adjustOnly && !tooNarrow) {
        bool anyRoomy = false;
        for (std::size_t column = 0; column < 3; ++column)
            anyRoomy = anyRoomy || (rows[column] != 0 && roomy[column] >= rows[column]);
        if (!anyRoomy)
            return false;
    }
    // The widths are widened by the tolerance only when the layout goes ahead.
    for (double& width : widest)
        width = plat::RoundHalfEven(k * width + allowance);
    return true;
}

// Fixed columns get the measured widths. Weighted ones share what remains after the row's own
// brutto minimum and the fixed widths, each taking the floor of its weight times that rest, which
// is at least 1. Example: width 300, brutto 20, label 52 and unit 30 fixed, value weight 1: the
// value gets 198.
void CKVXDisplay::PlaceRow(CKVXEdit& row, const std::array<double, 3>& widest, double width)
{
    const float weights[3] = {m_columns.label, m_columns.value, m_columns.unit};
    LONG brutto = 0;
    plat::ThrowIfFailed(row.GetMinBruttoWidth(&brutto));
    double free = width - brutto;
    std::array<double, 3> widths{};
    for (std::size_t column = 0; column < 3; ++column) {
        if (weights[column] > 0)
            continue;
        widths[column] = widest[column];
        free -= widest[column];
    }
    free = std::max(free, 1.0);
    for (std::size_t column = 0; column < 3; ++column) {
        if (weights[column] > 0)
            widths[column] = std::floor(weights[column] * free);
    }
    plat::ThrowIfFailed(row.put_LabelWidth(static_cast<LONG>(widths[0])));
    // Label and unit widths are set before the value check, so rows without a value control still
    // get them.
    plat::ThrowIfFailed(row.put_UnitWidth(static_cast<LONG>(widths[2])));
    // An array row has no value control to size (it refuses a width): its label and unit
    // take their columns and its value takes no room.
    if (!row.HasValueControl())
        return;
    VARIANT_BOOL unitVisible = VARIANT_TRUE;
    plat::ThrowIfFailed(row.get_UnitVisible(&unitVisible));
    // A hidden unit hands its column to the value: 198 + 30 = 228 in the example above.
    const double valueWidth = unitVisible == VARIANT_FALSE ? widths[1] + widths[2] : widths[1];
    plat::ThrowIfFailed(row.put_ValueWidth(static_cast<LONG>(valueWidth)));
}

void CKVXDisplay::LayoutItems(bool adjustOnly)
{
    // With drawing off the items area is hidden and not yet sized to the panel: placing every row
    // now would be undone when drawing comes back on.
    if (!m_redraw) {
        // A pending full layout is never downgraded: Full stays Full, while None or Adjust takes
        // the new request.
        if (m_pendingLayout != EPendingLayout::Full)
            m_pendingLayout = adjustOnly ? EPendingLayout::Adjust : EPendingLayout::Full;
        return;
    }
    m_pendingLayout = EPendingLayout::None;
    plat::CPictureBox& area = PictureBoxOf(m_pbxContainer);
    CExtender& scrollBar = Child(m_sbrVertical);
    // right is the width left of the scroll bar. The bar is placed at the area's current scale top
    // because children are placed in the area's scale.
    const double right = std::floor(area.Scale().ScaleWidth() - scrollBar.Width());
    plat::ThrowIfFailed(scrollBar.Move(right, area.Scale().ScaleTop(), scrollBar.Width(), area.Scale().ScaleHeight()));
    std::array<double, 3> widest{1, 1, 1};
    const bool allWeighted = m_columns.label > 0 && m_columns.value > 0 && m_columns.unit > 0;
    // With every column weighted there is nothing to measure: an adjust-only request has nothing
    // to do, and a full one skips measuring.
    if (allWeighted && adjustOnly)
        return;
    if (!allWeighted && !MeasureColumns(adjustOnly, widest))
        return;
    const LONG itemHeight = EffectiveMenuItemHeight();
    const LONG hs = EffectiveHorizontalSpacing();
    const LONG vs = EffectiveVerticalSpacing();
    double y = 0;
    double gapPending = 0;
    int tab = 0;
    // The items' Redraw is run-time only (383 at design time); a designer's items are placed with drawing on.
    const bool switchDrawing = AmbientUserMode();
    for (LONG position = 1; position <= m_items->Count(); ++position) {
        IDispatch* item = m_items->At(position);
        if (auto* action = dynamic_cast<clsKVXAction*>(item)) {
            CExtender& control = *action->Item();
            // Hidden items are skipped and take neither room nor a tab index.
            if (!WinSDK_IsWindowVisible(control.hWnd()))
                continue;
            auto& menuItem = dynamic_cast<CKVXMenuItem&>(*control.Control());
            if (switchDrawing)
                menuItem.SetRedraw(false);
            menuItem.SetMargin(hs);
            // The gap before an item depends on what came before it. Worked example with vertical
            // spacing 5: a parameter 20 high at 0, then actions 30 high at 25 and 55 with no gap
            // between them, then a parameter at 85 + 5 = 90.
            if (y > 0)
                y += std::max(gapPending, 0.0);
            // Tab indexes follow display order from 1 over the visible items.
            plat::ThrowIfFailed(control.SetTabIndex(++tab));
            // An action spans from the area's left edge to the horizontal spacing before the
            // scroll bar and is at least 80 wide; a parameter is inset by that spacing on both
            // sides.
            plat::ThrowIfFailed(control.Move(0, y, std::max<double>(right - hs, 80), itemHeight));
            if (switchDrawing)
                menuItem.SetRedraw(true);
            y += itemHeight;
            gapPending = 0;
        } else if (auto* param = dynamic_cast<clsKVXParam*>(item)) {
            CExtender& control = *param->Row();
            if (!WinSDK_IsWindowVisible(control.hWnd()))
                continue;
            auto& row = dynamic_cast<CKVXEdit&>(*control.Control());
            if (switchDrawing)
                row.SetRedraw(false);
            plat::ThrowIfFailed(row.put_HorizontalSpacing(hs));
            const double width = std::max<double>(right - 2.0 * hs, 80);
            PlaceRow(row, widest, width);
            LONG height = 0;
            plat::ThrowIfFailed(row.GetMinHeight(&height));
            if (y > 0)
                y += std::max<double>(gapPending, vs);
            plat::ThrowIfFailed(control.SetTabIndex(++tab));
            plat::ThrowIfFailed(control.Move(hs, y, width, height));
            if (switchDrawing)
                row.SetRedraw(true);
            y += height;
            gapPending = vs;
        }
    }
    // y is now the content height, and it sets the scroll range.
    SetScrollRange(y, itemHeight);
}

void CKVXDisplay::SetScrollRange(double contentHeight, LONG itemHeight)
{
    const double visible = PictureBoxOf(m_pbxContainer).Scale().ScaleHeight();
    plat::CVScrollBar& bar = ScrollBarOf(m_sbrVertical);
    CExtender& barControl = Child(m_sbrVertical);
    const double overflow = contentHeight - visible;
    // The bar counts in 16 bits: a taller page scrolls in steps of several pixels.
    m_scrollUnit = overflow > kMaxScrollPosition ? static_cast<LONG>(std::ceil(overflow / kMaxScrollPosition)) : 1;
    // Example: 100000 pixels over the view give a unit of ceil(100000 / 32767) = 4 and a maximum
    // of 25000, and 40000 give 2 and 20000. Content that fits hides and disables the bar with a
    // maximum of 0.
    if (overflow <= 0) {
        plat::ThrowIfFailed(bar.SetMax(0));
        barControl.SetEnabled(false);
        barControl.SetVisible(false);
    } else {
        const double units = overflow / m_scrollUnit;
        // Whole steps reach the last pixel.
        plat::ThrowIfFailed(bar.SetMax(ScrollPosition(m_scrollUnit == 1 ? units : std::ceil(units))));
        // A large change scrolls one visible height and a small change one menu-item height, both
        // counted in steps and at least 1.
        plat::ThrowIfFailed(bar.SetLargeChange(std::max<LONG>(1, ScrollPosition(visible / m_scrollUnit))));
        plat::ThrowIfFailed(bar.SetSmallChange(std::max<LONG>(1, ScrollPosition(itemHeight / m_scrollUnit))));
        // The bar is enabled only if the panel is.
        barControl.SetEnabled(IsEnabled());
        barControl.SetVisible(true);
    }
    // A new step size with an unchanged position still moves the view.
    ScrollItemsTo(bar.Value());
}

void CKVXDisplay::LayoutButtonBar()
{
    if (!m_buttons || m_buttons->Count() == 0)
        return;
    const double barWidth = PictureBoxOf(m_buttonsContainer).Scale().ScaleWidth();
    const LONG count = m_buttons->Count();
    // The gap between buttons is half the first button's height in whole pixels; the totals start
    // at -gap, so n buttons have n - 1 gaps.
    const LONG gap = static_cast<LONG>(plat::RoundHalfEven(m_buttons->At(1).Button()->Height())) / 2;
    double minTotal = -gap;
    double stdTotal = -gap;
    for (LONG position = 1; position <= count; ++position) {
        const clsKVXButton& button = m_buttons->At(position);
        minTotal += gap + button.MinWidth();
        stdTotal += gap + std::max(button.StdWidth(), button.MinWidth());
    }
    // The width the bar lacks is taken from the first buttons first, each down to its minimum.
    double cut = 0;
    if (barWidth < stdTotal) {
        // Worked example: three buttons with MinWidth 40, StdWidth 84 and gap 11 need 274 at
        // standard widths and 142 at minimum. A 200-pixel bar cuts 74: the first button gives its
        // 44 spare and drops to 40, the second gives 30 and is 54, the third stays 84, so 40 + 11
        // + 54 + 11 + 84 = 200. Below 142 every button takes its minimum.
        cut = barWidth < minTotal ? stdTotal - minTotal : plat::RoundHalfEven(stdTotal - barWidth);
        stdTotal -= cut;
    }
    double x = 0;
    // Alignment 1 puts the row at the right, 2 centres it, and any other value leaves it at the
    // left edge.
    if (m_buttonsAlignment == 1)
        x = plat::RoundHalfEven(barWidth - stdTotal);
    else if (m_buttonsAlignment == 2)
        x = plat::RoundHalfEven((barWidth - stdTotal) / 2);
    // Button tab indexes continue after the count of all items.
    int tab = static_cast<int>(m_items->Count());
    for (LONG position = 1; position <= count; ++position) {
        const clsKVXButton& button = m_buttons->At(position);
        const double minWidth = button.MinWidth();
        double width = minWidth;
        if (button.StdWidth() > minWidth) {
            width = button.StdWidth();
            const double spare = button.StdWidth() - minWidth;
            if (cut > spare) {
                cut -= spare;
                width = minWidth;
            } else if (cut > 0) {
                width = button.StdWidth() - cut;
                cut = 0;
            }
        }
        CExtender& control = *button.Button();
        plat::ThrowIfFailed(control.Move(x, 0, width, control.Height()));
        x += width + gap;
        plat::ThrowIfFailed(control.SetTabIndex(++tab));
    }
}

CExtender& CKVXDisplay::ButtonsArea()
{
    if (m_buttonsContainer)
        return *m_buttonsContainer;
    // The area is made on first request: a pixel scale, the panel's colours and font, enabled
    // while the panel is enabled and active, no tab stop, and a resize that lays the buttons out.
    CComPtr<CExtender> area = AddChild(plat::CPictureBox::kKind, kButtonsName);
    m_buttonsContainer = area;
    plat::CPictureBox& box = PictureBoxOf(area);
    plat::ThrowIfFailed(box.Scale().SetScaleMode(plat::vbPixels));
    // Our picture box draws no border of its own: the area is a plain background for the buttons.
    box.SetBackColor(BackColor());
    box.SetFont(Font());
    area->SetEnabled(EnabledAndActive());
    area->SetTabStop(false);
    area->OnAnyEvent([this](CExtender&, plat::CEventInfo& event) {
        if (event.Dispid() == plat::CPictureBox::kClickEvent)
            OnPanelClick();
        else if (event.Dispid() == plat::CPictureBox::kResizeEvent)
            LayoutButtonBar();
    });
    return *area;
}

clsKVXButtons& CKVXDisplay::ButtonBar()
{
    // The bar is made on first request and tied to the panel.
    if (!m_buttons) {
        m_buttons = plat::CreateComObject<clsKVXButtons>();
        m_buttons->Attach(AsDispatch());
    }
    return *m_buttons;
}

CKVXImageList& CKVXDisplay::Images()
{
    const CComPtr<IDispatch> images = HeldImageList();
    CComPtr<IHostedControl> control;
    plat::ThrowIfFailed(images->QueryInterface(IHostedControl::kIid, control.OutVoid()));
    return dynamic_cast<CKVXImageList&>(*control.Get());
}

CComPtr<IDispatch> CKVXDisplay::HeldImageList()
{
    // When no list was set from outside, the panel makes its own under a fixed name and marks it
    // as owned.
    if (!m_imageList) {
        m_imageList = CComPtr<IDispatch>(AddChild(CKVXImageList::kProgId, kImageListName).Get());
        m_ownImageList = true;
    }
    return m_imageList;
}

void CKVXDisplay::SetImageList(IDispatch* images)
{
    // An owned list is removed from the panel before the new object is checked; an object that is
    // not an image list raises a type mismatch. Null clears the setting, so the next request makes
    // an owned list again.
    if (m_imageList && m_ownImageList) {
        m_imageList = nullptr;
        plat::ThrowIfFailed(Controls().Remove(kImageListName));
    }
    m_ownImageList = false;
    if (images && !IsImageList(images))
        KVXErrors_RaiseError(static_cast<std::int32_t>(kVbTypeMismatch), CVariant(kSource));
    m_imageList = CComPtr<IDispatch>(images);
}

double CKVXDisplay::ScrollOffsetToShow(double top, double height, double offset, double visibleHeight)
{
    // Worked example: an item at 400, 30 high, in a view 150 high at offset 200 has its bottom at
    // 230, below the view, so the offset becomes 280. An item taller than the view ends with its
    // top showing: top 100, height 200 and offset 0 give 150, then 100.
    double shown = offset;
    const double bottom = top - shown + height;
    if (bottom > visibleHeight)
        shown = bottom - visibleHeight + shown;
    const double above = top - shown;
    if (above < 0)
        shown += above;
    return shown;
}

void CKVXDisplay::ScrollIntoView(LONG itemIndex)
{
    // An index that names no item raises the object-not-set error.
    CExtender* control = m_items->ItemControl(CVariant(static_cast<INT>(itemIndex)));
    if (!control)
        KVXErrors_RaiseError(static_cast<std::int32_t>(plat::kVbObjectNotSet), CVariant(kSource));
    plat::CVScrollBar& bar = ScrollBarOf(m_sbrVertical);
    const double visible = PictureBoxOf(m_pbxContainer).Scale().ScaleHeight();
    // The bar's value is in steps; times the unit it is the offset in pixels.
    const double current = static_cast<double>(bar.Value()) * m_scrollUnit;
    const double offset = ScrollOffsetToShow(control->Top(), control->Height(), current, visible);
    if (offset == current)
        return;
    double position = offset;
    // Example with a unit of 3: an offset of 280 reached going down becomes step 94 (282 pixels),
    // while going up it would be step 93.
    if (m_scrollUnit > 1) {
        // Whole steps that still show the whole item edge the scrolling aimed at.
        position = offset > current ? std::ceil(offset / m_scrollUnit) : std::floor(offset / m_scrollUnit);
    }
    plat::ThrowIfFailed(bar.SetValue(ScrollPosition(position)));
}

// ---------------------------------------------------------------------------
// The children's events and the panel's own

void CKVXDisplay::OnPanelClick()
{
    // Any panel click drops a tooltip first.
    RemoveTip(false);
    RaisePlain(fieldwidgets::kDisplayClick, u"Click");
}

void CKVXDisplay::OnMaxRstClick()
{
    if (m_iconMaxRstHidden)
        return;
    // The event follows the current state; Maximized itself is not changed here.
    if (m_maximized)
        RaisePlain(fieldwidgets::kDisplayRestore, u"DisplayRestore");
    else
        RaisePlain(fieldwidgets::kDisplayMaximize, u"DisplayMaximize");
}

void CKVXDisplay::OnScrollBarEvent(const plat::CEventInfo& event)
{
    // A drag (Scroll) and a finished change (Change) both move the items; other scroll-bar events
    // are ignored.
    const bool dragged = event.Dispid() == plat::CVScrollBar::kScrollEvent;
    if (!dragged && event.Dispid() != plat::CVScrollBar::kChangeEvent)
        return;
    ScrollItemsTo(ScrollBarOf(m_sbrVertical).Value());
    // Only while dragging is the area repainted at once.
    if (dragged && m_pbxContainer->Visible()) {
        // The content follows the thumb at each step.
        InvalidateRect(m_pbxContainer->hWnd(), nullptr, TRUE);
        UpdateWindow(m_pbxContainer->hWnd());
    }
}

void CKVXDisplay::OnToolTipEvent(const plat::CEventInfo& event)
{
    if (event.Name() == u"LostFocus") {
        RemoveTip(false);
    } else if (event.Name() == u"TTClose") {
        RemoveTip(true);
    } else if (event.Name() == u"AppLostFocus") {
        // RemoveTip clears the hold first, so the held end edit below is raised instead of being
        // held again.
        RemoveTip(false);
        // Only an edit still open has an end to deliver.
        if (m_editing)
            RaiseParameterEndEdit(m_editedItem, m_heldChanged);
    }
}

void CKVXDisplay::RemoveTip(bool restoreFocus)
{
    // exchange clears m_toolTip before removal, so calls made meanwhile see no tip.
    if (const CComPtr<CExtender> tip = std::exchange(m_toolTip, {})) {
        // Focus goes back to the tip's related item only when asked for, and only if the tip names
        // one.
        if (restoreFocus)
            plat::TryStep([&] {
                const auto& related = dynamic_cast<CKVXToolTip&>(*Child(tip).Control()).RelatedControl();
                if (CExtender* item = m_items->ItemControl(related))
                    item->SetFocus();
            });
        const std::u16string name = tip->Name();
        plat::TryStep([&] { return Controls().Remove(name); });
    }
    // The hold on edits ends whether or not a tip existed.
    m_holdEdit = false;
}

CComPtr<IDispatch> CKVXDisplay::ShowToolTip(const VARIANT& relatedControl, float estimatedLines)
{
    // Only one tip exists at a time: an old one is removed, without restoring focus, before a new
    // one is added, and if adding fails nothing is returned.
    RemoveTip(false);
    plat::TryStep([&] { m_toolTip = AddChild(CKVXToolTip::kProgId, kToolTipName); });
    if (!m_toolTip)
        return {};
    // While a tip is shown, a parameter's end edit is held and its changed flag kept.
    m_holdEdit = true;
    m_toolTip->OnAnyEvent([this](CExtender&, plat::CEventInfo& event) { OnToolTipEvent(event); });
    const CComPtr<CExtender> tip = m_toolTip;
    plat::TryStep([&] { dynamic_cast<CKVXToolTip&>(*tip->Control()).SetRelatedControl(relatedControl); });
    // At least one line is assumed when the estimate is below 1.
    m_toolTipLines = std::max(estimatedLines, 1.0f);
    PlaceToolTip();
    // Z order 0 puts the tip above the items.
    plat::TryStep([&] { return tip->ZOrder(0); });
    tip->SetVisible(true);
    tip->SetFocus();
    return CComPtr<IDispatch>(tip.Get());
}

void CKVXDisplay::OnKeyDown(SHORT& keyCode, SHORT shift)
{
    // Escape without shift keys while a tip exists is consumed: keyCode becomes 0, the tip closes,
    // focus returns to its item and no KeyDown is raised.
    if (keyCode == kEscape && shift == 0 && m_toolTip) {
        keyCode = 0;
        RemoveTip(true);
        return;
    }
    RaiseKeyEvent(*this, u"KeyDown", fieldwidgets::kDisplayKeyDown, u"KeyCode", keyCode, &shift);
}

void CKVXDisplay::OnKeyPress(SHORT& keyAscii)
{
    // Escape raises no KeyPress while a tip exists or the close icon is not hidden.
    if (keyAscii == kEscape && (m_toolTip || !m_iconCloseHidden)) {
        keyAscii = 0;
        return;
    }
    RaiseKeyEvent(*this, u"KeyPress", fieldwidgets::kDisplayKeyPress, u"KeyAscii", keyAscii, nullptr);
}

void CKVXDisplay::OnKeyUp(SHORT& keyCode, SHORT shift)
{
    RaiseKeyEvent(*this, u"KeyUp", fieldwidgets::kDisplayKeyUp, u"KeyCode", keyCode, &shift);
}

void CKVXDisplay::Fire(plat::CEventInfo event)
{
    // The panel holds a reference to itself while raising, so a handler that releases it does not
    // free it in the middle of the event.
    const CComPtr<IDispatch> keepAlive(AsDispatch());
    RaiseEvent(event);
}

void CKVXDisplay::RaisePlain(EKVXDisplayEvent id, const char16_t* name)
{
    Fire(plat::CEventInfo(name, id));
}

// ---------------------------------------------------------------------------
// The raisers

void CKVXDisplay::RaiseItemGotFocus(LONG itemIndex)
{
    // Focus scrolls the item into view first, and if that fails the event is still raised.
    plat::TryStep([&] { ScrollIntoView(itemIndex); });
    Fire(ItemEvent(fieldwidgets::kDisplayItemGotFocus, u"ItemGotFocus", itemIndex));
}

void CKVXDisplay::RaiseItemLostFocus(LONG itemIndex)
{
    Fire(ItemEvent(fieldwidgets::kDisplayItemLostFocus, u"ItemLostFocus", itemIndex));
}

void CKVXDisplay::RaiseItemMenuClick(LONG itemIndex, LONG menuItemIndex)
{
    plat::CEventInfo event = ItemEvent(fieldwidgets::kDisplayItemMenuClick, u"ItemMenuClick", itemIndex);
    event.Add(u"MenuItemIndex", CVariant(static_cast<INT>(menuItemIndex)));
    Fire(std::move(event));
}

void CKVXDisplay::RaiseItemKeyDown(LONG itemIndex, SHORT keyCode, SHORT shift)
{
    plat::CEventInfo event = ItemEvent(fieldwidgets::kDisplayItemKeyDown, u"ItemKeyDown", itemIndex);
    event.Add(u"KeyCode", CVariant(keyCode)).Add(u"Shift", CVariant(shift));
    Fire(std::move(event));
}

void CKVXDisplay::RaiseItemKeyPress(LONG itemIndex, SHORT keyAscii)
{
    plat::CEventInfo event = ItemEvent(fieldwidgets::kDisplayItemKeyPress, u"ItemKeyPress", itemIndex);
    event.Add(u"KeyAscii", CVariant(keyAscii));
    Fire(std::move(event));
}

void CKVXDisplay::RaiseItemKeyUp(LONG itemIndex, SHORT keyCode, SHORT shift)
{
    plat::CEventInfo event = ItemEvent(fieldwidgets::kDisplayItemKeyUp, u"ItemKeyUp", itemIndex);
    event.Add(u"KeyCode", CVariant(keyCode)).Add(u"Shift", CVariant(shift));
    Fire(std::move(event));
}

void CKVXDisplay::RaiseClick(LONG)
{
    // The index is ignored: a click passed on from an item is a plain panel click and drops any
    // tooltip.
    OnPanelClick();
}

void CKVXDisplay::RaiseActionClick(LONG itemIndex)
{
    Fire(ItemEvent(fieldwidgets::kDisplayActionClick, u"ActionClick", itemIndex));
}

void CKVXDisplay::RaiseActionLayout(LONG itemIndex)
{
    Fire(ItemEvent(fieldwidgets::kDisplayActionLayout, u"ActionLayout", itemIndex));
}

void CKVXDisplay::RaiseParameterChange(LONG itemIndex)
{
    Fire(ItemEvent(fieldwidgets::kDisplayParameterChange, u"ParameterChange", itemIndex));
}

void CKVXDisplay::RaiseParameterItemCheck(LONG itemIndex, SHORT item)
{
    plat::CEventInfo event = ItemEvent(fieldwidgets::kDisplayParameterItemCheck, u"ParameterItemCheck", itemIndex);
    event.Add(u"Item", CVariant(item));
    Fire(std::move(event));
}

void CKVXDisplay::RaiseParameterIcon1Click(LONG itemIndex)
{
    Fire(ItemEvent(fieldwidgets::kDisplayParameterIcon1Click, u"ParameterIcon1Click", itemIndex));
}

void CKVXDisplay::RaiseParameterIcon2Click(LONG itemIndex)
{
    Fire(ItemEvent(fieldwidgets::kDisplayParameterIcon2Click, u"ParameterIcon2Click", itemIndex));
}

void CKVXDisplay::RaiseParameterClick(LONG itemIndex)
{
    Fire(ItemEvent(fieldwidgets::kDisplayParameterClick, u"ParameterClick", itemIndex));
}

void CKVXDisplay::RaiseParameterStartEdit(LONG itemIndex)
{
    // Example: while item 2 is edited, a start on item 3 first ends item 2 with its held changed
    // flag, then starts item 3. While a tip holds edits that end is only held, so item 2 stays the
    // edited one and item 3 does not start. A repeated start on the edited item does nothing.
    if (m_editing && m_editedItem != itemIndex)
        RaiseParameterEndEdit(m_editedItem, m_heldChanged);
    if (m_holdEdit || m_editing)
        return;
    m_editing = true;
    m_editedItem = itemIndex;
    m_heldChanged = false;
    Fire(ItemEvent(fieldwidgets::kDisplayParameterStartEdit, u"ParameterStartEdit", itemIndex));
}

void CKVXDisplay::RaiseParameterEndEdit(LONG itemIndex, bool changed)
{
    // An end for an item other than the edited one is ignored.
    if (itemIndex != m_editedItem)
        return;
    if (m_holdEdit) {
        // The changed flag is kept and the edit stays open until the tip's AppLostFocus ends it.
        m_heldChanged = changed;
        return;
    }
    m_editing = false;
    plat::CEventInfo event = ItemEvent(fieldwidgets::kDisplayParameterEndEdit, u"ParameterEndEdit", itemIndex);
    event.Add(u"bChanged", CVariant(changed));
    Fire(std::move(event));
}

void CKVXDisplay::RaiseParameterStatusChange(LONG itemIndex)
{
    Fire(ItemEvent(fieldwidgets::kDisplayParameterStatusChange, u"ParameterStatusChange", itemIndex));
}

void CKVXDisplay::RaiseParameterLayout(LONG itemIndex)
{
    Fire(ItemEvent(fieldwidgets::kDisplayParameterLayout, u"ParameterLayout", itemIndex));
}

void CKVXDisplay::RaiseButtonLayout(LONG buttonIndex)
{
    Fire(IndexedEvent(fieldwidgets::kDisplayButtonLayout, u"ButtonLayout", u"ButtonIndex", buttonIndex));
}

HRESULT CKVXDisplay::RaiseButtonClick(LONG buttonIndex)
{
    // Runs inside an entry point so the button's Callback gets an HRESULT.
    return plat::AutomationEntryPoint(kSource, [&] {
        Fire(IndexedEvent(fieldwidgets::kDisplayButtonClick, u"ButtonClick", u"ButtonIndex", buttonIndex));
    });
}

// ---------------------------------------------------------------------------
// The member patterns

void CKVXDisplay::InvalidatePanel()
{
    WinSDK_InvalidateWindow(hWnd());
}

void CKVXDisplay::RequireUserMode(bool reading)
{
    // At design time the member raises the get or the let design-time error.
    if (!AmbientUserMode())
        KVXErrors_RaiseError(reading ? kvxErrGetAtDesignTime : kvxErrLetAtDesignTime, CVariant(kSource));
}

template <typename Value, typename Apply>
HRESULT CKVXDisplay::PutChanged(const Value& current, Value value, const char16_t* notice, Apply apply)
{
    return plat::AutomationEntryPoint(kSource, [&] {
        // An equal value is neither applied nor announced.
        if (value == current)
            return;
        apply(std::move(value));
        PropertyChanged(notice);
    });
}

HRESULT CKVXDisplay::PutMargin(LONG& margin, LONG value, const char16_t* notice)
{
    return PutChanged(margin, value, notice, [&](LONG changed) {
        margin = changed;
        // A margin rearranges the frame at once; spacing and item height change nothing until the
        // next LayoutControls.
        ArrangeFrame();
    });
}

HRESULT CKVXDisplay::PutSpacing(LONG& spacing, LONG value, const char16_t* notice)
{
    return PutChanged(spacing, value, notice, [&](LONG changed) { spacing = changed; });
}

// ---------------------------------------------------------------------------
// _KVXDisplay

HRESULT CKVXDisplay::get_ExtraData(VARIANT* data)
{
    if (!data)
        return E_POINTER;
    // The caller gets a copy of its own.
    CVariant(m_extraData).Detach(data);
    return S_OK;
}

HRESULT CKVXDisplay::put_ExtraData(VARIANT data)
{
    m_extraData = CVariant(data);
    return S_OK;
}

HRESULT CKVXDisplay::putref_ExtraData(VARIANT data)
{
    return put_ExtraData(data);
}

HRESULT CKVXDisplay::get_Items(IDispatch** items)
{
    return AnswerObject(items, m_items.Get());
}

HRESULT CKVXDisplay::get_ControlsCollection(IDispatch** controls)
{
    // A new controls face over the panel's controls is made on each request.
    const CComPtr<plat::CControlsFace> face =
        plat::CreateComObject<plat::CControlsFace>(CComPtr<IUnknown>(AsDispatch()), Controls());
    return AnswerObject(controls, face.Get());
}

HRESULT CKVXDisplay::get_ControlsContainer(IDispatch** container)
{
    return plat::AutomationEntryPoint(kSource, [&] { return AnswerObject(container, &Child(m_pbxContainer)); });
}

HRESULT CKVXDisplay::get_ButtonsContainer(IDispatch** container)
{
    return plat::AutomationEntryPoint(kSource, [&] { return AnswerObject(container, &ButtonsArea()); });
}

HRESULT CKVXDisplay::get_ImageList(IDispatch** images)
{
    return plat::AutomationEntryPoint(kSource, [&] { return AnswerObject(images, HeldImageList().Get()); });
}

HRESULT CKVXDisplay::putref_ImageList(IDispatch* images)
{
    return plat::AutomationEntryPoint(kSource, [&] { SetImageList(images); });
}

HRESULT CKVXDisplay::RemoveControls()
{
    return plat::AutomationEntryPoint(kSource, [&] {
        // Every item goes, and the scroll bar is reset, disabled and hidden; the buttons stay.
        plat::ThrowIfFailed(m_items->RemoveAll());
        plat::ThrowIfFailed(ScrollBarOf(m_sbrVertical).SetMax(0));
        CExtender& bar = Child(m_sbrVertical);
        bar.SetEnabled(false);
        bar.SetVisible(false);
    });
}

HRESULT CKVXDisplay::LayoutControls(VARIANT_BOOL bAdjustParamsOnly)
{
    return plat::AutomationEntryPoint(kSource, [&] { LayoutItems(bAdjustParamsOnly != VARIANT_FALSE); });
}

HRESULT CKVXDisplay::LayoutButtons()
{
    return plat::AutomationEntryPoint(kSource, [&] { LayoutButtonBar(); });
}

HRESULT CKVXDisplay::get_Title(BSTR* title)
{
    return plat::AutomationEntryPoint(kSource, [&] { return AnswerText(title, LabelOf(m_lblTitle).Caption()); });
}

HRESULT CKVXDisplay::put_Title(BSTR title)
{
    return plat::AutomationEntryPoint(kSource, [&] {
        plat::CLabel& label = LabelOf(m_lblTitle);
        std::u16string text = TextOf(title);
        // Setting the same title raises no change notice.
        if (text == label.Caption())
            return;
        label.SetCaption(std::move(text));
        PropertyChanged(u"Title");
    });
}

HRESULT CKVXDisplay::SetColumnLayout(LONG nLabelWeight, LONG nValueWeight, LONG nUnitWeight, FLOAT Tolerance)
{
    return plat::AutomationEntryPoint(kSource, [&] {
        // Positive weights become fractions of their sum; zero and negative weights are stored as
        // they are and mark fixed, measured columns. Example: 2, 0, 1 give the label 2/3, a fixed
        // value and the unit 1/3. A tolerance of 0 or less is stored as 0, and a full layout
        // follows.
        float sum = 0;
        const std::pair<float*, LONG> weights[] = {
            {&m_columns.label, nLabelWeight}, {&m_columns.value, nValueWeight}, {&m_columns.unit, nUnitWeight}};
        for (const auto& [column, weight] : weights) {
            if (weight > 0)
                sum += static_cast<float>(weight);
            else
                *column = static_cast<float>(weight);
        }
        for (const auto& [column, weight] : weights) {
            if (weight > 0)
                *column = static_cast<float>(weight) / sum;
        }
        m_columns.tolerance = Tolerance > 0 ? Tolerance : 0;
        LayoutItems(false);
    });
}

HRESULT CKVXDisplay::get_BackColor(LONG* color)
{
    return Answer(color, static_cast<LONG>(BackColor()));
}

HRESULT CKVXDisplay::put_BackColor(LONG color)
{
    return PutChanged(static_cast<LONG>(BackColor()), color, u"BackColor", [&](LONG changed) {
        ApplyBackColor(static_cast<OLE_COLOR>(changed));
        InvalidatePanel();
    });
}

HRESULT CKVXDisplay::get_ForeColor(LONG* color)
{
    return Answer(color, static_cast<LONG>(ForeColor()));
}

HRESULT CKVXDisplay::put_ForeColor(LONG color)
{
    return PutChanged(static_cast<LONG>(ForeColor()), color, u"ForeColor", [&](LONG changed) {
        ApplyForeColor(static_cast<OLE_COLOR>(changed));
        InvalidatePanel();
    });
}

HRESULT CKVXDisplay::get_Font(IFontDisp** font)
{
    return AnswerFont(font, Font());
}

HRESULT CKVXDisplay::putref_Font(IFontDisp* font)
{
    return plat::AutomationEntryPoint(kSource, [&] {
        // The font is applied without comparing, and the frame is rearranged because the title
        // bar's height comes from the font.
        ApplyFont(FontObjectSpec(font, kSource));
        PropertyChanged(u"Font");
        ArrangeFrame();
    });
}

HRESULT CKVXDisplay::get_BorderStyle(kvxEdgeType* style)
{
    return Answer(style, static_cast<kvxEdgeType>(m_borderStyle));
}

HRESULT CKVXDisplay::put_BorderStyle(kvxEdgeType style)
{
    return PutChanged(m_borderStyle, static_cast<std::int32_t>(style), u"BorderStyle", [&](std::int32_t changed) {
        m_borderStyle = changed;
        InvalidatePanel();
    });
}

HRESULT CKVXDisplay::get_Enabled(VARIANT_BOOL* enabled)
{
    return Answer(enabled, plat::ToVariantBool(IsEnabled()));
}

HRESULT CKVXDisplay::put_Enabled(VARIANT_BOOL enabled)
{
    return PutChanged(IsEnabled(), enabled != VARIANT_FALSE, u"Enabled", [&](bool changed) {
        ApplyEnabled(changed);
        // A dialog title is repainted, since its band colour depends on Enabled.
        if (m_titleStyle == kvxTitleDialog)
            InvalidatePanel();
    });
}

HRESULT CKVXDisplay::get_Maximized(VARIANT_BOOL* maximized)
{
    return Answer(maximized, plat::ToVariantBool(m_maximized));
}

HRESULT CKVXDisplay::put_Maximized(VARIANT_BOOL maximized)
{
    return PutChanged(m_maximized, maximized != VARIANT_FALSE, u"Maximized",
                      [&](bool changed) { ApplyMaximized(changed); });
}

HRESULT CKVXDisplay::get_IconCloseHidden(VARIANT_BOOL* hidden)
{
    return Answer(hidden, plat::ToVariantBool(m_iconCloseHidden));
}

HRESULT CKVXDisplay::put_IconCloseHidden(VARIANT_BOOL hidden)
{
    return PutChanged(m_iconCloseHidden, hidden != VARIANT_FALSE, u"IconCloseHidden",
                      [&](bool changed) { ApplyIconCloseHidden(changed); });
}

HRESULT CKVXDisplay::get_IconMaxRstHidden(VARIANT_BOOL* hidden)
{
    return Answer(hidden, plat::ToVariantBool(m_iconMaxRstHidden));
}

HRESULT CKVXDisplay::put_IconMaxRstHidden(VARIANT_BOOL hidden)
{
    return PutChanged(m_iconMaxRstHidden, hidden != VARIANT_FALSE, u"IconMaxRstHidden",
                      [&](bool changed) { ApplyIconMaxRstHidden(changed); });
}

HRESULT CKVXDisplay::get_TitleStyle(kvxTitleStyle* style)
{
    return Answer(style, static_cast<kvxTitleStyle>(m_titleStyle));
}

HRESULT CKVXDisplay::put_TitleStyle(kvxTitleStyle style)
{
    return PutChanged(m_titleStyle, static_cast<std::int32_t>(style), u"TitleStyle", [&](std::int32_t changed) {
        // A new title style changes the title bar's height, so the frame is rearranged.
        ApplyTitleStyle(changed);
        ArrangeFrame();
    });
}

HRESULT CKVXDisplay::get_Redraw(VARIANT_BOOL* redraw)
{
    return plat::AutomationEntryPoint(kSource, [&] {
        RequireUserMode(true);
        return Answer(redraw, plat::ToVariantBool(m_redraw));
    });
}

HRESULT CKVXDisplay::put_Redraw(VARIANT_BOOL redraw)
{
    return plat::AutomationEntryPoint(kSource, [&] {
        // Turning drawing on while it is off goes through EnsureShown; any other value is stored
        // and shows or hides the item area.
        RequireUserMode(false);
        const bool on = redraw != VARIANT_FALSE;
        if (on && !m_redraw) {
            EnsureShown();
            return;
        }
        m_redraw = on;
        Child(m_pbxContainer).SetVisible(on);
    });
}

HRESULT CKVXDisplay::get_hwnd(HWND* window)
{
    return Answer(window, hWnd());
}

HRESULT CKVXDisplay::RemoveToolTip(VARIANT_BOOL bRestoreFocus)
{
    RemoveTip(bRestoreFocus != VARIANT_FALSE);
    return S_OK;
}

HRESULT CKVXDisplay::DisplayToolTip(const VARIANT* RelatedControl, FLOAT nEstimatedLines, IDispatch** tip)
{
    // Both pointers are required; a tip that could not be made comes back as null.
    if (!RelatedControl || !tip)
        return E_POINTER;
    *tip = ShowToolTip(*RelatedControl, nEstimatedLines).Detach();
    return S_OK;
}

HRESULT CKVXDisplay::get_MaxButtonToolTip(BSTR* text)
{
    return AnswerText(text, m_maxToolTip);
}

HRESULT CKVXDisplay::put_MaxButtonToolTip(BSTR text)
{
    // Both tooltip texts are passed on, so the tip for the current state shows the change.
    return PutChanged(m_maxToolTip, TextOf(text), u"MaxButtonToolTip",
                      [&](std::u16string changed) { ApplyMaxRstToolTips(std::move(changed), m_rstToolTip); });
}

HRESULT CKVXDisplay::get_RstButtonToolTip(BSTR* text)
{
    return AnswerText(text, m_rstToolTip);
}

HRESULT CKVXDisplay::put_RstButtonToolTip(BSTR text)
{
    return PutChanged(m_rstToolTip, TextOf(text), u"RstButtonToolTip",
                      [&](std::u16string changed) { ApplyMaxRstToolTips(m_maxToolTip, std::move(changed)); });
}

HRESULT CKVXDisplay::get_CloseButtonToolTip(BSTR* text)
{
    return AnswerText(text, m_closeToolTip);
}

HRESULT CKVXDisplay::put_CloseButtonToolTip(BSTR text)
{
    return PutChanged(m_closeToolTip, TextOf(text), u"CloseButtonToolTip",
                      [&](std::u16string changed) { ApplyCloseToolTip(std::move(changed)); });
}

HRESULT CKVXDisplay::get_LeftMargin(LONG* margin)
{
    return Answer(margin, m_leftMargin);
}

HRESULT CKVXDisplay::put_LeftMargin(LONG margin)
{
    return PutMargin(m_leftMargin, margin, u"LeftMargin");
}

HRESULT CKVXDisplay::get_TopMargin(LONG* margin)
{
    return Answer(margin, m_topMargin);
}

HRESULT CKVXDisplay::put_TopMargin(LONG margin)
{
    return PutMargin(m_topMargin, margin, u"TopMargin");
}

HRESULT CKVXDisplay::get_RightMargin(LONG* margin)
{
    return Answer(margin, m_rightMargin);
}

HRESULT CKVXDisplay::put_RightMargin(LONG margin)
{
    return PutMargin(m_rightMargin, margin, u"RightMargin");
}

HRESULT CKVXDisplay::get_BottomMargin(LONG* margin)
{
    return Answer(margin, m_bottomMargin);
}

HRESULT CKVXDisplay::put_BottomMargin(LONG margin)
{
    return PutMargin(m_bottomMargin, margin, u"BottomMargin");
}

HRESULT CKVXDisplay::get_VerticalSpacing(LONG* spacing)
{
    return Answer(spacing, m_verticalSpacing);
}

HRESULT CKVXDisplay::put_VerticalSpacing(LONG spacing)
{
    return PutSpacing(m_verticalSpacing, spacing, u"VerticalSpacing");
}

HRESULT CKVXDisplay::get_HorizontalSpacing(LONG* spacing)
{
    return Answer(spacing, m_horizontalSpacing);
}

HRESULT CKVXDisplay::put_HorizontalSpacing(LONG spacing)
{
    return PutSpacing(m_horizontalSpacing, spacing, u"HorizontalSpacing");
}

HRESULT CKVXDisplay::get_MenuItemHeight(LONG* height)
{
    return Answer(height, m_menuItemHeight);
}

HRESULT CKVXDisplay::put_MenuItemHeight(LONG height)
{
    return PutSpacing(m_menuItemHeight, height, u"MenuItemHeight");
}

LONG CKVXDisplay::EffectiveHorizontalSpacing()
{
    // A negative spacing is automatic: the width of "0" in the item area's font, rounded half to
    // even.
    if (m_horizontalSpacing >= 0)
        return m_horizontalSpacing;
    return static_cast<LONG>(plat::RoundHalfEven(PictureBoxOf(m_pbxContainer).Scale().TextWidth(u"0")));
}

LONG CKVXDisplay::EffectiveVerticalSpacing()
{
    if (m_verticalSpacing >= 0)
        return m_verticalSpacing;
    // Automatic vertical spacing is a third of the line height, rounded up: 13 gives 5.
    return static_cast<LONG>(std::ceil(PictureBoxOf(m_pbxContainer).Scale().TextHeight(u"|") / 3));
}

LONG CKVXDisplay::EffectiveMenuItemHeight()
{
    if (m_menuItemHeight >= 0)
        return m_menuItemHeight;
    // Automatic item height is two line heights, rounded up: 13 gives 26.
    return static_cast<LONG>(std::ceil(2 * PictureBoxOf(m_pbxContainer).Scale().TextHeight(u"|")));
}

HRESULT CKVXDisplay::GetHorizontalSpacing(LONG* spacing)
{
    return plat::AutomationEntryPoint(kSource, [&] { return Answer(spacing, EffectiveHorizontalSpacing()); });
}

HRESULT CKVXDisplay::GetVerticalSpacing(LONG* spacing)
{
    return plat::AutomationEntryPoint(kSource, [&] { return Answer(spacing, EffectiveVerticalSpacing()); });
}

HRESULT CKVXDisplay::GetMenuItemHeight(LONG* height)
{
    return plat::AutomationEntryPoint(kSource, [&] { return Answer(height, EffectiveMenuItemHeight()); });
}

HRESULT CKVXDisplay::SetItemFocus(VARIANT aItemSelector)
{
    return plat::AutomationEntryPoint(kSource, [&] {
        // The panel is shown first so the item can take focus; a selector that names no item
        // focuses the item area, and failures are swallowed.
        EnsureShown();
        plat::TryStep([&] {
            // The item's GotFocus scrolls it into view.
            if (CExtender* item = m_items->ItemControl(plat::CVariant(aItemSelector)))
                item->SetFocus();
            else
                Child(m_pbxContainer).SetFocus();
        });
    });
}

HRESULT CKVXDisplay::GetActiveItem(VARIANT_BOOL bAcceptMouseHit, LONG* position)
{
    return Answer(position, ActiveItem(bAcceptMouseHit != VARIANT_FALSE));
}

LONG CKVXDisplay::ActiveItem(bool acceptMouseHit)
{
    // The focused item wins at once. Without one, and only when mouse hits are accepted, the last
    // visible item under the mouse is taken; the answer is 0 when there is none.
    LONG found = 0;
    plat::TryStep([&] {
        const CExtender* active = Controls().ActiveControl();
        for (LONG i = 1; i <= m_items->Count(); ++i) {
            const CExtender* item = m_items->ItemControl(plat::CVariant(i));
            if (!item)
                continue;
            if (item == active) {
                found = i;
                return;
            }
            // Without a focused item, the last visible one under the mouse.
            if (acceptMouseHit && item->Visible() && WinSDK_IsMouseOverClient(item->hWnd()))
                found = i;
        }
    });
    return found;
}

HRESULT CKVXDisplay::get_Active(VARIANT_BOOL* active)
{
    return Answer(active, plat::ToVariantBool(m_active));
}

HRESULT CKVXDisplay::put_Active(VARIANT_BOOL active)
{
    return PutChanged(m_active, active != VARIANT_FALSE, u"Active", [&](bool changed) {
        ApplyActive(changed);
        // A dialog title is repainted, since its band colour depends on Active.
        if (m_titleStyle == kvxTitleDialog)
            InvalidatePanel();
    });
}

HRESULT CKVXDisplay::get_Buttons(IDispatch** buttons)
{
    return plat::AutomationEntryPoint(kSource, [&] { return AnswerObject(buttons, &ButtonBar()); });
}

HRESULT CKVXDisplay::get_ButtonsAlignment(LONG* alignment)
{
    return Answer(alignment, m_buttonsAlignment);
}

HRESULT CKVXDisplay::put_ButtonsAlignment(LONG alignment)
{
    return PutChanged(m_buttonsAlignment, alignment, u"ButtonsAlignment", [&](LONG changed) {
        m_buttonsAlignment = changed;
        // The new alignment takes effect by laying the bar out again.
        LayoutButtonBar();
    });
}
