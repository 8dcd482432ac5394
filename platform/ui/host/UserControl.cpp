/*
 * Shared core of the user controls: placement with or without a window, the lifecycle the
 * container drives, painting, focus, key preview and mouse events. A container sites the control,
 * calls InitNewControl or LoadControl, then CreateWindowIn (which becomes PlaceWindowless for
 * windowless controls), and at last CloseControl; EnsureInitialized runs OnInitialize once, on
 * whichever of these comes first. Window properties tie windows to cores: the core on its own
 * window, the previewing core and the previous procedure on subclassed constituent windows, and a
 * key hook on the top-level window. Windowless children are kept in stacking order, painted after
 * the host's own drawing and hit-tested from the top down. Event handlers can unload a form, so
 * paths that raise events hold references and check windows again afterwards.
 */
#include "platform/ui/host/UserControl.h"

#include "platform/base/EraseNearEnds.h"
#include "platform/ui/Painting.h"
#include "platform/ui/PropertyName.h"
#include "platform/ui/ScreenUnits.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/AmbientProperties.h"
#include "platform/ui/host/ModalDriver.h"
#include "platform/ui/host/RuntimeErrors.h"
#include "platform/ui/host/Screen.h"
#include "platform/ui/host/WindowClass.h"
#include "platform/ui/ole/OleFont.h"

#include <algorithm>
#include <utility>

