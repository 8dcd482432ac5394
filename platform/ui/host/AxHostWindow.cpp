/*
 * Implements the AtlAxWin host. On WM_CREATE, HostProc makes a CAxHostSite, stores it as a window
 * property and has it create the control named by the window text. The site calls SetSite, InitNew
 * and CreateControlWindow in that order. WM_SIZE fits the control window to the client area, and
 * WM_DESTROY closes, unsites and deletes the site. AtlAxWinInit registers the class, and
 * AtlAxGetControl reads the site through the same property.
 */
#include "platform/ui/host/AxHostWindow.h"

#include "platform/com/ClassTable.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/Painting.h"
#include "platform/ui/PropertyName.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/AmbientProperties.h"
#include "platform/ui/host/UserControl.h"
#include "platform/ui/host/WindowClass.h"

namespace plat {

namespace {

const CPropertyName kHostProp(u"plat.host.AxHost");

// One host window's side of its control.
class CAxHostSite final : public IControlSite {
public:
    // The ambient colours are system OLE colours, so they follow the colour scheme. The font is
    // the one the parent answers to WM_GETFONT, or the stock default GUI font when there is no
    // parent or no font.
    explicit CAxHostSite(HWND host) : m_host(host)
    {
        m_ambient.backColor = SystemOleColor(COLOR_BTNFACE);
        m_ambient.foreColor = SystemOleColor(COLOR_WINDOWTEXT);
        HWND parent = GetParent(host);
        const auto dialogFont = parent ? reinterpret_cast<HFONT>(SendMessageW(parent, WM_GETFONT, 0, 0)) : nullptr;
        m_ambient.font = FontSpecOf(dialogFont ? dialogFont : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    }

    // False when the control cannot be made.
    bool CreateControl(std::u16string_view progId)
    {
        // An empty name succeeds and leaves the host without a control.
        if (progId.empty())
            return true;
        if (FAILED(CreateInstanceByName(progId, IUnknown::kIid, m_control.OutVoid())))
            return false;
        // An object without IHostedControl is still kept as m_control and counts as success, but
        // it has no window; AtlAxGetControl still hands it out.
        if (FAILED(m_control.QueryInterface(m_hosted)))
            return true;
        m_hosted->SetSite(this);
        RECT client;
        GetClientRect(m_host, &client);
        HWND window = nullptr;
        // Visible within the host: the host's own visibility decides whether it shows.
        if (FAILED(m_hosted->InitNew()) || FAILED(m_hosted->CreateControlWindow(m_host, client, TRUE, &window))) {
            // Closes and unsites the half-made control, so a failed creation keeps no reference.
            Release();
            return false;
        }
        SIZE natural;
        // Applies only to a host made 0 × 0 whose control answers exactly S_OK; S_FALSE or a
        // failure leaves the host at 0 × 0.
        if (client.right == 0 && client.bottom == 0 && m_hosted->NaturalSize(&natural) == S_OK)
            SetWindowPos(m_host, nullptr, 0, 0, natural.cx, natural.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return true;
    }

    void FitControl()
    {
        HWND window = m_hosted ? m_hosted->ControlWindow() : nullptr;
        if (!window)
            return;
        RECT client;
        GetClientRect(m_host, &client);
        // The control window always fills the host's client area from (0, 0).
        MoveWindow(window, 0, 0, client.right, client.bottom, TRUE);
    }

    void Release()
    {
        if (m_hosted) {
            // Close runs while the site is still set; only then is the site cleared.
            m_hosted->Close();
            m_hosted->SetSite(nullptr);
        }
        m_hosted = nullptr;
        m_control = nullptr;
    }

    IUnknown* Control() const { return m_control.Get(); }

    HRESULT GetAmbient(DISPID id, VARIANT* value) override { return m_ambient.Answer(id, value); }
    void OnPropertyChanged(DISPID) override { }
    void OnEvent(CEventInfo&) override { }
    IDispatch* Extender() override { return nullptr; }
    IDispatch* ContainerObject() override { return nullptr; }

private:
    HWND m_host;
    SAmbientProperties m_ambient;
    CComPtr<IUnknown> m_control;
    CComPtr<IHostedControl> m_hosted;
};

CAxHostSite* SiteOf(HWND host)
{
    return static_cast<CAxHostSite*>(GetPropW(host, kHostProp));
}

LRESULT HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        auto site = std::make_unique<CAxHostSite>(hwnd);
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // Set before CreateControl because SetWindowPos there sends WM_SIZE, and the site must
        // already be found there to fit the new control window.
        SetPropW(hwnd, kHostProp, site.get());
        if (!site->CreateControl(create->lpszName ? std::u16string_view(create->lpszName) : std::u16string_view())) {
            RemovePropW(hwnd, kHostProp);
            // Answering -1 to WM_CREATE makes CreateWindowExW fail and return null; the unique_ptr
            // then frees the site.
            return -1;
        }
        // From here on the window property owns the site until WM_DESTROY.
        site.release();
        return 0;
    }
    case WM_SIZE:
        if (CAxHostSite* site = SiteOf(hwnd))
            site->FitControl();
        return 0;
    case WM_SHOWWINDOW:
        // After telling the user-control core, the message still goes to DefWindowProcW.
        CUserControlCore::WindowShowing(hwnd, wParam != FALSE);
        break;
    case WM_DESTROY:
        if (CAxHostSite* site = SiteOf(hwnd)) {
            // The property is removed before the site is freed, so later messages and
            // AtlAxGetControl find no site.
            RemovePropW(hwnd, kHostProp);
            site->Release();
            delete site;
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

void CAxHostWindow::RegisterClass()
{
    EnsureWindowClass(kClassName, &HostProc, GetSysColorBrush(COLOR_BTNFACE));
}

} // namespace plat

BOOL AtlAxWinInit()
{
    plat::CAxHostWindow::RegisterClass();
    WNDCLASSEXW registered;
    // Answers whether the class can now be found, not whether this call registered it.
    return GetClassInfoExW(nullptr, plat::CAxHostWindow::kClassName, &registered);
}

HRESULT AtlAxGetControl(HWND host, IUnknown** control)
{
    if (!control)
        return E_POINTER;
    *control = nullptr;
    // IsWindow comes first, so a stale or null handle gives E_FAIL rather than a property lookup.
    plat::CAxHostSite* site = IsWindow(host) ? plat::SiteOf(host) : nullptr;
    if (!site || !site->Control())
        return E_FAIL;
    *control = site->Control();
    (*control)->AddRef();
    return S_OK;
}
