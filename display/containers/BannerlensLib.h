#pragma once
// The type library BANNERLENSLib of Bannerlens: the device header's class
// "X27Gui.HeaderControl" and its face IHeaderControl. Header-only, so that
// a host creates the header by name without linking Bannerlens; only
// Bannerlens defines the dispatch list.
#include "platform/joinery/InterfaceDeclaration.h"

#include <string_view>

namespace bannerlens {

inline constexpr GUID LIBID_BANNERLENSLib = plat::MakeGuid("8D99FC1B-107C-4ABD-8B1B-D2629673DD3F");
inline constexpr CLSID CLSID_HeaderControl = plat::MakeGuid("B600BADC-53D8-4092-BB2E-653DDC9DA479");
// The event face of the header; it raises no events.
inline constexpr IID DIID__IHeaderControlEvents = plat::MakeGuid("9E0C9CD5-AA51-436F-9653-8E9DF4C8B273");

inline constexpr std::u16string_view kHeaderControlProgId = u"X27Gui.HeaderControl";
inline constexpr std::u16string_view kHeaderControlDescription = u"X27DTM.HeaderControl Class";

} // namespace bannerlens

// Window handles cross the face as 32-bit numbers, colours as 0x00BBGGRR.
#define IHeaderControl_MEMBERS(X)                                                                                  \
    X(CALL, Initialize, 1,                                                                                         \
      (IUnknown * punkModel, IUnknown * punkManager, IUnknown * punkSDKDDProcessing, LONG iStatus,               \
       LONG hWndHostWindow, LONG bHeaderLeftLogoOnTop, LONG bHeaderRightLogoOnTop, LONG iHeaderBackgroundColor,  \
       BSTR bstrModuleID, LONG iFunctionID))                                                                     \
    X(CALL, SetOnline, 2, ())                                                                                      \
    X(CALL, SetOffline, 3, ())                                                                                     \
    X(CALL, Disconnect, 4, (LONG bEnableReconnect))                                                                \
    X(CALL, SetResourceInstance, 5, (LONG hInstance, LONG nCommandhandler, LONG nResID))                           \
    X(CALL, OnLanguageIDChange, 6, (IUnknown * punkModel))                                                         \
    X(CALL, Connect, 7, (LONG iStatus))                                                                            \
    X(CALL, GetNeededHeight, 8, (LONG * lNeededHeight))                                                            \
    X(CALL, LockGUI, 9, ())                                                                                        \
    X(CALL, UnlockGUI, 10, ())

DTM_DECLARE_INTERFACE(IHeaderControl, IDispatch, "C9AB5E4D-F1B2-4886-8FCB-4A25A114ED41", IHeaderControl_MEMBERS)
DTM_DECLARE_DISPATCH(IHeaderControl, IDispatch, IHeaderControl_MEMBERS)
