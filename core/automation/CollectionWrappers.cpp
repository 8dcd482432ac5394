// The 23 collection wrappers: lists, sets keyed by a number and sets keyed
// by a name share the seven collection members. Elements come back wrapped
// with the collection wrapper's registry and owner (an element's wrapper
// also holds its node, so the element outlives its removal); elements handed
// in are unwrapped, and the container keeps its own copy.
#include "core/automation/AutomationConversions.h"
#include "core/automation/WrapperMembers.h"
#include "core/automation/Wrappers.h"
#include "platform/com/EnumVariant.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace {

// What tells the collection kinds apart: how an element is reached by the
// argument of Item, how a handed-in element goes in, and how the elements
// are walked (each with the node that keeps it alive).
// Lists: elements by 0-based position, null beyond the ends; Insert appends.
struct SListKind {
    using ItemKey = LONG;
    static std::int32_t KeyOf(LONG index) { return index; }

    template <typename List, typename Element>
    static void InsertInto(List& list, const Element& element)
    {
        list.Add(element);
    }

    template <typename List, typename Fn>
    static void ForEach(List& list, Fn&& fn)
    {
        for (std::int32_t i = 0; i < list.getCount(); ++i)
            fn(list.getNode(i));
    }
};

// Sets: elements by key, in the set's visiting order (ascending numbers, or
// the hash table's order of names); Insert replaces an entry of the same key.
struct SSetKind {
    template <typename Set, typename Element>
    static void InsertInto(Set& set, const Element& element)
    {
        set.Insert(element);
    }

    template <typename Set, typename Fn>
    static void ForEach(Set& set, Fn&& fn)
    {
        for (auto entry = set.getBegin(); entry != set.getEnd(); ++entry)
            fn(entry.getNode());
    }
};

struct SNumberSetKind : SSetKind {
    using ItemKey = LONG;
    static std::int32_t KeyOf(LONG key) { return key; }
};

struct SNameSetKind : SSetKind {
    using ItemKey = BSTR;
    static CStrPP KeyOf(BSTR name) { return BSTRToText(name); }
};

// The members every collection has; Impl adds its CompareTo member, and the
// kind's own search member comes from the class below that names the kind.
template <typename Impl, typename I, typename Element, typename Kind>
class CCollectionWrapper : public CPlainWrapper<Impl, I> {
public:
    using Container = typename CPlainWrapper<Impl, I>::Object;
    using ElementObject = typename SWrappedClass<Element>::Type;

    HRESULT get__NewEnum(IUnknown** result) override
    {
        return Answer(result, [&] {
            std::vector<plat::CVariant> elements;
            elements.reserve(static_cast<std::size_t>(this->Wrapped()->getCount()));
            Kind::ForEach(*this->Wrapped(), [&](std::shared_ptr<ElementObject> node) {
                plat::CVariant value;
                value.vt = VT_DISPATCH;
                value.pdispVal = Wrap(std::move(node));
                elements.push_back(std::move(value));
            });
            return plat::CEnumVariant::Create(elements, result);
        });
    }

    HRESULT get_Count(LONG* result) override
    {
        return dtm::GetScalar(result, [&] { return this->Wrapped()->getCount(); });
    }

    HRESULT get_Item(typename Kind::ItemKey key, Element** result) override
    {
        return Answer(result, [&] {
            *result = Wrap(this->Wrapped()->getNode(Kind::KeyOf(key)));
            return S_OK;
        });
    }

    HRESULT Insert(Element* element) override
    {
        return dtm::WithUnwrapped(element, [&](const ElementObject& object) {
            Kind::InsertInto(*this->Wrapped(), object);
            return S_OK;
        });
    }

    HRESULT Remove(Element* element) override
    {
        return dtm::WithUnwrapped(element, [&](const ElementObject& object) {
            this->Wrapped()->Remove(object);
            return S_OK;
        });
    }

protected:
    using CPlainWrapper<Impl, I>::CPlainWrapper;

    HRESULT CompareWith(I* other, VARIANT_BOOL* result)
    {
        return dtm::CompareWrapped(other, result, [&](const Container& theirs) { return *this->Wrapped() == theirs; });
    }

    // A member with a result slot: E_FAIL without one, else the guarded body.
    template <typename Result, typename Body>
    static HRESULT Answer(Result* result, Body&& body)
    {
        if (!result)
            return E_FAIL;
        return dtm::Guarded(std::forward<Body>(body));
    }

    // The element's wrapper counts the collection's owner and holds the
    // element's node, so the element outlives its removal.
    Element* Wrap(std::shared_ptr<ElementObject> node) const
    {
        ElementObject* element = node.get();
        return WrapAs<Element>(element, ElementBinding(this->Binding(), std::move(node)));
    }
};

template <typename Impl, typename I, typename Element>
class CListWrapper : public CCollectionWrapper<Impl, I, Element, SListKind> {
    using Base = CCollectionWrapper<Impl, I, Element, SListKind>;

public:
    HRESULT FindFirst(Element* element, LONG* result) override
    {
        return Base::Answer(result, [&] {
            return dtm::WithUnwrapped(element, [&](const typename Base::ElementObject& object) {
                *result = this->Wrapped()->FindFirst(object);
                return S_OK;
            });
        });
    }

protected:
    using Base::Base;
};

template <typename Impl, typename I, typename Element>
class CNumberSetWrapper : public CCollectionWrapper<Impl, I, Element, SNumberSetKind> {
    using Base = CCollectionWrapper<Impl, I, Element, SNumberSetKind>;

public:
    HRESULT IsInSet(Element* element, VARIANT_BOOL* result) override
    {
        return Base::Answer(result, [&] {
            return dtm::WithUnwrapped(element, [&](const typename Base::ElementObject& object) {
                *result = dtm::ToVariantBool(this->Wrapped()->IsInSet(object));
                return S_OK;
            });
        });
    }

protected:
    using Base::Base;
};

template <typename Impl, typename I, typename Element>
class CNameSetWrapper : public CCollectionWrapper<Impl, I, Element, SNameSetKind> {
    using Base = CCollectionWrapper<Impl, I, Element, SNameSetKind>;

public:
    HRESULT IsInSet(BSTR name, VARIANT_BOOL* result) override
    {
        return dtm::GetFlag(result, [&] { return this->Wrapped()->IsInSet(SNameSetKind::KeyOf(name)); });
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
