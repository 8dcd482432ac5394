#pragma once
// The user-control model: a control written as a C++ class gets a window,
// the life-cycle events (Initialize, InitProperties or ReadProperties,
// Resize, Show, Paint, Hide, Terminate), focus events for itself and its
// constituent windows (EnterFocus, ExitFocus), key events with key preview,
// ambient properties from its container, its own font and colours (served
// as ambient to the controls it holds), a collection of child controls and
// the scale and drawing face.
//
//   class CGauge : public plat::CUserControl<CGauge> {
//   public:
//       static const plat::CDispatchTable& DispatchTable();
//   protected:
//       void OnPaint() override { Scale().Print(u"42"); }
//   };
//
// Register it by ProgID (plat::CClassTable) and create it through a
// container: a collection's Add, a top-level site or an "AtlAxWin" window.
#include "platform/com/DispatchTable.h"
#include "platform/ui/host/ControlCollection.h"
#include "platform/ui/host/ControlInterfaces.h"
#include "platform/ui/host/EventInfo.h"
#include "platform/ui/host/MenuArray.h"
#include "platform/ui/host/PropertyBagFace.h"
#include "platform/ui/host/ScaleFace.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace plat {

// The logic behind every user control; CUserControl<T> adds the COM object around it.
class CUserControlCore : public IContainedChild {
public:
    CUserControlCore();
    virtual ~CUserControlCore();
    CUserControlCore(const CUserControlCore&) = delete;
    CUserControlCore& operator=(const CUserControlCore&) = delete;

    // --- What its users and its own code see.
    IControlSite* Site() const { return m_site; }
    // The container's ambient property; `fallback` when it serves none.
    CVariant Ambient(DISPID id, const CVariant& fallback) const;
    bool AmbientUserMode() const;
    OLE_COLOR AmbientBackColor() const;
    OLE_COLOR AmbientForeColor() const;
    CFontSpec AmbientFont() const;
    // The object that holds the control (its container's object); null when there is none. Not counted.
    IDispatch* Parent() const;
    // The control as its users see it (the site's extender); null without one. Not counted.
    IDispatch* Extender() const;

    HWND hWnd() const { return m_window; }
    // The control as an object, for the controls it holds. Not counted.
    IDispatch* AsDispatch() { return Self(); }
    CControlCollection& Controls();
    CScaleFace& Scale() { return m_scale; }

    OLE_COLOR BackColor() const { return m_scale.backColor; }
    OLE_COLOR ForeColor() const { return m_scale.foreColor; }
    const CFontSpec& Font() const { return m_scale.font; }
    // Each repaints the control and tells the controls placed in it that their ambient changed.
    void SetBackColor(OLE_COLOR color);
    void SetForeColor(OLE_COLOR color);
    void SetFont(const CFontSpec& font);

    // Repaints the control: its window with the windows in it, or a windowless control's part of its container's window.
    void Repaint();
    // The control's client area, from 0, 0, in pixels.
    RECT ClientArea() const;

    // --- A windowless control has no window: it paints in its container's
    // paint cycle on the container's window, at its place there, and the
    // container hands it the mouse over that place.
    bool IsWindowless() const { return m_windowless; }
    // In client pixels of the container's window.
    const RECT& WindowlessPlace() const { return m_place; }
    void SetWindowlessPlace(const RECT& place);
    bool WindowlessVisible() const { return m_windowlessVisible; }
    void SetWindowlessVisible(bool visible);
    bool WindowlessEnabled() const { return m_windowlessEnabled; }
    void SetWindowlessEnabled(bool enabled) { m_windowlessEnabled = enabled; }
    // Moves a windowless control placed in this one to the top (painted last) or the bottom of the others.
    void RestackWindowless(IContainedChild* child, bool toTop);

