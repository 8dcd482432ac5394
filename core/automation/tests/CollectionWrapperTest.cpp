/*
 * Tests the wrappers of lists, number-keyed sets and name-keyed sets, together with their
 * enumerators and element wrappers. Fresh and Element wrap new heap objects as their own owners in
 * the fixture's registry. Identifiers walks an enumerator and reads each definition's id, or -1
 * for anything that is not a definition. The tests check several behaviours: lists store copies
 * and allow duplicates, sets key by id or by name, enumerators are snapshots that keep their owner
 * alive, and element wrappers stay readable whatever later happens to their container. The last
 * test registers an in-process class, so a script client can reach a definition set through the
 * vtable, by dispatch id and by name.
 */
#include "core/automation/tests/AutomationTestSupport.h"
#include "platform/com/ClassTable.h"
#include "testsupport/platform/ScriptClient.h"

#include <string>

namespace {

class CollectionWrapperTest : public CWrapperTest {
protected:
    // A wrapper of a fresh container: its own owner.
    template <typename I>
    plat::CComPtr<I> Fresh()
    {
        // The container is default-constructed, and its binding names it as its own owner.
        auto* object = new typename SWrappedClass<I>::Type;
        return plat::CComPtr<I>::Adopt(WrapAs<I>(object, {&m_registry, object}));
    }

    // A wrapper of a free-standing element (its own owner).
    template <typename I>
    plat::CComPtr<I> Element(typename SWrappedClass<I>::Type value)
    {
        // The value is moved into the heap object, which then owns itself.
        auto* object = new typename SWrappedClass<I>::Type(std::move(value));
        return plat::CComPtr<I>::Adopt(WrapAs<I>(object, {&m_registry, object}));
    }

    static std::vector<LONG> Identifiers(IUnknown* enumeratorUnknown)
    {
        plat::CComPtr<IEnumVARIANT> enumerator;
        enumeratorUnknown->QueryInterface(IEnumVARIANT::kIid, enumerator.OutVoid());
        std::vector<LONG> ids;
        plat::CVariant element;
        ULONG fetched = 0;
        while (enumerator->Next(1, &element, &fetched) == S_OK) {
            const CDDDefinition* definition = Unwrap(static_cast<ICDDDefinition*>(element.pdispVal));
            // A variant that does not unwrap to a definition is recorded as -1.
            ids.push_back(definition ? definition->getID() : -1);
            element.Clear();
        }
        return ids;
    }

