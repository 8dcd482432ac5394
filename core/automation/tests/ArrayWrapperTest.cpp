// ICDDArray, ICDDItemArray and the element wrappers over hand-built
// objects: positions and index values, live elements that outlive the
// array's wrapper, and keyed element sets.
#include "core/automation/tests/AutomationTestSupport.h"

#include <vector>

namespace {

// Each test builds its arrays by hand and wraps them in m_registry. The CWrapperTest base then
// checks at teardown that the module lock count is back where it started.
class ArrayWrapperTest : public CWrapperTest {
protected:
    // An array of three Long values 10, 20, 30.
    static CDDArray* NewArray()
    {
        auto* array = new CDDArray(CDDDefinition(60, "A", ddoKArrayDef));
        // The element count is set before the items, so positions 0 to 2 exist when putItem writes
        // them. The long literal 10L*(i+1) gives the Long values 10, 20 and 30.
        array->putNumberOfElements(3);
        for (int i = 0; i < 3; ++i)
            array->putItem(i, CDDCommonVariant(10L * (i + 1)));
        return array;
    }

    // An item array whose elements carry the index values 1, 5 and 9.
    static CDDItemArray* NewItemArray()
    {
        auto* itemArray = new CDDItemArray(CDDDefinition(61, "IA", ddoKItemArrayDef));
        // Each element's value is also its key in the item array. Its definition id is 100 plus
        // that value, so value 5 has definition 105, which the last test checks.
        for (std::int32_t value : {1, 5, 9})
            itemArray->putItem(value, CDDElement(value, CDDDefinition(100 + value, "item", ddoKVariableDef)));
        return itemArray;
    }

    static LONG LongOf(ICDDCommonVariant* value)
    {
        // If get_Long fails, -1 is returned and the failed expectation is recorded.
        LONG number = -1;
        EXPECT_EQ(value->get_Long(&number), S_OK);
        return number;
    }

    // The wrappers that an enumerator yields.
    static std::vector<plat::CComPtr<ICDDElement>> Elements(IUnknown* enumeratorUnknown)
    {
        plat::CComPtr<IEnumVARIANT> enumerator;
        enumeratorUnknown->QueryInterface(IEnumVARIANT::kIid, enumerator.OutVoid());
        std::vector<plat::CComPtr<ICDDElement>> elements;
        plat::CVariant element;
        ULONG fetched = 0;
        // Elements are fetched one at a time until Next stops returning S_OK. The variant is
        // cleared after each fetch so it can be reused for the next one.
        while (enumerator->Next(1, &element, &fetched) == S_OK) {
            elements.emplace_back(static_cast<ICDDElement*>(element.pdispVal));
            element.Clear();
        }
        return elements;
    }

    static std::vector<LONG> ElementValues(IUnknown* enumeratorUnknown)
    {
        std::vector<LONG> values;
        for (const plat::CComPtr<ICDDElement>& element : Elements(enumeratorUnknown)) {
            LONG value = -1;
            // If get_Value fails, -1 stays in the list.
            element->get_Value(&value);
            values.push_back(value);
        }
        return values;
    }

