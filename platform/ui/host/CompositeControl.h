#pragma once
// Composite controls: a COM object whose window is a dialog made from a
// plat::CDialogTemplate (as a child: WS_CHILD and DS_CONTROL, never a
// popup), whose natural size is the template's, and whose dialog messages
// go to its C++ class.
//
//   class CPanel : public plat::CCompositeControl<CPanel> {
//   public:
//       CPanel() : CCompositeControl(PanelTemplate()) {}
//       static const plat::CDispatchTable& DispatchTable();
//   };
//
// A control with a dual interface of its own names it as `Primary`
// (CCompositeControl<CPanel, IPanel>), the interface its dispatch table serves.
#include "platform/com/DispatchTable.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/host/ControlInterfaces.h"

namespace plat {

class CCompositeControlCore {
public:
    explicit CCompositeControlCore(CDialogTemplate dialogTemplate);
    virtual ~CCompositeControlCore();
    CCompositeControlCore(const CCompositeControlCore&) = delete;
    CCompositeControlCore& operator=(const CCompositeControlCore&) = delete;

    IControlSite* Site() const { return m_site; }
    HWND hWnd() const { return m_window; }
    const CDialogTemplate& Template() const { return m_template; }
    // The template's client size in pixels.
    SIZE TemplateSize() const;

    HRESULT SiteControl(IControlSite* site);
    HRESULT CreateDialogIn(HWND parent, const RECT& place, BOOL visible, HWND* window);
    HRESULT CloseControl();

protected:
    // After the dialog and its controls exist.
    virtual void OnInitDialog() { }
    // The window goes while the object lives on: its host closes the
    // control, or the window is destroyed with its parent. A class lets go
    // here of what it holds for the window's life (a host need not have
    // disconnected it); the object outlives the call. Not called when the
    // object's own last release closes the window.
    virtual void OnWindowClosing() { }
    // A dialog message; true when handled, with the procedure's answer in
    // `result`. WM_DESTROY comes too, while the children still exist; its
    // answer is not used.
    virtual bool OnDialogMessage(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/, LONG_PTR& /*result*/)
    {
        return false;
    }

    // Keeps the object alive (true) and lets it go again (false).
    virtual void KeepAlive(bool keep) = 0;

private:
    static LONG_PTR DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    CDialogTemplate m_template;
    IControlSite* m_site = nullptr;
    HWND m_window = nullptr;
};

template <typename T, typename Primary = IDispatch, typename... Extra>
class CCompositeControl : public CDispatchObject<T, CPlainRefCount, Primary, IHostedControl, Extra...>,
                          public CCompositeControlCore {
public:
    explicit CCompositeControl(CDialogTemplate dialogTemplate) : CCompositeControlCore(std::move(dialogTemplate)) { }

    HRESULT SetSite(IControlSite* site) override { return SiteControl(site); }
    HRESULT InitNew() override { return S_OK; }
    HRESULT Load(IPropertyBag*) override { return S_OK; }
    HRESULT Save(IPropertyBag*, BOOL) override { return S_OK; }
    HRESULT IsDirty() override { return S_FALSE; }
    HRESULT CreateControlWindow(HWND parent, const RECT& place, BOOL visible, HWND* window) override
    {
        return CreateDialogIn(parent, place, visible, window);
    }
    HWND ControlWindow() override { return hWnd(); }
    HRESULT NaturalSize(SIZE* size) override
    {
        if (!size)
            return E_POINTER;
        *size = TemplateSize();
        return S_OK;
    }
    HRESULT AmbientChanged(DISPID) override { return S_OK; }
    HRESULT Close() override
    {
        if (hWnd())
            OnWindowClosing();
        return CloseControl();
    }

protected:
    void FinalRelease() override { CloseControl(); }
    void KeepAlive(bool keep) override
    {
        if (keep)
            this->AddRef();
        else
            this->Release();
    }
};

} // namespace plat
