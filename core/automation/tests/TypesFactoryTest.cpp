// The types factory: its 72 members by name and dispatch id, the lifetime
// of what they make, and what keeps the factory's registry alive.
#include "core/automation/TypesFactory.h"
#include "core/automation/tests/AutomationTestSupport.h"
#include "testsupport/platform/ScriptClient.h"

#include <string>

namespace {

// One member of the factory: its name and the interface of what it makes.
struct SFactoryMember {
    // The member name, used both for the dispatch id lookup and for the call.
    std::u16string name;
    // The interface the made object must answer to QueryInterface.
    IID iid;
    bool counted; // the interface has Count
};

// Builds a table entry for interface I, with counted decided at compile time.
template <typename I>
SFactoryMember Member(const char16_t* name)
{
    return {name, I::kIid, requires(I* object, LONG* count) { object->get_Count(count); }};
}

// In dispatch id order, from 1.
const SFactoryMember kMembers[] = {
    Member<ICDDArgument>(u"NewCDDArgument"),
    Member<ICDDArgumentList>(u"NewCDDArgumentList"),
    Member<ICDDArray>(u"NewCDDArray"),
    Member<ICDDBitArray>(u"NewCDDBitArray"),
    Member<ICDDBitEnumerator>(u"NewCDDBitEnumerator"),
    Member<ICDDBitEnumeratorSet>(u"NewCDDBitEnumeratorSet"),
    Member<ICDDBlock>(u"NewCDDBlock"),
    Member<ICDDCollection>(u"NewCDDCollection"),
    Member<ICDDCommand>(u"NewCDDCommand"),
    Member<ICDDCommonVariant>(u"NewCDDCommonVariant"),
    Member<ICDDConnection>(u"NewCDDConnection"),
    Member<ICDDDataItem>(u"NewCDDDataItem"),
    Member<ICDDDataItemList>(u"NewCDDDataItemList"),
    Member<ICDDDedicatedValue>(u"NewCDDDedicatedValue"),
    Member<ICDDDedicatedValueSet>(u"NewCDDDedicatedValueSet"),
    Member<ICDDDefinition>(u"NewCDDDefinition"),
    Member<ICDDDefinitionList>(u"NewCDDDefinitionList"),
    Member<ICDDDefinitionSet>(u"NewCDDDefinitionSet"),
    Member<ICDDDomain>(u"NewCDDDomain"),
    Member<ICDDEditDisplay>(u"NewCDDEditDisplay"),
    Member<ICDDEditDisplayItem>(u"NewCDDEditDisplayItem"),
    Member<ICDDEditDisplayItemList>(u"NewCDDEditDisplayItemList"),
    Member<ICDDElement>(u"NewCDDElement"),
    Member<ICDDElementList>(u"NewCDDElementList"),
    Member<ICDDElementSet>(u"NewCDDElementSet"),
    Member<ICDDEnumerator>(u"NewCDDEnumerator"),
    Member<ICDDEnumeratorSet>(u"NewCDDEnumeratorSet"),
    Member<ICDDIndex>(u"NewCDDIndex"),
    Member<ICDDItemArray>(u"NewCDDItemArray"),
    Member<ICDDMember>(u"NewCDDMember"),
    Member<ICDDMemberSet>(u"NewCDDMemberSet"),
    Member<ICDDMemberList>(u"NewCDDMemberList"),
    Member<ICDDMenu>(u"NewCDDMenu"),
    Member<ICDDMenuItem>(u"NewCDDMenuItem"),
    Member<ICDDMenuItemList>(u"NewCDDMenuItemList"),
    Member<ICDDMethod>(u"NewCDDMethod"),
    Member<ICDDMethodClass>(u"NewCDDMethodClass"),
    Member<ICDDNamedVariant>(u"NewCDDNamedVariant"),
    Member<ICDDNamedVariantSet>(u"NewCDDNamedVariantSet"),
    Member<ICDDObjectPtr>(u"NewCDDObjectPtr"),
    Member<ICDDObjectSet>(u"NewCDDObjectSet"),
    Member<ICDDOutputStatusClass>(u"NewCDDOutputStatusClass"),
    Member<ICDDOutputStatusClassSet>(u"NewCDDOutputStatusClassSet"),
    Member<ICDDParameter>(u"NewCDDParameter"),
    Member<ICDDParameterList>(u"NewCDDParameterList"),
    Member<ICDDProgram>(u"NewCDDProgram"),
    Member<ICDDRecord>(u"NewCDDRecord"),
    Member<ICDDReference>(u"NewCDDReference"),
    Member<ICDDReferencePath>(u"NewCDDReferencePath"),
    Member<ICDDRefresh>(u"NewCDDRefresh"),
    Member<ICDDResponseCode>(u"NewCDDResponseCode"),
    Member<ICDDResponseCodes>(u"NewCDDResponseCodes"),
    Member<ICDDResponseCodeSet>(u"NewCDDResponseCodeSet"),
    Member<ICDDResponseCodeSpecifier>(u"NewCDDResponseCodeSpecifier"),
    Member<ICDDSlot>(u"NewCDDSlot"),
    Member<ICDDStatusClass>(u"NewCDDStatusClass"),
    Member<ICDDStringOption>(u"NewCDDStringOption"),
    Member<ICDDStringOptionSet>(u"NewCDDStringOptionSet"),
    Member<ICDDSubType>(u"NewCDDSubType"),
    Member<ICDDTransaction>(u"NewCDDTransaction"),
    Member<ICDDTransactionDef>(u"NewCDDTransactionDef"),
    Member<ICDDTransactionDefSet>(u"NewCDDTransactionDefSet"),
    Member<ICDDTransactionSet>(u"NewCDDTransactionSet"),
    Member<ICDDType>(u"NewCDDType"),
    Member<ICDDUnit>(u"NewCDDUnit"),
    Member<ICDDVariable>(u"NewCDDVariable"),
    Member<ICDDVariableClass>(u"NewCDDVariableClass"),
    Member<ICDDVariableDefinitionSet>(u"NewCDDVariableDefinitionSet"),
    Member<ICDDVariableItem>(u"NewCDDVariableItem"),
    Member<ICDDVariableItemList>(u"NewCDDVariableItemList"),
    Member<ICDDVariableList>(u"NewCDDVariableList"),
    Member<ICDDWriteAsOne>(u"NewCDDWriteAsOne"),
};

// The references counted on an object.
ULONG RefCount(IUnknown* object)
{
    // AddRef and then Release leaves the count as it was. Release's return is the count after it,
    // which equals the count before the call.
    object->AddRef();
    return object->Release();
}

class TypesFactoryTest : public CWrapperTest {
protected:
    // Adopt takes the reference NewTypesFactory returns without adding one, so dropping the
    // CScriptObject releases the factory. The maker defaults to null.
    CScriptObject NewFactory(IUnknown* maker = nullptr)
    {
        return CScriptObject(plat::CComPtr<IDispatch>::Adopt(NewTypesFactory(m_registry, maker)));
    }

