#pragma once
// The type library of Picturelens: the image control's face and the class
// identifiers. Header-only, so that hosts create the control by name
// without linking Picturelens; only Picturelens defines the dispatch list.
#include "platform/joinery/InterfaceDeclaration.h"

namespace picturelens {

inline constexpr GUID LIBID_PICTURELENSLib = plat::MakeGuid("AB54A632-1418-497F-AA67-0D5EF592890A");
inline constexpr CLSID CLSID_ImageCtrl = plat::MakeGuid("50B9E9C2-D70E-442C-B102-C2254470223A");
// The event face of the image control; it raises no events.
inline constexpr IID DIID__IImageCtrlEvents = plat::MakeGuid("BB5679FA-FC23-46CE-B124-55D11A80A8D4");

inline constexpr std::u16string_view kImageCtrlProgId = u"X27Gui.ImageCtrl";

} // namespace picturelens

// The members the face shares with IBaseDisplayCtrl have that face's
// signatures, so that one member of the control serves both.
#define IImageCtrl_MEMBERS(X)                                                           \
    X(CALL, LoadFromFile, 1, (BSTR path))                                               \
    X(CALL, GetSize, 2, (LONG * dx, LONG * dy))                                         \
    X(CALL, SetSize, 3, (LONG dx, LONG dy))                                             \
    X(CALL, LoadImage, 4, (LONG imageHandle, ULONG resourceId))                         \
    X(CALL, GetType, 5, (LONG * parameterType, LONG * variableType, LONG * controlType)) \
    X(CALL, SetType, 6, (LONG parameterType, LONG variableType, LONG controlType))      \
    X(CALL, Disconnect, 7, ())                                                          \
    X(CALL, EnableObservers, 8, (LONG status))                                          \
    X(CALL, OnLanguageIDChange, 9, (IUnknown * presentation))

DTM_DECLARE_INTERFACE(IImageCtrl, IDispatch, "FDF47B13-8F62-49D6-B417-7E7C9285DCD7", IImageCtrl_MEMBERS)
DTM_DECLARE_DISPATCH(IImageCtrl, IDispatch, IImageCtrl_MEMBERS)
