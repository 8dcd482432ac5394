#pragma once
// KVXDisplay ("Fieldwidgets.KVXDisplay"): the titled parameter panel. Its
// children, made with the panel: the title bar's close and maximise/restore
// icons (imgClose, imgMaxRst: command items), the title label (lblTitle),
// the item area (pbxContainer, hidden until drawing is switched on) with
// its scroll bar (sbrVertical), and two never-shown images that keep the
// restore glyph (imgRestore, imgRestoreDis); on request the button area
// (pbxButtons) and the panel's own image list (imlImages); while one is
// shown, the tooltip (ctlToolTip). The panel paints its edge (BorderStyle)
// and, under the title bar, a groove (and in dialog style the title's
// fill) itself.
//
// The title bar's look is a function of the title style, the two hidden
// flags, Enabled and Active; each Apply routine recomputes what depends on
// the value it changes. Setters compare before they act (Font always
// acts), tell the container (PropertyChanged with the member's name), and
// repaint or arrange the frame again where the look or the geometry
// changed. Redraw is run-time only (394 on reading, 383 on setting at
// design time).
//
// The panel raises its own events (key, click, close, maximise, restore)
// from its children's events and its key preview, and the item and button
// events 1 to 19 through its raisers, which the library's items, buttons
// and the deferred call use. The raisers hand the handlers copies of their
// arguments and let the handlers' errors through to their caller, except
// RaiseItemGotFocus's scrolling, which ignores errors. The edit
// book-keeping keeps one parameter row of the panel in edit at a time and
// holds back the end of an edit while a tooltip is shown.
//
// The item collection (Items) and the button bar (Buttons, made on the
// first request) make their controls in the item area and the button
// area; the panel empties both when it ends.
//
// The layout engine: ArrangeFrame divides the panel into title bar, item
// area and button area (once the arrange flag is on); LayoutControls stacks
// the visible items in the item area, sizes the rows' label, value and unit
// columns by the column model (SetColumnLayout: weighted shares of the
// free width, or automatic: the widest minimum with a hysteresis) and sets
// the scroll range; scrolling moves the item area's origin, so items keep
// their content positions; LayoutButtons lines the buttons up (standard
// widths, the first ones shrunk to their minimum when the area is too
// narrow). Automatic spacings are resolved in the item area's font.
//
// Saved: the 22 settings (spacings, margins, title, colours, font, edge,
// the title bar's states and tooltips, Active, ButtonsAlignment), each only
// when it differs from its default; loading reads them all before applying
// any and arranges nothing (the first show does).
#include "platform/com/ClassEntry.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/UserControl.h"
#include "widgets/display/KVXButtons.h"
#include "widgets/display/KVXCollection.h"
#include "widgets/display/KVXDisplayInterfaces.h"
#include "widgets/edit/ButtonClickRaiser.h"

#include <array>
#include <string>

class CKVXEdit;
class CKVXImageList;
class CKVXMenuItem;
namespace plat {
class CLabel;
class CPictureBox;
class CVScrollBar;
} // namespace plat

class CKVXDisplay final : public plat::CUserControl<CKVXDisplay, _KVXDisplay, IButtonClickRaiser> {
public:
    static constexpr char16_t kProgId[] = u"Fieldwidgets.KVXDisplay";
    // The title glyphs, module resources from here on: close, maximise and
    // restore, each black and then dark grey.
    static constexpr WORD kFirstGlyphResource = 12200;
    // The title icons' designer size, in pixels.
    static constexpr int kIconSize = 18;

    CKVXDisplay();
    ~CKVXDisplay() override;

    static const plat::CDispatchTable& DispatchTable();
    static plat::SClassEntry ClassEntry();

    DTM_DECLARE_OVERRIDES(KVXDISPLAY_MEMBERS)

