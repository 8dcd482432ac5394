#pragma once
// A user control's collection of child controls as code sees it (the
// Controls object): Add(ProgID, Name, [Container]) makes a control and
// hands out its extender, Remove(Name) closes one, Item(Index) (the
// default member) finds one by name or by position from 0, Count. Failures
// are the collection's (CControlCollection). The object holds the control
// (counted), so the collection stays while the object is used.
#include "platform/com/ComPtr.h"
#include "platform/com/DispatchTable.h"
#include "platform/ui/host/ControlCollection.h"

namespace plat {

class CControlsFace final : public CDispatchObject<CControlsFace, CPlainRefCount, IDispatch> {
public:
    static constexpr DISPID kItem = 0;
    static constexpr DISPID kCount = 1;
    static constexpr DISPID kAdd = 2;
    static constexpr DISPID kRemove = 3;

    // `controls` lives as long as `holder` does.
    CControlsFace(CComPtr<IUnknown> holder, CControlCollection& controls)
        : m_holder(std::move(holder)), m_controls(controls)
    {
    }
    static const CDispatchTable& DispatchTable();

    CControlCollection& Controls() const { return m_controls; }

private:
    CComPtr<IUnknown> m_holder;
    CControlCollection& m_controls;
};

} // namespace plat