    // With key preview the control's key events come first for the keys of
    // every window placed in it at any depth: the constituent windows and
    // the controls it holds, with their own. Several controls that hold
    // the window preview outermost first; a key set to 0 goes no further.
    bool KeyPreview() const { return m_keyPreview; }
    void SetKeyPreview(bool preview) { m_keyPreview = preview; }
    bool IsShown() const { return m_shown; }
    // The pointer over the control's window, a Screen.MousePointer value;
    // vbDefault leaves the cursor to the window under the mouse.
    int MousePointer() const { return m_mousePointer; }
    // 380 for a value that is no pointer.
    HRESULT SetMousePointer(int pointer);
    bool HasFocusWithin() const { return m_focusWithin; }

    // Makes the control's window now, and with it the constituent controls
    // that OnWindowCreated makes: hidden and on its own until the container
    // places the control (which moves the window into the container), so
    // that a control whose properties live in its constituents has them
    // from its creation on. Called by the control's create function right
    // after the object is made (its constituents count references to it,
    // which a constructor cannot take).
    void MakeUnplacedWindow();

    // Pops the menu's visible entries up at `x`, `y` in the control's scale,
    // or at the cursor, and raises Click(Index) for the entry chosen (the
    // modal driver's choice: none without one), as CForm::PopupMenu does.
    // Answers where it popped up, in screen pixels.
    POINT PopupMenu(CMenuArray& menu, std::optional<double> x = std::nullopt, std::optional<double> y = std::nullopt);

    // Marks the control changed and tells the container the member's
    // dispatch id (DISPID_UNKNOWN for a name the control does not have).
    void PropertyChanged(std::u16string_view name);
    // Hands the event to the container; afterwards `event` holds what its handlers changed.
    void RaiseEvent(CEventInfo& event);
    // A child control's PropertyChanged.
    void ChildPropertyChanged(CExtender& child, DISPID id) { OnChildPropertyChanged(child, id); }

    // --- IHostedControl, for CUserControl<T>.
    HRESULT SiteControl(IControlSite* site);
    HRESULT InitNewControl();
    HRESULT LoadControl(IPropertyBag* bag);
    HRESULT SaveControl(IPropertyBag* bag, BOOL clearDirty);
    HRESULT IsDirtyControl() const { return m_dirty ? S_OK : S_FALSE; }
    HRESULT CreateWindowIn(HWND parent, const RECT& place, BOOL visible, HWND* window);
    HRESULT AmbientChangedControl(DISPID id);
    HRESULT CloseControl();
    // Ends the control if nobody closed it (the object goes).
    void EndWithoutClose();

    // The keys of the windows inside the top-level window `topLevel` go to
    // `keys` first (null: no longer).
    static void SetTopLevelKeys(HWND topLevel, ITopLevelKeys* keys);
    // The Shift argument of key and mouse events: 1 Shift, 2 Ctrl, 4 Alt.
    static SHORT ShiftState();

    // A window is about to be shown or hidden: the user controls in it (and
    // it, when it is one) show or hide with it. Hosts call it for their windows.
    static void WindowShowing(HWND window, bool visible);

    // --- IControlContainer, for CUserControl<T>.
    HRESULT ServeAmbient(DISPID id, VARIANT* value) const;
    void AttachChild(IContainedChild* child);
    void DetachChild(IContainedChild* child);

