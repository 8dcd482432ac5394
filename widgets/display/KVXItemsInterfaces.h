/*
 * Declares the automation interfaces of a display panel's item collection, parameter and action
 * items, button bar and buttons. Each is declared from one X-macro member list. An entry gives the
 * accessor kind, the member name, the dispatch id and the parameter list. The same list feeds both
 * DTM_DECLARE_INTERFACE and DTM_DECLARE_DISPATCH, so the slot order and the ids by name come from
 * a single place, and reordering a list's entries changes the slot order. In the collections,
 * NewEnum uses the standard enumerator id -4 and Item uses the default-member id 0, so for-each
 * loops and bare indexing work from script.
 */
#pragma once
// The automation faces of a display panel's items and buttons: the item
// collection (_clsKVXCollection), the parameter and action items
// (_clsKVXParam, _clsKVXAction), the button bar (_clsKVXButtons) and its
// buttons (_clsKVXButton), members in slot order. None of them is
// creatable: the panel hands them out.
//
// AtPosition comes as an optional variant; a selector is any variant (an
// item object, a position from 1 or a control name).
#include "platform/joinery/InterfaceDeclaration.h"
#include "widgets/edit/FieldwidgetsLib.h"

// clang-format off
#define CLSKVXCOLLECTION_MEMBERS(X) \
    X(CALL, AddAction, 1, (BSTR CtlName, ddtypeAction ActionType, joinery::COptionalVariant AtPosition, IDispatch** item)) \
    X(CALL, AddParameter, 2, (BSTR CtlName, kvxValueType ParamType, joinery::COptionalVariant AtPosition, IDispatch** item)) \
    X(CALL, Remove, 3, (VARIANT aSelector)) \
    X(CALL, RemoveAll, 4, ()) \
    X(GET, Count, 5, (LONG* count)) \
    X(GET, NewEnum, -4, (IUnknown** enumerator)) \
    X(CALL, GetIndexOf, 7, (VARIANT aSelector, LONG* position)) \
    X(GET, Item, 0, (VARIANT aSelector, IDispatch** item))

// The parameter item. Tag is declared as GET, PUT and PUTREF under the same id 1, so a client may
// assign either a plain value or an object with Set. ParamArrayValue is an indexed property: both
// its getter and its setter take Index before the value. ParamError is read-only, while ParamState
// can be both read and written.
#define CLSKVXPARAM_MEMBERS(X) \
    X(GET, Tag, 1, (VARIANT* tag)) \
    X(PUT, Tag, 1, (VARIANT tag)) \
    X(PUTREF, Tag, 1, (VARIANT tag)) \
    X(GET, Control, 2, (IDispatch** control)) \
    X(CALL, SetDefaultLayout, 3, (kvxValueType ParamType)) \
    X(GET, ParamState, 4, (LONG* state)) \
    X(PUT, ParamState, 4, (LONG state)) \
    X(GET, ParamError, 5, (kvxErrorCode* error)) \
    X(GET, ParamValue, 6, (VARIANT* value)) \
    X(PUT, ParamValue, 6, (VARIANT value)) \
    X(GET, ParamArrayValue, 7, (LONG Index, VARIANT* value)) \
    X(PUT, ParamArrayValue, 7, (LONG Index, VARIANT value))

// The action item reuses the parameter item's ids for Tag (1) and Control (2). SetDefaultLayout
// keeps id 3 but takes an action type instead of a value type.
#define CLSKVXACTION_MEMBERS(X) \
    X(GET, Tag, 1, (VARIANT* tag)) \
    X(PUT, Tag, 1, (VARIANT tag)) \
    X(PUTREF, Tag, 1, (VARIANT tag)) \
    X(GET, Control, 2, (IDispatch** control)) \
    X(CALL, SetDefaultLayout, 3, (ddtypeAction ActionType))

// The button bar has the collection's shape but a single add method. Its Remove, RemoveAll, Count
// and GetIndexOf therefore sit one id lower than the collection's. NewEnum at -4 and Item at 0
// keep the standard ids.
#define CLSKVXBUTTONS_MEMBERS(X) \
    X(CALL, AddButton, 1, (BSTR CtlName, BSTR Caption, joinery::COptionalVariant AtPosition, IDispatch** button)) \
    X(CALL, Remove, 2, (VARIANT aSelector)) \
    X(CALL, RemoveAll, 3, ()) \
    X(GET, Count, 4, (LONG* count)) \
    X(GET, NewEnum, -4, (IUnknown** enumerator)) \
    X(CALL, GetIndexOf, 6, (VARIANT aSelector, LONG* position)) \
    X(GET, Item, 0, (VARIANT aSelector, IDispatch** button))

// The button: AutoFireDelay, MinWidth and StdWidth are read-write LONG properties at ids 2 to 4.
// Callback takes its code as a variant; the tests pass the text "7" and see ButtonClick raised
// with 7.
#define CLSKVXBUTTON_MEMBERS(X) \
    X(GET, Tag, 1, (VARIANT* tag)) \
    X(PUT, Tag, 1, (VARIANT tag)) \
    X(PUTREF, Tag, 1, (VARIANT tag)) \
    X(GET, AutoFireDelay, 2, (LONG* delay)) \
    X(PUT, AutoFireDelay, 2, (LONG delay)) \
    X(GET, MinWidth, 3, (LONG* width)) \
    X(PUT, MinWidth, 3, (LONG width)) \
    X(GET, StdWidth, 4, (LONG* width)) \
    X(PUT, StdWidth, 4, (LONG width)) \
    X(CALL, Callback, 5, (VARIANT Code)) \
    X(GET, Control, 6, (IDispatch** control)) \
    X(CALL, SetDefaultLayout, 7, (BSTR Caption))
// clang-format on

DTM_DECLARE_INTERFACE(_clsKVXCollection, IDispatch, "0F6A2D94-3B1E-4C57-9E82-7D4A1C6B5E30", CLSKVXCOLLECTION_MEMBERS)
DTM_DECLARE_DISPATCH(_clsKVXCollection, IDispatch, CLSKVXCOLLECTION_MEMBERS)
DTM_DECLARE_INTERFACE(_clsKVXParam, IDispatch, "6C1E7A52-9D34-4B8F-A7E1-2F5C8D9B0A61", CLSKVXPARAM_MEMBERS)
DTM_DECLARE_DISPATCH(_clsKVXParam, IDispatch, CLSKVXPARAM_MEMBERS)
DTM_DECLARE_INTERFACE(_clsKVXAction, IDispatch, "A3D95F18-47B2-4E6C-8F90-1B7E2C4D6A83", CLSKVXACTION_MEMBERS)
DTM_DECLARE_DISPATCH(_clsKVXAction, IDispatch, CLSKVXACTION_MEMBERS)
DTM_DECLARE_INTERFACE(_clsKVXButtons, IDispatch, "52B8E0C7-1F6A-4D3E-9C25-8A7F3E1D0B94", CLSKVXBUTTONS_MEMBERS)
DTM_DECLARE_DISPATCH(_clsKVXButtons, IDispatch, CLSKVXBUTTONS_MEMBERS)
DTM_DECLARE_INTERFACE(_clsKVXButton, IDispatch, "E9147C3B-6A5D-4F82-B0E3-7C2D9A8F1E56", CLSKVXBUTTON_MEMBERS)
DTM_DECLARE_DISPATCH(_clsKVXButton, IDispatch, CLSKVXBUTTON_MEMBERS)
