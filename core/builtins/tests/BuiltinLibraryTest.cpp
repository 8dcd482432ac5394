/*
 * Tests the builtin library's lifecycle against the store bench: the factory in the library
 * context, the variable kind names, how the method's object is bound, tracing, the tick count, and
 * what becomes of the method's changes when the library is destroyed. The fixture fills the
 * bench's stores with PRESSURE at 7.0. Each test makes a library with m_bench.Library, bound to
 * the method of ID 900 and, where given, to an object. The scoped blocks matter, because the
 * library's destructor puts changes back or keeps them, so assertions after a block check the
 * store once the library is gone.
 */
#include "core/builtins/tests/BuiltinTestSupport.h"

#include "core/model/DDMethod.h"
#include "platform/base/Clock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The bench's Library binds this method ID by default, and Pressure lists it as the variable's
// post-read action.
constexpr std::int32_t kMethodId = 900;
constexpr std::int32_t kPressureId = 10;

// A one-entry definition list naming the method of ID 900, used as PRESSURE's post-read actions.
CDDDefinitionList MethodList()
{
    CDDDefinitionList list;
    list.Add(CDDDefinition(kMethodId, "method", ddoKMethodDef));
    return list;
}

// PRESSURE, whose post-read action is the method of ID 900.
CDDVariable Pressure(double value)
{
    CDDVariable variable = MakeVariable(kPressureId, "PRESSURE", ddvTDouble, CDDCommonVariant(value));
    variable.putPostReadActions(MethodList());
    return variable;
}

class BuiltinLibraryTest : public ::testing::Test {
protected:
    // Every test starts with PRESSURE stored at 7.0, so a test's own Pressure copy with another
    // value can be told apart from the stored one.
    void SetUp() override
    {
        const CDDVariable pressure = Pressure(7.0);
        m_bench.Fill({&pressure});
    }

    CBuiltinBench m_bench;
};

// Needs no bench: a fresh context's library answers QueryDisconnect with true, reports success as
// its last result, requests neither abort nor retry, and has a present but empty abort-method
// list.
TEST(BuiltinLibraryFactory, TheCoreModuleExportsTheFactoryThatTheContextHandsOut)
{
    CLibraryContext context;
    const std::unique_ptr<IKVXBuiltinLibrary> library = context.getBuiltinLibrary(0);
    ASSERT_NE(library, nullptr);
    EXPECT_NE(dynamic_cast<CBuiltinLibrary*>(library.get()), nullptr);
    EXPECT_TRUE(library->QueryDisconnect());
    EXPECT_EQ(library->getLastCommunicationResult(), i_BI_SUCCESS);
    EXPECT_FALSE(library->getAbortRequested());
    EXPECT_FALSE(library->getRetryRequested());
    ASSERT_NE(library->getAbortMethods(), nullptr);
    EXPECT_EQ(library->getAbortMethods()->getCount(), 0);
}

TEST(BuiltinLibraryKinds, EveryVariableKindHasItsName)
{
    // Both ends of the range are probed: -1 and 18 are the outermost named kinds checked, while -2
    // and 19 just outside them give an empty name.
    const std::pair<std::int32_t, const char*> cases[] = {
        {-2, ""},       {-1, "Undefined"},   {0, "Float"},      {4, "Enumerator"}, {5, "BitEnumerator"},
        {12, "Octet"},  {16, "DateAndTime"}, {18, "TimeValue"}, {19, ""},
    };
    for (const auto& [kind, name] : cases)
        EXPECT_STREQ(CBuiltinLibrary::VariableKindName(kind).ptr(), name) << kind;
}

TEST_F(BuiltinLibraryTest, AVariableObjectIsBoundAsTheStoresCopyAndOtherObjectsAsTheirOwn)
{
    // The caller's copy holds 5.0 but Fgetval reads 7.0, so a variable object is bound as the
    // store's copy, not as passed.
    CDDVariable callers = Pressure(5.0);
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library(i_ddmaTOnline, &callers);
    EXPECT_DOUBLE_EQ(library->Fgetval(), 7.0);

    // A method object is no variable, so Fgetval finds nothing to read and gives 0.0, and no
    // message is shown for it.
    CDDMethod other(CDDDefinition(77, "other", ddoKMethodDef));
    const std::unique_ptr<CBuiltinLibrary> onMethod = m_bench.Library(i_ddmaTOnline, &other);
    EXPECT_DOUBLE_EQ(onMethod->Fgetval(), 0.0);
    EXPECT_EQ(m_bench.Prompts().size(), 0u) << "no message for an object that is not a variable";
}