namespace plat {

namespace {

constexpr char16_t kClassName[] = u"UserControl";
const CPropertyName kCoreProp(u"plat.host.UserControl");
const CPropertyName kPreviewerProp(u"plat.host.KeyPreviewer");
const CPropertyName kPreviousProcProp(u"plat.host.PreviousProc");
const CPropertyName kTopLevelKeysProp(u"plat.host.TopLevelKeys");

// The window that holds `window` as a child; none for a top-level window.
HWND ContainingWindow(HWND window)
{
    // Only WS_CHILD windows count as contained; for a popup, GetParent returns its owner, which is
    // no container.
    return (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) ? GetParent(window) : nullptr;
}

// Whether `window` will be visible once `changing` has been shown or hidden.
bool WillBeVisible(HWND window, HWND changing, bool changingVisible)
{
    // Walks up the containment chain and stops at the first hidden window. `changing` is judged by
    // its coming state, because its WS_VISIBLE bit has not changed yet when WM_SHOWWINDOW arrives.
    for (HWND w = window; w; w = ContainingWindow(w)) {
        const bool visible = w == changing ? changingVisible : (GetWindowLongW(w, GWL_STYLE) & WS_VISIBLE) != 0;
        if (!visible)
            return false;
    }
    return true;
}

OLE_COLOR ColorOf(CVariant value, OLE_COLOR fallback)
{
    // Any answer that converts to a 32-bit integer is taken as a colour; an empty or non-numeric
    // answer gives the fallback.
    return SUCCEEDED(value.ChangeType(VT_I4)) ? static_cast<OLE_COLOR>(value.lVal) : fallback;
}

struct SMouseMessage {
    UINT message;
    const char16_t* name;
    DISPID dispid;
    SHORT button;
};

// Button values are 1 left, 2 right and 4 middle; moves carry 0, and MouseEvent works out their
// button from the keys held.
constexpr SMouseMessage kMouseMessages[] = {
    {WM_MOUSEMOVE, u"MouseMove", -606, 0},  {WM_LBUTTONDOWN, u"MouseDown", -605, 1},
    {WM_LBUTTONUP, u"MouseUp", -607, 1},    {WM_RBUTTONDOWN, u"MouseDown", -605, 2},
    {WM_RBUTTONUP, u"MouseUp", -607, 2},    {WM_MBUTTONDOWN, u"MouseDown", -605, 4},
    {WM_MBUTTONUP, u"MouseUp", -607, 4},
};

const SMouseMessage* MouseMessageOf(UINT message)
{
    const auto found = std::find_if(std::begin(kMouseMessages), std::end(kMouseMessages),
                                    [message](const SMouseMessage& mouse) { return mouse.message == message; });
    return found == std::end(kMouseMessages) ? nullptr : found;
}

} // namespace

CUserControlCore::CUserControlCore()
{
    // Every scale change is passed on to the placed children, which position themselves in this
    // control's scale.
    m_scale.SetOnChanged([this] { TellChildrenScale(); });
}

CUserControlCore::~CUserControlCore() = default;

CControlCollection& CUserControlCore::Controls()
{
    // Created on first use; CloseControl empties it only if it exists.
    if (!m_controls)
        m_controls = std::make_unique<CControlCollection>(*this);
    return *m_controls;
}

CUserControlCore* CUserControlCore::Of(HWND window)
{
    return static_cast<CUserControlCore*>(GetPropW(window, kCoreProp));
}

SHORT CUserControlCore::ShiftState()
{
    // GetKeyState is negative while the key is down; Shift adds 1, Ctrl 2 and Alt 4, so Shift with
    // Alt gives 5.
    return static_cast<SHORT>((GetKeyState(VK_SHIFT) < 0 ? 1 : 0) | (GetKeyState(VK_CONTROL) < 0 ? 2 : 0)
                              | (GetKeyState(VK_MENU) < 0 ? 4 : 0));
}

void CUserControlCore::SetTopLevelKeys(HWND topLevel, ITopLevelKeys* keys)
{
    if (keys)
        SetPropW(topLevel, kTopLevelKeysProp, keys);
    else
        RemovePropW(topLevel, kTopLevelKeysProp);
}

bool CUserControlCore::IsKeyMessage(UINT message)
{
    return message == WM_KEYDOWN || message == WM_CHAR || message == WM_KEYUP;
}

bool CUserControlCore::TopLevelPreview(HWND target, UINT message, WPARAM& key)
{
    HWND topLevel = GetAncestor(target, GA_ROOT);
    auto* keys = topLevel ? static_cast<ITopLevelKeys*>(GetPropW(topLevel, kTopLevelKeysProp)) : nullptr;
    // With no hook the key goes on; with one, the hook may swallow it (false) or change it through
    // `key`.
    return !keys || keys->PreviewKey(target, message, key);
}

CVariant CUserControlCore::Ambient(DISPID id, const CVariant& fallback) const
{
    return AmbientOf(m_site, id, fallback);
}

bool CUserControlCore::AmbientUserMode() const
{
    // Run mode is assumed when no site answers, and also when the answer does not convert to a
    // boolean.
    CVariant value = Ambient(DISPID_AMBIENT_USERMODE, CVariant(true));
    return FAILED(value.ChangeType(VT_BOOL)) || value.boolVal != VARIANT_FALSE;
}

OLE_COLOR CUserControlCore::AmbientBackColor() const
{
    return ColorOf(Ambient(DISPID_AMBIENT_BACKCOLOR, CVariant()), SAmbientProperties{}.backColor);
}

OLE_COLOR CUserControlCore::AmbientForeColor() const
{
    return ColorOf(Ambient(DISPID_AMBIENT_FORECOLOR, CVariant()), SAmbientProperties{}.foreColor);
}

CFontSpec CUserControlCore::AmbientFont() const
{
    const CVariant value = Ambient(DISPID_AMBIENT_FONT, CVariant());
    CComPtr<IFont> font;
    // Only an IDispatch that also exposes IFont yields a font; anything else gives the default
    // font spec.
    if (value.vt == VT_DISPATCH && value.pdispVal
        && SUCCEEDED(value.pdispVal->QueryInterface(IFont::kIid, font.OutVoid())))
        return font->Spec();
    return CFontSpec{};
}

IDispatch* CUserControlCore::Parent() const
{
    return m_site ? m_site->ContainerObject() : nullptr;
}

IDispatch* CUserControlCore::Extender() const
{
    return m_site ? m_site->Extender() : nullptr;
}

void CUserControlCore::SetBackColor(OLE_COLOR color)
{
    m_scale.backColor = color;
    Repaint();
    TellChildrenAmbient(DISPID_AMBIENT_BACKCOLOR);
}

void CUserControlCore::SetForeColor(OLE_COLOR color)
{
    m_scale.foreColor = color;
    Repaint();
    TellChildrenAmbient(DISPID_AMBIENT_FORECOLOR);
}

void CUserControlCore::SetFont(const CFontSpec& font)
{
    m_scale.font = font;
    Repaint();
    TellChildrenAmbient(DISPID_AMBIENT_FONT);
}

void CUserControlCore::Repaint()
{
    // The windows inside it show its colours and font too.
    if (m_window)
        RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    else if (m_hostWindow)
        InvalidateRect(m_hostWindow, &m_place, TRUE);
}

RECT CUserControlCore::ClientArea() const
{
    RECT area{};
    // Windowed controls report their real client rectangle, windowless ones the size of their
    // place with origin 0,0, and a control with neither reports an empty rectangle.
    if (m_window)
        GetClientRect(m_window, &area);
    else if (m_windowless)
        area = RECT{0, 0, m_place.right - m_place.left, m_place.bottom - m_place.top};
    return area;
}

void CUserControlCore::SetWindowlessPlace(const RECT& place)
{
    // Compared before m_place is overwritten, so OnResize runs only when the size changes, not on
    // a plain move.
    const bool resized =
        place.right - place.left != m_place.right - m_place.left || place.bottom - place.top != m_place.bottom - m_place.top;
    // Repaints the old place and then, after the update, the new one, so both areas get redrawn.
    Repaint();
    m_place = place;
    if (m_hostWindow)
        m_scale.AttachArea(m_hostWindow, m_place);
    Repaint();
    if (resized && m_hostWindow)
        OnResize();
}

void CUserControlCore::SetWindowlessVisible(bool visible)
{
    if (visible == m_windowlessVisible)
        return;
    m_windowlessVisible = visible;
    Repaint();
    UpdateShown(visible && m_hostWindow && IsWindowVisible(m_hostWindow));
}

void CUserControlCore::RestackWindowless(IContainedChild* child, bool toTop)
{
    // Only children already attached are restacked; an unknown child is ignored. toTop puts the
    // child last in the list, which paints last and is hit-tested first.
    if (std::erase(m_placedChildren, child) == 0)
        return;
    m_placedChildren.insert(toTop ? m_placedChildren.end() : m_placedChildren.begin(), child);
    Repaint();
}

std::vector<CUserControlCore*> CUserControlCore::WindowlessChildren() const
{
    std::vector<CUserControlCore*> children;
    // Only the children that are windowless controls; the others have windows and paint
    // themselves.
    for (IContainedChild* placed : m_placedChildren)
        if (CUserControlCore* core = placed->WindowlessControl())
            children.push_back(core);
    return children;
}

void CUserControlCore::PaintWindowlessChildren(HDC hdc)
{
    for (CUserControlCore* child : WindowlessChildren())
        child->DrawWindowless(hdc);
}

void CUserControlCore::DrawWindowless(HDC hdc)
{
    if (!m_windowlessVisible || !m_hostWindow)
        return;
    POINT origin{};
    // Moves the viewport so the child draws from 0,0 in its own coordinates; the container's
    // origin is restored after painting.
    SetViewportOrgEx(hdc, m_place.left, m_place.top, &origin);
    // Opaque controls fill their back colour first; the others draw over what the host has already
    // painted.
    if (OpaqueWhenWindowless()) {
        const RECT area = ClientArea();
        HBRUSH brush = CreateSolidBrush(CSystemColors::FromOleColor(BackColor()));
        FillRect(hdc, &area, brush);
        DeleteObject(brush);
    }
    m_scale.SetPaintDC(hdc);
    OnPaint();
    m_scale.SetPaintDC(nullptr);
    SetViewportOrgEx(hdc, origin.x, origin.y, nullptr);
}

bool CUserControlCore::RouteMouseToWindowless(UINT message, WPARAM keys, POINT point)
{
    const auto children = WindowlessChildren();
    // Starts with the topmost child, the last in the list, to match the paint order; the first
    // visible child under the point takes the message.
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        CUserControlCore& core = **child;
        if (!core.m_windowlessVisible || !PtInRect(&core.m_place, point))
            continue;
        // A disabled child under the point shields the children below it, and the host handles the
        // message itself.
        if (!core.m_windowlessEnabled)
            return false;
        // Holds a reference, so a handler that releases the control does not free it during this
        // call.
        CComPtr<IDispatch> keepAlive(core.Self());
        const POINT local{point.x - core.m_place.left, point.y - core.m_place.top};
        if (core.m_mouseEvents != EMouseEvents::None && IsMouseMessage(message))
            core.MouseEvent(message, keys, local);
        // A handler may have closed it (its form unloaded).
        if (!core.m_hostWindow)
            return true;
        LRESULT ignored = 0;
        // The point, in the child's own coordinates, is packed into lParam as a window message
        // would carry it.
        core.OnWindowMessage(message, keys, MAKELPARAM(static_cast<WORD>(local.x), static_cast<WORD>(local.y)), ignored);
        return true;
    }
    return false;
}

