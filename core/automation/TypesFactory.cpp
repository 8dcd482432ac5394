// CTypesFactory: the 72 NewCDD<Class> members of IKVXPBTypesFactory, one
// body for all of them.
#include "core/automation/TypesFactory.h"

#include "core/automation/Wrappers.h"
#include "platform/com/ComPtr.h"

#include <memory>
#include <new>

namespace {

class CTypesFactory final : public plat::CDispatchObject<CTypesFactory, plat::CPlainRefCount, IKVXPBTypesFactory> {
public:
    // Maker keeps the maker alive through m_maker; Registry keeps the registry alive through its
    // hold count and has no maker.
    enum class EKeep { Maker, Registry };

    CTypesFactory(CObjectRegistry& registry, IUnknown* maker, EKeep keep)
        : m_registry(registry), m_maker(maker), m_holdsRegistry(keep == EKeep::Registry)
    {
        // The Hold here and the Unhold in the destructor both depend on m_holdsRegistry, which is
        // set once, so they always pair up.
        if (m_holdsRegistry)
            m_registry.Hold();
    }

    ~CTypesFactory() override
    {
        if (m_holdsRegistry)
            m_registry.Unhold();
    }

    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CTypesFactory, IKVXPBTypesFactory>();
    }

    // Every member: NewCDD<Class>(ICDD<Class>** result) { return New(result); }
#define DTM_FACTORY_MEMBER(kind, name, dispid, params) \
    HRESULT name params override { return New(result); }
    IKVXPBTypesFactory_MEMBERS(DTM_FACTORY_MEMBER)
#undef DTM_FACTORY_MEMBER

private:
    // A default object of the class that I shows, its own owner.
    template <typename I>
    HRESULT New(I** result)
    {
        // A null out-pointer gives E_FAIL before any object is made.
        if (!result)
            return E_FAIL;
        return dtm::Guarded([&] {
            auto object = std::make_unique<typename SWrappedClass<I>::Type>();
            // The binding names the new object as its own owner in this factory's registry.
            I* wrapped = WrapAs<I>(object.get(), {.registry = &m_registry, .owner = object.get()});
            // On failure the unique_ptr still owns the object and deletes it when the lambda
            // returns.
            if (!wrapped)
                return E_FAIL;
            // The object is released only once the wrapper exists, so from here on it lives as
            // long as its wrappers.
            object.release();
            *result = wrapped;
            return S_OK;
        });
    }

    CObjectRegistry& m_registry;
    plat::CComPtr<IUnknown> m_maker;
    bool m_holdsRegistry;
};

IKVXPBTypesFactory* MakeFactory(CObjectRegistry& registry, IUnknown* maker, CTypesFactory::EKeep keep)
{
    return plat::CreateComObject<CTypesFactory>(registry, maker, keep).Detach();
}

} // namespace

IKVXPBTypesFactory* NewTypesFactory(CObjectRegistry& registry, IUnknown* maker)
{
    return MakeFactory(registry, maker, CTypesFactory::EKeep::Maker);
}

IKVXPBTypesFactory* NewRegistryHoldingTypesFactory(CObjectRegistry& registry)
{
    return MakeFactory(registry, nullptr, CTypesFactory::EKeep::Registry);
}
