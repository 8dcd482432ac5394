#pragma once
// joinery::CWithSecondFaces<T, Object, Faces...>: class T is the COM object
// Object (a plat::CComObject whose IDispatch answers T's default interface)
// with the further dual interfaces Faces, each of which answers IDispatch
// from its own member list (CSecondDispatch): a late-bound client of a face
// sees that face's names and dispatch ids. The faces share Object's
// identity and count; QueryInterface answers each of them, and IDispatch
// itself stays the default interface's.
//
//   class CGauge final : public joinery::CWithSecondFaces<CGauge,
//       plat::CDispatchObject<CGauge, plat::CPlainRefCount, IGauge>, ISDKObserverCallback> { ... };
#include "platform/joinery/SecondDispatch.h"

namespace joinery {

template <typename T, typename Object, typename... Faces>
class CWithSecondFaces : public Object, public CSecondDispatch<T, Faces>... {
public:
    using Object::Object;

    HRESULT QueryInterface(REFIID iid, void** object) override { return Object::QueryInterface(iid, object); }
    ULONG AddRef() override { return Object::AddRef(); }
    ULONG Release() override { return Object::Release(); }

protected:
    void* FindInterface(REFIID iid) override
    {
        void* found = Object::FindInterface(iid);
        ((found = found ? found : FaceFor<Faces>(iid)), ...);
        return found;
    }

private:
    template <typename I>
    void* FaceFor(REFIID iid)
    {
        return iid == I::kIid ? static_cast<I*>(this) : nullptr;
    }
};

} // namespace joinery
