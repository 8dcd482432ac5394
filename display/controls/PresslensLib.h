#pragma once
// The type library of Presslens: the button display's face and its class
// identifier. Header-only, so that hosts create the control by name
// without linking Presslens; only Presslens defines the dispatch list.
#include "platform/joinery/InterfaceDeclaration.h"

namespace presslens {

inline constexpr GUID LIBID_PRESSLENSLib = plat::MakeGuid("C1BDD6A0-CB8F-4EE8-A92A-C7E39C41F5A0");
inline constexpr CLSID CLSID_ButtonDisplayCtrl = plat::MakeGuid("0D0F2D72-9267-4C46-A3B7-81DDC3039B22");
// The event face of the button display; it raises no events.
inline constexpr IID DIID__IButtonDisplayCtrlEvents = plat::MakeGuid("A653BC14-5652-436E-BBCF-38BAF4CD7586");
inline constexpr std::u16string_view kButtonDisplayCtrlProgId = u"X27Gui.ButtonDisplayCtrl";

} // namespace presslens

// The signatures the button display shares with IBaseDisplayCtrl are that
// face's own, so that one member of the control serves both.
#define IButtonDisplayCtrl_MEMBERS(X)                                                   \
    X(CALL, GetType, 1, (LONG * parameterType, LONG * variableType, LONG * controlType)) \
    X(CALL, GetSize, 2, (LONG * dx, LONG * dy))                                         \
    X(CALL, SetSize, 3, (LONG dx, LONG dy))                                             \
    X(CALL, SetType, 4, (LONG parameterType, LONG variableType, LONG controlType))      \
    X(CALL, Disconnect, 5, ())                                                          \
    X(CALL, EnableObservers, 6, (LONG status))                                          \
    X(CALL, OnLanguageIDChange, 7, (IUnknown * presentation))

DTM_DECLARE_INTERFACE(IButtonDisplayCtrl, IDispatch, "CCC31EBD-D635-4277-BCCC-51F84AA9E462",
                      IButtonDisplayCtrl_MEMBERS)
DTM_DECLARE_DISPATCH(IButtonDisplayCtrl, IDispatch, IButtonDisplayCtrl_MEMBERS)
