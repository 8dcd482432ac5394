/*
 * Implements the extender that stands between code and one hosted child control. It answers its
 * own dispatch members (name, visibility, place, tab order, tag and others) and passes every other
 * name, dispid or interface on to the control. It is also the child's site: ambient requests go to
 * the container, property changes go to the owning user control, and events go first to advised
 * dispatch sinks, then to C++ handlers. Place is kept in container scale units and turned into
 * pixels through the container's CScaleFace. A windowless control is shown, enabled and moved
 * through its CUserControlCore rather than a window. Close detaches and releases the control.
 */
#include "platform/ui/host/Extender.h"

#include "platform/ui/Windowing.h"
#include "platform/ui/host/EventInfo.h"
#include "platform/ui/host/RuntimeErrors.h"
#include "platform/ui/host/ScaleFace.h"
#include "platform/ui/host/UserControl.h"

#include <vector>

namespace plat {

namespace {

constexpr char16_t kSource[] = u"Extender";

// Dispids run on in this order from kExtenderDispidBase. A control member with the same dispid is
// shadowed, because Invoke tries this table first.
enum EExtenderMember : DISPID {
    kName = kExtenderDispidBase,
    kVisible,
    kEnabled,
    kTabStop,
    kTabIndex,
    kLeft,
    kTop,
    kWidth,
    kHeight,
    kMove,
    kZOrder,
    kParent,
    kContainer,
    kHwnd,
    kToolTipText,
    kSetFocus,
    kObject,
    kTag,
};

// Answers S_OK even when the caller passed no result slot; the value is then dropped along with
// the CVariant.
HRESULT Answer(VARIANT* result, CVariant value)
{
    if (result)
        value.Detach(result);
    return S_OK;
}

HRESULT AnswerObject(VARIANT* result, IDispatch* object)
{
    return Answer(result, CVariant(object));
}

// Get and Put wrap a std::function, so each table line can be a short lambda over CExtender.
SDispMember Get(const char16_t* name, DISPID id, VARTYPE type, std::function<HRESULT(CExtender&, VARIANT*)> get)
{
    return {.name = name,
            .dispid = id,
            .kind = EDispKind::PropertyGet,
            .resultType = type,
            .invoke =
                Thunk<CExtender>([get](CExtender& self, CDispArgs&, VARIANT* result) { return get(self, result); })};
}

SDispMember Put(const char16_t* name, DISPID id, VARTYPE type, std::function<HRESULT(CExtender&, VARIANT&)> put)
{
    return {.name = name,
            .dispid = id,
            .kind = EDispKind::PropertyPut,
            .params = {{u"value", type}},
            .invoke =
                Thunk<CExtender>([put](CExtender& self, CDispArgs& args, VARIANT*) { return put(self, args[0]); })};
}

// The argument an event sink receives for one parameter: a typed reference
// to the parameter's storage, so a typed by-reference sink parameter takes
// it; values without a type of their own go as a reference to the variant.
VARIANT ReferenceTo(CVariant& value)
{
    VARIANT reference;
    VariantInit(&reference);
    const VARTYPE type = value.vt;
    // Empty, Null, arrays, values already held by reference and VT_VARIANT have no scalar storage
    // of their own to point at, so the whole variant goes as VT_BYREF|VT_VARIANT.
    if (type == VT_EMPTY || type == VT_NULL || (type & (VT_ARRAY | VT_BYREF)) || type == VT_VARIANT) {
        reference.vt = VT_BYREF | VT_VARIANT;
        reference.pvarVal = &value;
    } else {
        // lVal is the start of the variant's value union, and every scalar member shares that
        // address. For example, a VT_I2 KeyCode becomes VT_BYREF|VT_I2 pointing at its iVal.
        reference.vt = static_cast<VARTYPE>(VT_BYREF | type);
        reference.byref = &value.lVal;
    }
    return reference;
}

} // namespace

CExtender::CExtender(CUserControlCore& owner, std::u16string name, CComPtr<IHostedControl> control,
                     IControlContainer* container)
    : m_owner(owner), m_name(std::move(name)), m_control(std::move(control)), m_container(container)
{
    // If the control has no IDispatch, m_controlDispatch stays null, and GetIDsOfNames and Invoke
    // then answer only the extender's own members.
    m_control.QueryInterface(m_controlDispatch);
    // Non-null only when the control is a CUserControlCore; Windowless depends on this.
    m_core = dynamic_cast<CUserControlCore*>(m_control.Get());
}

const CDispatchTable& CExtender::DispatchTable()
{
    // Put lambdas over void setters use the comma operator to answer S_OK after the call. TabIndex
    // travels as VT_I2, so the index is cast to SHORT.
    static const CDispatchTable table(
        GUID_NULL, u"Extender",
        {Get(u"Name", kName, VT_BSTR, [](CExtender& self, VARIANT* r) { return Answer(r, CVariant(self.Name())); }),
         Get(u"Visible", kVisible, VT_BOOL,
             [](CExtender& self, VARIANT* r) { return Answer(r, CVariant(self.Visible())); }),
         Put(u"Visible", kVisible, VT_BOOL,
             [](CExtender& self, VARIANT& v) { return self.SetVisible(v.boolVal != VARIANT_FALSE), S_OK; }),
         Get(u"Enabled", kEnabled, VT_BOOL,
             [](CExtender& self, VARIANT* r) { return Answer(r, CVariant(self.Enabled())); }),
         Put(u"Enabled", kEnabled, VT_BOOL,
             [](CExtender& self, VARIANT& v) { return self.SetEnabled(v.boolVal != VARIANT_FALSE), S_OK; }),
         Get(u"TabStop", kTabStop, VT_BOOL,
             [](CExtender& self, VARIANT* r) { return Answer(r, CVariant(self.TabStop())); }),
         Put(u"TabStop", kTabStop, VT_BOOL,
             [](CExtender& self, VARIANT& v) { return self.SetTabStop(v.boolVal != VARIANT_FALSE), S_OK; }),
         Get(u"TabIndex", kTabIndex, VT_I2,
             [](CExtender& self, VARIANT* r) { return Answer(r, CVariant(static_cast<SHORT>(self.TabIndex()))); }),
         Put(u"TabIndex", kTabIndex, VT_I2, [](CExtender& self, VARIANT& v) { return self.SetTabIndex(v.iVal); }),
         Get(u"Left", kLeft, VT_R8, [](CExtender& self, VARIANT* r) { return Answer(r, CVariant(self.Left())); }),
         Put(u"Left", kLeft, VT_R8, [](CExtender& self, VARIANT& v) { return self.SetLeft(v.dblVal); }),
         Get(u"Top", kTop, VT_R8, [](CExtender& self, VARIANT* r) { return Answer(r, CVariant(self.Top())); }),
         Put(u"Top", kTop, VT_R8, [](CExtender& self, VARIANT& v) { return self.SetTop(v.dblVal); }),
         Get(u"Width", kWidth, VT_R8, [](CExtender& self, VARIANT* r) { return Answer(r, CVariant(self.Width())); }),
         Put(u"Width", kWidth, VT_R8, [](CExtender& self, VARIANT& v) { return self.SetWidth(v.dblVal); }),
         Get(u"Height", kHeight, VT_R8, [](CExtender& self, VARIANT* r) { return Answer(r, CVariant(self.Height())); }),
         Put(u"Height", kHeight, VT_R8, [](CExtender& self, VARIANT& v) { return self.SetHeight(v.dblVal); }),
         {.name = u"Move",
          .dispid = kMove,
          .params = {{u"Left", VT_R8},
                     {u"Top", VT_R8, false, true},
                     {u"Width", VT_R8, false, true},
                     {u"Height", VT_R8, false, true}},
          .invoke = Thunk<CExtender>([](CExtender& self, CDispArgs& args, VARIANT*) {
              // A missing optional argument keeps the current value. For example, Move 100 on a
              // control at Left 0, Top 50, Width 200, Height 30 gives 100, 50, 200, 30.
              auto given = [&](UINT index, double current) {
                  return args.IsMissing(index) ? current : args[index].dblVal;
              };
              return self.Move(args[0].dblVal, given(1, self.Top()), given(2, self.Width()), given(3, self.Height()));
          })},
         {.name = u"ZOrder",
          .dispid = kZOrder,
          .params = {{u"Position", VT_I2, false, true}},
          .invoke = Thunk<CExtender>([](CExtender& self, CDispArgs& args, VARIANT*) {
              // Position defaults to 0, the top of the order.
              return self.ZOrder(args.IsMissing(0) ? 0 : args[0].iVal);
          })},
         Get(u"Parent", kParent, VT_DISPATCH,
             [](CExtender& self, VARIANT* r) { return AnswerObject(r, self.Parent()); }),
         Get(u"Container", kContainer, VT_DISPATCH,
             [](CExtender& self, VARIANT* r) { return AnswerObject(r, self.Container()); }),
         Get(u"hWnd", kHwnd, VT_I8,
             [](CExtender& self, VARIANT* r) {
                 // The handle is widened to a 64-bit integer, so it fits whatever the pointer
                 // size.
                 return Answer(r, CVariant(static_cast<LONGLONG>(reinterpret_cast<INT_PTR>(self.hWnd()))));
             }),
         Get(u"ToolTipText", kToolTipText, VT_BSTR,
             [](CExtender& self, VARIANT* r) { return Answer(r, CVariant(std::u16string_view(self.ToolTipText()))); }),
         Put(u"ToolTipText", kToolTipText, VT_BSTR,
             [](CExtender& self, VARIANT& v) {
                 return self.SetToolTipText(std::u16string(v.bstrVal ? v.bstrVal : u"")), S_OK;
             }),
         {.name = u"SetFocus",
          .dispid = kSetFocus,
          .invoke = Thunk<CExtender>([](CExtender& self, CDispArgs&, VARIANT*) { return self.SetFocus(), S_OK; })},
         Get(u"object", kObject, VT_DISPATCH,
             [](CExtender& self, VARIANT* r) { return AnswerObject(r, self.Object()); }),
         Get(u"Tag", kTag, VT_BSTR,
             [](CExtender& self, VARIANT* r) { return Answer(r, CVariant(std::u16string_view(self.Tag()))); }),
         Put(u"Tag", kTag, VT_BSTR, [](CExtender& self, VARIANT& v) {
             return self.SetTag(std::u16string(v.bstrVal ? v.bstrVal : u"")), S_OK;
         })});
    return table;
}

HRESULT CExtender::GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids)
{
    // The extender's own names win. Only an unknown name is asked of the control, so a control
    // member named Visible or Tag cannot be reached by name through the extender.
    const HRESULT own = DispatchTable().GetIDsOfNames(names, count, ids);
    if (own != DISP_E_UNKNOWNNAME || !m_controlDispatch)
        return own;
    return m_controlDispatch->GetIDsOfNames(iid, names, count, lcid, ids);
}