    CObjectRegistry m_registry;
};

TEST_F(TypesFactoryTest, EveryMemberMakesAnEmptyObjectOfItsInterfaceThatOutlivesTheFactory)
{
    // The table must list all 72 members. Its position plus one is the dispatch id checked below.
    ASSERT_EQ(std::size(kMembers), 72u);
    for (std::size_t i = 0; i < std::size(kMembers); ++i) {
        const SFactoryMember& m = kMembers[i];
        const std::string label(m.name.begin(), m.name.end());
        // A new factory per member. The registry is the fixture's own, so a size of 1 also proves
        // the previous iteration's object was freed.
        CScriptObject factory = NewFactory();
        EXPECT_EQ(factory.IdOf(m.name), static_cast<DISPID>(i + 1)) << label;
        SScriptResult made = factory.Call(m.name);
        ASSERT_EQ(made.hr, S_OK) << label;
        ASSERT_FALSE(made.Object().IsEmpty()) << label;
        // Only the made object is in the registry. The factory adds no entry of its own.
        EXPECT_EQ(m_registry.getSize(), 1u) << label << ": its own owner";

        // The factory is dropped before the object is inspected, so every later check runs on an
        // object that outlives its maker.
        factory = CScriptObject();
        plat::CComPtr<IUnknown> own;
        // Reads the dispatch pointer straight from the result VARIANT and asks it for the member's
        // interface.
        EXPECT_EQ(made.value.pdispVal->QueryInterface(m.iid, own.OutVoid()), S_OK) << label << ": its interface";
        if (m.counted) {
            const SScriptResult count = made.Object().Get(u"Count");
            EXPECT_EQ(count.hr, S_OK) << label;
            EXPECT_EQ(count.value.lVal, 0) << label << ": empty";
        }
        EXPECT_EQ(m_registry.getSize(), 1u) << label << ": the factory's release changes nothing";
        // Both remaining references are released, the interface pointer here and the VARIANT's
        // dispatch next, and only then must the registry be empty.
        own.Reset();
        made.value.Clear();
        EXPECT_EQ(m_registry.getSize(), 0u) << label << ": gone with its last wrapper";
    }
}

TEST_F(TypesFactoryTest, NewObjectsAreDistinctAndACastKeepsOneAlive)
{
    auto factory = plat::CComPtr<IKVXPBTypesFactory>::Adopt(NewTypesFactory(m_registry, nullptr));
    plat::CComPtr<ICDDDefinitionSet> first;
    plat::CComPtr<ICDDDefinitionSet> second;
    // Two calls to the same member give two separate sets. Inserting into the first must leave the
    // second at count 0.
    ASSERT_EQ(factory->NewCDDDefinitionSet(first.Out()), S_OK);
    ASSERT_EQ(factory->NewCDDDefinitionSet(second.Out()), S_OK);
    plat::CComPtr<ICDDDefinition> definition;
    ASSERT_EQ(factory->NewCDDDefinition(definition.Out()), S_OK);
    ASSERT_EQ(first->Insert(definition.Get()), S_OK);
    LONG count = -1;
    ASSERT_EQ(second->get_Count(&count), S_OK);
    EXPECT_EQ(count, 0) << "the other set stays empty";

    plat::CComPtr<ICDDVariable> variable;
    ASSERT_EQ(factory->NewCDDVariable(variable.Out()), S_OK);
    plat::CComPtr<ICDDVariable> cast;
    ASSERT_EQ(variable->get_CastToVariable(cast.Out()), S_OK);
    // The raw object pointer is taken before the wrapper is released. It is used only as a
    // registry key afterwards.
    const CDDVariable* object = Unwrap(variable.Get());
    variable.Reset();
    // The cast wrapper alone keeps the count at 1; releasing it drops the count to 0.
    EXPECT_EQ(m_registry.getCount(object), 1) << "the cast keeps the variable";
    cast.Reset();
    EXPECT_EQ(m_registry.getCount(object), 0);

    // A null result pointer is expected to give E_FAIL.
    EXPECT_EQ(factory->NewCDDRecord(nullptr), E_FAIL) << "no result slot";
}

TEST_F(TypesFactoryTest, FactoriesOfOneMakerShareItsRegistryAndHoldTheMaker)
{
    // Any object stands in for the Context that makes the factories.
    CObjectRegistry makers;
    // The maker lives in its own registry, so it never counts in m_registry's size checks.
    auto maker = WrapFresh<ICDDDefinition>(makers, new CDDDefinition);
    CScriptObject first = NewFactory(maker.Get());
    CScriptObject second = NewFactory(maker.Get());
    EXPECT_NE(first.Get(), second.Get()) << "a new factory on every request";
    // Three references: the test's own pointer plus one per factory.
    EXPECT_EQ(RefCount(maker.Get()), 3u) << "each factory holds its maker";

    const SScriptResult fromFirst = first.Call(u"NewCDDMember");
    const SScriptResult fromSecond = second.Call(u"NewCDDMember");
    EXPECT_EQ(m_registry.getSize(), 2u) << "one registry";
    // An object from one factory is passed to a method of an object from the other, and the call
    // must still succeed and compare equal.
    const SScriptResult equal = fromFirst.Object().Call(u"CompareToCDDMember", {fromSecond.value});
    EXPECT_EQ(equal.hr, S_OK) << "objects of either factory unwrap alike";
    EXPECT_EQ(equal.value.boolVal, VARIANT_TRUE);

    first = CScriptObject();
    second = CScriptObject();
    EXPECT_EQ(RefCount(maker.Get()), 1u) << "released with the factories";
}

TEST_F(TypesFactoryTest, ARegistryHoldingFactoryKeepsAClosedRegistryUntilItGoes)
{
    int deletions = 0;
    // CCounted increments deletions when the registry is destroyed, which lets the test see
    // exactly when that happens.
    auto* registry = new CCounted<CObjectRegistry>(deletions);
    auto factory = plat::CComPtr<IKVXPBTypesFactory>::Adopt(NewRegistryHoldingTypesFactory(*registry));
    plat::CComPtr<ICDDMenuItem> item;
    ASSERT_EQ(factory->NewCDDMenuItem(item.Out()), S_OK);
    // Close is expected to return false while a made item is still alive.
    EXPECT_FALSE(registry->Close()) << "the marshaler goes first";
    item.Reset();
    // Even after the item is gone the registry is not deleted, and the factory can still make
    // items from it. Deletion comes only when the factory is released.
    EXPECT_EQ(deletions, 0) << "held by the factory";
    ASSERT_EQ(factory->NewCDDMenuItem(item.Out()), S_OK) << "still usable";
    item.Reset();
    factory.Reset();
    EXPECT_EQ(deletions, 1) << "gone with the factory";
}

} // namespace