void CUserControlCore::UpdateWindowlessShown(bool containerVisible)
{
    for (CUserControlCore* child : WindowlessChildren())
        child->UpdateShown(containerVisible && child->m_windowlessVisible);
}

HRESULT CUserControlCore::PlaceWindowless(HWND container, const RECT& place, BOOL visible)
{
    // A windowless control is placed once; closed controls are refused too.
    if (m_hostWindow || m_terminated)
        return E_UNEXPECTED;
    EnsureInitialized();
    m_hostWindow = container;
    m_place = place;
    m_windowlessVisible = visible != FALSE;
    m_scale.AttachArea(container, place);
    Repaint();
    // Shown only when both its own flag and the container window are visible.
    UpdateShown(m_windowlessVisible && IsWindowVisible(container));
    return S_OK;
}

void CUserControlCore::TellChildrenScale()
{
    // Iterates over a copy, since a child that reacts may attach or detach children.
    const auto children = m_placedChildren;
    for (IContainedChild* child : children)
        child->ContainerScaleChanged();
}

void CUserControlCore::TellChildrenAmbient(DISPID id)
{
    const auto children = m_placedChildren;
    for (IContainedChild* child : children)
        child->ContainerAmbientChanged(id);
}

void CUserControlCore::PropertyChanged(std::u16string_view name)
{
    m_dirty = true;
    // A name that is not in the member table is reported as DISPID_UNKNOWN, which tells the site
    // that something changed without saying what.
    const SDispMember* member = MemberTable().FindByName(name);
    if (m_site)
        m_site->OnPropertyChanged(member ? member->dispid : DISPID_UNKNOWN);
}

