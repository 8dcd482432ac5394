#pragma once
// IUnknown and the class-object interface. Every interface of the system is
// an abstract class derived (singly) from IUnknown; its identifier is the
// static member `kIid`, and `Base` names the interface it extends, so that
// plat::CComObject can answer queries for the whole chain.
#include "platform/com/Guid.h"

struct IUnknown {
    static constexpr IID kIid = plat::MakeGuid("00000000-0000-0000-C000-000000000046");

    // Sets *object to null and answers E_NOINTERFACE for an interface the
    // object does not have; E_POINTER when `object` is null.
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

struct IClassFactory : IUnknown {
    static constexpr IID kIid = plat::MakeGuid("00000001-0000-0000-C000-000000000046");
    using Base = IUnknown;

    virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
    virtual HRESULT LockServer(BOOL lock) = 0;

protected:
    ~IClassFactory() = default;
};

constexpr IID IID_IUnknown = IUnknown::kIid;
constexpr IID IID_IClassFactory = IClassFactory::kIid;

namespace plat {

template <typename Interface>
constexpr const IID& IidOf()
{
    return Interface::kIid;
}

} // namespace plat
