#pragma once
// The IUnknown plumbing of a COM object implemented in C++:
//
//   class CGauge : public plat::CComObject<plat::CPlainRefCount, IGauge, IPersist> { ... };
//   plat::CComPtr<IGauge> gauge = plat::CreateComObject<CGauge>(args...);
//
// QueryInterface answers IUnknown (through the first interface, the
// object's identity), every listed interface and the interfaces each one
// extends (its `Base` chain); a class narrows or widens that by overriding
// FindInterface. The count starts at 0; Release deletes the object at 0
// after FinalRelease. While it lives the object holds a lock on its module.
#include "platform/com/ComPtr.h"
#include "platform/com/ModuleLock.h"
#include "platform/com/RefCount.h"

#include <concepts>
#include <new>

namespace plat {

namespace detail {

template <typename I>
concept HasBaseInterface = requires { typename I::Base; };

// The address of `self` as the interface with identifier `iid` when I or
// one of the interfaces it extends has that identifier.
template <typename I, typename Self>
void* CastAlongChain(Self* self, REFIID iid)
{
    if (iid == I::kIid)
        return static_cast<I*>(self);
    if constexpr (HasBaseInterface<I> && !std::same_as<typename I::Base, IUnknown>)
        return CastAlongChain<typename I::Base>(static_cast<I*>(self), iid);
    else
        return nullptr;
}

template <typename First, typename... Rest>
struct FirstOf {
    using Type = First;
};

} // namespace detail

template <typename Counter, typename... Interfaces>
class CComObject : public Interfaces... {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = FindInterface(iid);
        if (!*object)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return static_cast<ULONG>(m_refCount.Increment()); }
    ULONG Release() override
    {
        const LONG count = m_refCount.Decrement();
        if (count == 0) {
            FinalRelease();
            delete this;
        }
        return static_cast<ULONG>(count);
    }

    LONG RefCount() const { return m_refCount.Get(); }

protected:
    CComObject() { ThisModuleLock().Lock(); }
    virtual ~CComObject() { ThisModuleLock().Unlock(); }
    CComObject(const CComObject&) = delete;
    CComObject& operator=(const CComObject&) = delete;

    using Identity = typename detail::FirstOf<Interfaces...>::Type;

    // Null for an interface the object does not have.
    virtual void* FindInterface(REFIID iid)
    {
        if (iid == IUnknown::kIid)
            return static_cast<IUnknown*>(static_cast<Identity*>(this));
        void* found = nullptr;
        ((found = found ? found : detail::CastAlongChain<Interfaces>(this, iid)), ...);
        return found;
    }
    // Runs once, when the count reaches 0, before the object is deleted.
    virtual void FinalRelease() {}
    void SetRefCount(LONG count) { m_refCount.Set(count); }

private:
    Counter m_refCount;
};

// Creates an object and hands it out with its first reference; null when
// memory runs out.
template <typename T, typename... Args>
CComPtr<T> CreateComObject(Args&&... args)
{
    T* object = new (std::nothrow) T(std::forward<Args>(args)...);
    return CComPtr<T>(object);
}

} // namespace plat
