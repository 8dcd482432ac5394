#pragma once
// A counted interface pointer: AddRef on copy, Release on destruction.
#include "platform/com/Unknown.h"

#include <utility>

namespace plat {

template <typename T>
class CComPtr {
public:
    CComPtr() = default;
    CComPtr(std::nullptr_t) {}
    CComPtr(T* pointer) : m_p(pointer)
    {
        if (m_p)
            m_p->AddRef();
    }
    CComPtr(const CComPtr& other) : CComPtr(other.m_p) {}
    CComPtr(CComPtr&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    ~CComPtr() { Reset(); }

    CComPtr& operator=(const CComPtr& other)
    {
        CComPtr(other).Swap(*this);
        return *this;
    }
    CComPtr& operator=(CComPtr&& other) noexcept
    {
        CComPtr(std::move(other)).Swap(*this);
        return *this;
    }
    CComPtr& operator=(T* pointer)
    {
        CComPtr(pointer).Swap(*this);
        return *this;
    }

    // Takes over a reference the caller already holds.
    static CComPtr Adopt(T* pointer)
    {
        CComPtr result;
        result.m_p = pointer;
        return result;
    }

    void Reset()
    {
        if (T* p = std::exchange(m_p, nullptr))
            p->Release();
    }
    // Hands the reference to the caller.
    [[nodiscard]] T* Detach() { return std::exchange(m_p, nullptr); }
    // For out arguments: releases what is held and gives the slot.
    T** Out()
    {
        Reset();
        return &m_p;
    }
    void** OutVoid() { return reinterpret_cast<void**>(Out()); }

    // QueryInterface into `result`; E_POINTER when this holds nothing.
    template <typename Q>
    HRESULT QueryInterface(CComPtr<Q>& result) const
    {
        if (!m_p) {
            result.Reset();
            return E_POINTER;
        }
        return m_p->QueryInterface(Q::kIid, result.OutVoid());
    }
    // Null when the object does not have the interface.
    template <typename Q>
    CComPtr<Q> As() const
    {
        CComPtr<Q> result;
        QueryInterface(result);
        return result;
    }
    // Hands out a new reference (for out arguments of the caller's own).
    template <typename Q>
    HRESULT CopyTo(Q** out) const
    {
        if (!out)
            return E_POINTER;
        *out = m_p;
        if (m_p)
            m_p->AddRef();
        return S_OK;
    }

    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    void Swap(CComPtr& other) noexcept { std::swap(m_p, other.m_p); }

private:
    T* m_p = nullptr;
};

} // namespace plat
