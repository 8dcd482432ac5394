/*
 * Delivers a call after the current event handling has returned, through a hidden popup window
 * that posts itself a private message per post. PostThisCode stores the target and code and posts;
 * the window procedure finds the object through the window's user data and calls Deliver, which
 * empties both targets before calling. CancelPostCode and the destructor destroy the window, so a
 * queued message never reaches a destroyed object.
 */
#include "widgets/edit/PostCode.h"

#include "platform/com/AutomationError.h"
#include "platform/com/CallByName.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/WindowClass.h"

#include <utility>

namespace {

constexpr char16_t kClassName[] = u"KVXPostCode";
// The private message of one post.
constexpr UINT kDeliverMessage = WM_APP + 0x51;

} // namespace

frmPostCode::~frmPostCode()
{
    CancelPostCode();
}

void frmPostCode::PostThisCode(IUnknown* target, const VARIANT& code)
{
    plat::CComPtr<IButtonClickRaiser> panel;
    if (target && SUCCEEDED(target->QueryInterface(IButtonClickRaiser::kIid, panel.OutVoid()))) {
        // A panel replaces any pending panel target, while another object is taken only if no
        // panel is pending. Example: posting object A with 1 and then panel P with 2 before the
        // loop runs delivers 2 to P only.
        m_panelTarget = std::move(panel);
    } else if (!m_panelTarget) {
        plat::CComPtr<IDispatch> other;
        if (target)
            target->QueryInterface(IDispatch::kIid, other.OutVoid());
        // The object itself holds the address; the count taken here goes.
        m_otherTarget.SetObject(other.Get());
    }
    // Each post overwrites the code, so the last code wins.
    m_code = plat::CVariant(code);
    EnsureWindow();
    if (m_window)
        PostMessageW(m_window, kDeliverMessage, 0, 0);
}

void frmPostCode::CancelPostCode()
{
    m_otherTarget.SetObject(nullptr);
    m_panelTarget = nullptr;
    // The member is cleared before destruction, so a later post creates a new window.
    if (HWND window = std::exchange(m_window, nullptr))
        DestroyWindow(window);
}

void frmPostCode::EnsureWindow()
{
    if (m_window)
        return;
    plat::EnsureWindowClass(kClassName, &frmPostCode::WindowProc);
    m_window = CreateWindowExW(0, kClassName, u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    // This pointer is the only link from the static procedure back to the object; it stays valid
    // because the object destroys the window before it goes.
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

LRESULT frmPostCode::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kDeliverMessage) {
        // User data is zero until SetWindowLongPtrW runs, so a message seen during creation is
        // ignored.
        if (auto* self = reinterpret_cast<frmPostCode*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)))
            self->Deliver();
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void frmPostCode::Deliver()
{
    // Both targets are taken before the call, so that its handler may post
    // anew or end this object, and a superseded target is never called later.
    const plat::CVariant code = m_code;
    const plat::CComPtr<IDispatch> other = m_otherTarget.Object();
    m_otherTarget.SetObject(nullptr);
    if (const plat::CComPtr<IButtonClickRaiser> panel = std::exchange(m_panelTarget, nullptr)) {
        plat::TryStep([&] {
            plat::CVariant number;
            // A code that does not convert to a 32-bit integer skips the call, its failure going
            // to TryStep.
            if (const HRESULT converted = number.ChangeType(VT_I4, &code); FAILED(converted))
                return converted;
            return panel->RaiseButtonClick(number.lVal);
        });
        // The other target was already taken and is dropped, not called.
        return;
    }
    if (other)
        plat::TryStep([&] { plat::CallByName(*other, u"Callback", {code}); });
}