    CObjectRegistry m_registry;
};

TEST_F(ArrayWrapperTest, ArrayItemIsZeroBasedAndNullOutsideTheArray)
{
    auto array = WrapFresh<ICDDArray>(m_registry, NewArray());
    // No element count is ever set on this array, so it has no elements at all.
    auto empty = WrapFresh<ICDDArray>(m_registry, new CDDArray(CDDDefinition(62, "E", ddoKArrayDef)));
    struct SCase {
        const char* label;
        ICDDArray* array;
        LONG index;
        LONG expected; // -1: no element
    };
    // Index 3 equals the count, and -1 lies before the front. Like index 0 of the empty array,
    // both must give S_OK with a null element rather than an error.
    const SCase cases[] = {
        {"first", array.Get(), 0, 10},      {"last", array.Get(), 2, 30},  {"count", array.Get(), 3, -1},
        {"-1", array.Get(), -1, -1},        {"empty 0", empty.Get(), 0, -1},
    };
    for (const SCase& c : cases) {
        plat::CComPtr<ICDDCommonVariant> element;
        ASSERT_EQ(c.array->get_Item(c.index, element.Out()), S_OK) << c.label;
        // A missing element is shown only by the null pointer, because the call itself still
        // succeeds.
        ASSERT_EQ(element.Get() != nullptr, c.expected != -1) << c.label;
        if (element) {
            EXPECT_EQ(LongOf(element.Get()), c.expected) << c.label;
        }
    }
}

TEST_F(ArrayWrapperTest, ElementWrappersShowTheLiveValueAndOutliveTheArrayWrapper)
{
    int deletions = 0;
    // CCounted adds one to deletions in its destructor, so the test can see exactly when the array
    // is destroyed.
    auto* array = new CCounted<CDDArray>(deletions);
    array->putNumberOfElements(2);
    // Only position 1 gets a value; position 0 is never written.
    array->putItem(1, CDDCommonVariant(0L));
    auto wrapped = WrapFresh<ICDDArray>(m_registry, array);
    plat::CComPtr<ICDDCommonVariant> first;
    plat::CComPtr<ICDDCommonVariant> again;
    ASSERT_EQ(wrapped->get_Item(1, first.Out()), S_OK);
    ASSERT_EQ(wrapped->get_Item(1, again.Out()), S_OK);
    // The two calls give two distinct wrappers, yet both write to and read the same slot, as the
    // lines after the release show.
    EXPECT_NE(first.Get(), again.Get()) << "a new wrapper for every call";
    // With the array's wrapper released, the two element wrappers are what keep the array alive.
    wrapped.Reset();
    EXPECT_EQ(deletions, 0) << "an element wrapper keeps the array";

    // A write through one element wrapper goes into the array's slot. It is seen both through the
    // other wrapper and directly in the array.
    ASSERT_EQ(first->put_ValueAsVariant(plat::CVariant(LONG {77})), S_OK);
    EXPECT_EQ(LongOf(again.Get()), 77) << "through the other element wrapper";
    EXPECT_EQ(array->getItem(1)->getLong(), 77) << "in the array";
    first.Reset();
    again.Reset();
    // The array is deleted only when the last of both element wrappers is released.
    EXPECT_EQ(deletions, 1) << "the array goes with its last element wrapper";
}

TEST_F(ArrayWrapperTest, AnElementWrapperStaysReadableAfterANewCountReplacesTheValues)
{
    CDDArray* array = NewArray();
    auto wrapped = WrapFresh<ICDDArray>(m_registry, array);
    plat::CComPtr<ICDDCommonVariant> element;
    ASSERT_EQ(wrapped->get_Item(2, element.Out()), S_OK);
    // Growing to 5 and then shrinking to 1 replaces the array's values. The wrapper held for
    // position 2 must still read 30, while the array itself now reports a count of 1.
    array->putNumberOfElements(5);
    array->putNumberOfElements(1);
    EXPECT_EQ(LongOf(element.Get()), 30) << "the element held keeps its last value";
    LONG count = 0;
    ASSERT_EQ(wrapped->get_NumberOfElements(&count), S_OK);
    EXPECT_EQ(count, 1);
}

TEST_F(ArrayWrapperTest, ACopyOfAnArrayAnswersICDDArrayAndOutlivesTheOriginal)
{
    auto wrapped = WrapFresh<ICDDArray>(m_registry, NewArray());
    plat::CComPtr<ICDDObject> copy;
    // GetCopy answers with the generic ICDDObject, and QueryInterface must recover ICDDArray from
    // it. Releasing the original's wrapper first shows the copy stands on its own.
    ASSERT_EQ(wrapped->GetCopy(copy.Out()), S_OK);
    wrapped.Reset();
    plat::CComPtr<ICDDArray> asArray;
    ASSERT_EQ(copy->QueryInterface(ICDDArray::kIid, asArray.OutVoid()), S_OK);
    plat::CComPtr<ICDDCommonVariant> element;
    ASSERT_EQ(asArray->get_Item(0, element.Out()), S_OK);
    ASSERT_NE(element.Get(), nullptr);
    EXPECT_EQ(LongOf(element.Get()), 10);
}

TEST_F(ArrayWrapperTest, ItemArrayItemTakesTheIndexValue)
{
    auto itemArray = WrapFresh<ICDDItemArray>(m_registry, NewItemArray());
    struct SCase {
        const char* label;
        LONG key;
        bool found;
    };
    // Item looks up by index value, not by position. Key 2 lies below the count of 3 but no
    // element has value 2, so it gives null, and so does key 0.
    const SCase cases[] = {
        {"value 1", 1, true}, {"value 5", 5, true}, {"value 9", 9, true},
        {"value 2 (a position below Count)", 2, false}, {"value 0", 0, false},
    };
    for (const SCase& c : cases) {
        plat::CComPtr<ICDDElement> element;
        ASSERT_EQ(itemArray->get_Item(c.key, element.Out()), S_OK) << c.label;
        ASSERT_EQ(element.Get() != nullptr, c.found) << c.label;
        if (element) {
            LONG value = -1;
            ASSERT_EQ(element->get_Value(&value), S_OK) << c.label;
            EXPECT_EQ(value, c.key) << c.label;
        }
        LONG count = 0;
        ASSERT_EQ(itemArray->get_Count(&count), S_OK) << c.label;
        EXPECT_EQ(count, 3) << c.label << ": the lookup leaves the count";
    }
}

TEST_F(ArrayWrapperTest, InsertUnderAPresentIndexValueReplacesAndAnEarlierEnumeratorMissesIt)
{
    auto itemArray = WrapFresh<ICDDItemArray>(m_registry, NewItemArray());
    plat::CComPtr<ICDDElementSet> set;
    ASSERT_EQ(itemArray->get_ElementSet(set.Out()), S_OK);
    plat::CComPtr<IUnknown> before;
    // This enumerator is taken before either insert. It must still yield only the three original
    // elements, so it is a snapshot.
    ASSERT_EQ(set->get__NewEnum(before.Out()), S_OK);

    CDDElement replacement(5, CDDDefinition(205, "replaced", ddoKVariableDef));
    replacement.putDescription("replaced");
    auto present = WrapFresh<ICDDElement>(m_registry, new CDDElement(replacement));
    auto fresh = WrapFresh<ICDDElement>(m_registry, new CDDElement(7, CDDDefinition(107, "new", ddoKVariableDef)));
    // Key 5 is already present, so this insert replaces that element. The count stays 3, and the
    // stored element compares equal to the inserted one.
    ASSERT_EQ(set->Insert(present.Get()), S_OK);
    LONG count = 0;
    ASSERT_EQ(set->get_Count(&count), S_OK);
    EXPECT_EQ(count, 3) << "a present key keeps the count";
    plat::CComPtr<ICDDElement> stored;
    ASSERT_EQ(set->get_Item(5, stored.Out()), S_OK);
    VARIANT_BOOL same = VARIANT_FALSE;
    ASSERT_EQ(stored->CompareToCDDElement(present.Get(), &same), S_OK);
    EXPECT_EQ(same, VARIANT_TRUE) << "the stored element is replaced";

    ASSERT_EQ(set->Insert(fresh.Get()), S_OK);
    ASSERT_EQ(set->get_Count(&count), S_OK);
    EXPECT_EQ(count, 4) << "a new key adds";
    EXPECT_EQ(Elements(before.Get()).size(), 3u) << "the earlier enumerator";
    plat::CComPtr<IUnknown> after;
    ASSERT_EQ(set->get__NewEnum(after.Out()), S_OK);
    // The new enumerator yields the keys in ascending order, with the new key 7 between 5 and 9,
    // whatever order they were inserted in.
    EXPECT_EQ(ElementValues(after.Get()), (std::vector<LONG> {1, 5, 7, 9})) << "ascending index values";
}

TEST_F(ArrayWrapperTest, ElementWrappersStayReadableAcrossRemoveAndAReplacingInsert)
{
    auto itemArray = WrapFresh<ICDDItemArray>(m_registry, NewItemArray());
    plat::CComPtr<ICDDElementSet> set;
    ASSERT_EQ(itemArray->get_ElementSet(set.Out()), S_OK);
    plat::CComPtr<ICDDElement> fromSet;
    ASSERT_EQ(set->get_Item(5, fromSet.Out()), S_OK);
    plat::CComPtr<ICDDElement> fromItemArray;
    // Both wrappers are taken over the element with key 5, whose definition id is 105. One comes
    // through the element set and the other through the item array.
    ASSERT_EQ(itemArray->get_Item(5, fromItemArray.Out()), S_OK);

    ASSERT_EQ(set->Remove(fromSet.Get()), S_OK);
    auto replacement = WrapFresh<ICDDElement>(m_registry, new CDDElement(5, CDDDefinition(305, "new", ddoKVariableDef)));
    ASSERT_EQ(set->Insert(replacement.Get()), S_OK);
    // Many more elements are inserted straight into the unwrapped set, so its storage grows far
    // past the original three.
    for (int i = 10; i < 200; ++i)
        Unwrap(set.Get())->Insert(CDDElement(i, CDDDefinition(i, "more", ddoKVariableDef)));

    for (ICDDElement* held : {fromSet.Get(), fromItemArray.Get()}) {
        plat::CComPtr<ICDDDefinition> definition;
        ASSERT_EQ(held->get_Definition(definition.Out()), S_OK);
        // Each held wrapper still shows definition 105, even after the remove, the replacing
        // insert and the growth.
        EXPECT_EQ(Unwrap(definition.Get())->getID(), 105) << "the element it was taken over";
    }
    plat::CComPtr<ICDDElement> now;
    ASSERT_EQ(itemArray->get_Item(5, now.Out()), S_OK);
    plat::CComPtr<ICDDDefinition> definition;
    ASSERT_EQ(now->get_Definition(definition.Out()), S_OK);
    // The item array now gives the replacement with definition 305. So a change made through the
    // set is seen through the item array.
    EXPECT_EQ(Unwrap(definition.Get())->getID(), 305) << "the set holds the replacement";
}

} // namespace
