/*
 * Declares the identifiers and faces of the Valuelens library for any display library that
 * includes it: one library id, six class ids of which five have ProgIds, the event face's id and
 * six member lists. Each list is an X-macro whose entries give the call kind, the member name, a
 * number counting from 1 in list order, and the parameters. DTM_DECLARE_INTERFACE expands a list
 * into an IDispatch-derived face under its IID, and DTM_DECLARE_DISPATCH declares the dispatch
 * list for five of them. The same list also feeds the matching DTM_DEFINE_DISPATCH in
 * ValuelensLib.cpp and, for the validity callback, DTM_DECLARE_OVERRIDES in its class.
 */
#pragma once
// The type library of Valuelens: the static value display's face, the
// registration faces of its four observer callback classes and their class
// identifiers. Header-only, so that the other display libraries create and
// register these classes by name without linking Valuelens; only Valuelens,
// which implements the faces, defines their dispatch lists.
#include "platform/joinery/InterfaceDeclaration.h"

namespace valuelens {

// Built at compile time from its text form by plat::MakeGuid, like every identifier below, so each
// one is a constant usable in constexpr code.
inline constexpr GUID LIBID_VALUELENSLib = plat::MakeGuid("106DE11B-460B-438D-B48C-998F215550D6");

// Paired by name with the ProgIds below; ValuelensServer.cpp builds its module from the class
// entries of these five classes.
inline constexpr CLSID CLSID_StaticDisplayCtrl = plat::MakeGuid("90944BD3-FA55-413E-9399-444AD7E5CF06");
inline constexpr CLSID CLSID_StaticStatusCallback = plat::MakeGuid("77A5DF71-1059-44B3-A732-DA5FAEDA9CA5");
inline constexpr CLSID CLSID_StaticUnitCallback = plat::MakeGuid("C07343CF-CB50-4038-A985-6A2041C84B05");
inline constexpr CLSID CLSID_StaticValidityCallback = plat::MakeGuid("5C5E78F2-79FC-48C3-B258-C1A4652EEBB3");
inline constexpr CLSID CLSID_StaticAvailableCallback = plat::MakeGuid("A5BC4767-0ABD-401F-9F7B-38031A3660D7");
// Declared by the type library; no class is registered for it.
inline constexpr CLSID CLSID_StaticRangeCallback = plat::MakeGuid("45947793-41D6-4685-A071-407A75BFF888");

// The event face of the static display; it raises no events.
inline constexpr IID DIID__IStaticDisplayCtrlEvents = plat::MakeGuid("58AA6883-9636-45FD-8CCD-A791C3037FA1");

// All five names share the "X27Gui." prefix, and each matches one of the five class ids above by
// name.
inline constexpr std::u16string_view kStaticDisplayCtrlProgId = u"X27Gui.StaticDisplayCtrl";
inline constexpr std::u16string_view kStaticStatusCallbackProgId = u"X27Gui.StaticStatusCallback";
inline constexpr std::u16string_view kStaticUnitCallbackProgId = u"X27Gui.StaticUnitCallback";
inline constexpr std::u16string_view kStaticValidityCallbackProgId = u"X27Gui.StaticValidityCallback";
inline constexpr std::u16string_view kStaticAvailableCallbackProgId = u"X27Gui.StaticAvailableCallback";

} // namespace valuelens

// The signatures the static display shares with IBaseDisplayCtrl are that
// face's own, so that one member of the control serves both.
#define IStaticDisplayCtrl_MEMBERS(X)                                                   \
    X(CALL, GetType, 1, (LONG * parameterType, LONG * variableType, LONG * controlType)) \
    X(CALL, GetSize, 2, (LONG * dx, LONG * dy))                                         \
    X(CALL, SetSize, 3, (LONG dx, LONG dy))                                             \
    X(CALL, SetType, 4, (LONG parameterType, LONG variableType, LONG controlType))      \
    X(CALL, Disconnect, 5, ())                                                          \
    X(CALL, EnableObservers, 6, (LONG status))                                          \
    X(CALL, SetStatePosition, 7, (LONG position))                                       \
    X(CALL, ModifyStyleStatic, 8, (ULONG add, ULONG remove, ULONG flags))               \
    X(CALL, SetInHeader, 9, (LONG inHeader, IUnknown * header))                         \
    X(CALL, OnLanguageIDChange, 10, (IUnknown * presentation))                          \
    X(CALL, SetStatusVarRef, 11, (BSTR statusVarRef))

