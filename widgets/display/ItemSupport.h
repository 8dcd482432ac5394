#pragma once
// What the panel's item and button objects share: finding the panel of
// their control, reading an event's arguments, running an event handler's
// steps with its errors shown, and a handler subscription that falls silent
// once its object has gone.
#include "platform/com/Variant.h"
#include "platform/ui/host/EventInfo.h"
#include "platform/ui/host/Extender.h"

#include <functional>
#include <memory>

class CKVXDisplay;

// The panel that holds the control (its parent); 91 when it is no panel.
CKVXDisplay& PanelOf(const plat::CExtender& control);

// An event's argument at its place, as a 16-bit or 32-bit integer or a Boolean.
SHORT ShortArgument(plat::CEventInfo& event, std::size_t index);
LONG LongArgument(plat::CEventInfo& event, std::size_t index);
bool BoolArgument(plat::CEventInfo& event, std::size_t index);

// Runs the steps; an error ends them and is shown in a message box.
void ShowingErrors(const std::function<void()>& steps);

// The control's events, handed to `handler` while `alive` lasts: the
// control may outlive the object that listens to it.
void ListenTo(plat::CExtender& control, const std::shared_ptr<bool>& alive,
              std::function<void(plat::CEventInfo& event)> handler);

// The Tag field of the item and button objects.
HRESULT ReadTag(const plat::CVariant& tag, VARIANT* out);
HRESULT WriteTag(plat::CVariant& tag, const VARIANT& value);

template <typename T>
class clsHiddenRef;

// The panel an item collection or a button bar belongs to; 91 without one.
CKVXDisplay& PanelOf(const clsHiddenRef<IDispatch>& owner, const char16_t* source);