    // --- The raisers of the item and button events.
    // Scrolls the item into view first (errors ignored).
    void RaiseItemGotFocus(LONG itemIndex);
    void RaiseItemLostFocus(LONG itemIndex);
    void RaiseItemMenuClick(LONG itemIndex, LONG menuItemIndex);
    void RaiseItemKeyDown(LONG itemIndex, SHORT keyCode, SHORT shift);
    void RaiseItemKeyPress(LONG itemIndex, SHORT keyAscii);
    void RaiseItemKeyUp(LONG itemIndex, SHORT keyCode, SHORT shift);
    // Click(), the tooltip removed first.
    void RaiseClick(LONG itemIndex);
    void RaiseActionClick(LONG itemIndex);
    void RaiseActionLayout(LONG itemIndex);
    void RaiseParameterChange(LONG itemIndex);
    void RaiseParameterItemCheck(LONG itemIndex, SHORT item);
    void RaiseParameterIcon1Click(LONG itemIndex);
    void RaiseParameterIcon2Click(LONG itemIndex);
    void RaiseParameterClick(LONG itemIndex);
    // A start elsewhere ends the row in edit first (with the held change
    // flag); nothing starts while an edit is held or still open.
    void RaiseParameterStartEdit(LONG itemIndex);
    // Only for the row in edit; held while a tooltip is shown.
    void RaiseParameterEndEdit(LONG itemIndex, bool changed);
    void RaiseParameterStatusChange(LONG itemIndex);
    void RaiseParameterLayout(LONG itemIndex);
    void RaiseButtonLayout(LONG buttonIndex);
    // Also the deferred call's target (IButtonClickRaiser).
    HRESULT RaiseButtonClick(LONG buttonIndex) override;

    // The scroll offset that shows an item from `top` to `top` + `height`
    // (content pixels) in an item area `visibleHeight` high now scrolled to
    // `offset`: its lower edge at the area's lower edge when it lies below,
    // its top at the area's top when it lies above; a tall item shows its top.
    static double ScrollOffsetToShow(double top, double height, double offset, double visibleHeight);

    // The tooltip's top and height for an item at `itemTop` (panel pixels):
    // below the item when it fits there, else above it (not above 0); about
    // `lines` lines of `lineHeight` plus 8 for its frame, at most the larger
    // free side and half the width, at least one line.
    struct SToolTipBox {
        double top = 0;
        double height = 0;
    };
    static SToolTipBox ToolTipBox(double itemTop, double itemHeight, double width, double panelHeight,
                                  double lineHeight, float lines);
    // GetActiveItem: the focused item, else with acceptMouseHit the last
    // visible one under the mouse; 0 for none.
    LONG ActiveItem(bool acceptMouseHit);

    // The saved settings in their order, with their defaults (defined with saving and loading).
    struct SSavedSettings;

    // --- State for the library and the tests.
    bool IsEditing() const { return m_editing; }
    LONG EditedItem() const { return m_editedItem; }
    bool IsEditHeld() const { return m_holdEdit; }
    // The tooltip shown; null for none.
    plat::CExtender* ToolTip() const { return m_toolTip.Get(); }
    clsKVXCollection& ItemCollection() const { return *m_items; }
    // The button bar, made on the first request.
    clsKVXButtons& ButtonBar();

    // The parameter rows' columns: a weight above 0 is the column's share of
    // the free width (the weighted ones add up to 1); 0 or less makes it
    // automatic. The tolerance is the automatic columns' hysteresis.
    struct SColumnModel {
        float label = 0.25f;
        float value = 0.5f;
        float unit = 0.25f;
        float tolerance = 0;
    };
    const SColumnModel& ColumnModel() const { return m_columns; }
    LONG ScrollUnit() const { return m_scrollUnit; }
    // The spacings and the command item height with the automatic values
    // resolved in the item area's font.
    LONG EffectiveHorizontalSpacing();
    LONG EffectiveVerticalSpacing();
    LONG EffectiveMenuItemHeight();

