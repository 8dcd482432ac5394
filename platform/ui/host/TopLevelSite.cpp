/*
 * Hosts one control on a popup window and acts as that control's IControlSite. Create makes the
 * control by ProgID, creates the popup sized from twips and ties the window to this site through a
 * window property, so the static window procedure can find it. It then sites, initializes or loads
 * the control and has it create its window inside the popup. The window procedure keeps the
 * control's window filling the popup and passes show and hide changes down to the user controls
 * inside. Destroy undoes Create, and both the destructor and a failed Create run it.
 */
#include "platform/ui/host/TopLevelSite.h"

#include "platform/com/ClassTable.h"
#include "platform/ui/PropertyName.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/UserControl.h"
#include "platform/ui/host/WindowClass.h"

#include <cmath>

namespace plat {

namespace {

constexpr char16_t kClassName[] = u"ControlSite";
const CPropertyName kSiteProp(u"plat.host.TopLevelSite");

// Fixed 15 twips per pixel, rounded to nearest: 1500 twips gives 100 pixels, 22 twips gives 1.
int TwipsToPixels(int twips)
{
    return static_cast<int>(std::nearbyint(twips / 15.0));
}

} // namespace

CTopLevelSite::~CTopLevelSite()
{
    Destroy();
}

LRESULT CTopLevelSite::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null for messages that arrive before SetPropW in Create, such as those sent during
    // CreateWindowExW, so every use checks site.
    auto* site = static_cast<CTopLevelSite*>(GetPropW(hwnd, kSiteProp));
    switch (message) {
    case WM_SHOWWINDOW:
        // Lets the user controls in the popup learn that they are being shown or hidden while the
        // visibility style still holds its old value.
        CUserControlCore::WindowShowing(hwnd, wParam != FALSE);
        break;
    case WM_SIZE:
        // The control's window fills the client area; LOWORD and HIWORD of lParam carry the new
        // client width and height.
        if (HWND control = site && site->m_control ? site->m_control->ControlWindow() : nullptr)
            MoveWindow(control, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

HRESULT CTopLevelSite::Create(std::u16string_view progId, int widthTwips, int heightTwips, IPropertyBag* bag)
{
    // One control per site; Destroy has to run before another Create.
    if (m_control || m_window)
        return E_UNEXPECTED;
    if (widthTwips < 0 || heightTwips < 0)
        return E_INVALIDARG;
    EnsureWindowClass(kClassName, &CTopLevelSite::WindowProc);
    CComPtr<IHostedControl> control;
    // The control is made before the window, so a bad ProgID leaves no window behind.
    if (const HRESULT hr = CreateInstanceByName(progId, IHostedControl::kIid, control.OutVoid()); FAILED(hr))
        return hr;
    const int width = TwipsToPixels(widthTwips);
    const int height = TwipsToPixels(heightTwips);
    m_window = CreateWindowExW(0, kClassName, u"", WS_POPUP | WS_CLIPCHILDREN, 0, 0, width, height, nullptr, nullptr,
                               nullptr, nullptr);
    if (!m_window)
        return E_FAIL;
    // Set before the control creates its window, so the WM_SIZE messages from then on find the
    // site.
    SetPropW(m_window, kSiteProp, this);
    control->SetSite(this);
    // InitNew or Load runs after SetSite, so the control can already read ambient properties from
    // this site.
    HRESULT hr = bag ? control->Load(bag) : control->InitNew();
    HWND controlWindow = nullptr;
    if (SUCCEEDED(hr))
        hr = control->CreateControlWindow(m_window, RECT{0, 0, width, height}, TRUE, &controlWindow);
    // Kept even on failure, so Destroy below closes and unsites the control as well as destroying
    // the window.
    m_control = std::move(control);
    if (FAILED(hr))
        Destroy();
    return hr;
}

void CTopLevelSite::Show()
{
    if (m_window)
        ShowWindow(m_window, SW_SHOWNA);
}

void CTopLevelSite::Hide()
{
    if (m_window)
        ShowWindow(m_window, SW_HIDE);
}

void CTopLevelSite::Destroy()
{
    if (m_control) {
        // Closed before it is unsited, so the Terminate it runs can still reach this site.
        m_control->Close();
        m_control->SetSite(nullptr);
        m_control = nullptr;
    }
    if (m_window) {
        // The property goes first, so messages sent while the window is destroyed no longer find
        // this site.
        RemovePropW(m_window, kSiteProp);
        DestroyWindow(m_window);
        m_window = nullptr;
    }
}

CComPtr<IDispatch> CTopLevelSite::Object() const
{
    CComPtr<IDispatch> object;
    if (m_control)
        m_control.QueryInterface(object);
    return object;
}

void CTopLevelSite::OnEvent(CEventInfo& event)
{
    // Iterates over a copy, so a handler that adds handlers through OnAnyEvent does not disturb
    // the loop.
    const auto handlers = m_handlers;
    for (const auto& handler : handlers)
        handler(event);
}

} // namespace plat
