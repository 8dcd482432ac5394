#pragma once
// The face of a display container towards its hosted controls and their
// callback objects: validity, handling, extended menu items and item types
// of its rows, layout requests and focus changes.
#include "platform/joinery/InterfaceDispatch.h"

struct IBaseDisplayDlg : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("F740786B-330F-411E-AA99-0657FB7A7099");
    using Base = IDispatch;

    virtual HRESULT SetValidity(BSTR variableId, VARIANT validity) = 0;  // slot 7
    virtual HRESULT SetAvailable(VARIANT available) = 0;                 // slot 8
    virtual HRESULT SetHandling(BSTR variableId, VARIANT handling) = 0;  // slot 9
    virtual HRESULT UpdateLayout() = 0;                                  // slot 10
    // The window that received the focus; null when the control lost it.
    virtual HRESULT SetFocusWindow(HWND window) = 0;                     // slot 11
    virtual HRESULT SetMenuItemsExt(VARIANT items) = 0;                  // slot 12
    virtual HRESULT SetItemType(LONG type, LONG index) = 0;              // slot 13

protected:
    ~IBaseDisplayDlg() = default;
};

template <>
struct joinery::SDispatchOf<IBaseDisplayDlg> {
    static constexpr std::u16string_view kName = u"IBaseDisplayDlg";
    static CMemberList<IBaseDisplayDlg> Members();
};
