#pragma once
// The SDK manager's user services: whether private dialogs are allowed,
// error messages, message boxes and progress, all passed to the frame.
#include "platform/joinery/InterfaceDispatch.h"

struct ISDKManagerUI : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("37706377-D0B4-4C2E-B3E4-4E57E4BA6C3A");
    using Base = IDispatch;

    virtual HRESULT PrivateDialogEnabled(VARIANT_BOOL* enabled) = 0;  // slot 7
    virtual HRESULT ErrorMessage(BSTR caption, BSTR message) = 0;     // slot 8
    // Message type 1 to 4, button set 1 to 6, default button 1 to 7; the
    // result is the button pressed (1 Abort … 7 No), 0 for none known.
    virtual HRESULT MessageBox(BSTR caption, BSTR text, LONG type, LONG buttons, LONG defaultButton,
                               LONG* result) = 0;  // slot 9
    // Not implemented by the manager (E_NOTIMPL); the parameters before the
    // result follow a VB input box with its help and a free option value.
    virtual HRESULT InputBox(BSTR caption, BSTR prompt, BSTR defaultText, LONG left, LONG top, BSTR helpFile,
                             LONG helpContext, LONG inputType, LONG maxLength, VARIANT options,
                             BSTR* result) = 0;  // slot 10
    // The first parameter is not used.
    virtual HRESULT ProgressBar(LONG unused, BSTR title, SHORT value, VARIANT_BOOL enabled) = 0;  // slot 11

protected:
    ~ISDKManagerUI() = default;
};

template <>
struct joinery::SDispatchOf<ISDKManagerUI> {
    static constexpr std::u16string_view kName = u"ISDKManagerUI";
    static CMemberList<ISDKManagerUI> Members();
};
