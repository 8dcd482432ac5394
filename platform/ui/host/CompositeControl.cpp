/*
 * Runs a composite control's dialog window. The constructor forces the template to a hidden child
 * dialog, and CreateDialogIn builds the dialog under the host's parent. The core pointer travels
 * as the creation parameter, and at WM_INITDIALOG DialogProc stores it as a window property so
 * later messages reach the virtual hooks. CloseControl and WM_DESTROY both remove that property
 * and clear m_window, so the teardown runs once, whichever way the window goes.
 */
#include "platform/ui/host/CompositeControl.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/PropertyName.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/UserControl.h"

#include <utility>

namespace plat {

namespace {

const CPropertyName kCompositeProp(u"plat.host.CompositeControl");

} // namespace

CCompositeControlCore::CCompositeControlCore(CDialogTemplate dialogTemplate) : m_template(std::move(dialogTemplate))
{
    // Dropping WS_VISIBLE keeps the dialog hidden until CreateDialogIn shows it on request.
    // WS_EX_CONTROLPARENT lets dialog navigation tab into its children.
    m_template.style = (m_template.style | WS_CHILD | DS_CONTROL) & ~(WS_POPUP | WS_VISIBLE);
    m_template.exStyle |= WS_EX_CONTROLPARENT;
}

CCompositeControlCore::~CCompositeControlCore() = default;

SIZE CCompositeControlCore::TemplateSize() const
{
    RECT size{0, 0, m_template.place.right - m_template.place.left, m_template.place.bottom - m_template.place.top};
    // Dialog units are mapped through the dialog once it exists; before that the desktop window is
    // passed instead.
    MapDialogRect(m_window ? m_window : GetDesktopWindow(), &size);
    return SIZE{size.right, size.bottom};
}

HRESULT CCompositeControlCore::SiteControl(IControlSite* site)
{
    m_site = site;
    return S_OK;
}

HRESULT CCompositeControlCore::CreateDialogIn(HWND parent, const RECT& place, BOOL visible, HWND* window)
{
    if (!window)
        return E_POINTER;
    *window = nullptr;
    if (!parent)
        return E_INVALIDARG;
    // A second window for the same object is refused.
    if (m_window)
        return E_UNEXPECTED;
    HWND dialog = CreateDialogIndirectParamW(nullptr, &m_template, parent, &CCompositeControlCore::DialogProc,
                                             reinterpret_cast<LPARAM>(this));
    if (!dialog)
        return E_FAIL;
    m_window = dialog;
    MoveWindow(dialog, place.left, place.top, place.right - place.left, place.bottom - place.top, FALSE);
    if (visible)
        ShowWindow(dialog, SW_SHOWNA);
    *window = dialog;
    return S_OK;
}

HRESULT CCompositeControlCore::CloseControl()
{
    // Clearing m_window first makes a repeated call, or FinalRelease after Close, do nothing. The
    // property goes before DestroyWindow, so WM_DESTROY finds no core and OnWindowClosing does not
    // run.
    HWND window = std::exchange(m_window, nullptr);
    if (window) {
        RemovePropW(window, kCompositeProp);
        DestroyWindow(window);
    }
    return S_OK;
}

LONG_PTR CCompositeControlCore::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto* core = reinterpret_cast<CCompositeControlCore*>(lParam);
        SetPropW(hwnd, kCompositeProp, core);
        core->m_window = hwnd;
        core->OnInitDialog();
        return TRUE;
    }
    // Messages that come before WM_INITDIALOG, or after the property is removed, find no core and
    // get FALSE.
    auto* core = static_cast<CCompositeControlCore*>(GetPropW(hwnd, kCompositeProp));
    if (!core)
        return FALSE;
    switch (message) {
    case WM_SHOWWINDOW:
        CUserControlCore::WindowShowing(hwnd, wParam != FALSE);
        break;
    case WM_DESTROY: {
        // The class sees its window go while its children still exist. What
        // it lets go of may be all that held it: the last release waits.
        core->KeepAlive(true);
        core->OnWindowClosing();
        LONG_PTR ignored = 0;
        core->OnDialogMessage(message, wParam, lParam, ignored);
        RemovePropW(hwnd, kCompositeProp);
        core->m_window = nullptr;
        // This release may destroy the object, so nothing touches the core after it.
        core->KeepAlive(false);
        return FALSE;
    }
    default:
        break;
    }
    LONG_PTR result = 0;
    return core->OnDialogMessage(message, wParam, lParam, result) ? result : FALSE;
}

} // namespace plat