TEST_F(BuiltinLibraryTest, ItIsTracedOnlyWithTheMethodBitAndAConnectedSink)
{
    {
        // A connected sink alone is not enough: with the registry left at its default trace level,
        // no AddStack is recorded.
        m_bench.m_tracer.AnswerAlways("IsConnected", true);
        const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
        library->SETNUMBEROFRETRIES(1);
        EXPECT_EQ(m_bench.m_tracer.Count("AddStack"), 0u) << "trace level 1 by default";
    }
    // EnableTracing sets the method bit in the trace level and connects the sink. GetTickCount is
    // called as well, yet only one AddStack is expected, so only SETNUMBEROFRETRIES opens a level.
    m_bench.EnableTracing();
    const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
    library->SETNUMBEROFRETRIES(1);
    library->GetTickCount();
    ASSERT_EQ(m_bench.m_tracer.Count("AddStack"), 1u);
    EXPECT_EQ(m_bench.m_tracer.Last("AddStack")->arguments.at(0), "BuiltinMethod SETNUMBEROFRETRIES");
    EXPECT_EQ(m_bench.m_tracer.Last("ReleaseStack")->arguments.at(0), "BuiltinMethod SETNUMBEROFRETRIES: Exit(0)");
}

TEST_F(BuiltinLibraryTest, TheTickCountIsTheClocks)
{
    // The virtual clock, installed for this scope, fixes the tick count at 123456 so that the
    // library's value can be compared exactly.
    plat::CVirtualClock clock(123456);
    plat::CScopedClock scoped(clock);
    EXPECT_EQ(m_bench.Library()->GetTickCount(), 123456u);
}

TEST_F(BuiltinLibraryTest, WithoutSaveValuesTheMethodsChangesArePutBack)
{
    {
        // Inside the block the store already shows 9.5; after the library is destroyed without
        // SaveValues, the store is back at 7.0.
        const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
        EXPECT_TRUE(library->AssignDouble("PRESSURE", 9.5));
        EXPECT_DOUBLE_EQ(m_bench.Variable(i_ddmaTOnline, kPressureId).getValue()->getDouble(), 9.5);
    }
    EXPECT_DOUBLE_EQ(m_bench.Variable(i_ddmaTOnline, kPressureId).getValue()->getDouble(), 7.0);
}

TEST_F(BuiltinLibraryTest, SaveValuesKeepsTheChangesAndRebindsTheMethodObject)
{
    CDDVariable bound = Pressure(7.0);
    {
        const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library(i_ddmaTOnline, &bound);
        EXPECT_TRUE(library->AssignDouble("PRESSURE", 9.5));
        m_bench.m_gui.ClearCalls();
        // SaveValues returns 0 and rebinds the object: Fgetval then reads 9.5 from the store's
        // current copy instead of the 7.0 it was bound with, and the 9.5 outlives the library.
        EXPECT_EQ(library->SaveValues(), 0);
        EXPECT_DOUBLE_EQ(library->Fgetval(), 9.5) << "the method object is the store's current copy";
        EXPECT_EQ(m_bench.m_gui.Count("ShowObject"), 1u);
        m_bench.m_gui.ClearCalls();
    }
    EXPECT_DOUBLE_EQ(m_bench.Variable(i_ddmaTOnline, kPressureId).getValue()->getDouble(), 9.5);
}

TEST_F(BuiltinLibraryTest, AMethodWhoseOwnVariableChangedLeavesItInvalidated)
{
    CDDVariable bound = Pressure(7.0);
    CDataStore& store = m_bench.Store(i_ddmaTOnline);
    {
        const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library(i_ddmaTOnline, &bound);
        // Writing 6.0 into the store and marking it available changes the method's own variable
        // while the library lives. After destruction the variable is no longer available, and the
        // ClearCalls leaves only the one ShowObject the destructor makes.
        const std::unique_ptr<CObjectLock> lock = store.LockObject(*bound.getcDefinition());
        store.WriteObject(*lock, Pressure(6.0));
        store.SetVariableAvailable(true, bound.getcDefinition());
        m_bench.m_gui.ClearCalls();
    }
    EXPECT_FALSE(store.GetVariableAvailable(*bound.getcDefinition()));
    ASSERT_EQ(m_bench.m_gui.Count("ShowObject"), 1u);
}

TEST_F(BuiltinLibraryTest, AfterDisconnectTheEndTouchesNothing)
{
    {
        const std::unique_ptr<CBuiltinLibrary> library = m_bench.Library();
        EXPECT_TRUE(library->AssignDouble("PRESSURE", 9.5));
        // After Disconnect the destructor neither puts the 9.5 back nor calls the GUI.
        library->Disconnect();
        m_bench.m_gui.ClearCalls();
    }
    EXPECT_DOUBLE_EQ(m_bench.Variable(i_ddmaTOnline, kPressureId).getValue()->getDouble(), 9.5);
    EXPECT_EQ(m_bench.m_gui.Calls().size(), 0u);
}

} // namespace
