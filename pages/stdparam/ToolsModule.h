#pragma once
// The tool module of the standard page: the tooltip of a parameter row's
// state icon, the value rule of a row's edit from its variable's ranges,
// and the first item of a panel whose object is valid. The help tooltip of
// an item is HelpToolTip.h. Rows, edits and panels are the widget
// library's objects, called by name (LateBound.h).
#include "core/automation/WrapperInterfaces.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Dispatch.h"

// The row's (clsKVXParam) state-icon tooltip. A validation error of the
// typed text comes first (the range error quotes the edit's rule: "range
// check failed ( 0.. 100)"); else the first of these states: other error
// ("Response Code Warning" or "Response Code Error" when the row's variable
// has a last response code, else "specific error"), needed, changed,
// dynamic, initial value, read only; else the click hint. A row both dirty
// and in other error loses the other error. A row without a control is
// left alone; once the other-error text is chosen, later failures are
// ignored.
void ToolsModule_SetStateToolTip(IDispatch& row);

// The edit's (KVXEdit) ValueRule from the ranges of the variable's type:
// "low..high" per range, ";" between them, each bound scaled and written
// by RuleNumberText (" 0.. 100", ".. 10; 20.."); a range without bounds is
// left out. An unsigned type reads a missing lower bound as 0 when the
// range has an upper bound, and no range at all as "0..".
void ToolsModule_SetValueRule(IDispatch& edit, ICDDVariable& variable);

// The first item of the panel (KVXDisplay) whose object is valid:
// variables, menus, methods and arrays by their Validity, any other object
// always; items that hold no object are passed over. Null for none.
plat::CComPtr<IDispatch> ToolsModule_FirstValidItem(IDispatch& display);

namespace stdparam {

// The object a widget item holds in its Tag; null for none.
plat::CComPtr<ICDDObject> TagObject(IDispatch& item);
// The definition kind of a description object.
i_enumDDObjectKind KindOf(ICDDObject& object);
// Variables, menus, methods and arrays by their Validity; any other object
// is valid.
bool IsValidObject(ICDDObject& object);
// A parameter row (clsKVXParam) whose ParamState has kvxStateReadOnly; an
// item without ParamState (an action item) is no read-only row.
bool IsReadOnlyRow(IDispatch& row);

} // namespace stdparam
