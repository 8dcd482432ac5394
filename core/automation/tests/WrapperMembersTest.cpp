// Every member of every wrapper interface answers through IDispatch, and
// the members of ICDDObject answer on every object-shape wrapper: none
// answers E_NOTIMPL.
#include "core/automation/tests/AutomationTestSupport.h"
#include "testsupport/platform/ScriptClient.h"

#include <string>
#include <vector>

namespace {

// An argument of the parameter's type: the wrapper itself for an
// interface, a number or a numeral text otherwise.
plat::CVariant ArgumentFor(const plat::SDispParam& param, IDispatch* self)
{
    // Interface parameters get the wrapper itself, so the call has a live object to work on. Text
    // parameters get "1", so that both conversion to text and conversion to a number can succeed.
    // Every other parameter gets INT 1.
    switch (param.vt) {
    case VT_DISPATCH:
    case VT_UNKNOWN:
        return plat::CVariant(self);
    case VT_BSTR:
        return plat::CVariant(u"1");
    default:
        return plat::CVariant(INT {1});
    }
}

WORD FlagsOf(plat::EDispKind kind)
{
    // PropertyPutRef is called as a plain property put. Every kind other than get and the two puts
    // is called as a method.
    switch (kind) {
    case plat::EDispKind::PropertyGet:
        return DISPATCH_PROPERTYGET;
    case plat::EDispKind::PropertyPut:
    case plat::EDispKind::PropertyPutRef:
        return DISPATCH_PROPERTYPUT;
    default:
        return DISPATCH_METHOD;
    }
}

// The members of interface M that `wrapper` answers with E_NOTIMPL, as
// "ICDDUnit.Reread"; `called` counts the members called.
template <typename M>
std::vector<std::string> NotImplemented(M* wrapper, const char* label, int& called)
{
    // Each member is called once, with arguments made from its parameter list. Only E_NOTIMPL
    // answers are recorded; other failures are ignored, because the test only looks for members
    // that were never implemented.
    std::vector<std::string> found;
    // The calls go through IDispatch by dispatch identifier, the way a script client makes them,
    // not through the vtable.
    CScriptObject script {plat::CComPtr<IDispatch>(wrapper)};
    for (const joinery::SInterfaceMember<M>& member : joinery::SDispatchOf<M>::Members()) {
        std::vector<plat::CVariant> arguments;
        for (const plat::SDispParam& param : member.params)
            arguments.push_back(ArgumentFor(param, wrapper));
        // The count goes up before the call, so members that fail still count toward the totals
        // the tests expect.
        ++called;
        if (script.Invoke(member.dispid, FlagsOf(member.kind), std::move(arguments)).hr == E_NOTIMPL)
            found.push_back(std::string(label) + "." + std::string(member.name.begin(), member.name.end()));
    }
    return found;
}

// Every test adds its calls and E_NOTIMPL findings into the same two fields. Its checks at the end
// cover all the interfaces it called.
class WrapperMembersTest : public CWrapperTest {
protected:
    // Calls every member of I on a wrapper of `object` (its own owner).
    template <typename I>
    void CallAll(typename SWrappedClass<I>::Type* object, const char* label)
    {
        // The wrapper owns `object`, so it is freed when the wrapper is released at the end of the
        // call.
        auto wrapper = WrapFresh<I>(m_registry, object);
        ASSERT_NE(wrapper.Get(), nullptr) << label;
        for (std::string& name : NotImplemented<I>(wrapper.Get(), label, m_called))
            m_notImplemented.push_back(std::move(name));
    }

    // Calls ICDDObject's members on a wrapper of I, an object-shape class.
    template <typename I>
    void CallObjectMembers(const char* label)
    {
        auto* object = new typename SWrappedClass<I>::Type;
        auto wrapper = WrapFresh<I>(m_registry, object);
        for (std::string& name : NotImplemented<ICDDObject>(wrapper.Get(), label, m_called))
            m_notImplemented.push_back(std::move(name));
    }

    // The variable has an Int type and the value 5, so value members work on something that is not
    // Null.
    static CDDVariable* Variable()
    {
        auto* variable = new CDDVariable(CDDDefinition(3, "v", ddoKVariableDef));
        variable->putTypeInfo(CDDType(ddvTInt));
        variable->putValue(CDDCommonVariant(5L));
        return variable;
    }

