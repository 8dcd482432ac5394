/*
 * Tests the abort builtins of CBuiltinLibrary on a bench whose model records each ExecuteMethod
 * call instead of running a method. SetUp stores two method definitions and a PRESSURE variable.
 * Its ExecuteMethod hook appends one SRun per call and throws when the method's name equals
 * m_failing, so a test can make one abort method fail. The tests add and remove names, call Abort
 * or ProcessAbort, then compare the recorded runs, the prompts shown through the bench's GUI, and
 * the library's abort flag and list.
 */
#include "core/builtins/tests/BuiltinTestSupport.h"

#include "core/model/DDMethod.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kFirstId = 901;
constexpr std::int32_t kSecondId = 902;
constexpr std::int32_t kPressureId = 10;
constexpr const char* kNotInList = "DD Syntax Error: Method \"%s\" not in list!";

// Fills the single "%s" of kNotInList, so NotInList("SECOND") gives the whole message with SECOND
// inside the quotes.
std::string NotInList(const char* name)
{
    std::string text = kNotInList;
    return text.replace(text.find("%s"), 2, name);
}

// What the model was asked to run for one abort method.
struct SRun {
    std::string name;
    // Argument 0 of the ExecuteMethod call in its recorded text form, compared with NumberArg of
    // the library's access mode.
    std::string access;
    // The definition id of the object the method ran on, or -1 when the call passed no object.
    std::int32_t objectId;
    // Argument 3 of the call, compared with BoolArg(false) when the abort methods run.
    std::string isAbort;
    // The number of prompts already shown when the method ran; 1 proves a message came before it.
    std::size_t messagesShownBefore;
};

class AbortBuiltinsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const CDDMethod first(CDDDefinition(kFirstId, "FIRST", ddoKMethodDef));
        const CDDMethod second(CDDDefinition(kSecondId, "SECOND", ddoKMethodDef));
        const CDDVariable pressure = MakeVariable(kPressureId, "PRESSURE", ddvTDouble, CDDCommonVariant(7.0));
        m_bench.Fill({&first, &second, &pressure});
        m_bench.m_model.OnCall("ExecuteMethod", [this](const SRecordedCall& call) {
            const auto* method = static_cast<const CDDDefinition*>(call.objects.at(0));
            const auto* object = static_cast<const CDDObject*>(call.objects.at(1));
            const std::string name = static_cast<const char*>(method->getName());
            // Prompts().size() is read at call time, which lets the message tests tell whether
            // ShowUserMessage came before the abort method.
            m_runs.push_back({name, call.arguments.at(0), object ? object->getcDefinition()->getID() : -1,
                              call.arguments.at(3), m_bench.Prompts().size()});
            // Throwing here makes the named abort method fail inside the library, which is how the
            // failure test stops the run.
            if (name == m_failing)
                throw std::runtime_error("abort method failed");
        });
    }

    // The library is bound to PRESSURE as read in the given access mode, so abort methods run with
    // that variable as their object.
    std::unique_ptr<CBuiltinLibrary> OnPressure(i_enumDDAccessType access = i_ddmaTOnline)
    {
        CDDVariable pressure = m_bench.Variable(access, kPressureId);
        return m_bench.Library(access, &pressure);
    }

    std::vector<std::string> RunNames() const
    {
        std::vector<std::string> names;
        for (const SRun& run : m_runs)
            names.push_back(run.name);
        return names;
    }

    CBuiltinBench m_bench;
    std::vector<SRun> m_runs;
    std::string m_failing;
};

TEST_F(AbortBuiltinsTest, AbortRunsEveryAbortMethodInOrderOnTheBoundObjectAndKeepsTheList)
{
    // Both modes are run to check that the access passed to ExecuteMethod follows the library's
    // mode.
    for (const i_enumDDAccessType access : {i_ddmaTOnline, i_ddmaTOffline}) {
        m_runs.clear();
        const auto library = OnPressure(access);
        EXPECT_TRUE(library->AddAbortMethod(CStrPP("SECOND")));
        EXPECT_TRUE(library->AddAbortMethod(CStrPP("FIRST")));

        EXPECT_TRUE(library->Abort(false));

        // The order of adding is the order of running: SECOND was added first and runs first.
        ASSERT_EQ(RunNames(), (std::vector<std::string>{"SECOND", "FIRST"}));
        for (const SRun& run : m_runs) {
            EXPECT_EQ(run.access, NumberArg(access));
            EXPECT_EQ(run.objectId, kPressureId);
            EXPECT_EQ(run.isAbort, BoolArg(false));
        }
        EXPECT_TRUE(library->getAbortRequested());
        // Running the abort methods does not empty the list; both entries remain.
        EXPECT_EQ(library->getAbortMethods()->getCount(), 2);
    }
    EXPECT_TRUE(m_bench.Prompts().empty());
}