HRESULT CExtender::Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                          EXCEPINFO* exception, UINT* argError)
{
    // Any dispid the table knows is invoked here; every other dispid goes to the control, or fails
    // with member-not-found when there is none.
    if (DispatchTable().FindAny(id))
        return DispatchTable().Invoke(this, id, flags, params, result, exception, argError);
    if (!m_controlDispatch)
        return DISP_E_MEMBERNOTFOUND;
    return m_controlDispatch->Invoke(id, iid, lcid, flags, params, result, exception, argError);
}

HRESULT CExtender::QueryInterface(REFIID iid, void** object)
{
    // Interfaces the extender offers itself come first. For any other interface the caller
    // receives the control's own pointer, not the extender's.
    const HRESULT own = CDispatchObject::QueryInterface(iid, object);
    if (own != E_NOINTERFACE || !m_control)
        return own;
    return m_control->QueryInterface(iid, object);
}

HWND CExtender::hWnd() const
{
    return m_control ? m_control->ControlWindow() : nullptr;
}

CUserControlCore* CExtender::Windowless() const
{
    return m_core && m_core->IsWindowless() ? m_core : nullptr;
}

bool CExtender::Visible() const
{
    if (const CUserControlCore* windowless = Windowless())
        return windowless->WindowlessVisible();
    // The WS_VISIBLE style bit is read rather than IsWindowVisible, so a control inside a hidden
    // parent still reports its own setting.
    return (GetWindowLongW(hWnd(), GWL_STYLE) & WS_VISIBLE) != 0;
}