    // --- What the items and buttons use.
    // The item area (the items' container) and the button area (made on the first request).
    plat::CExtender& ItemArea() { return Child(m_pbxContainer); }
    plat::CExtender& ButtonsArea();
    // The image list the panel shows its state and action pictures from.
    CKVXImageList& Images();

protected:
    void OnWindowCreated() override;
    void OnInitProperties() override;
    HRESULT OnReadProperties(const plat::CPropertyBagFace& bag) override;
    HRESULT OnWriteProperties(const plat::CPropertyBagFace& bag) override;
    void OnResize() override;
    void OnShow() override;
    void OnPaint() override;
    void OnTerminate() override;
    void OnKeyDown(SHORT& keyCode, SHORT shift) override;
    void OnKeyPress(SHORT& keyAscii) override;
    void OnKeyUp(SHORT& keyCode, SHORT shift) override;
    bool OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    // --- Children.
    plat::CComPtr<plat::CExtender> AddChild(const char16_t* kind, const char16_t* name, IUnknown* container = nullptr);
    plat::CComPtr<plat::CExtender> AddTitleIcon(const char16_t* name, WORD glyph);
    plat::CComPtr<plat::CExtender> AddGlyphImage(const char16_t* name, WORD glyph);
    // The child, or 91 when it is not there.
    static plat::CExtender& Child(const plat::CComPtr<plat::CExtender>& child);
    static CKVXMenuItem& MenuItemOf(const plat::CComPtr<plat::CExtender>& child);
    static plat::CLabel& LabelOf(const plat::CComPtr<plat::CExtender>& child);
    static plat::CPictureBox& PictureBoxOf(const plat::CComPtr<plat::CExtender>& child);
    static plat::CVScrollBar& ScrollBarOf(const plat::CComPtr<plat::CExtender>& child);
    void WatchChildren();

    // --- The apply routines: each sets the value and what depends on it.
    // Loading: every saved setting, nothing arranged.
    void ApplySettings(const SSavedSettings& read);
    void ApplyTitleStyle(std::int32_t style);
    void UpdateTitleBackColor();
    void UpdateTitleForeColor();
    void UpdateIconButtonMode();
    void ApplyEnabled(bool enabled);
    void ApplyActive(bool active);
    void ApplyBackColor(OLE_COLOR color);
    void ApplyForeColor(OLE_COLOR color);
    void ApplyFont(const plat::CFontSpec& font);
    void ApplyMaximized(bool maximized);
    void ApplyMaxRstToolTips(std::u16string maxTip, std::u16string rstTip);
    void ApplyCloseToolTip(std::u16string tip);
    void ApplyIconMaxRstHidden(bool hidden);
    void ApplyIconCloseHidden(bool hidden);
    // A title icon is shown while the title has one, it is not hidden and the panel is active.
    void ShowTitleIcon(const plat::CComPtr<plat::CExtender>& icon, bool hidden);
    void KeepMaximizeGlyphs();
    // What a designer sees of a panel: a command item, a row and an "OK" button.
    void AddDesignSamples();
    bool IsEnabled() const;
    bool EnabledAndActive() const { return IsEnabled() && m_active; }

    // --- Geometry.
    void ArrangeFrame();
    // Places the title icons and label; answers the title bar's height.
    double PlaceTitleBar(double width);
    void EnsureShown();
    void ScrollItemsTo(LONG newTop);
    void PlaceToolTip();
    // LayoutControls: with adjustOnly, nothing moves unless an automatic column must change.
    void LayoutItems(bool adjustOnly);
    // The widest minimum of every automatic column, widened by the tolerance;
    // false when an adjusting pass finds nothing to change.
    bool MeasureColumns(bool adjustOnly, std::array<double, 3>& widest);
    void PlaceRow(CKVXEdit& row, const std::array<double, 3>& widest, double width);
    void SetScrollRange(double contentHeight, LONG itemHeight);
    void LayoutButtonBar();
    plat::CComPtr<IDispatch> HeldImageList();
    void SetImageList(IDispatch* images);
    void ScrollIntoView(LONG itemIndex);

