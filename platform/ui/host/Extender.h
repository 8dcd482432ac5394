#pragma once
// A child control as its container's code sees it: the container's own
// properties of the control (Name, Visible, Enabled, TabStop, TabIndex,
// position and size in the container's scale, Move, ZOrder, Parent,
// Container, hWnd, ToolTipText, Tag, SetFocus, object) and, for every member or
// interface the extender does not have, the control's own. It is the
// control's site: ambient properties come from the container the control
// is placed in, and the control's events reach typed sinks (IDispatch
// objects called by the event's dispatch id, parameters by reference) and
// then the generic handlers (name and parameters). The extender adds events
// of its own: GotFocus as the focus enters the control from outside (after
// the control's EnterFocus) and LostFocus as it leaves (before ExitFocus).
#include "platform/com/DispatchTable.h"
#include "platform/ui/host/ControlInterfaces.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace plat {

class CUserControlCore;

// The extender's members take dispatch ids of their own range, so that the control's never collide with them.
constexpr DISPID kExtenderDispidBase = static_cast<DISPID>(0x80010000u);
// The extender's own events, raised as the focus enters or leaves the control.
constexpr DISPID kGotFocusEvent = kExtenderDispidBase + 0x100;
constexpr DISPID kLostFocusEvent = kExtenderDispidBase + 0x101;

class CExtender final : public CDispatchObject<CExtender, CPlainRefCount, IDispatch>,
                        public IControlSite,
                        public IContainedChild {
public:
    using EventHandler = std::function<void(CExtender& child, CEventInfo& event)>;

    // `container` is the owner or a control of the owner's collection: it
    // outlives the extender's siting (a container's children go first), so
    // it is not counted, and a control never keeps itself alive through the
    // children placed in it.
    CExtender(CUserControlCore& owner, std::u16string name, CComPtr<IHostedControl> control,
              IControlContainer* container);

    static const CDispatchTable& DispatchTable();

    // Own members first, then the control's.
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    HRESULT Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argError) override;

    const std::u16string& Name() const { return m_name; }
    bool Visible() const;
    void SetVisible(bool visible);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    bool TabStop() const;
    void SetTabStop(bool tabStop);
    int TabIndex() const;
    HRESULT SetTabIndex(int index);
    // In the container's scale, read back as set while the window stays where they put it.
    double Left() const;
    double Top() const;
    double Width() const;
    double Height() const;
    HRESULT SetLeft(double left) { return Move(left, Top(), Width(), Height()); }
    HRESULT SetTop(double top) { return Move(Left(), top, Width(), Height()); }
    HRESULT SetWidth(double width) { return Move(Left(), Top(), width, Height()); }
    HRESULT SetHeight(double height) { return Move(Left(), Top(), Width(), height); }
    // 380 for a negative size.
    HRESULT Move(double left, double top, double width, double height);
    // 0 brings it to the top of its siblings, 1 sends it to the bottom; 5 otherwise.
    HRESULT ZOrder(int position);
    // The object holding the collection, and the one the control is placed in. Not counted.
    IDispatch* Parent() const;
    IDispatch* Container() const;
    HWND hWnd() const;
    const std::u16string& ToolTipText() const { return m_toolTipText; }
    void SetToolTipText(std::u16string text) { m_toolTipText = std::move(text); }
    // Free text for the container's code; the control never sees it.
    const std::u16string& Tag() const;
    void SetTag(std::u16string tag);
    void SetFocus();
    // The control itself (its IDispatch; null when it has none). Not counted.
    IDispatch* Object() const { return m_controlDispatch.Get(); }
    IHostedControl* Control() const { return m_control.Get(); }
    IControlContainer* PlacedIn() const { return m_container; }
    // The control whose collection holds this one.
    CUserControlCore& Owner() const { return m_owner; }

    // Typed event sinks, called with IDispatch::Invoke by the event's dispatch id.
    DWORD AdviseEvents(IDispatch* sink);
    void UnadviseEvents(DWORD cookie);
    // The generic event: every event by name and parameters, after the typed sinks.
    void OnAnyEvent(EventHandler handler) { m_handlers.push_back(std::move(handler)); }

    // IControlSite
    HRESULT GetAmbient(DISPID id, VARIANT* value) override;
    void OnPropertyChanged(DISPID id) override;
    void OnEvent(CEventInfo& event) override;
    IDispatch* Extender() override { return this; }
    IDispatch* ContainerObject() override { return Parent(); }
    void OnFocusChanged(bool gotFocus) override;

    // IContainedChild
    void ContainerScaleChanged() override { Place(); }
    void ContainerAmbientChanged(DISPID id) override { m_control->AmbientChanged(id); }
    CUserControlCore* WindowlessControl() override { return Windowless(); }

    // Places the control's window from the stored position and size.
    void Place();
    // Closes the control and ends the siting; the extender answers no more for it.
    void Close();

    // Interfaces the extender lacks are the control's.
    HRESULT QueryInterface(REFIID iid, void** object) override;

private:
    // The control when it is windowless (its place, visibility and enabled state are its own then); null otherwise.
    CUserControlCore* Windowless() const;
    RECT PixelPlace() const;
    bool StillWherePlaced() const;
    RECT CurrentPlace() const;

    CUserControlCore& m_owner;
    std::u16string m_name;
    CComPtr<IHostedControl> m_control;
    CComPtr<IDispatch> m_controlDispatch;
    // The control as a user control (null for any other), found once: a
    // cast across libraries compares type names, and placing and showing
    // ask at every step whether the control is windowless.
    CUserControlCore* m_core = nullptr;
    IControlContainer* m_container;
    double m_left = 0, m_top = 0, m_width = 0, m_height = 0;
    std::u16string m_toolTipText;
    // Made when set: the controls of a page seldom have a tag.
    std::unique_ptr<std::u16string> m_tag;
    // By cookie, in the order they were advised.
    std::vector<std::pair<DWORD, CComPtr<IDispatch>>> m_sinks;
    DWORD m_nextCookie = 1;
    std::vector<EventHandler> m_handlers;
};

// The control of a child as its class; null for no child or a control of another class.
template <typename T>
T* ControlOf(const CExtender* child)
{
    return child ? dynamic_cast<T*>(child->Control()) : nullptr;
}

} // namespace plat
