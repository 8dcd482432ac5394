#pragma once
// The two shapes of a wrapper: an automation object showing one object of
// the object model through its interface ICDD<Class>, without copying or
// owning it. The wrapper counts its owner in an object registry while it
// lives (CObjectRegistry), counts in the module lock through its COM base,
// and counts its own references without interlocking.
//
//   class CDefinitionWrapper final
//       : public CPlainWrapper<CDefinitionWrapper, ICDDDefinition, CDDDefinition> { ... members ... };
//
// CObjectWrapper is the object shape of ICDDObject and its 16 extensions:
// it also carries IWrappedObject, whose GetObject gives the wrapped object
// as a CDDObject whatever the concrete class.
//
// Unwrap<I>(pointer) reads the object behind an interface pointer that a
// client hands back. Only wrappers of this module made on this thread are
// accepted; anything else gives null, which the members answer with E_FAIL.
#include "core/automation/ObjectRegistry.h"
#include "core/automation/WrapperInterfaces.h"
#include "platform/com/DispatchTable.h"
#include "platform/com/RefCount.h"
#include "platform/com/VariantBool.h"

#include <memory>
#include <new>
#include <type_traits>

class CDDObject;

// The internal face of an object-shape wrapper (not a COM interface).
class IWrappedObject {
public:
    virtual CDDObject* GetObject() = 0;
    virtual ~IWrappedObject() = default;
};

// What a wrapper is bound to: the registry that counts its owner, the
// owner, and the node of a list element that the wrapped object lives in
// (null for anything else), held so that the element outlives its removal
// from the list. A sub-object's wrapper takes all three from the wrapper
// that made it.
struct SWrapBinding {
    CObjectRegistry* registry = nullptr;
    CDDPersistent* owner = nullptr;
    std::shared_ptr<const void> node = {};
};

// `binding` for an element that lives in `node`: the element's wrapper
// holds the node, so that the element outlives its removal from its
// container. A null node leaves the binding as it is.
inline SWrapBinding ElementBinding(SWrapBinding binding, std::shared_ptr<const void> node)
{
    if (node)
        binding.node = std::move(node);
    return binding;
}

namespace dtm::detail {

// The fields every wrapper has, and its entry in the thread's directory of
// live wrappers (through which Unwrap tells our wrappers from other objects).
class CWrapperCore {
public:
    CWrapperCore(void* object, const IID& iid, CDDObject* asObject) : m_object(object), m_iid(iid), m_asObject(asObject) {}
    CWrapperCore(const CWrapperCore&) = delete;
    CWrapperCore& operator=(const CWrapperCore&) = delete;
    ~CWrapperCore();

    // Counts the owner and enters the wrapper, known by `identity` (its
    // interface pointer), in the directory. May throw (out of memory);
    // then nothing is bound.
    void Bind(const SWrapBinding& binding, const void* identity);

    void* Object() const { return m_object; }
    CDDObject* AsObject() const { return m_asObject; }
    const IID& Iid() const { return m_iid; }
    const SWrapBinding& Binding() const { return m_binding; }

    // The live wrapper of this thread behind `identity`; null for anything else.
    static const CWrapperCore* Find(const void* identity);

private:
    void* m_object;
    const IID& m_iid;
    CDDObject* m_asObject;
    SWrapBinding m_binding;
    const void* m_identity = nullptr;
};

} // namespace dtm::detail

// The model class that interface I shows (specialised for every wrapper
// interface in Wrappers.h).
template <typename I>
struct SWrappedClass;

// Plain shape. Impl is the final class, I the interface, Face the class
// that Impl's members override (I itself, or the shell of I).
template <typename Impl, typename I, typename Face = I>
class CPlainWrapper : public plat::CDispatchObject<Impl, plat::CPlainRefCount, Face> {
public:
    using Interface = I;
    using Object = typename SWrappedClass<I>::Type;

    static const plat::CDispatchTable& DispatchTable() { return joinery::DispatchTableOf<Impl, I>(); }

    Object* Wrapped() const { return static_cast<Object*>(m_core.Object()); }
    const SWrapBinding& Binding() const { return m_core.Binding(); }

    // Binds and hands out the interface with one reference.
    I* Publish(const SWrapBinding& binding)
    {
        m_core.Bind(binding, static_cast<I*>(this));
        this->AddRef();
        return static_cast<I*>(this);
    }

protected:
    explicit CPlainWrapper(Object* object) : m_core(object, I::kIid, nullptr) {}

private:
    dtm::detail::CWrapperCore m_core;
};

// Object shape: IWrappedObject first, then the interface.
template <typename Impl, typename I, typename Face = I>
class CObjectWrapper : public IWrappedObject, public plat::CDispatchObject<Impl, plat::CPlainRefCount, Face> {
public:
    using Interface = I;
    using Object = typename SWrappedClass<I>::Type;

    static const plat::CDispatchTable& DispatchTable() { return joinery::DispatchTableOf<Impl, I>(); }

    CDDObject* GetObject() override { return m_core.AsObject(); }
    Object* Wrapped() const { return static_cast<Object*>(m_core.Object()); }
    const SWrapBinding& Binding() const { return m_core.Binding(); }

    I* Publish(const SWrapBinding& binding)
    {
        m_core.Bind(binding, static_cast<I*>(this));
        this->AddRef();
        return static_cast<I*>(this);
    }

protected:
    explicit CObjectWrapper(Object* object) : m_core(object, I::kIid, object) {}

private:
    dtm::detail::CWrapperCore m_core;
};

// Makes a wrapper of class W over `object`: null for a null object (nothing
// made, nothing counted) and when the wrapper cannot be made.
template <typename W>
typename W::Interface* MakeWrapper(typename W::Object* object, const SWrapBinding& binding)
{
    if (!object)
        return nullptr;
    W* wrapper = new (std::nothrow) W(object);
    if (!wrapper)
        return nullptr;
    try {
        return wrapper->Publish(binding);
    } catch (...) {
        delete wrapper;
        return nullptr;
    }
}

// The object behind a wrapper of this module; null for a null pointer, for
// an object that is not one of this thread's wrappers, and for a wrapper of
// another interface. An ICDDObject pointer may come from any object-shape
// wrapper.
template <typename I>
typename SWrappedClass<I>::Type* Unwrap(I* pointer)
{
    const dtm::detail::CWrapperCore* core = dtm::detail::CWrapperCore::Find(pointer);
    if (!core)
        return nullptr;
    if constexpr (std::is_same_v<I, ICDDObject>)
        return core->AsObject();
    else
        return core->Iid() == I::kIid ? static_cast<typename SWrappedClass<I>::Type*>(core->Object()) : nullptr;
}

namespace dtm {

// The lock count of this module: its live automation objects.
LONG ModuleLockCount();

// Runs a member's body: every exception becomes E_FAIL.
template <typename Body>
HRESULT Guarded(Body&& body) noexcept
{
    try {
        return body();
    } catch (...) {
        return E_FAIL;
    }
}

using plat::ToVariantBool;

} // namespace dtm