void CUserControlCore::RaiseEvent(CEventInfo& event)
{
    if (m_site)
        m_site->OnEvent(event);
}

void CUserControlCore::EnsureInitialized()
{
    if (m_initialized)
        return;
    m_initialized = true;
    OnInitialize();
}

void CUserControlCore::TakeAmbientAppearance()
{
    // Read from the site before OnInitProperties or OnReadProperties, so those can override the
    // container's appearance.
    m_scale.backColor = AmbientBackColor();
    m_scale.foreColor = AmbientForeColor();
    m_scale.font = AmbientFont();
}

HRESULT CUserControlCore::SiteControl(IControlSite* site)
{
    m_site = site;
    if (site)
        EnsureInitialized();
    return S_OK;
}

HRESULT CUserControlCore::InitNewControl()
{
    EnsureInitialized();
    TakeAmbientAppearance();
    OnInitProperties();
    // Freshly initialized properties are not dirty, even when OnInitProperties set them through
    // PropertyChanged.
    m_dirty = false;
    return S_OK;
}

HRESULT CUserControlCore::LoadControl(IPropertyBag* bag)
{
    if (!bag)
        return E_POINTER;
    EnsureInitialized();
    TakeAmbientAppearance();
    const HRESULT hr = OnReadProperties(CPropertyBagFace(bag));
    // Cleared whether or not the read succeeded.
    m_dirty = false;
    return hr;
}

HRESULT CUserControlCore::SaveControl(IPropertyBag* bag, BOOL clearDirty)
{
    if (!bag)
        return E_POINTER;
    const HRESULT hr = OnWriteProperties(CPropertyBagFace(bag));
    // The dirty flag is cleared only when the save succeeded and the caller asked for it.
    if (SUCCEEDED(hr) && clearDirty)
        m_dirty = false;
    return hr;
}

HRESULT CUserControlCore::CreateWindowIn(HWND parent, const RECT& place, BOOL visible, HWND* window)
{
    if (!window)
        return E_POINTER;
    *window = nullptr;
    if (!parent)
        return E_INVALIDARG;
    // Windowless controls get no window, so *window stays null.
    if (m_windowless)
        return PlaceWindowless(parent, place, visible);
    // A window made early without a parent (MakeUnplacedWindow) is moved into the parent here
    // instead of being created again.
    if (m_windowUnplaced && m_window) {
        PlaceEarlyWindow(parent, place, visible != FALSE);
        *window = m_window;
        return S_OK;
    }
    if (m_window || m_terminated)
        return E_UNEXPECTED;
    EnsureInitialized();
    if (!MakeWindow(parent, place, visible != FALSE))
        return E_FAIL;
    // IsWindowVisible also checks the parents, so a control created visible inside a hidden form
    // does not count as shown yet.
    UpdateShown(IsWindowVisible(m_window) != FALSE);
    *window = m_window;
    return S_OK;
}

