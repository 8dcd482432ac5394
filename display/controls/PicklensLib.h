#pragma once
// The type library of Picklens: the enumeration display's face and its
// class identifier. Header-only, so that hosts create the control by name
// without linking Picklens; only Picklens defines the dispatch list.
#include "platform/joinery/InterfaceDeclaration.h"

namespace picklens {

inline constexpr GUID LIBID_PICKLENSLib = plat::MakeGuid("38903DA2-4CEA-46F3-9FC2-04D588782420");
inline constexpr CLSID CLSID_EnumDisplayCtrl = plat::MakeGuid("F747A9BC-C702-4E30-AAE5-9F5E80E179B0");
// The event face of the enumeration display; it raises no events.
inline constexpr IID DIID__IEnumDisplayCtrlEvents = plat::MakeGuid("90776350-418F-48FB-81F9-E81FC0791DF5");
inline constexpr std::u16string_view kEnumDisplayCtrlProgId = u"X27Gui.EnumDisplayCtrl";

} // namespace picklens

// The signatures the enumeration display shares with IBaseDisplayCtrl are
// that face's own, so that one member of the control serves both.
#define IEnumDisplayCtrl_MEMBERS(X)                                                     \
    X(CALL, GetType, 1, (LONG * parameterType, LONG * variableType, LONG * controlType)) \
    X(CALL, GetSize, 2, (LONG * dx, LONG * dy))                                         \
    X(CALL, SetSize, 3, (LONG dx, LONG dy))                                             \
    X(CALL, SetType, 4, (LONG parameterType, LONG variableType, LONG controlType))      \
    X(CALL, Disconnect, 5, ())                                                          \
    X(CALL, EnableObservers, 6, (LONG status))                                          \
    X(CALL, OnLanguageIDChange, 7, (IUnknown * presentation))

DTM_DECLARE_INTERFACE(IEnumDisplayCtrl, IDispatch, "26C63653-60C2-48F2-B96C-40FE3A806005",
                      IEnumDisplayCtrl_MEMBERS)
DTM_DECLARE_DISPATCH(IEnumDisplayCtrl, IDispatch, IEnumDisplayCtrl_MEMBERS)
