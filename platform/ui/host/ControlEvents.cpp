/*
 * Builds an event with either no parameter or one Long parameter, which is stored as an INT
 * variant, and raises it through the control while a counted reference to the control's dispatch
 * interface keeps it alive.
 */
#include "platform/ui/host/ControlEvents.h"

namespace plat {

namespace {

void RaiseKept(CUserControlCore& control, CEventInfo& event)
{
    CComPtr<IDispatch> keepAlive(control.AsDispatch());
    control.RaiseEvent(event);
}

} // namespace

void CControlEvents::Raise(CUserControlCore& control, const char16_t* name, DISPID id)
{
    CEventInfo event(name, id);
    RaiseKept(control, event);
}

void CControlEvents::Raise(CUserControlCore& control, const char16_t* name, DISPID id, const char16_t* parameterName,
                           LONG value)
{
    CEventInfo event(name, id);
    event.Add(parameterName, CVariant(static_cast<INT>(value)));
    RaiseKept(control, event);
}

} // namespace plat
