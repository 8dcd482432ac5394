/*
 * Tests the wrapper layer that puts a COM automation interface over an object-model object. Each
 * Wrap call takes the object, a registry and an owner; the registry counts the wrappers per owner,
 * and the last release deletes the owner once. Live wrappers also hold the module lock. The tests
 * check QueryInterface for the plain and the object shape, type information built from the
 * interface's member list, and Unwrap, which gives back the object only for this module's wrappers
 * of the right interface. They also probe every class listed in DTM_WRAPPER_CLASSES for E_NOTIMPL.
 */
#include "core/automation/TypesFactory.h"
#include "core/automation/tests/AutomationTestSupport.h"
#include "core/com/ObjectShellNames.h"
#include "platform/com/TypeInfo.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <type_traits>
#include <vector>

namespace {

class WrapperTest : public CWrapperTest {
protected:
    CObjectRegistry m_registry;
};

TEST_F(WrapperTest, ANullObjectGivesNullWithoutEntryOrModuleLock)
{
    // The lock count is read first so the check is relative to the locks other code already holds.
    const LONG locks = dtm::ModuleLockCount();
    CDDDefinition owner;
    EXPECT_EQ(WrapCDDDefinition(nullptr, &m_registry, &owner), nullptr) << "plain shape";
    EXPECT_EQ(WrapCDDVariable(nullptr, &m_registry, &owner), nullptr) << "object shape";
    EXPECT_EQ(WrapCDDDefinitionList(nullptr, &m_registry, &owner), nullptr) << "collection";
    // A null object adds no registry entry, so later size checks start from zero.
    EXPECT_EQ(m_registry.getSize(), 0u);
    EXPECT_EQ(dtm::ModuleLockCount(), locks);
}

TEST_F(WrapperTest, WrappersCountTheirOwnerAndTheLastDeletesItOnce)
{
    int deletions = 0;
    // The list owns itself, so every wrapper made over it keeps it alive.
    auto* owner = new CCounted<CDDDefinitionList>(deletions);
    const LONG locks = dtm::ModuleLockCount();
    auto first = plat::CComPtr<ICDDDefinitionList>::Adopt(WrapCDDDefinitionList(owner, &m_registry, owner));
    auto second = plat::CComPtr<ICDDDefinitionList>::Adopt(WrapCDDDefinitionList(owner, &m_registry, owner));
    // Two wrappers over one owner are two counts in the registry and two module locks.
    EXPECT_EQ(m_registry.getCount(owner), 2);
    EXPECT_EQ(dtm::ModuleLockCount(), locks + 2);
    first.Reset();
    EXPECT_EQ(deletions, 0);
    second.Reset();
    EXPECT_EQ(deletions, 1);
    // The entry for the owner goes away together with the owner.
    EXPECT_EQ(m_registry.getSize(), 0u);
}

TEST_F(WrapperTest, ASubObjectWrapperKeepsItsOwnerAfterTheParentWrapperGoes)
{
    int deletions = 0;
    auto* owner = new CCounted<CDDDefinitionList>(deletions);
    owner->Add(CDDDefinition(5, "five", ddoKVariableDef));
    auto list = plat::CComPtr<ICDDDefinitionList>::Adopt(WrapCDDDefinitionList(owner, &m_registry, owner));
    plat::CComPtr<ICDDDefinition> element;
    // On a definition list the 0 is a position, so this gives the definition with key 5.
    ASSERT_EQ(list->get_Item(0, element.Out()), S_OK);
    // The element wrapper counts the same owner, so releasing the list wrapper leaves the list and
    // the element alive.
    list.Reset();
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(Unwrap(element.Get())->getID(), 5);
    element.Reset();
    EXPECT_EQ(deletions, 1);
}

TEST_F(WrapperTest, QueryInterfaceAnswersIUnknownIDispatchTheOwnInterfaceAndICDDObjectForTheObjectShape)
{
    auto* variable = new CDDVariable;
    auto wrapped = plat::CComPtr<ICDDVariable>::Adopt(WrapCDDVariable(variable, &m_registry, variable));
    auto* list = new CDDDefinitionList;
    auto plain = plat::CComPtr<ICDDDefinitionList>::Adopt(WrapCDDDefinitionList(list, &m_registry, list));

    struct SCase {
        const char* label;
        IUnknown* object;
        IID iid;
        bool answered;
    };
    // Both shapes answer IUnknown, IDispatch and their own interface. Only the object shape also
    // answers ICDDObject. Neither answers another interface or an enumerator.
    const SCase cases[] = {
        {"object shape: IUnknown", wrapped.Get(), IUnknown::kIid, true},
        {"object shape: IDispatch", wrapped.Get(), IDispatch::kIid, true},
        {"object shape: own", wrapped.Get(), ICDDVariable::kIid, true},
        {"object shape: ICDDObject", wrapped.Get(), ICDDObject::kIid, true},
        {"object shape: another kind", wrapped.Get(), ICDDCommand::kIid, false},
        {"plain shape: IUnknown", plain.Get(), IUnknown::kIid, true},
        {"plain shape: IDispatch", plain.Get(), IDispatch::kIid, true},
        {"plain shape: own", plain.Get(), ICDDDefinitionList::kIid, true},
        {"plain shape: ICDDObject", plain.Get(), ICDDObject::kIid, false},
        {"plain shape: enumerator", plain.Get(), IEnumVARIANT::kIid, false},
    };
    for (const SCase& c : cases) {
        void* answer = nullptr;
        const HRESULT hr = c.object->QueryInterface(c.iid, &answer);
        EXPECT_EQ(hr, c.answered ? S_OK : E_NOINTERFACE) << c.label;
        // Only answered interfaces are released; on E_NOINTERFACE the pointer stays null.
        if (answer) {
            // Every answered interface is the wrapper's own pointer, with no separate object for
            // each interface.
            EXPECT_EQ(answer, static_cast<void*>(c.object)) << c.label << ": the same interface pointer";
            static_cast<IUnknown*>(answer)->Release();
        }
    }
}

TEST_F(WrapperTest, TypeInformationComesFromTheInterfacesMemberList)
{
    auto* set = new CDDDefinitionSet;
    auto wrapped = plat::CComPtr<ICDDDefinitionSet>::Adopt(WrapCDDDefinitionSet(set, &m_registry, set));
    // A null out pointer gets E_POINTER here.
    EXPECT_EQ(wrapped->GetTypeInfo(0, 0, nullptr), E_POINTER);
    UINT count = 0;
    ASSERT_EQ(wrapped->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    plat::CComPtr<ITypeInfo> info;
    ASSERT_EQ(wrapped->GetTypeInfo(0, 0, info.Out()), S_OK);
    // The identifiers and names come from the interface's member list. Item has identifier 0, the
    // default member, and _NewEnum has -4, the standard enumerator identifier. The rest are
    // numbered 1 to 5 in their own order.
    const std::pair<MEMBERID, std::u16string> members[] = {
        {1, u"CompareToCDDDefinitionSet"}, {-4, u"_NewEnum"}, {2, u"Count"}, {0, u"Item"},
        {3, u"Insert"},                    {4, u"Remove"},    {5, u"IsInSet"}};
    for (const auto& [id, name] : members) {
        BSTR found = nullptr;
        UINT names = 0;
        ASSERT_EQ(info->GetNames(id, &found, 1, &names), S_OK) << id;
        EXPECT_EQ(std::u16string(found), name);
        SysFreeString(found);
    }
}

// A COM object with the definition interface that is not one of our wrappers.
class CForeignDefinition final : public plat::CDispatchObject<CForeignDefinition, plat::CPlainRefCount, ICDDDefinition> {
public:
    // The dispatch table is built from ICDDDefinition's member list, just as the module's wrappers
    // build theirs.
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CForeignDefinition, ICDDDefinition>();
    }
    // Every member answers E_NOTIMPL; the class only has to be a valid ICDDDefinition that no Wrap
    // call made.
    HRESULT CompareToCDDDefinition(ICDDDefinition*, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT get_Name(BSTR*) override { return E_NOTIMPL; }
    HRESULT get_Kind(i_enumDDObjectKind*) override { return E_NOTIMPL; }
    HRESULT get_ID(LONG*) override { return E_NOTIMPL; }
};

TEST_F(WrapperTest, UnwrapAcceptsOnlyThisModulesWrappersOfTheInterface)
{
    auto* variable = new CDDVariable;
    auto wrapped = plat::CComPtr<ICDDVariable>::Adopt(WrapCDDVariable(variable, &m_registry, variable));
    EXPECT_EQ(Unwrap(wrapped.Get()), variable);
    // Asked through ICDDObject, the wrapper gives back the same variable, seen as its CDDObject
    // base.
    EXPECT_EQ(Unwrap(static_cast<ICDDObject*>(wrapped.Get())), static_cast<CDDObject*>(variable))
        << "any object-shape wrapper is an ICDDObject";

    auto* list = new CDDDefinitionList;
    auto plain = plat::CComPtr<ICDDDefinitionList>::Adopt(WrapCDDDefinitionList(list, &m_registry, list));
    // The cast only changes the static type. Unwrap checks which wrapper class the object really
    // is and refuses a list wrapper asked as a set.
    EXPECT_EQ(Unwrap(reinterpret_cast<ICDDDefinitionSet*>(plain.Get())), nullptr) << "a wrapper of another interface";

    plat::CComPtr<CForeignDefinition> foreign = plat::CreateComObject<CForeignDefinition>();
    EXPECT_EQ(Unwrap(static_cast<ICDDDefinition*>(foreign.Get())), nullptr) << "not our wrapper";
    // Inserting an object Unwrap refuses, or null, fails without touching the list, as the count
    // of 0 confirms.
    EXPECT_EQ(plain->Insert(foreign.Get()), E_FAIL);
    EXPECT_EQ(plain->Insert(nullptr), E_FAIL);
    EXPECT_EQ(list->getCount(), 0);
}

// Wrappers made and dropped by the hundred, as calls make them: each live
// one is found for its object, a dropped one no longer.
TEST_F(WrapperTest, UnwrapFollowsWrappersThatComeAndGo)
{
    auto* kept = new CDDVariable;
    auto keeper = plat::CComPtr<ICDDVariable>::Adopt(WrapCDDVariable(kept, &m_registry, kept));
    for (int round = 0; round < 100; ++round) {
        std::vector<plat::CComPtr<ICDDVariable>> batch;
        std::vector<CDDVariable*> objects;
        // Batch sizes go 1, 2 … 40 and then start again at 1 in round 40, so the registry keeps
        // growing and shrinking.
        for (int n = 0; n < 1 + round % 40; ++n) {
            objects.push_back(new CDDVariable);
            batch.push_back(plat::CComPtr<ICDDVariable>::Adopt(
                WrapCDDVariable(objects.back(), &m_registry, objects.back())));
        }
        for (std::size_t n = 0; n < batch.size(); ++n)
            ASSERT_EQ(Unwrap(batch[n].Get()), objects[n]) << "round " << round << ", wrapper " << n;
        ICDDVariable* dropped = batch.front().Get();
        batch.clear();
        EXPECT_EQ(Unwrap(dropped), nullptr) << "round " << round << ": dropped";
        ASSERT_EQ(Unwrap(keeper.Get()), kept) << "round " << round << ": the one kept";
    }
    // Every batch object is freed with its wrapper, so only the kept variable is left in the
    // registry.
    EXPECT_EQ(m_registry.getSize(), 1u) << "only the kept object is counted";
}

// A new object of the class; a variable stands in for the abstract bases of
// the object model (CDDObject, CDDObjectVariable).
template <typename Object>
Object* NewProbe()
{
    // Abstract classes cannot be made, so a CDDVariable is made in their place.
    if constexpr (std::is_abstract_v<Object>)
        return new CDDVariable;
    else
        return new Object;
}

// Whether the comparison member of a wrapper of a new object of the class
// answers E_NOTIMPL through IDispatch.
template <typename I>
bool AnswersNotImplemented(std::u16string_view compareName)
{
    using Object = typename SWrappedClass<I>::Type;
    // A registry local to each probe keeps the probes apart from the fixture's registry and from
    // each other.
    CObjectRegistry registry;
    Object* object = NewProbe<Object>();
    auto wrapper = plat::CComPtr<I>::Adopt(WrapAs<I>(object, {&registry, object}));
    const auto members = joinery::SDispatchOf<I>::Members();
    // The comparison member is looked up by its name, "CompareToCDD" followed by the class name.
    const auto compare = std::find_if(members.begin(), members.end(),
                                      [&](const auto& member) { return member.name == compareName; });
    // The wrapper is passed as the only argument, to be compared with itself.
    plat::CVariant self(static_cast<IDispatch*>(wrapper.Get()));
    DISPPARAMS params;
    params.rgvarg = &self;
    params.cArgs = 1;
    plat::CVariant result;
    // Only E_NOTIMPL counts; an answer of false or any other error does not make the class a
    // shell.
    return wrapper->Invoke(compare->dispid, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr)
        == E_NOTIMPL;
}

std::vector<std::u16string> ClassesAnsweringNotImplemented()
{
    std::vector<std::u16string> shells;
// DTM_WRAPPER_CLASSES expands this once for each wrapper class, and each class whose comparison
// answers E_NOTIMPL adds its interface name.
#define DTM_PROBE_CLASS(Class, BaseInterface, iid, shape)                  \
    if (AnswersNotImplemented<ICDD##Class>(u"CompareToCDD" #Class))       \
        shells.push_back(u"ICDD" #Class);
    DTM_WRAPPER_CLASSES(DTM_PROBE_CLASS)
#undef DTM_PROBE_CLASS
    return shells;
}

TEST_F(WrapperTest, NoWrapperOrFactoryIsAShell)
{
    EXPECT_EQ(ClassesAnsweringNotImplemented(), std::vector<std::u16string>()) << "wrapper classes";

    // The factory must make a real object set and must not be listed among the shells.
    auto factory = plat::CComPtr<IKVXPBTypesFactory>::Adopt(NewTypesFactory(m_registry, nullptr));
    plat::CComPtr<ICDDObjectSet> made;
    EXPECT_EQ(factory->NewCDDObjectSet(made.Out()), S_OK) << "the types factory";
    // The shell names come from dtm::ObjectShellNames. Apart from the factory, the test does not
    // fail on them: it records them as a test property and prints them.
    const std::vector<std::u16string> objects = dtm::ObjectShellNames();
    EXPECT_EQ(std::count(objects.begin(), objects.end(), u"KVXPBTypesFactory"), 0) << "the types factory";

    // The core's other automation classes not implemented yet (their own
    // test probes them).
    std::string left;
    for (const std::u16string& name : objects)
        left += std::string(name.begin(), name.end()) + " ";
    RecordProperty("ObjectShellsLeft", left);
    std::cout << objects.size() << " automation classes are shells: " << left << '\n';
}

} // namespace
