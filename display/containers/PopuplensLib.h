#pragma once
// The type library POPUPLENSLib of Popuplens: the display dialog's class
// "X27Gui.DisplayDlgControl", its face IDisplayDlgControl and the
// enumerations the library declares. Header-only, so that a host creates the
// dialog by name without linking Popuplens; only Popuplens defines the
// dispatch list.
#include "platform/joinery/InterfaceDeclaration.h"

#include <string_view>

namespace popuplens {

inline constexpr GUID LIBID_POPUPLENSLib = plat::MakeGuid("2813BE3A-7868-4141-80A3-2EE168DD4851");
inline constexpr CLSID CLSID_DisplayDlgControl = plat::MakeGuid("2AFD7904-B435-4AD5-B71D-8C65CCA30C45");
// The event face of the dialog; it raises no events.
inline constexpr IID DIID__IDisplayDlgControlEvents = plat::MakeGuid("CDDA11CA-3445-4F9C-919C-BD5B8A91892E");

inline constexpr std::u16string_view kDisplayDlgControlProgId = u"X27Gui.DisplayDlgControl";
inline constexpr std::u16string_view kDisplayDlgControlDescription = u"X27DTM.DisplayDlgControl Class";

// What a display shows: the items of a menu's display, or one module
// control over the whole dialog.
enum DisplayType : LONG {
    DISPLAY_CUSTOM = 0,
    DISPLAY_SINGLE_MODULE = 1,
    DISPLAY_UNKNOWN = 2,
};

// Declared by the type library for hosts; the dialog reads and sends none of them.
enum DisplayStatus : LONG {
    NOT_CREATED = 0,
    CREATED = 2,
    ACTIVATED = 4,
    VISIBLE = 8,
    Display = 16,
};

enum QV_MESSAGES : LONG {
    WM_ACTIVE_INVALIDATE = 1524,
};

} // namespace popuplens

// Window handles cross the face as 32-bit numbers; the display type as its
// DisplayType value.
#define IDisplayDlgControl_MEMBERS(X)                                                                              \
    X(CALL, Initialize, 1,                                                                                         \
      (BSTR bstrModuleID, BSTR bstrMenuID, BSTR bstrDisplayID, IUnknown * pUnkModelPtr, IUnknown * pUnkSDKManager, \
       IUnknown * pUnkSDKDDProcessing, IUnknown * pUnkSDKDDMenuObject, LONG hWndCmd, LONG hWndProgress,           \
       LONG iStatus, LONG enDisplayType))                                                                          \
    X(CALL, Disconnect, 2, ())                                                                                     \
    X(CALL, GetControlWindow, 3, (LONG * hWndControl))                                                             \
    X(CALL, Display, 4, ())                                                                                        \
    X(CALL, OnLanguageIDChange, 5, (IUnknown * pIModelPtr))                                                        \
    X(CALL, SetDisplayStyle, 6, (LONG iDisplayStyle))                                                              \
    X(CALL, OnConnectionStatusChange, 7, (BSTR BusID, LONG iStatus))                                               \
    X(CALL, SetFunctionID, 8, (LONG iFunctionID))                                                                  \
    X(CALL, SetDTMWriteHandling, 9, (LONG bWritable))                                                              \
    X(CALL, MouseWheel, 10, (LONG wParam, LONG lParam))                                                            \
    X(CALL, LockGUI, 11, ())                                                                                       \
    X(CALL, UnlockGUI, 12, ())                                                                                     \
    X(CALL, SetGenericDtmGuiPtr, 13, (IUnknown * pUnkGenericDtmGui))                                               \
    X(CALL, DisplayActivation, 14, (LONG bActive))

DTM_DECLARE_INTERFACE(IDisplayDlgControl, IDispatch, "96A29B28-FF2A-4554-8A4B-4FFC6630458B",
                      IDisplayDlgControl_MEMBERS)
DTM_DECLARE_DISPATCH(IDisplayDlgControl, IDispatch, IDisplayDlgControl_MEMBERS)
