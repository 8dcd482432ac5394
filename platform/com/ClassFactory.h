#pragma once
// The class object of one creatable class. Header-only so that it counts in
// the lock of the module that creates it; hidden so that its vtable stays
// that module's too. A shared library exports the weak vtable of a
// header-only class, and the first module loaded with one (the program, a
// library loaded before) would lend it to every later one: the object
// would then be released by that module's code and leave its lock count
// one lower, its own module's one higher, for ever.
#include "platform/com/ClassEntry.h"
#include "platform/com/ComObject.h"

namespace plat {

class [[gnu::visibility("hidden")]] CClassFactory final : public CComObject<CAtomicRefCount, IClassFactory> {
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
