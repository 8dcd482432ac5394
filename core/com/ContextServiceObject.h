#pragma once
// CContextServiceObject: the common part of the Context's small service
// objects (information, error and status): an automation object over one
// dual interface I that is bound once, right after creation, and holds a
// counted reference on its Context while it lives (null for an object made
// without one). QueryInterface answers IUnknown, I and the plain faces
// `Faces` only: clients reach the dispatch members through I itself, never
// by asking for IDispatch.
#include "core/com/ContextInterfaces.h"
#include "platform/com/ComPtr.h"
#include "platform/com/DispatchTable.h"
#include "platform/com/RefCount.h"

template <typename Impl, typename I, typename... Faces>
class CContextServiceObject : public plat::CDispatchObject<Impl, plat::CPlainRefCount, I, Faces...> {
public:
    static const plat::CDispatchTable& DispatchTable() { return joinery::DispatchTableOf<Impl, I>(); }

protected:
    // False when the object is bound already: the first binding stays.
    bool TakeBinding(IDDContext* context)
    {
        if (m_bound)
            return false;
        m_bound = true;
        m_context = context;
        return true;
    }

    void* FindInterface(REFIID iid) override
    {
        if (iid == IUnknown::kIid || iid == I::kIid)
            return static_cast<I*>(this);
        void* found = nullptr;
        ((found = found ? found : iid == Faces::kIid ? static_cast<Faces*>(this) : nullptr), ...);
        return found;
    }

private:
    bool m_bound = false;
    plat::CComPtr<IDDContext> m_context;
};
