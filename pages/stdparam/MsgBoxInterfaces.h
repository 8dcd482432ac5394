#pragma once
// The in-place message box's automation faces: its default interface
// _clsMsgBox (10 members in slot order), the event interface __clsMsgBox
// that its clients implement (ButtonClick, id 1), and IclsMsgBoxEvents,
// through which a client hands the box its __clsMsgBox sink.
//
// Over IDispatch every argument of CreateMsgBox is required: an empty
// help text, a delay of 0, no variable and False stand for the ones a
// caller leaves out. HelpString and InputVar are by reference: the box
// writes back the help text it took from the variable and the variable the
// row fill leaves. DisableControls, EnableControls and RemoveMsgBox take
// the collection of controls by reference and return nothing.
#include "core/automation/WrapperInterfaces.h"
#include "core/com/GUIInterfaces.h"
#include "platform/joinery/InterfaceDeclaration.h"

// clang-format off
#define CLSMSGBOX_MEMBERS(X) \
    X(GET, OkButton, 1, (IDispatch** button)) \
    X(PUTREF, OkButton, 1, (IDispatch* button)) \
    X(CALLBYREF, DisableControls, 2, (IDispatch** ControlsCollection)) \
    X(CALLBYREF, EnableControls, 3, (IDispatch** ControlsCollection)) \
    X(CALL, CreateMsgBox, 4, (IDispatch* ControlsCollection, i_enumDDMessageIcons Icon, BSTR Title, BSTR sPrompt, \
                              BSTR* HelpString, LONG DelayTime, ICDDVariable** InputVar, VARIANT_BOOL Inplace)) \
    X(CALL, oldCreateMsgBox, 5, (IDispatch* ControlsCollection, BSTR Msg, BSTR Title, \
                                 joinery::COptionalVariant Buttons, joinery::COptionalVariant Task)) \
    X(CALLBYREF, RemoveMsgBox, 6, (IDispatch** ControlsCollection)) \
    X(CALL, SizeToParent, 7, ()) \
    X(CALL, SetPosition, 8, ()) \
    X(CALL, IsActive, 9, (VARIANT_BOOL* active)) \
    X(GET, Handle, 10, (LONG* handle))

#define CLSMSGBOXSINK_MEMBERS(X) \
    X(CALL, ButtonClick, 1, (LONG ButtonCode))

#define CLSMSGBOXEVENTS_MEMBERS(X) \
    X(CALL, Advise, 3, (IDispatch* sink, LONG* cookie)) \
    X(CALL, Unadvise, 4, (LONG cookie))
// clang-format on

DTM_DECLARE_INTERFACE(_clsMsgBox, IDispatch, "96F9883D-DBE7-406B-8181-91B911604038", CLSMSGBOX_MEMBERS)
DTM_DECLARE_DISPATCH(_clsMsgBox, IDispatch, CLSMSGBOX_MEMBERS)
DTM_DECLARE_INTERFACE(__clsMsgBox, IDispatch, "B91084C0-AD3D-44C1-A9E6-CB30F4FE2EE3", CLSMSGBOXSINK_MEMBERS)
DTM_DECLARE_DISPATCH(__clsMsgBox, IDispatch, CLSMSGBOXSINK_MEMBERS)
// Sinks are called through IDispatch::Invoke with the event's dispatch id,
// as a client that handles the events by name expects.
DTM_DECLARE_INTERFACE(IclsMsgBoxEvents, IUnknown, "5E0C7A14-93B2-4F8D-A6E1-2D47C9B0F385", CLSMSGBOXEVENTS_MEMBERS)

namespace plotwidgets {

constexpr CLSID CLSID_clsMsgBox = plat::MakeGuid("A70FD598-E8AE-4845-B938-E209FC32E3BD");
constexpr DISPID kMsgBoxButtonClickEvent = 1;

} // namespace plotwidgets