    // --- IContainedChild: the container of this control changed.
    void ContainerScaleChanged() override { }
    void ContainerAmbientChanged(DISPID id) override { AmbientChangedControl(id); }
    CUserControlCore* WindowlessControl() override { return nullptr; }

protected:
    // The events of a user control, in the order they come.
    virtual void OnInitialize() { }
    // A new control: the font and colours have been taken from the ambient ones already.
    virtual void OnInitProperties() { }
    virtual HRESULT OnReadProperties(const CPropertyBagFace&) { return S_OK; }
    virtual HRESULT OnWriteProperties(const CPropertyBagFace&) { return S_OK; }
    // The window exists (hidden or not): the place to make constituent windows.
    virtual void OnWindowCreated() { }
    virtual void OnResize() { }
    virtual void OnShow() { }
    // Inside the paint cycle: Scale() draws into it.
    virtual void OnPaint() { }
    virtual void OnHide() { }
    virtual void OnTerminate() { }
    virtual void OnEnterFocus() { }
    virtual void OnExitFocus() { }
    // The container's ambient property `id` changed (DISPID_UNKNOWN: several).
    virtual void OnAmbientPropertyChanged(DISPID) { }
    // Keys of the control, and with KeyPreview those of its constituent
    // windows first: a KeyCode or KeyAscii set to 0 swallows the key. F10
    // and the keys held with Alt (the system keys) come as KeyDown and KeyUp
    // too, on the control's own window and on the windows in it.
    virtual void OnKeyDown(SHORT& /*keyCode*/, SHORT /*shift*/) { }
    virtual void OnKeyPress(SHORT& /*keyAscii*/) { }
    virtual void OnKeyUp(SHORT& /*keyCode*/, SHORT /*shift*/) { }
    virtual void OnChildPropertyChanged(CExtender& /*child*/, DISPID /*id*/) { }
    // A message the core leaves to the default (a constituent window's
    // WM_COMMAND or WM_VSCROLL); true when the control handled it.
    virtual bool OnWindowMessage(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/, LRESULT& /*result*/)
    {
        return false;
    }

    // The control raises MouseDown, MouseMove and MouseUp (Button, Shift, X,
    // Y) for the mouse in its window and its constituent windows; X and Y
    // are in its own scale, else in twips from its top left corner.
    void EnableMouseEvents(bool inOwnScale = false) { m_mouseEvents = inOwnScale ? EMouseEvents::OwnScale : EMouseEvents::Twips; }

    // Made windowless in the constructor, before the container places it.
    void MakeWindowless() { m_windowless = true; }

    // A windowless control fills its place with its back colour before Paint only when opaque.
    virtual bool OpaqueWhenWindowless() const { return false; }

    // The control's member table, for PropertyChanged.
    virtual const CDispatchTable& MemberTable() const = 0;
    // The control as an object (its IDispatch), for the controls it holds. Not counted.
    virtual IDispatch* Self() = 0;

private:
    static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT ConstituentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static CUserControlCore* Of(HWND window);
    static bool IsKeyMessage(UINT message);
    // The top-level window's preview of a key for `target`; false when it used the key up.
    static bool TopLevelPreview(HWND target, UINT message, WPARAM& key);
    void EnsureInitialized();
    void TakeAmbientAppearance();
    void UpdateShown(bool visible);
    // The windowless controls placed in this one, bottom first.
    std::vector<CUserControlCore*> WindowlessChildren() const;
    void PaintWindowlessChildren(HDC hdc);
    // The topmost shown, enabled windowless child under `point` takes the mouse message (a double
    // click too, without a mouse event); false for none.
    bool RouteMouseToWindowless(UINT message, WPARAM keys, POINT point);
    void DrawWindowless(HDC hdc);
    // Windowless: shown while its flag is set and its container's window will be visible.
    void UpdateWindowlessShown(bool containerVisible);
    HRESULT PlaceWindowless(HWND container, const RECT& place, BOOL visible);
    // Makes the control's window in `parent` (null: on its own, hidden), then OnWindowCreated.
    bool MakeWindow(HWND parent, const RECT& place, bool visible);
    // Moves the window made at creation into the container.
    void PlaceEarlyWindow(HWND parent, const RECT& place, bool visible);
    void TellChildrenScale();
    void TellChildrenAmbient(DISPID id);
    // The window procedure's work; false for messages it leaves to the default.
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void Paint();
    // Focus entered or is leaving `window`: every user control that holds it
    // hears EnterFocus outermost first, ExitFocus innermost first.
    static void FocusArrivedIn(HWND window);
    static void FocusLeavingFrom(HWND window, HWND next);
    // The user controls whose windows are or hold `window`, innermost first.
    static std::vector<CUserControlCore*> EnclosingControls(HWND window);
    // References that keep the controls alive while their handlers run.
    static std::vector<CComPtr<IDispatch>> KeepAlive(const std::vector<CUserControlCore*>& controls);
    // The key preview of the user controls that hold `window`, outermost
    // first; false when one swallowed the key or the window went.
    static bool HoldersPreview(HWND window, UINT message, WPARAM& key);
    void FocusArrived();
    void FocusLeaving(HWND next);
    // The key events of a key message; false when a handler swallowed the key.
    bool KeyEvent(UINT message, WPARAM& key);
    static bool IsMouseMessage(UINT message);
    // The mouse event of a mouse message at `point` of the control's window.
    void MouseEvent(UINT message, WPARAM keys, POINT point);
    void WatchConstituent(HWND child);
    // Whether the constituent procedure runs around the window's own.
    static bool IsWatched(HWND window);
    // Ends the control's hold on its window (Hide, ExitFocus, no more messages); the window it had.
    HWND DetachWindow();