void CExtender::SetVisible(bool visible)
{
    // SW_SHOWNA shows the window without activating it, so making a control visible does not move
    // activation.
    if (CUserControlCore* windowless = Windowless())
        windowless->SetWindowlessVisible(visible);
    else if (HWND window = hWnd())
        ShowWindow(window, visible ? SW_SHOWNA : SW_HIDE);
}

bool CExtender::Enabled() const
{
    if (const CUserControlCore* windowless = Windowless())
        return windowless->WindowlessEnabled();
    // A control without a window counts as disabled.
    return hWnd() && IsWindowEnabled(hWnd());
}

void CExtender::SetEnabled(bool enabled)
{
    if (CUserControlCore* windowless = Windowless())
        windowless->SetWindowlessEnabled(enabled);
    else if (HWND window = hWnd())
        EnableWindow(window, enabled ? TRUE : FALSE);
}

bool CExtender::TabStop() const
{
    return (GetWindowLongW(hWnd(), GWL_STYLE) & WS_TABSTOP) != 0;
}

void CExtender::SetTabStop(bool tabStop)
{
    // Without a window there is no style to change, so the call does nothing.
    HWND window = hWnd();
    if (!window)
        return;
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    SetWindowLongW(window, GWL_STYLE,
                   tabStop ? (style | static_cast<LONG>(WS_TABSTOP)) : (style & ~static_cast<LONG>(WS_TABSTOP)));
}

