// The members of ICDDObject that every object-shape wrapper shares: casts,
// copies and their owners, the comparison, the flag and the definition;
// over hand-built objects.
#include "core/automation/tests/AutomationTestSupport.h"
#include "platform/com/Bstr.h"
#include "testsupport/platform/ScriptClient.h"

#include <memory>
#include <set>
#include <string>

namespace {

// The twenty cast property names, each read through IDispatch on every object in the cast test.
const std::u16string kCasts[] = {
    u"CastToVariable",     u"CastToCommand",      u"CastToMenu",          u"CastToEditDisplay",
    u"CastToMethod",       u"CastToRefresh",      u"CastToUnit",          u"CastToWriteAsOne",
    u"CastToArray",        u"CastToCollection",   u"CastToItemArray",     u"CastToConnection",
    u"CastToBlock",        u"CastToRecord",       u"CastToDomain",        u"CastToVariableList",
    u"CastToProgram",      u"CastToObjectVariable", u"CastToTransactionDef", u"CastToResponseCodes",
};

// Fixture whose registry counts the wrappers made by each test.
class ObjectWrapperTest : public CWrapperTest {
protected:
    CObjectRegistry m_registry;
};

// Every cast answers S_OK with a VT_DISPATCH value. The pointer is non-null only for the casts in
// the case's answered set.
TEST_F(ObjectWrapperTest, EachCastAnswersItsOwnKindAndNullWithSOkForAnother)
{
    struct SCase {
        const char* label;
        CDDObject* object;
        std::set<std::u16string> answered;
    };
    // A variable and an array also answer CastToObjectVariable; the unit, refresh and command
    // answer only their own cast.
    const SCase cases[] = {
        {"variable", new CDDVariable, {u"CastToVariable", u"CastToObjectVariable"}},
        {"array", new CDDArray, {u"CastToArray", u"CastToObjectVariable"}},
        {"unit", new CDDUnit, {u"CastToUnit"}},
        {"refresh", new CDDRefresh, {u"CastToRefresh"}},
        {"command", new CDDCommand, {u"CastToCommand"}},
    };
    for (const SCase& c : cases) {
        auto object = WrapFresh<ICDDObject>(m_registry, c.object);
        // The script client reads each cast as a property by name, as a script would.
        CScriptObject script {plat::CComPtr<IDispatch>(object.Get())};
        for (const std::u16string& cast : kCasts) {
            const std::string label = std::string(c.label) + " " + std::string(cast.begin(), cast.end());
            const SScriptResult result = script.Get(cast);
            ASSERT_EQ(result.hr, S_OK) << label;
            ASSERT_EQ(result.value.vt, VT_DISPATCH) << label;
            EXPECT_EQ(result.value.pdispVal != nullptr, c.answered.contains(cast)) << label;
            if (result.value.pdispVal) {
                // The two users are the test's wrapper and this cast's result. The expected count
                // is 2 at every answered cast, so each result must let go of its wrapper before
                // the next cast.
                EXPECT_EQ(m_registry.getCount(c.object), 2) << label << ": a cast counts the same owner";
            }
        }
    }
}

// A cast from a variable to another kind gives null. From ICDDObjectVariable, the casts lead back
// to the same CDDVariable.
TEST_F(ObjectWrapperTest, CastToObjectVariableThenCastToVariableLeadBackToTheSameObject)
{
    auto* variable = new CDDVariable;
    auto wrapped = WrapFresh<ICDDVariable>(m_registry, variable);
    plat::CComPtr<ICDDCommand> command;
    ASSERT_EQ(wrapped->get_CastToCommand(command.Out()), S_OK);
    EXPECT_EQ(command.Get(), nullptr) << "a variable is no command";

    plat::CComPtr<ICDDObjectVariable> objectVariable;
    ASSERT_EQ(wrapped->get_CastToObjectVariable(objectVariable.Out()), S_OK);
    // From here on, the object-variable wrapper alone keeps the variable.
    wrapped.Reset();
    plat::CComPtr<ICDDVariable> again;
    ASSERT_EQ(objectVariable->get_CastToVariable(again.Out()), S_OK);
    EXPECT_EQ(Unwrap(again.Get()), variable);
    plat::CComPtr<ICDDArray> array;
    ASSERT_EQ(objectVariable->get_CastToArray(array.Out()), S_OK);
    EXPECT_EQ(array.Get(), nullptr);
    plat::CComPtr<ICDDObject> object;
    ASSERT_EQ(objectVariable->get_CastToObject(object.Out()), S_OK);
    EXPECT_EQ(Unwrap(object.Get()), static_cast<CDDObject*>(variable));
    void* none = nullptr;
    // get_CastToObject answers, but QueryInterface for ICDDObject is refused on this wrapper.
    EXPECT_EQ(objectVariable->QueryInterface(ICDDObject::kIid, &none), E_NOINTERFACE) << "the plain shape";
}

TEST_F(ObjectWrapperTest, ACopyAnswersTheSourcesInterfaceChangesOnItsOwnAndGoesWithItsLastWrapper)
{
    int deletions = 0;
    // CCounted raises deletions when the source is destroyed, which shows the source outlives its
    // copy.
    auto* source = new CCounted<CDDVariable>(deletions);
    source->putValue(CDDCommonVariant(5L));
    auto wrapped = WrapFresh<ICDDVariable>(m_registry, source);

    plat::CComPtr<ICDDObject> copy;
    ASSERT_EQ(wrapped->GetCopy(copy.Out()), S_OK);
    ASSERT_NE(copy.Get(), nullptr);
    plat::CComPtr<ICDDVariable> copyAsVariable;
    ASSERT_EQ(copy.QueryInterface(copyAsVariable), S_OK) << "the copy of an ICDDVariable is an ICDDVariable";
    CDDVariable* copied = Unwrap(copyAsVariable.Get());
    ASSERT_NE(copied, source);
    EXPECT_EQ(m_registry.getCount(copied), 1) << "the copy is its own owner, counted by its one wrapper";

    ASSERT_EQ(copyAsVariable->put_ValueAsVariant(plat::CVariant(INT {9})), S_OK);
    EXPECT_EQ(copied->getcValue()->getLong(), 9);
    EXPECT_EQ(source->getcValue()->getLong(), 5) << "the source stays";

    VARIANT_BOOL equal = VARIANT_TRUE;
    ASSERT_EQ(wrapped->CompareToCDDObject(copy.Get(), &equal), S_OK);
    EXPECT_EQ(equal, VARIANT_FALSE) << "changed apart";

    // copy and copyAsVariable reach one wrapper, so the registry loses its entry only after both
    // are reset.
    const std::size_t entries = m_registry.getSize();
    copy.Reset();
    copyAsVariable.Reset();
    EXPECT_EQ(m_registry.getSize(), entries - 1) << "the copy went with its last wrapper";
    EXPECT_EQ(deletions, 0) << "the source stays";
    EXPECT_EQ(m_registry.getCount(source), 1);
}

TEST_F(ObjectWrapperTest, GetCopyKeepsTheWrappersOwnInterface)
{
    struct SCase {
        const char* label;
        plat::CComPtr<ICDDObject> object;
        IID iid;
    };
    auto* command = new CDDCommand;
    auto* unit = new CDDUnit;
    auto* any = new CDDVariable;
    // The command, the unit and the plain ICDDObject wrapper each copy into a wrapper of their own
    // interface, and each copy compares equal to its source.
    const SCase cases[] = {
        {"a command (its own members still to come)",
         plat::CComPtr<ICDDObject>(WrapFresh<ICDDCommand>(m_registry, command).Get()), ICDDCommand::kIid},
        {"a unit", plat::CComPtr<ICDDObject>(WrapFresh<ICDDUnit>(m_registry, unit).Get()), ICDDUnit::kIid},
        {"a variable as ICDDObject", WrapFresh<ICDDObject>(m_registry, any), ICDDObject::kIid},
    };
    for (const SCase& c : cases) {
        plat::CComPtr<ICDDObject> copy;
        ASSERT_EQ(c.object->GetCopy(copy.Out()), S_OK) << c.label;
        void* answer = nullptr;
        ASSERT_EQ(copy->QueryInterface(c.iid, &answer), S_OK) << c.label;
        // Releases the reference QueryInterface added, since answer is a raw pointer.
        static_cast<IUnknown*>(answer)->Release();
        VARIANT_BOOL equal = VARIANT_FALSE;
        ASSERT_EQ(c.object->CompareToCDDObject(copy.Get(), &equal), S_OK) << c.label;
        EXPECT_EQ(equal, VARIANT_TRUE) << c.label << ": an equal copy";
    }
    void* none = nullptr;
    plat::CComPtr<ICDDObject> copy;
    // cases[2] wraps a CDDVariable as a plain ICDDObject. Its copy follows the wrapper's
    // interface, not the class of the object.
    ASSERT_EQ(cases[2].object->GetCopy(copy.Out()), S_OK);
    EXPECT_EQ(copy->QueryInterface(ICDDVariable::kIid, &none), E_NOINTERFACE)
        << "an ICDDObject wrapper copies into an ICDDObject wrapper";
}

TEST_F(ObjectWrapperTest, GetCopyWithoutARegistryFailsRatherThanLeakTheCopy)
{
    auto* variable = new CDDVariable;
    // No registry is given, so no owner is counted. Adopt takes the reference WrapCDDVariable
    // returns without adding one.
    auto wrapped = plat::CComPtr<ICDDVariable>::Adopt(WrapCDDVariable(variable, nullptr, nullptr));
    plat::CComPtr<ICDDObject> copy;
    // With no registry to own a copy, GetCopy fails and leaves copy null.
    EXPECT_EQ(wrapped->GetCopy(copy.Out()), E_FAIL);
    EXPECT_EQ(copy.Get(), nullptr);
    wrapped.Reset();
    // Nothing counts the variable as an owner here, so the test deletes it once the wrapper is
    // gone.
    delete variable;
}

TEST_F(ObjectWrapperTest, CompareFlagAndDefinition)
{
    auto* variable = new CDDVariable(CDDDefinition(3, "three", ddoKVariableDef));
    auto wrapped = WrapFresh<ICDDObject>(m_registry, variable);
    auto unit = WrapFresh<ICDDObject>(m_registry, new CDDUnit);
    VARIANT_BOOL equal = VARIANT_TRUE;
    ASSERT_EQ(wrapped->CompareToCDDObject(unit.Get(), &equal), S_OK);
    EXPECT_EQ(equal, VARIANT_FALSE) << "another class";
    // A null comparand gives E_FAIL, not VARIANT_FALSE.
    EXPECT_EQ(wrapped->CompareToCDDObject(nullptr, &equal), E_FAIL) << "no other";

    // 5 is neither VARIANT_TRUE nor VARIANT_FALSE; it is stored as true and read back as
    // VARIANT_TRUE.
    ASSERT_EQ(wrapped->put_AttributesAvailable(static_cast<VARIANT_BOOL>(5)), S_OK);
    EXPECT_TRUE(variable->getAttributesAvailable()) << "any non-zero is true";
    VARIANT_BOOL available = VARIANT_FALSE;
    ASSERT_EQ(wrapped->get_AttributesAvailable(&available), S_OK);
    EXPECT_EQ(available, VARIANT_TRUE);

    plat::CComPtr<ICDDDefinition> definition;
    ASSERT_EQ(wrapped->get_Definition(definition.Out()), S_OK);
    // The definition wrapper points into the variable itself, not at a copy.
    EXPECT_EQ(Unwrap(definition.Get()), variable->getDefinition()) << "the object's own definition";
    wrapped.Reset();
    // The definition wrapper counts the variable as its owner, so the variable outlives the object
    // wrapper reset above.
    EXPECT_EQ(m_registry.getCount(variable), 1) << "the definition keeps its owner";
}

} // namespace
