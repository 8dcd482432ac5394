// The 23 collection wrappers: lists, sets keyed by a number and sets keyed
// by a name share the seven collection members. Elements come back wrapped
// with the collection wrapper's registry and owner (a list element's wrapper
// also holds its node, so the element outlives its removal); elements handed
// in are unwrapped, and the container keeps its own copy.
#include "core/automation/AutomationConversions.h"
#include "core/automation/Wrappers.h"
#include "platform/com/EnumVariant.h"

#include <memory>
#include <vector>

namespace {

template <typename Impl, typename I, typename Element>
class CCollectionWrapper : public CPlainWrapper<Impl, I> {
public:
    using Container = typename CPlainWrapper<Impl, I>::Object;
    using ElementObject = typename SWrappedClass<Element>::Type;

    HRESULT get__NewEnum(IUnknown** result) override
    {
        if (!result)
            return E_FAIL;
        return dtm::Guarded([&] {
            std::vector<plat::CVariant> elements;
            elements.reserve(static_cast<std::size_t>(this->Wrapped()->getCount()));
            Impl::ForEach(*this->Wrapped(), [&](ElementObject& element, std::shared_ptr<const void> node) {
                plat::CVariant value;
                value.vt = VT_DISPATCH;
                value.pdispVal = WrapAs<Element>(&element, ElementBinding(std::move(node)));
                elements.push_back(std::move(value));
            });
            return plat::CEnumVariant::Create(elements, result);
        });
    }

    HRESULT get_Count(LONG* result) override
    {
        if (!result)
            return E_FAIL;
        return dtm::Guarded([&] {
            *result = this->Wrapped()->getCount();
            return S_OK;
        });
    }

    HRESULT Insert(Element* element) override
    {
        return dtm::Guarded([&] {
            const ElementObject* object = Unwrap(element);
            if (!object)
                return E_FAIL;
            Impl::InsertInto(*this->Wrapped(), *object);
            return S_OK;
        });
    }

    HRESULT Remove(Element* element) override
    {
        return dtm::Guarded([&] {
            const ElementObject* object = Unwrap(element);
            if (!object)
                return E_FAIL;
            this->Wrapped()->Remove(*object);
            return S_OK;
        });
    }

protected:
    using CPlainWrapper<Impl, I>::CPlainWrapper;

    HRESULT CompareWith(I* other, VARIANT_BOOL* result)
    {
        if (!result)
            return E_FAIL;
        return dtm::Guarded([&] {
            const Container* theirs = Unwrap(other);
            if (!theirs)
                return E_FAIL;
            *result = dtm::ToVariantBool(*this->Wrapped() == *theirs);
            return S_OK;
        });
    }

    // The element's wrapper counts the collection's owner, and holds the
    // element's list node when there is one.
    SWrapBinding ElementBinding(std::shared_ptr<const void> node) const
    {
        SWrapBinding binding = this->Binding();
        if (node)
            binding.node = std::move(node);
        return binding;
    }

    HRESULT Hand(ElementObject* element, Element** result, std::shared_ptr<const void> node = nullptr)
    {
        *result = WrapAs<Element>(element, ElementBinding(std::move(node)));
        return S_OK;
    }
};

// Lists: elements by 0-based position, null beyond the ends; Insert appends.
template <typename Impl, typename I, typename Element>
class CListWrapper : public CCollectionWrapper<Impl, I, Element> {
    using Base = CCollectionWrapper<Impl, I, Element>;

public:
    template <typename Fn>
    static void ForEach(typename Base::Container& list, Fn&& fn)
    {
        for (std::int32_t i = 0; i < list.getCount(); ++i)
            fn(*list.getItem(i), list.getNode(i));
    }

    HRESULT get_Item(LONG index, Element** result) override
    {
        if (!result)
            return E_FAIL;
        return dtm::Guarded([&] {
            return this->Hand(this->Wrapped()->getItem(index), result, this->Wrapped()->getNode(index));
        });
    }

    static void InsertInto(typename Base::Container& list, const typename Base::ElementObject& element)
    {
        list.Add(element);
    }

    HRESULT FindFirst(Element* element, LONG* result) override
    {
        if (!result)
            return E_FAIL;
        return dtm::Guarded([&] {
            const auto* object = Unwrap(element);
            if (!object)
                return E_FAIL;
            *result = this->Wrapped()->FindFirst(*object);
            return S_OK;
        });
    }

protected:
    using Base::Base;
};

// Sets keyed by a number: elements by key, in ascending key order.
template <typename Impl, typename I, typename Element>
class CNumberSetWrapper : public CCollectionWrapper<Impl, I, Element> {
    using Base = CCollectionWrapper<Impl, I, Element>;

public:
    template <typename Fn>
    static void ForEach(typename Base::Container& set, Fn&& fn)
    {
        for (auto entry = set.getBegin(); entry != set.getEnd(); ++entry)
            fn(entry->second, nullptr);
    }