int CExtender::TabIndex() const
{
    // Tab order is kept by the owner's collection, not by the extender.
    return m_owner.Controls().TabIndexOf(this);
}

HRESULT CExtender::SetTabIndex(int index)
{
    return m_owner.Controls().SetTabIndex(this, index);
}

RECT CExtender::PixelPlace() const
{
    // Converts the stored scale units to pixels in the container's client space. For example, if
    // the scale maps 15 units to a pixel, Left 150 and Width 300 give left 10 and right 30.
    const CScaleFace& scale = m_container->ContainerScale();
    const int left = scale.XToPixels(m_left);
    const int top = scale.YToPixels(m_top);
    return RECT{left, top, left + scale.WidthToPixels(m_width), top + scale.HeightToPixels(m_height)};
}

RECT CExtender::CurrentPlace() const
{
    // Stays empty when the control is neither windowless nor has a window.
    RECT place{};
    if (const CUserControlCore* windowless = Windowless())
        place = windowless->WindowlessPlace();
    else if (HWND window = hWnd()) {
        GetWindowRect(window, &place);
        // GetWindowRect answers screen coordinates; mapping both corners into the container window
        // puts them in the same space that PixelPlace uses.
        MapWindowPoints(nullptr, m_container->ContainerWindow(), reinterpret_cast<POINT*>(&place), 2);
    }
    return place;
}

bool CExtender::StillWherePlaced() const
{
    // While the pixel place still matches, the stored values are answered, so fractions such as
    // Left 100.5 survive pixel rounding. Once the control has moved by other means, its current
    // pixels are converted back to units.
    const RECT current = CurrentPlace();
    const RECT placed = PixelPlace();
    return EqualRect(&current, &placed) != FALSE;
}

double CExtender::Left() const
{
    return StillWherePlaced() ? m_left : m_container->ContainerScale().XFromPixels(CurrentPlace().left);
}

double CExtender::Top() const
{
    return StillWherePlaced() ? m_top : m_container->ContainerScale().YFromPixels(CurrentPlace().top);
}

double CExtender::Width() const
{
    if (StillWherePlaced())
        return m_width;
    const RECT current = CurrentPlace();
    return m_container->ContainerScale().WidthFromPixels(current.right - current.left);
}

double CExtender::Height() const
{
    if (StillWherePlaced())
        return m_height;
    const RECT current = CurrentPlace();
    return m_container->ContainerScale().HeightFromPixels(current.bottom - current.top);
}

HRESULT CExtender::Move(double left, double top, double width, double height)
{
    // Negative sizes are refused before anything is stored; a negative Left or Top is allowed.
    if (width < 0 || height < 0)
        return CRuntimeErrors::Raise(kVbInvalidPropertyValue, kSource);
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    // Place reads the members just stored, so they must be set first.
    Place();
    return S_OK;
}