    // --- The children's events and the panel's own.
    void OnPanelClick();
    void OnMaxRstClick();
    void OnScrollBarEvent(const plat::CEventInfo& event);
    void OnToolTipEvent(const plat::CEventInfo& event);
    // Takes the tooltip down (with the focus back to its item) and ends the hold on an edit's end.
    void RemoveTip(bool restoreFocus);
    plat::CComPtr<IDispatch> ShowToolTip(const VARIANT& relatedControl, float estimatedLines);
    // Raises the event; its parameters are copies: what the handlers make of them goes nowhere.
    void Fire(plat::CEventInfo event);
    void RaisePlain(fieldwidgets::EKVXDisplayEvent id, const char16_t* name);

    // --- The member patterns.
    // Invalidates the whole client area with erase, for the edge and the title bar's painting.
    void InvalidatePanel();
    void RequireUserMode(bool reading);
    template <typename Value, typename Apply>
    HRESULT PutChanged(const Value& current, Value value, const char16_t* notice, Apply apply);
    HRESULT PutMargin(LONG& margin, LONG value, const char16_t* notice);
    HRESULT PutSpacing(LONG& spacing, LONG value, const char16_t* notice);

    plat::CComPtr<clsKVXCollection> m_items;
    plat::CComPtr<clsKVXButtons> m_buttons;
    plat::CComPtr<plat::CExtender> m_imgClose;
    plat::CComPtr<plat::CExtender> m_pbxContainer;
    plat::CComPtr<plat::CExtender> m_sbrVertical;
    plat::CComPtr<plat::CExtender> m_imgMaxRst;
    plat::CComPtr<plat::CExtender> m_imgRestoreDis;
    plat::CComPtr<plat::CExtender> m_imgRestore;
    plat::CComPtr<plat::CExtender> m_lblTitle;
    plat::CComPtr<plat::CExtender> m_buttonsContainer;
    plat::CComPtr<plat::CExtender> m_toolTip;
    float m_toolTipLines = 1;

    plat::CVariant m_extraData;
    std::int32_t m_titleStyle = kvxTitleNone;
    bool m_maximized = false;
    std::int32_t m_borderStyle = kvxEdgeNone;
    bool m_iconMaxRstHidden = false;
    bool m_iconCloseHidden = false;
    bool m_active = true;
    // Also the frame arrangement's switch.
    bool m_redraw = false;
    // A layout of the items asked for while drawing was off, done when it comes back on.
    enum class EPendingLayout { None, Adjust, Full };
    EPendingLayout m_pendingLayout = EPendingLayout::None;
    std::u16string m_maxToolTip;
    std::u16string m_rstToolTip;
    std::u16string m_closeToolTip;
    plat::CComPtr<IPictureDisp> m_maximizeGlyph;
    plat::CComPtr<IPictureDisp> m_maximizeGlyphDisabled;
    plat::CComPtr<IDispatch> m_imageList;
    bool m_ownImageList = false;
    bool m_samplesShown = false;

    LONG m_menuItemHeight = -1;
    LONG m_verticalSpacing = -1;
    LONG m_horizontalSpacing = -1;
    LONG m_leftMargin = 5;
    LONG m_topMargin = 5;
    LONG m_rightMargin = 5;
    LONG m_bottomMargin = 5;
    LONG m_buttonsAlignment = 1;
    SColumnModel m_columns;
    // Pixels per scroll bar step: 1 unless the page is too tall for the bar's 16 bits.
    LONG m_scrollUnit = 1;

    // The edit book-keeping.
    bool m_editing = false;
    LONG m_editedItem = 0;
    bool m_holdEdit = false;
    bool m_heldChanged = false;
};