    CObjectRegistry m_registry;
    // Entries look like "ICDDUnit.Reread"; the tests expect an empty list.
    std::vector<std::string> m_notImplemented;
    // Members called in total, across every CallAll and CallObjectMembers call of the test.
    int m_called = 0;
};

TEST_F(WrapperMembersTest, NoMemberOfTheseInterfacesAnswersNotImplemented)
{
    CallAll<ICDDObject>(Variable(), "ICDDObject");
    CallAll<ICDDCommonVariant>(new CDDCommonVariant(5L), "ICDDCommonVariant");
    CallAll<ICDDNamedVariant>(new CDDNamedVariant("n", CDDCommonVariant(5L)), "ICDDNamedVariant");
    CallAll<ICDDObjectPtr>(new CDDObjectPtr(std::unique_ptr<CDDObject>(Variable())), "ICDDObjectPtr");
    CallAll<ICDDDefinition>(new CDDDefinition(3, "d", ddoKVariableDef), "ICDDDefinition");
    CallAll<ICDDVariable>(Variable(), "ICDDVariable");
    CallAll<ICDDObjectVariable>(Variable(), "ICDDObjectVariable");
    CallAll<ICDDUnit>(new CDDUnit, "ICDDUnit");
    CallAll<ICDDRefresh>(new CDDRefresh, "ICDDRefresh");
    CallAll<ICDDNamedVariantSet>(new CDDNamedVariantSet, "ICDDNamedVariantSet");
    CallAll<ICDDObjectSet>(new CDDObjectSet, "ICDDObjectSet");
    CallAll<ICDDDefinitionList>(new CDDDefinitionList, "ICDDDefinitionList");
    CallAll<ICDDDefinitionSet>(new CDDDefinitionSet, "ICDDDefinitionSet");
    CallAll<ICDDVariableDefinitionSet>(new CDDVariableDefinitionSet, "ICDDVariableDefinitionSet");
    EXPECT_EQ(m_notImplemented, std::vector<std::string>());
    // The terms follow the calls in order. ICDDObject has 25 members, ICDDCommonVariant 13,
    // ICDDNamedVariant 4, ICDDObjectPtr 2 and ICDDDefinition 4. ICDDVariable has ICDDObject's 25
    // plus 45, ICDDObjectVariable 41, ICDDUnit 25 plus 4 and ICDDRefresh 3. The five sets and
    // lists have 7 each.
    EXPECT_EQ(m_called, 25 + 13 + 4 + 2 + 4 + (25 + 45) + 41 + (25 + 4) + 3 + 5 * 7) << "members called";
}

TEST_F(WrapperMembersTest, EveryObjectShapeWrapperAnswersTheMembersOfICDDObject)
{
    CallObjectMembers<ICDDArray>("ICDDArray");
    CallObjectMembers<ICDDBlock>("ICDDBlock");
    CallObjectMembers<ICDDCollection>("ICDDCollection");
    CallObjectMembers<ICDDCommand>("ICDDCommand");
    CallObjectMembers<ICDDConnection>("ICDDConnection");
    CallObjectMembers<ICDDDomain>("ICDDDomain");
    CallObjectMembers<ICDDEditDisplay>("ICDDEditDisplay");
    CallObjectMembers<ICDDItemArray>("ICDDItemArray");
    CallObjectMembers<ICDDMenu>("ICDDMenu");
    CallObjectMembers<ICDDMethod>("ICDDMethod");
    CallObjectMembers<ICDDProgram>("ICDDProgram");
    CallObjectMembers<ICDDRecord>("ICDDRecord");
    CallObjectMembers<ICDDUnit>("ICDDUnit");
    CallObjectMembers<ICDDVariable>("ICDDVariable");
    CallObjectMembers<ICDDVariableList>("ICDDVariableList");
    CallObjectMembers<ICDDWriteAsOne>("ICDDWriteAsOne");
    EXPECT_EQ(m_notImplemented, std::vector<std::string>());
    // 16 wrappers, and the 25 members of ICDDObject called on each.
    EXPECT_EQ(m_called, 16 * 25);
}

TEST_F(WrapperMembersTest, NoMemberOfTheCommandArrayAndTypeInterfacesAnswersNotImplemented)
{
    // Every object here comes from its default constructor, except the Int type, so the members
    // run against empty state.
    CallAll<ICDDCommand>(new CDDCommand, "ICDDCommand");
    CallAll<ICDDTransaction>(new CDDTransaction, "ICDDTransaction");
    CallAll<ICDDTransactionSet>(new CDDTransactionSet, "ICDDTransactionSet");
    CallAll<ICDDTransactionDef>(new CDDTransactionDef, "ICDDTransactionDef");
    CallAll<ICDDTransactionDefSet>(new CDDTransactionDefSet, "ICDDTransactionDefSet");
    CallAll<ICDDDataItem>(new CDDDataItem, "ICDDDataItem");
    CallAll<ICDDDataItemList>(new CDDDataItemList, "ICDDDataItemList");
    CallAll<ICDDResponseCode>(new CDDResponseCode, "ICDDResponseCode");
    CallAll<ICDDResponseCodes>(new CDDResponseCodes, "ICDDResponseCodes");
    CallAll<ICDDResponseCodeSet>(new CDDResponseCodeSet, "ICDDResponseCodeSet");
    CallAll<ICDDResponseCodeSpecifier>(new CDDResponseCodeSpecifier, "ICDDResponseCodeSpecifier");
    CallAll<ICDDSlot>(new CDDSlot, "ICDDSlot");
    CallAll<ICDDConnection>(new CDDConnection, "ICDDConnection");
    CallAll<ICDDDomain>(new CDDDomain, "ICDDDomain");
    CallAll<ICDDProgram>(new CDDProgram, "ICDDProgram");
    CallAll<ICDDArray>(new CDDArray, "ICDDArray");
    CallAll<ICDDItemArray>(new CDDItemArray, "ICDDItemArray");
    CallAll<ICDDElement>(new CDDElement, "ICDDElement");
    CallAll<ICDDElementList>(new CDDElementList, "ICDDElementList");
    CallAll<ICDDElementSet>(new CDDElementSet, "ICDDElementSet");
    CallAll<ICDDType>(new CDDType(ddvTInt), "ICDDType");
    CallAll<ICDDSubType>(new CDDSubType, "ICDDSubType");
    CallAll<ICDDEnumerator>(new CDDEnumerator, "ICDDEnumerator");
    CallAll<ICDDEnumeratorSet>(new CDDEnumeratorSet, "ICDDEnumeratorSet");
    CallAll<ICDDBitEnumerator>(new CDDBitEnumerator, "ICDDBitEnumerator");
    CallAll<ICDDBitEnumeratorSet>(new CDDBitEnumeratorSet, "ICDDBitEnumeratorSet");
    CallAll<ICDDStringOption>(new CDDStringOption, "ICDDStringOption");
    CallAll<ICDDStringOptionSet>(new CDDStringOptionSet, "ICDDStringOptionSet");
    CallAll<ICDDDedicatedValue>(new CDDDedicatedValue, "ICDDDedicatedValue");
    CallAll<ICDDDedicatedValueSet>(new CDDDedicatedValueSet, "ICDDDedicatedValueSet");
    CallAll<ICDDVariableClass>(new CDDVariableClass, "ICDDVariableClass");
    CallAll<ICDDOutputStatusClass>(new CDDOutputStatusClass, "ICDDOutputStatusClass");
    CallAll<ICDDOutputStatusClassSet>(new CDDOutputStatusClassSet, "ICDDOutputStatusClassSet");
    CallAll<ICDDStatusClass>(new CDDStatusClass, "ICDDStatusClass");
    EXPECT_EQ(m_notImplemented, std::vector<std::string>());
    // The 23 element and object interfaces, then the 11 collections.
    EXPECT_EQ(m_called, 314 + 11 * 7) << "members called";
}

TEST_F(WrapperMembersTest, NoMemberOfTheMenuRecordBlockAndItemInterfacesAnswersNotImplemented)
{
    CallAll<ICDDMenu>(new CDDMenu, "ICDDMenu");
    CallAll<ICDDMenuItem>(new CDDMenuItem, "ICDDMenuItem");
    CallAll<ICDDMenuItemList>(new CDDMenuItemList, "ICDDMenuItemList");
    CallAll<ICDDEditDisplay>(new CDDEditDisplay, "ICDDEditDisplay");
    CallAll<ICDDEditDisplayItem>(new CDDEditDisplayItem, "ICDDEditDisplayItem");
    CallAll<ICDDEditDisplayItemList>(new CDDEditDisplayItemList, "ICDDEditDisplayItemList");
    CallAll<ICDDMethod>(new CDDMethod, "ICDDMethod");
    CallAll<ICDDMethodClass>(new CDDMethodClass, "ICDDMethodClass");
    CallAll<ICDDArgument>(new CDDArgument, "ICDDArgument");
    CallAll<ICDDArgumentList>(new CDDArgumentList, "ICDDArgumentList");
    CallAll<ICDDParameter>(new CDDParameter, "ICDDParameter");
    CallAll<ICDDParameterList>(new CDDParameterList, "ICDDParameterList");
    CallAll<ICDDWriteAsOne>(new CDDWriteAsOne, "ICDDWriteAsOne");
    CallAll<ICDDCollection>(new CDDCollection, "ICDDCollection");
    CallAll<ICDDRecord>(new CDDRecord, "ICDDRecord");
    CallAll<ICDDVariableList>(new CDDVariableList, "ICDDVariableList");
    CallAll<ICDDMember>(new CDDMember, "ICDDMember");
    CallAll<ICDDMemberSet>(new CDDMemberSet, "ICDDMemberSet");
    CallAll<ICDDMemberList>(new CDDMemberList, "ICDDMemberList");
    CallAll<ICDDBlock>(new CDDBlock, "ICDDBlock");
    CallAll<ICDDIndex>(new CDDIndex, "ICDDIndex");
    CallAll<ICDDBitArray>(new CDDBitArray, "ICDDBitArray");
    CallAll<ICDDReference>(new CDDReference, "ICDDReference");
    CallAll<ICDDReferencePath>(new CDDReferencePath, "ICDDReferencePath");
    CallAll<ICDDVariableItem>(new CDDVariableItem, "ICDDVariableItem");
    CallAll<ICDDVariableItemList>(new CDDVariableItemList, "ICDDVariableItemList");
    EXPECT_EQ(m_notImplemented, std::vector<std::string>());
    // The 8 object-shape interfaces with ICDDObject's 25 members and their
    // own, the 11 element interfaces, then the 7 collections.
    EXPECT_EQ(m_called, 8 * 25 + (14 + 6 + 6 + 8 + 6 + 5 + 3 + 10) + (9 + 6 + 2 + 4 + 5 + 6 + 3 + 4 + 3 + 5 + 4) + 7 * 7)
        << "members called";
}

} // namespace