// Twelve members; every one takes the control as an IUnknown, and five add a second argument: a
// variable id for the handling and validity members, an index for SetTypeWindow, and a callback id
// for the transparent and raw observer members.
#define IStaticStatusCallback_MEMBERS(X)                                   \
    X(CALL, SetStatusWindow, 1, (IUnknown * control))                      \
    X(CALL, SetRangesWindow, 2, (IUnknown * control))                      \
    X(CALL, SetHandlingWindow, 3, (IUnknown * control, BSTR variableId))   \
    X(CALL, SetEnumWindow, 4, (IUnknown * control))                        \
    X(CALL, SetExtEnumWindow, 5, (IUnknown * control))                     \
    X(CALL, SetFormatWindow, 6, (IUnknown * control))                      \
    X(CALL, SetLabelRefWindow, 7, (IUnknown * control))                    \
    X(CALL, SetMenuItemsExtWindow, 8, (IUnknown * control))                \
    X(CALL, SetTypeWindow, 9, (IUnknown * control, LONG index))            \
    X(CALL, SetValidityWindow, 10, (IUnknown * control, BSTR variableId))  \
    X(CALL, SetTransparentObserverWindow, 11, (IUnknown * control, LONG callbackId)) \
    X(CALL, SetRawObserverWindow, 12, (IUnknown * control, LONG callbackId))

#define IStaticUnitCallback_MEMBERS(X) X(CALL, SetUnitWindow, 1, (IUnknown * control))
// The validity, available and range faces all name their one member SetControlWindow at number 1;
// only the validity face's version also takes a variable id, the signature CStaticValidityCallback
// overrides.
#define IStaticValidityCallback_MEMBERS(X) X(CALL, SetControlWindow, 1, (IUnknown * control, BSTR variableId))
#define IStaticAvailableCallback_MEMBERS(X) X(CALL, SetControlWindow, 1, (IUnknown * control))
#define IStaticRangeCallback_MEMBERS(X) X(CALL, SetControlWindow, 1, (IUnknown * control))

// Each DTM_DECLARE_DISPATCH below has its DTM_DEFINE_DISPATCH in ValuelensLib.cpp with the same
// face, base and list, so a face added here needs both.
DTM_DECLARE_INTERFACE(IStaticDisplayCtrl, IDispatch, "F9394171-7E0D-4942-B5A4-839EFAEBA83A",
                      IStaticDisplayCtrl_MEMBERS)
DTM_DECLARE_DISPATCH(IStaticDisplayCtrl, IDispatch, IStaticDisplayCtrl_MEMBERS)

DTM_DECLARE_INTERFACE(IStaticStatusCallback, IDispatch, "35550608-5607-4E60-938A-0596FEACBB6C",
                      IStaticStatusCallback_MEMBERS)
DTM_DECLARE_DISPATCH(IStaticStatusCallback, IDispatch, IStaticStatusCallback_MEMBERS)

DTM_DECLARE_INTERFACE(IStaticUnitCallback, IDispatch, "8D46CA42-A6AD-42D3-B113-DBA93416DF31",
                      IStaticUnitCallback_MEMBERS)
DTM_DECLARE_DISPATCH(IStaticUnitCallback, IDispatch, IStaticUnitCallback_MEMBERS)

DTM_DECLARE_INTERFACE(IStaticValidityCallback, IDispatch, "1B7A419A-E029-43AE-82AA-71F5F51C0756",
                      IStaticValidityCallback_MEMBERS)
DTM_DECLARE_DISPATCH(IStaticValidityCallback, IDispatch, IStaticValidityCallback_MEMBERS)

DTM_DECLARE_INTERFACE(IStaticAvailableCallback, IDispatch, "27734514-8BC7-42A4-9000-50830C0F9A64",
                      IStaticAvailableCallback_MEMBERS)
DTM_DECLARE_DISPATCH(IStaticAvailableCallback, IDispatch, IStaticAvailableCallback_MEMBERS)

// Declared only: nothing implements or creates it.
DTM_DECLARE_INTERFACE(IStaticRangeCallback, IDispatch, "FB6018D4-8633-48DD-B3E2-0322DE318F94",
                      IStaticRangeCallback_MEMBERS)
