#pragma once
// The class object of one creatable class. Header-only so that it counts in
// the lock of the module that creates it.
#include "platform/com/ClassEntry.h"
#include "platform/com/ComObject.h"

namespace plat {

class CClassFactory final : public CComObject<CAtomicRefCount, IClassFactory> {
public:
    explicit CClassFactory(CreateInstanceFn create) : m_create(create) {}

    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        return m_create ? m_create(iid, object) : E_UNEXPECTED;
    }
    HRESULT LockServer(BOOL lock) override
    {
        lock ? ThisModuleLock().Lock() : ThisModuleLock().Unlock();
        return S_OK;
    }

private:
    CreateInstanceFn m_create;
};

// The usual create function: a new T answering `iid`.
template <typename T>
HRESULT CreateInstanceOf(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    CComPtr<T> instance = CreateComObject<T>();
    if (!instance)
        return E_OUTOFMEMORY;
    return instance->QueryInterface(iid, object);
}

} // namespace plat