TEST_F(AbortBuiltinsTest, AMethodAddedTwiceRunsTwice)
{
    // Library() without arguments binds no variable, so the recorded object id below is -1.
    const auto library = m_bench.Library();
    EXPECT_TRUE(library->AddAbortMethod(CStrPP("FIRST")));
    EXPECT_TRUE(library->AddAbortMethod(CStrPP("FIRST")));

    library->ProcessAbort();

    // Adding a name twice keeps both entries, and each runs.
    EXPECT_EQ(RunNames(), (std::vector<std::string>{"FIRST", "FIRST"}));
    EXPECT_EQ(m_runs.at(0).objectId, -1);
    EXPECT_TRUE(library->getAbortRequested());
}

TEST_F(AbortBuiltinsTest, AnEmptyListOnlyRequestsTheAbort)
{
    const auto library = m_bench.Library();
    EXPECT_FALSE(library->getAbortRequested());

    library->ProcessAbort();

    EXPECT_TRUE(m_runs.empty());
    EXPECT_TRUE(library->getAbortRequested());
}

TEST_F(AbortBuiltinsTest, AnUnknownNameIsNeitherAddedNorRemovedAndNotReported)
{
    const auto library = m_bench.Library();

    // NOPE names no method, so adding and removing both return false without a prompt and leave
    // the list empty.
    EXPECT_FALSE(library->AddAbortMethod(CStrPP("NOPE")));
    EXPECT_FALSE(library->RemoveAbortMethod(CStrPP("NOPE")));

    EXPECT_EQ(library->getAbortMethods()->getCount(), 0);
    EXPECT_TRUE(m_bench.Prompts().empty());
}

TEST_F(AbortBuiltinsTest, RemoveTakesOutOnlyTheFirstEqualEntry)
{
    const auto library = m_bench.Library();
    library->AddAbortMethod(CStrPP("FIRST"));
    library->AddAbortMethod(CStrPP("SECOND"));
    library->AddAbortMethod(CStrPP("FIRST"));

    EXPECT_TRUE(library->RemoveAbortMethod(CStrPP("FIRST")));
    library->ProcessAbort();

    // From FIRST, SECOND, FIRST the removal drops the leading FIRST, leaving SECOND and then
    // FIRST.
    EXPECT_EQ(RunNames(), (std::vector<std::string>{"SECOND", "FIRST"}));
    EXPECT_TRUE(m_bench.Prompts().empty());
}

TEST_F(AbortBuiltinsTest, RemovingAKnownMethodThatIsNotInTheListIsReported)
{
    const auto library = m_bench.Library();
    library->AddAbortMethod(CStrPP("FIRST"));

    // SECOND is a known method but not in the list, so the call returns false and shows NotInList,
    // unlike an unknown name, which stays silent.
    EXPECT_FALSE(library->RemoveAbortMethod(CStrPP("SECOND")));

    EXPECT_EQ(m_bench.Prompts(), (std::vector<std::string>{NotInList("SECOND")}));
    EXPECT_EQ(library->getAbortMethods()->getCount(), 1);
}

TEST_F(AbortBuiltinsTest, AbortWithMessageShowsProcessAbortedBeforeAnyAbortMethodRuns)
{
    // With and without an abort method, the message must appear, and when a method runs it must
    // come first.
    for (const bool withMethod : {false, true}) {
        m_bench.m_gui.ClearCalls();
        m_runs.clear();
        const auto library = m_bench.Library();
        if (withMethod)
            library->AddAbortMethod(CStrPP("FIRST"));

        EXPECT_TRUE(library->Abort(true));

        const SRecordedCall* shown = m_bench.m_gui.Last("ShowUserMessage");
        ASSERT_NE(shown, nullptr);
        // The message is critical, reads "Process Aborted", and carries no object, an empty text
        // and -1.
        EXPECT_EQ(shown->arguments.at(0), NumberArg(i_ddmICritical));
        EXPECT_EQ(shown->arguments.at(2), "Process Aborted");
        EXPECT_EQ(shown->arguments.at(3), ObjectArg(nullptr));
        EXPECT_EQ(shown->arguments.at(4), TextArg(CStrPP()));
        EXPECT_EQ(shown->arguments.at(5), NumberArg(-1));
        EXPECT_EQ(m_bench.Prompts().size(), 1u);
        if (withMethod) {
            ASSERT_EQ(m_runs.size(), 1u);
            // One message had been shown when FIRST ran, so the message precedes the abort
            // methods.
            EXPECT_EQ(m_runs.at(0).messagesShownBefore, 1u);
        }
        EXPECT_TRUE(library->getAbortRequested());
    }
}

