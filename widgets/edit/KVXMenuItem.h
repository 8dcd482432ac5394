#pragma once
// KVXMenuItem ("Fieldwidgets.KVXMenuItem"): one command of a display panel,
// painted by the control itself: an optional icon (washed out while
// disabled with AutoShadeIcon), a caption wrapped to the width left beside
// it, an edge whose look follows ButtonMode (kvxbuttonNone: none; flat:
// raised while hovered or holding the keyboard focus; embossed: always),
// sunken while pressed, and a dotted focus rectangle. A left click, Space
// released and Enter (with the focus that came by keyboard) raise Click
// unless ButtonMode is kvxbuttonNone or the item or its container is
// disabled; a right click or Shift+F10 pops up the drop-down menu of the
// entries the caller added (MenuClick(Index)). The pointer's leaving is
// noticed by the hover timer "tmrHit" (HoverTimer.h).
//
// With ButtonMode kvxbuttonNone the item is plain text or a picture: it
// raises no Click of its own, and a left click released on it is handed
// to the holder's plain-click handler (OnPlainClick) as a click on what
// the item stands on.
//
// The control window's text is the caption.
//
// Positions, sizes and Margin are pixels of the client area. Every let
// that changes a value stores it, tells the container the property changed
// and repaints; the sets of Font, Icon and IconDisabled always do. Fourteen
// properties persist in the container's bag.
//
// New drop-down entries take the highest index in use plus one, so that
// removing an inner entry leaves a gap that no later entry falls into;
// RemoveMenu removes every entry but the model entry 0, gaps or not.
#include "platform/com/ClassEntry.h"
#include "platform/ui/host/MenuArray.h"
#include "platform/ui/host/UserControl.h"
#include "platform/ui/ole/OleFont.h"
#include "platform/ui/ole/OlePicture.h"
#include "widgets/edit/FieldwidgetsLib.h"
#include "widgets/edit/HoverTimer.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class CKVXMenuItem final : public plat::CUserControl<CKVXMenuItem> {
public:
    static constexpr char16_t kProgId[] = u"Fieldwidgets.KVXMenuItem";
    static constexpr DISPID kClickEvent = 1;
    static constexpr DISPID kMenuClickEvent = 2;
    static constexpr DISPID kKeyDownEvent = 3;
    static constexpr DISPID kKeyPressEvent = 4;
    static constexpr DISPID kKeyUpEvent = 5;
    static constexpr std::int32_t kDefaultMargin = 6;
    static constexpr LONG kHoverInterval = CHoverTimer::kInterval;
    static constexpr const char16_t* kHoverTimerName = CHoverTimer::kName;

    CKVXMenuItem();
    ~CKVXMenuItem() override;

    static const plat::CDispatchTable& DispatchTable();
    static plat::SClassEntry ClassEntry();

    // --- The drop-down entries (errors inside are ignored).
    // A new entry with the caption; null when it could not be made.
    plat::CComPtr<IDispatch> AddMenuItem(std::u16string caption);
    // Null for an index without an entry.
    plat::CComPtr<IDispatch> GetMenuItem(LONG index);
    // Only entries above 0.
    void RemoveMenuItem(LONG index);
    void RemoveMenu();
    plat::CMenuArray& Menu() { return m_menu; }

    // Called for a left click released on the item while ButtonMode is
    // kvxbuttonNone (the item then raises no Click); replaces the handler before.
    void OnPlainClick(std::function<void()> handler) { m_plainClick = std::move(handler); }

    // --- The properties.
    const std::u16string& Caption() const { return m_caption; }
    void SetCaption(std::u16string caption);
    void SetItemBackColor(OLE_COLOR color);
    void SetItemForeColor(OLE_COLOR color);
    plat::CComPtr<IFontDisp> FontObject() const { return m_font; }
    // 91 for no font.
    void SetFontObject(IFontDisp* font);
    LONG Alignment() const { return m_alignment; }
    void SetAlignment(LONG alignment);
    bool ShowFocusRect() const { return m_showFocusRect; }
    void SetShowFocusRect(bool show);
    LONG Margin() const { return m_margin; }
    void SetMargin(LONG margin);
    SHORT BorderStyle() const { return m_borderStyle; }
    // 0 none, 1 fixed single; 380 for any other.
    void SetBorderStyle(SHORT style);
    // The control window's own state (not its container's).
    bool Enabled() const;
    void SetEnabled(bool enabled);
    kvxButtonMode ButtonMode() const { return m_buttonMode; }
    void SetButtonMode(kvxButtonMode mode);
    plat::CComPtr<IPictureDisp> Icon() const { return m_icon; }
    void SetIcon(IPictureDisp* icon);
    plat::CComPtr<IPictureDisp> IconDisabled() const { return m_iconDisabled; }
    void SetIconDisabled(IPictureDisp* icon);
    LONG IconAlignment() const { return m_iconAlignment; }
    void SetIconAlignment(LONG alignment);
    bool AutoShadeIcon() const { return m_autoShadeIcon; }
    void SetAutoShadeIcon(bool shade);
    // Run time only: 394 (get) and 383 (let) at design time.
    bool Redraw() const;
    void SetRedraw(bool redraw);

    // --- The caption's layout, in the control's font.
    // A greedy wrap to `width` pixels: lines at CR LF and at the last space
    // that fits, a word wider than the width cut inside (at least one
    // character a line), blank lines dropped; unchanged for a width not above 0.
    void WrapCaption(std::u16string& text, double width) const;
    // 1 plus the number of CR LF pairs.
    static int CountLines(std::u16string_view text);

    // --- The run-time state.
    bool Hovered() const { return m_hover; }
    bool HoverTimerRunning() const { return m_hoverTimer.Running(); }
    bool HasFocus() const { return m_hasFocus; }
    bool KeyboardFocus() const { return m_keyboardFocus; }
    // Where the drop-down menu last popped up, in screen pixels.
    POINT DropDownPoint() const { return m_dropDownAt; }