    static void InsertInto(typename Base::Container& set, const typename Base::ElementObject& element)
    {
        set.Insert(element);
    }

    HRESULT get_Item(LONG key, Element** result) override
    {
        if (!result)
            return E_FAIL;
        return dtm::Guarded([&] { return this->Hand(this->Wrapped()->getItem(key), result); });
    }

    HRESULT IsInSet(Element* element, VARIANT_BOOL* result) override
    {
        if (!result)
            return E_FAIL;
        return dtm::Guarded([&] {
            const auto* object = Unwrap(element);
            if (!object)
                return E_FAIL;
            *result = dtm::ToVariantBool(this->Wrapped()->IsInSet(*object));
            return S_OK;
        });
    }

protected:
    using Base::Base;
};

// Sets keyed by a name: elements by name, in the order of the hash table.
template <typename Impl, typename I, typename Element>
class CNameSetWrapper : public CCollectionWrapper<Impl, I, Element> {
    using Base = CCollectionWrapper<Impl, I, Element>;

public:
    template <typename Fn>
    static void ForEach(typename Base::Container& set, Fn&& fn)
    {
        for (auto entry = set.getBegin(); entry != set.getEnd(); ++entry)
            fn(entry->second, nullptr);
    }

    static void InsertInto(typename Base::Container& set, const typename Base::ElementObject& element)
    {
        set.Insert(element);
    }

    HRESULT get_Item(BSTR name, Element** result) override
    {
        if (!result)
            return E_FAIL;
        return dtm::Guarded([&] { return this->Hand(this->Wrapped()->getItem(BSTRToText(name)), result); });
    }

    HRESULT IsInSet(BSTR name, VARIANT_BOOL* result) override
    {
        if (!result)
            return E_FAIL;
        return dtm::Guarded([&] {
            *result = dtm::ToVariantBool(this->Wrapped()->IsInSet(BSTRToText(name)));
            return S_OK;
        });
    }

protected:
    using Base::Base;
};

} // namespace

// X(Collection, element class, kind): LIST, NUMBER_SET or NAME_SET.
#define DTM_COLLECTION_WRAPPERS(X)                \
    X(ArgumentList, Argument, LIST)               \
    X(DataItemList, DataItem, LIST)               \
    X(DefinitionList, Definition, LIST)           \
    X(EditDisplayItemList, EditDisplayItem, LIST) \
    X(ElementList, Element, LIST)                 \
    X(MemberList, Member, LIST)                   \
    X(MenuItemList, MenuItem, LIST)               \
    X(ParameterList, Parameter, LIST)             \
    X(VariableItemList, VariableItem, LIST)       \
    X(BitEnumeratorSet, BitEnumerator, NUMBER_SET) \
    X(DefinitionSet, Definition, NUMBER_SET)      \
    X(ElementSet, Element, NUMBER_SET)            \
    X(EnumeratorSet, Enumerator, NUMBER_SET)      \
    X(ObjectSet, ObjectPtr, NUMBER_SET)           \
    X(ResponseCodeSet, ResponseCode, NUMBER_SET)  \
    X(TransactionSet, Transaction, NUMBER_SET)    \
    X(VariableDefinitionSet, Definition, NUMBER_SET) \
    X(DedicatedValueSet, DedicatedValue, NAME_SET) \
    X(MemberSet, Member, NAME_SET)                \
    X(NamedVariantSet, NamedVariant, NAME_SET)    \
    X(OutputStatusClassSet, OutputStatusClass, NAME_SET) \
    X(StringOptionSet, StringOption, NAME_SET)    \
    X(TransactionDefSet, TransactionDef, NAME_SET)

#define DTM_COLLECTION_BASE_LIST CListWrapper
#define DTM_COLLECTION_BASE_NUMBER_SET CNumberSetWrapper
#define DTM_COLLECTION_BASE_NAME_SET CNameSetWrapper

#define DTM_DEFINE_COLLECTION_WRAPPER(Collection, Element, kind)                                                  \
    namespace {                                                                                                   \
    class C##Collection##Wrapper final                                                                            \
        : public DTM_COLLECTION_BASE_##kind<C##Collection##Wrapper, ICDD##Collection, ICDD##Element> {            \
    public:                                                                                                       \
        explicit C##Collection##Wrapper(CDD##Collection* object) : DTM_COLLECTION_BASE_##kind(object) {}          \
        HRESULT CompareToCDD##Collection(ICDD##Collection* other, VARIANT_BOOL* result) override                  \
        {                                                                                                         \
            return CompareWith(other, result);                                                                    \
        }                                                                                                         \
    };                                                                                                            \
    }                                                                                                             \
    ICDD##Collection* WrapCDD##Collection(CDD##Collection* object, const SWrapBinding& binding)               \
    {                                                                                                             \
        return MakeWrapper<C##Collection##Wrapper>(object, binding);                                    \
    }
DTM_COLLECTION_WRAPPERS(DTM_DEFINE_COLLECTION_WRAPPER)
