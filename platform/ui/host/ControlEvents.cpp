#include "platform/ui/host/ControlEvents.h"

namespace plat {

void CControlEvents::Raise(CUserControlCore& control, const char16_t* name, DISPID id, std::optional<LONG> parameter)
{
    CComPtr<IDispatch> keepAlive(control.AsDispatch());
    CEventInfo event(name, id);
    if (parameter)
        event.Add(u"Index", CVariant(static_cast<INT>(*parameter)));
    control.RaiseEvent(event);
}

} // namespace plat