bool CUserControlCore::MakeWindow(HWND parent, const RECT& place, bool visible)
{
    // Double clicks come as such, for the windowless controls placed in it (a label's DblClick).
    EnsureWindowClass(kClassName, &CUserControlCore::WindowProc, nullptr, CS_DBLCLKS);
    // Without a parent it is a hidden popup; WS_EX_CONTROLPARENT lets dialog navigation tab into
    // its child windows.
    const DWORD style = (parent ? WS_CHILD : WS_POPUP) | WS_CLIPCHILDREN | (visible ? WS_VISIBLE : 0);
    // The handle is not taken from the return value: WindowProc stores it in m_window on
    // WM_NCCREATE, with this passed as the create parameter.
    CreateWindowExW(WS_EX_CONTROLPARENT, kClassName, u"", style, place.left, place.top, place.right - place.left,
                    place.bottom - place.top, parent, nullptr, nullptr, this);
    if (!m_window)
        return false;
    // Runs once m_window is set, so a derived control can create its child windows in it.
    OnWindowCreated();
    return true;
}

void CUserControlCore::MakeUnplacedWindow()
{
    // Does nothing for windowless, already windowed or closed controls.
    if (!m_windowless && !m_window && !m_terminated && MakeWindow(nullptr, RECT{}, false))
        m_windowUnplaced = true;
}