protected:
    void OnInitProperties() override;
    HRESULT OnReadProperties(const plat::CPropertyBagFace& bag) override;
    HRESULT OnWriteProperties(const plat::CPropertyBagFace& bag) override;
    void OnWindowCreated() override;
    void OnResize() override;
    void OnShow() override;
    void OnPaint() override;
    void OnTerminate() override;
    void OnEnterFocus() override;
    void OnExitFocus() override;
    void OnKeyDown(SHORT& keyCode, SHORT shift) override;
    void OnKeyPress(SHORT& keyAscii) override;
    void OnKeyUp(SHORT& keyCode, SHORT shift) override;
    bool OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    // Marks the property changed for the container and repaints the item.
    void Changed(std::u16string_view name);
    // Stores a value that differs from the field's and tells of it (Changed); an equal one does nothing.
    template <typename Value>
    void Let(Value& field, Value value, std::u16string_view name);
    void Invalidate() const;
    plat::CFontSpec FontSpec() const;
    bool IsItemEnabled() const;
    bool IsMouseOverItem() const;
    bool Inside(POINT point) const;
    void HoverTick();
    void ApplyButtonMode(kvxButtonMode mode);
    void RaiseItemClick();
    void RaiseMenuClick(int index);
    void ShowDropDown(bool atItem);
    void ApplyBorderStyle();

    // The painting steps.
    void PaintIcon(double width, double height, double lineHeight, double& iconBlock);
    void PaintCaption(double width, double height, double lineHeight, double iconBlock);
    void PrintAligned(std::u16string_view text, double fraction);
    void DrawItemFrame(bool sunken);
    void DrawFocusRectangle(int width, int height);

    void MouseButton(UINT message, POINT point);

    std::u16string m_caption = u"Menu";
    plat::CComPtr<IFontDisp> m_font;
    LONG m_alignment = 0;
    bool m_showFocusRect = false;
    LONG m_margin = kDefaultMargin;
    SHORT m_borderStyle = 0;
    // The enabled state while the control has no window.
    bool m_enabled = true;
    kvxButtonMode m_buttonMode = kvxButtonFlat;
    plat::CComPtr<IPictureDisp> m_icon;
    plat::CComPtr<IPictureDisp> m_iconDisabled;
    LONG m_iconAlignment = 0;
    bool m_autoShadeIcon = false;

    bool m_redraw = false;
    bool m_hover = false;
    bool m_leftPressed = false;
    bool m_rightPressed = false;
    bool m_spacePressed = false;
    bool m_hasFocus = false;
    bool m_keyboardFocus = false;

    plat::CMenuArray m_menu;
    POINT m_dropDownAt{};
    CHoverTimer m_hoverTimer{Controls()};
    std::function<void()> m_plainClick;
};
