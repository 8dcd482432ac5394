#pragma once
// frmPostCode: a call delivered after the current event handling has
// returned. A button of a panel's button bar posts its click here, so that
// the panel's ButtonClick is raised once the click's own handling is done.
// A hidden window, made on the first post and never shown, posts itself a
// private message per post; its handling delivers the call.
//
// Target: a panel (an object with IButtonClickRaiser) becomes the panel
// target, held with a counted reference, and receives RaiseButtonClick with
// the code as a 32-bit integer (any failure ignored). Any other object
// becomes the other target unless a panel target is pending, held without
// a count (clsHiddenRef), and receives Callback(code) by name. A delivery
// takes both targets: posting twice before the loop runs delivers once, to
// the panel target if one is pending, else to the last other target, with
// the last code; the later message finds nothing to deliver.
#include "platform/com/ComPtr.h"
#include "platform/com/Variant.h"
#include "platform/ui/WindowTypes.h"
#include "widgets/edit/ButtonClickRaiser.h"
#include "widgets/edit/HiddenRef.h"

class frmPostCode {
public:
    frmPostCode() = default;
    // As CancelPostCode.
    ~frmPostCode();
    frmPostCode(const frmPostCode&) = delete;
    frmPostCode& operator=(const frmPostCode&) = delete;

    void PostThisCode(IUnknown* target, const VARIANT& code);
    // No delivery follows: the targets are let go and the hidden window goes
    // with the messages still posted to it.
    void CancelPostCode();

    // The hidden window; null before the first post and after CancelPostCode.
    HWND hWnd() const { return m_window; }

private:
    static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void EnsureWindow();
    // Takes the pending target and code and delivers them.
    void Deliver();

    HWND m_window = nullptr;
    plat::CComPtr<IButtonClickRaiser> m_panelTarget;
    clsHiddenRef<IDispatch> m_otherTarget;
    plat::CVariant m_code;
};