void CUserControlCore::PlaceEarlyWindow(HWND parent, const RECT& place, bool visible)
{
    m_windowUnplaced = false;
    // Parent first, then the move in the parent's coordinates, then a show that does not activate.
    SetParent(m_window, parent);
    MoveWindow(m_window, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
    if (visible)
        ShowWindow(m_window, SW_SHOWNA);
    UpdateShown(IsWindowVisible(m_window) != FALSE);
}

HRESULT CUserControlCore::AmbientChangedControl(DISPID id)
{
    OnAmbientPropertyChanged(id);
    // Only UserMode and unspecified changes go down to the children, which take colours and font
    // from this control rather than from its container.
    if (id == DISPID_AMBIENT_USERMODE || id == DISPID_UNKNOWN)
        TellChildrenAmbient(id);
    return S_OK;
}

HRESULT CUserControlCore::CloseControl()
{
    // A second call returns at once.
    if (m_terminated)
        return S_OK;
    // The window may be going down with its parent already: it lets go of the control either way.
    HWND window = DetachWindow();
    // A windowless control hides, then repaints the container area it covered before it lets go of
    // the container.
    if (m_hostWindow) {
        UpdateShown(false);
        Repaint();
        m_hostWindow = nullptr;
        m_scale.Attach(nullptr);
    }
    // Terminate still finds the controls it holds; they go after it.
    if (m_initialized)
        OnTerminate();
    // Set after OnTerminate; from here on, placing or windowing the control returns E_UNEXPECTED.
    m_terminated = true;
    if (m_controls)
        m_controls->RemoveAll();
    // Destroyed last, after DetachWindow removed its core property, so its final messages no
    // longer reach this core.
    if (window)
        DestroyWindow(window);
    return S_OK;
}

void CUserControlCore::EndWithoutClose()
{
    CloseControl();
    // Drops the site so that no later notice or event reaches it.
    m_site = nullptr;
}

HRESULT CUserControlCore::ServeAmbient(DISPID id, VARIANT* value) const
{
    // Only the asked property: the run mode comes from the containers above, asked one by one.
    SAmbientProperties ambient;
    switch (id) {
    case DISPID_AMBIENT_USERMODE:
        ambient.userMode = AmbientUserMode();
        break;
    case DISPID_AMBIENT_FONT:
        ambient.font = Font();
        break;
    case DISPID_AMBIENT_BACKCOLOR:
        ambient.backColor = BackColor();
        break;
    case DISPID_AMBIENT_FORECOLOR:
        ambient.foreColor = ForeColor();
        break;
    default:
        break;
    }
    // Any other id is answered from the SAmbientProperties defaults.
    return ambient.Answer(id, value);
}

void CUserControlCore::AttachChild(IContainedChild* child)
{
    m_placedChildren.push_back(child);
}

void CUserControlCore::DetachChild(IContainedChild* child)
{
    EraseNearEnds(m_placedChildren, [&](const IContainedChild* placed) { return placed == child; });
}

void CUserControlCore::UpdateShown(bool visible)
{
    // OnShow and OnHide run only on an actual change.
    if (visible == m_shown)
        return;
    m_shown = visible;
    visible ? OnShow() : OnHide();
}

void CUserControlCore::WindowShowing(HWND window, bool visible)
{
    if (CUserControlCore* core = Of(window)) {
        core->UpdateShown(WillBeVisible(window, window, visible));
        core->UpdateWindowlessShown(WillBeVisible(window, window, visible));
    }
    const std::pair<HWND, bool> change(window, visible);
    // EnumChildWindows reaches every descendant, so each nested user control is updated; the
    // change travels as a pointer in lParam.
    EnumChildWindows(
        window,
        [](HWND child, LPARAM changing) -> BOOL {
            if (CUserControlCore* core = Of(child)) {
                const auto* change = reinterpret_cast<const std::pair<HWND, bool>*>(changing);
                const bool willBeVisible = WillBeVisible(child, change->first, change->second);
                core->UpdateShown(willBeVisible);
                core->UpdateWindowlessShown(willBeVisible);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&change));
}

void CUserControlCore::Paint()
{
    PAINTSTRUCT paint;
    HDC hdc = BeginPaint(m_window, &paint);
    // A paint means the window is on screen, so the shown state is set here too.
    UpdateShown(true);
    m_scale.SetPaintDC(hdc);
    OnPaint();
    m_scale.SetPaintDC(nullptr);
    // Windowless children paint after the control's own drawing, so they appear above it.
    PaintWindowlessChildren(hdc);
    EndPaint(m_window, &paint);
}

std::vector<CUserControlCore*> CUserControlCore::EnclosingControls(HWND window)
{
    std::vector<CUserControlCore*> controls;
    // Innermost first: the window's own control, then each control that contains it.
    for (HWND w = window; w; w = ContainingWindow(w)) {
        if (CUserControlCore* core = Of(w))
            controls.push_back(core);
    }
    return controls;
}

std::vector<CComPtr<IDispatch>> CUserControlCore::KeepAlive(const std::vector<CUserControlCore*>& controls)
{
    std::vector<CComPtr<IDispatch>> held;
    for (CUserControlCore* core : controls)
        held.emplace_back(core->Self());
    return held;
}

void CUserControlCore::FocusArrivedIn(HWND window)
{
    const auto controls = EnclosingControls(window);
    const auto held = KeepAlive(controls);
    // On arrival the outermost control is told first; on leaving, the innermost goes first.
    for (auto core = controls.rbegin(); core != controls.rend(); ++core)
        (*core)->FocusArrived();
}

void CUserControlCore::FocusLeavingFrom(HWND window, HWND next)
{
    const auto controls = EnclosingControls(window);
    const auto held = KeepAlive(controls);
    for (CUserControlCore* core : controls)
        core->FocusLeaving(next);
}

void CUserControlCore::FocusArrived()
{
    if (m_focusWithin || m_terminated)
        return;
    m_focusWithin = true;
    OnEnterFocus();
    // Checked again because OnEnterFocus may move the focus away, which clears m_focusWithin
    // before the site would hear of it.
    if (m_site && m_focusWithin)
        m_site->OnFocusChanged(true);
}

void CUserControlCore::FocusLeaving(HWND next)
{
    // Focus moving to this window or to one of its descendants stays within, so nothing leaves.
    if (!m_focusWithin || (next && m_window && (next == m_window || IsChild(m_window, next))))
        return;
    m_focusWithin = false;
    if (m_site)
        m_site->OnFocusChanged(false);
    OnExitFocus();
}

bool CUserControlCore::HoldersPreview(HWND window, UINT message, WPARAM& key)
{
    // Starts at the window's container, so the control owning the window does not preview its own
    // key.
    const auto holders = EnclosingControls(ContainingWindow(window));
    const auto held = KeepAlive(holders);
    // Outermost control with KeyPreview first.
    for (auto core = holders.rbegin(); core != holders.rend(); ++core) {
        if (!(*core)->m_keyPreview)
            continue;
        // A handler may swallow the key or end the window (its form unloaded).
        if (!(*core)->KeyEvent(message, key) || !IsWindow(window))
            return false;
    }
    return true;
}

bool CUserControlCore::KeyEvent(UINT message, WPARAM& key)
{
    SHORT value = static_cast<SHORT>(key);
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        OnKeyDown(value, ShiftState());
        break;
    case WM_CHAR:
        OnKeyPress(value);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        OnKeyUp(value, ShiftState());
        break;
    default:
        return true;
    }
    // Handlers can change the key by reference; setting it to 0, as in KeyPress, swallows the key
    // and returns false.
    key = static_cast<WPARAM>(static_cast<USHORT>(value));
    return value != 0;
}

bool CUserControlCore::IsMouseMessage(UINT message)
{
    return MouseMessageOf(message) != nullptr;
}

void CUserControlCore::MouseEvent(UINT message, WPARAM keys, POINT point)
{
    const SMouseMessage* mouse = MouseMessageOf(message);
    // Button: the one pressed or released; for a move, those held down.
    const SHORT button = mouse->button ? mouse->button
                                       : static_cast<SHORT>(((keys & MK_LBUTTON) ? 1 : 0) | ((keys & MK_RBUTTON) ? 2 : 0)
                                                            | ((keys & MK_MBUTTON) ? 4 : 0));
    // OwnScale reports X and Y in the control's own scale, otherwise in twips; a move with left
    // and middle held gives Button 5.
    const bool ownScale = m_mouseEvents == EMouseEvents::OwnScale;
    const double x = ownScale ? m_scale.XFromPixels(point.x) : PixelsToTwips(point.x);
    const double y = ownScale ? m_scale.YFromPixels(point.y) : PixelsToTwips(point.y);
    CEventInfo event(mouse->name, mouse->dispid);
    event.Add(u"Button", CVariant(button))
        .Add(u"Shift", CVariant(ShiftState()))
        .Add(u"X", CVariant(static_cast<FLOAT>(x)))
        .Add(u"Y", CVariant(static_cast<FLOAT>(y)));
    // Holds a reference while handlers run, since they may release the control.
    CComPtr<IDispatch> keepAlive(Self());
    RaiseEvent(event);
}

POINT CUserControlCore::PopupMenu(CMenuArray& menu, std::optional<double> x, std::optional<double> y)
{
    POINT where{};
    GetCursorPos(&where);
    // Only when both coordinates are given; otherwise the cursor position is used. They are in the
    // control's scale and become screen pixels through its window or, when windowless, through its
    // place in the host.
    if (x && y) {
        where = POINT{m_scale.XToPixels(*x), m_scale.YToPixels(*y)};
        if (m_window)
            ClientToScreen(m_window, &where);
        else if (m_hostWindow) {
            where = Offset(where, POINT{m_place.left, m_place.top});
            ClientToScreen(m_hostWindow, &where);
        }
    }
    // The entry comes from the modal driver; with none chosen, nothing is clicked.
    if (const std::optional<int> chosen = CModalDriver::ChoosePopupEntry())
        menu.Click(*chosen);
    return where;
}

HWND CUserControlCore::DetachWindow()
{
    // Cleared first, so code reentered from the hide and focus handlers below sees no window.
    HWND window = std::exchange(m_window, nullptr);
    if (!window)
        return nullptr;
    UpdateShown(false);
    if (m_focusWithin) {
        m_focusWithin = false;
        OnExitFocus();
    }
    // The constituents this core subclassed lose their previewer property, so ConstituentProc
    // stops routing to it; their previous procedure stays until WM_NCDESTROY.
    EnumChildWindows(
        window,
        [](HWND child, LPARAM core) -> BOOL {
            if (GetPropW(child, kPreviewerProp) == reinterpret_cast<HANDLE>(core))
                RemovePropW(child, kPreviewerProp);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(this));
    RemovePropW(window, kCoreProp);
    m_scale.Attach(nullptr);
    return window;
}

bool CUserControlCore::IsWatched(HWND window)
{
    return GetPropW(window, kPreviousProcProp) != nullptr;
}

void CUserControlCore::WatchConstituent(HWND child)
{
    // The previewer property marks a subclassed child, so each child is subclassed once.
    if (GetPropW(child, kPreviewerProp))
        return;
    SetPropW(child, kPreviewerProp, this);
    const LONG_PTR previous =
        SetWindowLongPtrW(child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CUserControlCore::ConstituentProc));
    // Kept so every message can be chained on and the procedure restored at WM_NCDESTROY.
    SetPropW(child, kPreviousProcProp, reinterpret_cast<HANDLE>(previous));
}

LRESULT CUserControlCore::ConstituentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // What the preview does may end the window (a Cancel button unloading the form).
    if (IsKeyMessage(message) && (!TopLevelPreview(hwnd, message, wParam) || !IsWindow(hwnd)))
        return 0;
    auto* core = static_cast<CUserControlCore*>(GetPropW(hwnd, kPreviewerProp));
    const auto previous = reinterpret_cast<WNDPROC>(GetPropW(hwnd, kPreviousProcProp));
    switch (message) {
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        // Enclosing controls with KeyPreview see the key first; a swallowed key never reaches the
        // child's own procedure.
        if (!HoldersPreview(hwnd, message, wParam))
            return 0;
        break;
    case WM_SETFOCUS:
        if (core)
            FocusArrivedIn(core->m_window);
        break;
    case WM_KILLFOCUS:
        if (core)
            FocusLeavingFrom(core->m_window, reinterpret_cast<HWND>(wParam));
        break;
    case WM_NCDESTROY:
        // Restores the previous procedure and drops both properties before that procedure handles
        // the last message.
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        RemovePropW(hwnd, kPreviewerProp);
        RemovePropW(hwnd, kPreviousProcProp);
        break;
    default:
        if (core && core->m_mouseEvents != EMouseEvents::None && IsMouseMessage(message)) {
            POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // Mapped into the owning control's client coordinates, so the event reports the point
            // on the control.
            MapWindowPoints(hwnd, core->m_window, &point, 1);
            core->MouseEvent(message, wParam, point);
            // A handler may have closed the control or its form.
            if (!IsWindow(hwnd))
                return 0;
        }
        break;
    }
    return CallWindowProcW(previous, hwnd, message, wParam, lParam);
}