void CExtender::Place()
{
    if (CUserControlCore* windowless = Windowless()) {
        // A windowless control has no HWND; its pixel place is stored on the core, which its
        // container draws.
        windowless->SetWindowlessPlace(PixelPlace());
        return;
    }
    HWND window = hWnd();
    if (!window)
        return;
    const RECT place = PixelPlace();
    // TRUE makes the window repaint after the move.
    MoveWindow(window, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
}

HRESULT CExtender::ZOrder(int position)
{
    if (position != 0 && position != 1)
        return CRuntimeErrors::Raise(kVbInvalidProcedureCall, kSource);
    if (Windowless()) {
        // A windowless child is restacked only when its container is itself a CUserControlCore;
        // otherwise ZOrder changes nothing for it.
        if (auto* container = dynamic_cast<CUserControlCore*>(m_container))
            container->RestackWindowless(this, position == 0);
    } else if (HWND window = hWnd())
        SetWindowPos(window, position == 0 ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return S_OK;
}

IDispatch* CExtender::Parent() const
{
    // Parent is the user control that owns the collection, which may differ from the container the
    // child is placed in.
    return m_owner.AsDispatch();
}

IDispatch* CExtender::Container() const
{
    CComPtr<IDispatch> container;
    m_container->QueryInterface(IDispatch::kIid, container.OutVoid());
    return container.Get();
}

void CExtender::SetFocus()
{
    if (HWND window = hWnd())
        ::SetFocus(window);
}

const std::u16string& CExtender::Tag() const
{
    // The tag is returned by reference, so an unset tag refers to a shared empty string rather
    // than a temporary.
    static const std::u16string none;
    return m_tag ? *m_tag : none;
}

void CExtender::SetTag(std::u16string tag)
{
    // Storage is allocated only for a non-empty tag. An empty tag set on an extender holding none
    // stays unallocated, while a tag already held is overwritten in place.
    if (m_tag)
        *m_tag = std::move(tag);
    else if (!tag.empty())
        m_tag = std::make_unique<std::u16string>(std::move(tag));
}

DWORD CExtender::AdviseEvents(IDispatch* sink)
{
    // Cookies count up and are not reused within this object's life, so unadvising an old cookie
    // cannot remove a newer sink.
    const DWORD cookie = m_nextCookie++;
    m_sinks.emplace_back(cookie, CComPtr<IDispatch>(sink));
    return cookie;
}

void CExtender::UnadviseEvents(DWORD cookie)
{
    // An unknown cookie removes nothing.
    std::erase_if(m_sinks, [cookie](const auto& entry) { return entry.first == cookie; });
}

HRESULT CExtender::GetAmbient(DISPID id, VARIANT* value)
{
    // Ambient properties come from the container the child is placed in, not from the owner.
    return m_container->ServeAmbient(id, value);
}

void CExtender::OnPropertyChanged(DISPID id)
{
    // The owner is told which child changed by passing this extender.
    m_owner.ChildPropertyChanged(*this, id);
}

void CExtender::OnEvent(CEventInfo& event)
{
    // Holds a reference so that a sink or handler that closes or releases the child cannot destroy
    // this extender during the loops.
    CComPtr<CExtender> keepAlive(this);
    // The sinks are copied first, so advising or unadvising during a call does not disturb the
    // loop.
    std::vector<CComPtr<IDispatch>> sinks;
    for (const auto& entry : m_sinks)
        sinks.push_back(entry.second);
    for (const auto& sink : sinks) {
        // Invoke takes the arguments last to first.
        std::vector<VARIANT> arguments;
        // Built from the current parameters for each sink, last parameter first. For example,
        // (KeyCode, Shift) goes as [Shift, KeyCode].
        for (std::size_t index = event.Count(); index-- > 0;)
            arguments.push_back(ReferenceTo(event.Parameter(index)));
        DISPPARAMS params{arguments.data(), nullptr, static_cast<UINT>(arguments.size()), 0};
        // Each sink's result is ignored, and every sink is called.
        sink->Invoke(event.Dispid(), GUID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    }
    // Handlers are copied for the same reason as the sinks and run after every sink.
    const std::vector<EventHandler> handlers = m_handlers;
    for (const auto& handler : handlers)
        handler(*this, event);
}

void CExtender::OnFocusChanged(bool gotFocus)
{
    CEventInfo event(gotFocus ? u"GotFocus" : u"LostFocus", gotFocus ? kGotFocusEvent : kLostFocusEvent);
    OnEvent(event);
}

void CExtender::Close()
{
    if (!m_control)
        return;
    // The child is detached first so that no container notices reach a closing control. The site
    // is cleared only after Close, so the control can still reach it while closing.
    m_container->DetachChild(this);
    m_control->Close();
    m_control->SetSite(nullptr);
    // Sinks and handlers are dropped so that no event reaches them after Close. A null m_control
    // marks the extender closed: a second Close does nothing, and hWnd answers null.
    m_sinks.clear();
    m_handlers.clear();
    m_controlDispatch = nullptr;
    m_core = nullptr;
    m_control = nullptr;
}

} // namespace plat