TEST_F(AbortBuiltinsTest, AbortWithATextShowsThatTextAndRunsTheAbortMethods)
{
    const auto library = m_bench.Library();
    library->AddAbortMethod(CStrPP("FIRST"));

    EXPECT_TRUE(library->Abort(CStrPP("Sensor lost")));

    // The given text is shown in place of "Process Aborted", still as a critical message.
    EXPECT_EQ(m_bench.Prompts(), (std::vector<std::string>{"Sensor lost"}));
    EXPECT_EQ(m_bench.m_gui.Last("ShowUserMessage")->arguments.at(0), NumberArg(i_ddmICritical));
    EXPECT_EQ(m_runs.at(0).messagesShownBefore, 1u);
    EXPECT_TRUE(library->getAbortRequested());
}

TEST_F(AbortBuiltinsTest, AFailingAbortMethodEndsTheAbortWithoutRequestingIt)
{
    // Both entry points are checked: Abort returns false, and ProcessAbort lets no exception out.
    for (const bool process : {false, true}) {
        m_runs.clear();
        m_failing = "FIRST";
        const auto library = m_bench.Library();
        library->AddAbortMethod(CStrPP("FIRST"));
        library->AddAbortMethod(CStrPP("SECOND"));

        if (process)
            EXPECT_NO_THROW(library->ProcessAbort());
        else
            EXPECT_FALSE(library->Abort(CStrPP("Sensor lost")));

        // Once FIRST throws, SECOND never runs.
        EXPECT_EQ(RunNames(), (std::vector<std::string>{"FIRST"}));
        // The abort request stays unset and the list keeps both entries after the failure.
        EXPECT_FALSE(library->getAbortRequested());
        EXPECT_EQ(library->getAbortMethods()->getCount(), 2);
    }
}

TEST_F(AbortBuiltinsTest, RemoveAllAbortMethodsLeavesAnEmptyList)
{
    const auto library = m_bench.Library();
    library->AddAbortMethod(CStrPP("FIRST"));
    library->AddAbortMethod(CStrPP("SECOND"));

    library->RemoveAllAbortMethods();
    library->ProcessAbort();

    EXPECT_EQ(library->getAbortMethods()->getCount(), 0);
    EXPECT_TRUE(m_runs.empty());
}

TEST_F(AbortBuiltinsTest, EachBuiltinTracesItself)
{
    m_bench.EnableTracing();
    const auto library = m_bench.Library();
    library->AddAbortMethod(CStrPP("FIRST"));
    library->RemoveAbortMethod(CStrPP("FIRST"));
    library->ProcessAbort();
    library->Abort(CStrPP("Sensor lost"));

    // The first argument of each AddStack call is the opened scope's name; four builtins give five
    // scopes because Abort with a text adds a second Abort entry.
    const std::vector<std::string> opened = m_bench.m_tracer.Arguments("AddStack", 0);
    // Abort with a text closes its own scope before it calls the plain Abort.
    EXPECT_EQ(opened, (std::vector<std::string>{"BuiltinMethod AddAbortMethod", "BuiltinMethod RemoveAbortMethod",
                                                "BuiltinMethod ProcessAbort", "BuiltinMethod Abort",
                                                "BuiltinMethod Abort"}));
}

TEST(AbortBuiltinsUnbound, ALibraryWithoutContextAddsNothingAndStillAborts)
{
    // A default-constructed library has no context, so AddAbortMethod finds no method and returns
    // false, yet ProcessAbort still sets the abort request.
    CBuiltinLibrary library;

    EXPECT_FALSE(library.AddAbortMethod(CStrPP("FIRST")));
    library.ProcessAbort();

    EXPECT_TRUE(library.getAbortRequested());
}

} // namespace