LRESULT CUserControlCore::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The window of a control placed in another one had its keys previewed
    // by the constituent procedure around this one already.
    if (IsKeyMessage(message) && !IsWatched(hwnd) && (!TopLevelPreview(hwnd, message, wParam) || !IsWindow(hwnd)))
        return 0;
    CUserControlCore* core = Of(hwnd);
    // WM_NCCREATE carries the create parameter; the core is tied to the window here, before the
    // messages that follow.
    if (message == WM_NCCREATE) {
        core = static_cast<CUserControlCore*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetPropW(hwnd, kCoreProp, core);
        core->m_window = hwnd;
        core->m_scale.Attach(hwnd);
    }
    LRESULT result = 0;
    if (core && core->HandleMessage(message, wParam, lParam, result))
        return result;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

HRESULT CUserControlCore::SetMousePointer(int pointer)
{
    if (!CScreen::IsMousePointer(pointer))
        return CRuntimeErrors::Raise(kVbInvalidPropertyValue, u"UserControl");
    m_mousePointer = pointer;
    return S_OK;
}

bool CUserControlCore::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_SIZE:
        // A user scale stretches over the client area, so the children move with it.
        if (m_scale.ScaleMode() == vbUser)
            TellChildrenScale();
        OnResize();
        // False lets DefWindowProc handle the message as well.
        return false;
    case WM_SHOWWINDOW:
        WindowShowing(m_window, wParam != FALSE);
        return false;
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(m_window, &client);
        HBRUSH brush = CreateSolidBrush(CSystemColors::FromOleColor(BackColor()));
        FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
        DeleteObject(brush);
        // Nonzero tells the window system the background is erased.
        result = 1;
        return true;
    }
    case WM_PAINT:
        Paint();
        return true;
    case WM_SETFOCUS:
        FocusArrivedIn(m_window);
        return false;
    case WM_KILLFOCUS:
        FocusLeavingFrom(m_window, reinterpret_cast<HWND>(wParam));
        return false;
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_KEYUP: {
        WPARAM key = wParam;
        KeyEvent(message, key);
        // Key messages are never passed to DefWindowProc.
        return true;
    }
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: {
        // F10 and the keys held with Alt are keys of the control too; the
        // window system still acts on them unless a handler swallowed them.
        WPARAM key = wParam;
        return !KeyEvent(message, key);
    }
    case WM_SETCURSOR:
        // With vbDefault the message falls through to DefWindowProc.
        if (m_mousePointer == vbDefault)
            return false;
        SetCursor(LoadCursorW(nullptr, CScreen::CursorOf(m_mousePointer)));
        result = TRUE;
        return true;
    case WM_PARENTNOTIFY:
        // Each child window created directly in the control is subclassed for key preview, focus
        // and mouse events.
        if (LOWORD(wParam) == WM_CREATE)
            WatchConstituent(reinterpret_cast<HWND>(lParam));
        return false;
    case WM_DESTROY:
        // Detached here as well, so the core lets go of its window even when a parent destroys it.
        DetachWindow();
        return false;
    default:
        // Double clicks go only to the windowless children; the class style CS_DBLCLKS makes them
        // arrive as such.
        if ((IsMouseMessage(message) || message == WM_LBUTTONDBLCLK) &&
            RouteMouseToWindowless(message, wParam, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) {
            result = 0;
            return true;
        }
        if (m_mouseEvents != EMouseEvents::None && IsMouseMessage(message)) {
            CComPtr<IDispatch> keepAlive(Self());
            MouseEvent(message, wParam, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            // A handler may have closed the control, which clears m_window; the message ends here
            // then.
            if (!m_window)
                return true;
        }
        return OnWindowMessage(message, wParam, lParam, result);
    }
}

} // namespace plat