    IControlSite* m_site = nullptr;
    HWND m_window = nullptr;
    bool m_windowless = false;
    // The window made at creation is on its own until the container places it.
    bool m_windowUnplaced = false;
    // A windowless control's container window, place, visibility and enabled state.
    HWND m_hostWindow = nullptr;
    RECT m_place{};
    bool m_windowlessVisible = false;
    bool m_windowlessEnabled = true;
    CScaleFace m_scale;
    // Made at first use: most controls of a page (labels, images, text boxes) hold none.
    std::unique_ptr<CControlCollection> m_controls;
    std::vector<IContainedChild*> m_placedChildren;
    bool m_initialized = false;
    bool m_terminated = false;
    bool m_dirty = false;
    bool m_shown = false;
    bool m_focusWithin = false;
    bool m_keyPreview = false;
    int m_mousePointer = 0;
    enum class EMouseEvents { None, Twips, OwnScale } m_mouseEvents = EMouseEvents::None;
};

// `DefaultInterface` is the control's automation interface as its users
// see it: IDispatch, or a dual interface based on it.
template <typename T, typename DefaultInterface = IDispatch, typename... Extra>
class CUserControl
    : public CDispatchObject<T, CPlainRefCount, DefaultInterface, IHostedControl, IControlContainer, Extra...>,
      public CUserControlCore {
public:
    HRESULT SetSite(IControlSite* site) override { return SiteControl(site); }
    HRESULT InitNew() override { return InitNewControl(); }
    HRESULT Load(IPropertyBag* bag) override { return LoadControl(bag); }
    HRESULT Save(IPropertyBag* bag, BOOL clearDirty) override { return SaveControl(bag, clearDirty); }
    HRESULT IsDirty() override { return IsDirtyControl(); }
    HRESULT CreateControlWindow(HWND parent, const RECT& place, BOOL visible, HWND* window) override
    {
        return CreateWindowIn(parent, place, visible, window);
    }
    HWND ControlWindow() override { return hWnd(); }
    HRESULT NaturalSize(SIZE*) override { return S_FALSE; }
    HRESULT AmbientChanged(DISPID id) override { return AmbientChangedControl(id); }
    HRESULT Close() override { return CloseControl(); }

    HWND ContainerWindow() override { return hWnd(); }
    CScaleFace& ContainerScale() override { return Scale(); }
    HRESULT ServeAmbient(DISPID id, VARIANT* value) override { return CUserControlCore::ServeAmbient(id, value); }
    void AttachChild(IContainedChild* child) override { CUserControlCore::AttachChild(child); }
    void DetachChild(IContainedChild* child) override { CUserControlCore::DetachChild(child); }

protected:
    const CDispatchTable& MemberTable() const override { return T::DispatchTable(); }
    IDispatch* Self() override { return static_cast<DefaultInterface*>(this); }
    void FinalRelease() override { EndWithoutClose(); }
};

} // namespace plat
