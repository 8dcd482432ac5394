#pragma once
// The contract between hosted controls and their containers: a control is a
// COM object with IHostedControl; its container gives it an IControlSite
// (ambient properties, change notices, events, the extender); a control
// that holds other controls also offers IControlContainer.
//
// Order of a control's life: SetSite, InitNew or Load, CreateControlWindow,
// then showing, painting, focus and keys through its window; Save at any
// time; Close hides it, destroys its window and ends it (Terminate), after
// which the container calls SetSite(nullptr) and lets it go.
#include "platform/com/Dispatch.h"
#include "platform/com/PropertyBag.h"
#include "platform/ui/WindowTypes.h"

using OLE_COLOR = DWORD;

constexpr DISPID DISPID_AMBIENT_BACKCOLOR = -701;
constexpr DISPID DISPID_AMBIENT_DISPLAYNAME = -702;
constexpr DISPID DISPID_AMBIENT_FONT = -703;
constexpr DISPID DISPID_AMBIENT_FORECOLOR = -704;
constexpr DISPID DISPID_AMBIENT_USERMODE = -709;

namespace plat {

class CEventInfo;
class CScaleFace;
class CUserControlCore;

// The container's side of one hosted control. The container keeps it alive
// while the control is sited; it is not counted.
class IControlSite {
public:
    // DISP_E_MEMBERNOTFOUND for an ambient property the container does not serve.
    virtual HRESULT GetAmbient(DISPID id, VARIANT* value) = 0;
    // The control changed the member `id` (PropertyChanged).
    virtual void OnPropertyChanged(DISPID id) = 0;
    // The control raises an event; handlers may change its by-reference parameters.
    virtual void OnEvent(CEventInfo& event) = 0;
    // The object its users see in place of the control; null when the site has none. Not counted.
    virtual IDispatch* Extender() = 0;
    // The object that holds the control (its Parent); null for none. Not counted.
    virtual IDispatch* ContainerObject() = 0;
    // The focus entered the control (or a window in it) from outside, or
    // left it: a container with events of its own for its children raises
    // them (GotFocus, LostFocus).
    virtual void OnFocusChanged(bool /*gotFocus*/) { }

protected:
    ~IControlSite() = default;
};

// What a container tells a control placed in it (not its site: a control
// is sited by its collection's owner and placed in a container, which may
// be another control).
class IContainedChild {
public:
    virtual void ContainerScaleChanged() = 0;
    virtual void ContainerAmbientChanged(DISPID id) = 0;
    // The windowless control it places, which its container draws; null for any other.
    virtual CUserControlCore* WindowlessControl() = 0;

protected:
    ~IContainedChild() = default;
};

// A top-level window that sees the keys meant for the windows inside it
// before they do (a form: its key preview, Enter for the Default button and
// Escape for the Cancel one). Set on the window with
// CUserControlCore::SetTopLevelKeys; not counted.
class ITopLevelKeys {
public:
    // A WM_KEYDOWN, WM_CHAR or WM_KEYUP for `target`; may change `key`.
    // False when the key is used up (the target does not get it).
    virtual bool PreviewKey(HWND target, UINT message, WPARAM& key) = 0;

protected:
    ~ITopLevelKeys() = default;
};

} // namespace plat

struct IHostedControl : IUnknown {
    static constexpr IID kIid = plat::MakeGuid("6E0F3A51-2C4B-4D8E-9A17-3B5C7D9E0F21");
    using Base = IUnknown;

    // Null ends the siting.
    virtual HRESULT SetSite(plat::IControlSite* site) = 0;
    // A new control: its properties from their defaults (InitProperties).
    virtual HRESULT InitNew() = 0;
    // A loaded control: its properties from the bag (ReadProperties).
    virtual HRESULT Load(IPropertyBag* bag) = 0;
    // Writes the properties that differ from their defaults (WriteProperties).
    virtual HRESULT Save(IPropertyBag* bag, BOOL clearDirty) = 0;
    // S_OK when a property changed since the last save, S_FALSE when not.
    virtual HRESULT IsDirty() = 0;
    // The control's window as a child of `parent` at `place` (pixels); hidden unless `visible`.
    virtual HRESULT CreateControlWindow(HWND parent, const RECT& place, BOOL visible, HWND* window) = 0;
    // Null before CreateControlWindow and after Close.
    virtual HWND ControlWindow() = 0;
    // The size the control is made for, in pixels; S_FALSE when it has none.
    virtual HRESULT NaturalSize(SIZE* size) = 0;
    virtual HRESULT AmbientChanged(DISPID id) = 0;
    virtual HRESULT Close() = 0;

protected:
    ~IHostedControl() = default;
};

struct IControlContainer : IUnknown {
    static constexpr IID kIid = plat::MakeGuid("6E0F3A52-2C4B-4D8E-9A17-3B5C7D9E0F21");
    using Base = IUnknown;

    // The window children are placed in; null while the container has none.
    virtual HWND ContainerWindow() = 0;
    // Its scale: children's positions and sizes are in it.
    virtual plat::CScaleFace& ContainerScale() = 0;
    // What it serves its children as ambient properties: its own font and colours, its own UserMode.
    virtual HRESULT ServeAmbient(DISPID id, VARIANT* value) = 0;
    // A child placed in it is told of scale and ambient changes until it is detached.
    virtual void AttachChild(plat::IContainedChild* child) = 0;
    virtual void DetachChild(plat::IContainedChild* child) = 0;

protected:
    ~IControlContainer() = default;
};