    CObjectRegistry m_registry;
};

TEST_F(CollectionWrapperTest, ListInsertsCopiesFindsTheFirstAndRemovesOnlyIt)
{
    auto list = Fresh<ICDDDefinitionList>();
    auto five = Element<ICDDDefinition>(CDDDefinition(5, "five", ddoKVariableDef));
    auto six = Element<ICDDDefinition>(CDDDefinition(6, "six", ddoKVariableDef));
    ASSERT_EQ(list->Insert(five.Get()), S_OK);
    ASSERT_EQ(list->Insert(six.Get()), S_OK);
    // The same wrapper is inserted a second time. A list is not keyed, so this adds a third entry
    // and the count becomes 3.
    ASSERT_EQ(list->Insert(five.Get()), S_OK);
    LONG count = 0;
    ASSERT_EQ(list->get_Count(&count), S_OK);
    EXPECT_EQ(count, 3);
    LONG position = -2;
    ASSERT_EQ(list->FindFirst(six.Get(), &position), S_OK);
    EXPECT_EQ(position, 1);
    // Remove deletes only the first element equal to five, at position 0. The duplicate at
    // position 2 stays, which leaves {6, 5}.
    ASSERT_EQ(list->Remove(five.Get()), S_OK);
    plat::CComPtr<IUnknown> enumerator;
    ASSERT_EQ(list->get__NewEnum(enumerator.Out()), S_OK);
    EXPECT_EQ(Identifiers(enumerator.Get()), (std::vector<LONG>{6, 5})) << "only the first equal element went";
    plat::CComPtr<ICDDDefinition> beyond;
    // Positions past the end and before the front both succeed with a null element.
    EXPECT_EQ(list->get_Item(2, beyond.Out()), S_OK);
    EXPECT_EQ(beyond.Get(), nullptr) << "beyond the end";
    EXPECT_EQ(list->get_Item(-1, beyond.Out()), S_OK);
    EXPECT_EQ(beyond.Get(), nullptr) << "before the front";
    // The list stores its own copy, so the stored element has a different address from the object
    // behind five's wrapper.
    EXPECT_NE(Unwrap(five.Get()), Unwrap(list.Get())->getItem(1)) << "the list holds its own copy";
}

TEST_F(CollectionWrapperTest, NumberKeyedSetReachesElementsByKeyInAscendingOrder)
{
    auto set = Fresh<ICDDDefinitionSet>();
    for (const LONG id : {9, 5, 7})
        ASSERT_EQ(set->Insert(Element<ICDDDefinition>(CDDDefinition(id, "d", ddoKVariableDef)).Get()), S_OK);
    plat::CComPtr<ICDDDefinition> found;
    ASSERT_EQ(set->get_Item(0, found.Out()), S_OK);
    // The lookup takes a key, so 0 finds nothing even though the set has elements.
    EXPECT_EQ(found.Get(), nullptr) << "0 is a key, not a position";
    ASSERT_EQ(set->get_Item(5, found.Out()), S_OK);
    ASSERT_NE(found.Get(), nullptr);
    EXPECT_EQ(Unwrap(found.Get())->getID(), 5);
    VARIANT_BOOL inSet = VARIANT_FALSE;
    // The set matches by id only, so a definition with id 7 and another name still counts as in
    // the set.
    ASSERT_EQ(set->IsInSet(Element<ICDDDefinition>(CDDDefinition(7, "other name", ddoKVariableDef)).Get(), &inSet), S_OK);
    EXPECT_EQ(inSet, VARIANT_TRUE) << "only the key counts";
    ASSERT_EQ(set->Remove(found.Get()), S_OK);
    found.Reset();
    ASSERT_EQ(set->IsInSet(Element<ICDDDefinition>(CDDDefinition(5, "d", ddoKVariableDef)).Get(), &inSet), S_OK);
    EXPECT_EQ(inSet, VARIANT_FALSE);
    plat::CComPtr<IUnknown> enumerator;
    ASSERT_EQ(set->get__NewEnum(enumerator.Out()), S_OK);
    // After 5 is removed, the enumeration yields the remaining ids in ascending order, though they
    // were inserted as 9 and then 7.
    EXPECT_EQ(Identifiers(enumerator.Get()), (std::vector<LONG>{7, 9}));
}

TEST_F(CollectionWrapperTest, NameKeyedSetReplacesAnEntryOfTheSameName)
{
    auto set = Fresh<ICDDNamedVariantSet>();
    ASSERT_EQ(set->Insert(Element<ICDDNamedVariant>(CDDNamedVariant("A", 1)).Get()), S_OK);
    // A second entry named A replaces the first. The count stays 1 and the stored value is 2.
    ASSERT_EQ(set->Insert(Element<ICDDNamedVariant>(CDDNamedVariant("A", 2)).Get()), S_OK);
    LONG count = 0;
    ASSERT_EQ(set->get_Count(&count), S_OK);
    EXPECT_EQ(count, 1);
    plat::CComPtr<ICDDNamedVariant> found;
    plat::CBstr name(u"A");
    ASSERT_EQ(set->get_Item(name.Get(), found.Out()), S_OK);
    ASSERT_NE(found.Get(), nullptr);
    EXPECT_EQ(Unwrap(found.Get())->getInt(), 2);
    VARIANT_BOOL inSet = VARIANT_FALSE;
    plat::CBstr missing(u"B");
    ASSERT_EQ(set->IsInSet(missing.Get(), &inSet), S_OK);
    EXPECT_EQ(inSet, VARIANT_FALSE);
    // A null BSTR is looked up as the empty name and simply is not found, rather than failing.
    ASSERT_EQ(set->IsInSet(nullptr, &inSet), S_OK) << "a null name is the empty name";
    EXPECT_EQ(inSet, VARIANT_FALSE);
}

TEST_F(CollectionWrapperTest, CompareToComparesTheContainers)
{
    auto left = Fresh<ICDDDefinitionList>();
    auto right = Fresh<ICDDDefinitionList>();
    VARIANT_BOOL equal = VARIANT_FALSE;
    ASSERT_EQ(left->CompareToCDDDefinitionList(right.Get(), &equal), S_OK);
    EXPECT_EQ(equal, VARIANT_TRUE) << "two empty lists";
    ASSERT_EQ(left->Insert(Element<ICDDDefinition>(CDDDefinition(1, "a", ddoKVariableDef)).Get()), S_OK);
    ASSERT_EQ(left->CompareToCDDDefinitionList(right.Get(), &equal), S_OK);
    EXPECT_EQ(equal, VARIANT_FALSE);
    // A null other container and a null result slot both make the comparison return E_FAIL.
    EXPECT_EQ(left->CompareToCDDDefinitionList(nullptr, &equal), E_FAIL) << "no other";
    EXPECT_EQ(left->CompareToCDDDefinitionList(right.Get(), nullptr), E_FAIL) << "no result slot";
}

TEST_F(CollectionWrapperTest, NewEnumIsASnapshotThatKeepsItsElementsOwnerAlive)
{
    int deletions = 0;
    auto* owner = new CCounted<CDDDefinitionSet>(deletions);
    owner->Insert(CDDDefinition(3, "c", ddoKVariableDef));
    // The set is wrapped directly, with the counted object as its own owner.
    auto set = plat::CComPtr<ICDDDefinitionSet>::Adopt(WrapCDDDefinitionSet(owner, &m_registry, owner));
    plat::CComPtr<IUnknown> enumerator;
    ASSERT_EQ(set->get__NewEnum(enumerator.Out()), S_OK);
    // This insert comes after the enumerator was made, so the enumeration must not show it.
    owner->Insert(CDDDefinition(4, "d", ddoKVariableDef));
    set.Reset();
    EXPECT_EQ(deletions, 0) << "the enumerator's elements count the owner";
    EXPECT_EQ(Identifiers(enumerator.Get()), (std::vector<LONG>{3})) << "a later insertion is not seen";
    enumerator.Reset();
    // The owner is deleted only once the enumerator is released.
    EXPECT_EQ(deletions, 1);
}

TEST_F(CollectionWrapperTest, NewEnumOfAnEmptyCollectionFetchesNothing)
{
    auto list = Fresh<ICDDArgumentList>();
    plat::CComPtr<IUnknown> unknown;
    ASSERT_EQ(list->get__NewEnum(unknown.Out()), S_OK);
    plat::CComPtr<IEnumVARIANT> enumerator;
    ASSERT_EQ(unknown->QueryInterface(IEnumVARIANT::kIid, enumerator.OutVoid()), S_OK);
    plat::CVariant element;
    // fetched starts at 7 to show that Next sets it to 0 on an empty collection, along with
    // returning S_FALSE.
    ULONG fetched = 7;
    EXPECT_EQ(enumerator->Next(1, &element, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
}

TEST_F(CollectionWrapperTest, ElementWrappersOutliveTheirListsGrowthShrinkingAndTheirRemoval)
{
    auto list = Fresh<ICDDDefinitionList>();
    ASSERT_EQ(list->Insert(Element<ICDDDefinition>(CDDDefinition(1, "first", ddoKVariableDef)).Get()), S_OK);
    plat::CComPtr<ICDDDefinition> held;
    ASSERT_EQ(list->get_Item(0, held.Out()), S_OK);
    plat::CComPtr<IUnknown> enumerator;
    ASSERT_EQ(list->get__NewEnum(enumerator.Out()), S_OK);

    auto extra = Element<ICDDDefinition>(CDDDefinition(2, "extra", ddoKVariableDef));
    // The same extra definition is inserted 300 times to grow the list. The held wrapper must
    // still read id 1 afterwards.
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(list->Insert(extra.Get()), S_OK);
    EXPECT_EQ(Unwrap(held.Get())->getID(), 1) << "after the list grew";

    ASSERT_EQ(list->Remove(held.Get()), S_OK);
    EXPECT_EQ(Unwrap(held.Get())->getID(), 1) << "after its removal";
    // Shrinking the unwrapped list to nothing must leave the held element readable, and also the
    // enumeration taken before the growth.
    Unwrap(list.Get())->resize(0);
    EXPECT_STREQ(static_cast<const char*>(Unwrap(held.Get())->getName()), "first") << "after the list shrank";
    EXPECT_EQ(Identifiers(enumerator.Get()), (std::vector<LONG>{1})) << "the enumeration begun before";
}

TEST_F(CollectionWrapperTest, SetElementWrappersOutliveGrowthReplacementAndRemoval)
{
    auto numbers = Fresh<ICDDDefinitionSet>();
    ASSERT_EQ(numbers->Insert(Element<ICDDDefinition>(CDDDefinition(1, "first", ddoKVariableDef)).Get()), S_OK);
    plat::CComPtr<ICDDDefinition> removed;
    ASSERT_EQ(numbers->get_Item(1, removed.Out()), S_OK);
    plat::CComPtr<IUnknown> enumerator;
    ASSERT_EQ(numbers->get__NewEnum(enumerator.Out()), S_OK);
    for (LONG id = 2; id < 300; ++id)
        ASSERT_EQ(numbers->Insert(Element<ICDDDefinition>(CDDDefinition(id, "more", ddoKVariableDef)).Get()), S_OK);
    // After 298 more inserts, Remove through the held wrapper still finds and removes the very
    // element that wrapper shows.
    ASSERT_EQ(numbers->Remove(removed.Get()), S_OK) << "the set removes the very element the wrapper shows";

    auto names = Fresh<ICDDNamedVariantSet>();
    ASSERT_EQ(names->Insert(Element<ICDDNamedVariant>(CDDNamedVariant("A", 1)).Get()), S_OK);
    plat::CComPtr<ICDDNamedVariant> replaced;
    plat::CBstr name(u"A");
    ASSERT_EQ(names->get_Item(name.Get(), replaced.Out()), S_OK);
    // The element wrapper is inserted back under its own name, so it replaces itself.
    ASSERT_EQ(names->Insert(replaced.Get()), S_OK) << "an element replacing itself";
    ASSERT_EQ(names->Insert(Element<ICDDNamedVariant>(CDDNamedVariant("A", 2)).Get()), S_OK);
    for (int i = 0; i < 300; ++i) {
        // Each key is "grown" followed by i, so every one of the 300 inserts adds a new name.
        const CStrPP key = CStrPP("grown") << i;
        ASSERT_EQ(names->Insert(Element<ICDDNamedVariant>(CDDNamedVariant(key, i)).Get()), S_OK);
    }

    EXPECT_EQ(Unwrap(removed.Get())->getID(), 1) << "after its removal";
    // The wrapper still reads 1, even though A now holds 2, the set has grown, and A was later
    // removed directly.
    EXPECT_EQ(Unwrap(replaced.Get())->getInt(), 1) << "after its replacement and the set's growth";
    Unwrap(names.Get())->Remove(CStrPP("A"));
    EXPECT_EQ(Unwrap(replaced.Get())->getInt(), 1) << "after the set removed it";
    EXPECT_EQ(Identifiers(enumerator.Get()), (std::vector<LONG>{1})) << "the enumeration begun before";
}

// A creatable class for the script client: a new definition set holding the
// definitions 5 and 8, bound to a registry of its own that goes with it.
HRESULT CreateDefinitionSet(REFIID iid, void** object)
{
    auto* registry = new CObjectRegistry;
    auto* set = new CDDDefinitionSet;
    set->Insert(CDDDefinition(5, "five", ddoKVariableDef));
    set->Insert(CDDDefinition(8, "eight", ddoKVariableDef));
    // The set is its own owner in the new registry. QueryInterface gives the caller a reference of
    // its own, and the adopted one in wrapped is released on return.
    auto wrapped = plat::CComPtr<ICDDDefinitionSet>::Adopt(WrapCDDDefinitionSet(set, registry, set));
    registry->Close();
    return wrapped->QueryInterface(iid, object);
}

TEST_F(CollectionWrapperTest, VtableDispatchIdAndNameGiveTheSameResult)
{
    // The class is registered under a fixed CLSID and ProgID so that CScriptObject::Create can
    // make it by name. The inner block releases the script objects before the registration is
    // revoked.
    const DWORD cookie = plat::CClassTable::RegisterInProcess({.clsid = plat::MakeGuid("0E6A4C83-52B2-4C4B-9B62-3C8F5B2A9D11"),
                                                              .progId = u"AutomationTest.DefinitionSet",
                                                              .description = u"definition set",
                                                              .create = &CreateDefinitionSet});
    {
        CScriptObject script = CScriptObject::Create(u"AutomationTest.DefinitionSet");
        ASSERT_FALSE(script.IsEmpty());
        plat::CComPtr<ICDDDefinitionSet> set;
        ASSERT_EQ(script.Get()->QueryInterface(ICDDDefinitionSet::kIid, set.OutVoid()), S_OK);

        LONG byVtable = 0;
        ASSERT_EQ(set->get_Count(&byVtable), S_OK);
        // Dispatch id 2 and the name count must both give the vtable's count of 2. The name is
        // written in lower case here.
        const SScriptResult byId = script.Invoke(2, DISPATCH_PROPERTYGET, {});
        const SScriptResult byName = script.Get(u"count");
        ASSERT_EQ(byId.hr, S_OK);
        ASSERT_EQ(byName.hr, S_OK);
        EXPECT_EQ(byVtable, 2);
        EXPECT_EQ(byId.value.lVal, byVtable);
        EXPECT_EQ(byName.value.lVal, byVtable);

        // Item by the key 8 returns an IDispatch. That object is passed straight back to IsInSet,
        // which must find it.
        const SScriptResult item = script.Get(u"Item", {plat::CVariant(static_cast<INT>(8))});
        ASSERT_EQ(item.hr, S_OK);
        ASSERT_EQ(item.value.vt, VT_DISPATCH);
        const SScriptResult inSet = script.Call(u"IsInSet", {item.value});
        ASSERT_EQ(inSet.hr, S_OK);
        EXPECT_EQ(inSet.value.boolVal, VARIANT_TRUE);
        // An unknown member name fails with DISP_E_UNKNOWNNAME. Passing an integer to Insert where
        // an object is expected fails with DISP_E_TYPEMISMATCH.
        EXPECT_EQ(script.Call(u"NoSuchMember").hr, DISP_E_UNKNOWNNAME);
        EXPECT_EQ(script.Call(u"Insert", {plat::CVariant(static_cast<INT>(1))}).hr, DISP_E_TYPEMISMATCH)
            << "not an object";
    }
    plat::CClassTable::RevokeInProcess(cookie);
}

} // namespace
