#pragma once
// clsHiddenRef: a reference that does not keep its object alive. Objects
// that an object owns refer back to their owner through one, so that no
// cycle of counted references keeps both alive: the referenced object
// outlives the reference, or the reference is cleared first.
#include "platform/com/ComPtr.h"
#include "platform/com/Dispatch.h"

template <typename T = IDispatch>
class clsHiddenRef {
public:
    // Stores the address without a count; null for no object.
    void SetObject(T* object) { m_object = object; }
    // A new counted reference to the stored object; empty when none is stored.
    plat::CComPtr<T> Object() const { return plat::CComPtr<T>(m_object); }

private:
    T* m_object = nullptr;
};
