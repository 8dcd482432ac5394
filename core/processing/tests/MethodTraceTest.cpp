/*
 * Checks CMethodTrace, a guard that raises a caller's counter while it lives. When its trace level
 * enables method tracing and the context holds a tracer, it also opens a stack level on that
 * tracer and closes it on Exit or at destruction. The fixture gives the library context a
 * recording tracer, so each test compares the tracer calls made and the counter's value.
 */
#include "core/processing/LibraryContext.h"
#include "core/processing/MethodTrace.h"
#include "testsupport/RecordingCoreTracer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using Texts = std::vector<std::string>;

namespace {

// kTraceOn traces and kTraceOff lacks the method bit, as the tests below rely on.
constexpr std::int32_t kTraceOn = 0x41;
constexpr std::int32_t kTraceOff = 1;

class MethodTraceTest : public ::testing::Test {
protected:
    MethodTraceTest() { m_context.putTracer(&m_tracer); }

    // One traced operation: its argument, its result, then the exit number.
    void TracedOperation(std::int32_t traceLevel, std::int32_t detailLevel)
    {
        CMethodTrace trace(&m_context, "ReadVariable", &m_running, traceLevel, detailLevel);
        trace.TraceIn("Def", "TEMP");
        trace.TraceOut("result", "1");
        trace.Exit(2);
    }

    void FailingOperation(std::int32_t traceLevel)
    {
        // The guard is destroyed by unwinding, without Exit.
        CMethodTrace trace(&m_context, "WriteVariableValue", &m_running, traceLevel, 1);
        throw std::runtime_error("device gone");
    }

    CRecordingCoreTracer m_tracer;
    CLibraryContext m_context;
    // Counter that the guards raise while alive; each test expects it back where it started.
    std::int32_t m_running = 0;
};

} // namespace

TEST_F(MethodTraceTest, OpensAndClosesTheLevelWithoutLinesAtDetailLevel0)
{
    // At detail level 0 the in and out lines write nothing, but the level still opens and closes
    // with the exit number.
    TracedOperation(CMethodTrace::kMethodTraceBit, 0);
    EXPECT_EQ(m_tracer.CallTexts(), (Texts{"AddStack(ReadVariable)", "ReleaseStack(ReadVariable: Exit(2))"}));
    EXPECT_EQ(m_running, 0);
}

TEST_F(MethodTraceTest, WritesInAndOutLinesAboveDetailLevel0)
{
    TracedOperation(kTraceOn, 1);
    EXPECT_EQ(m_tracer.CallTexts(), (Texts{"AddStack(ReadVariable)", "TraceStack(In: Def = TEMP)",
                                           "TraceStack(Out: result = 1)", "ReleaseStack(ReadVariable: Exit(2))"}));
}

TEST_F(MethodTraceTest, WithoutTheMethodBitNothingIsTracedButTheOperationIsCounted)
{
    CMethodTrace outer(&m_context, "Outer", &m_running, kTraceOff, 5);
    {
        CMethodTrace inner(&m_context, "Inner", &m_running, kTraceOff, 5);
        EXPECT_FALSE(inner.IsTracing());
        inner.Trace("line");
        EXPECT_EQ(m_running, 2);
    }
    EXPECT_EQ(m_running, 1);
    // Exit ends the traced part, not the count: the counter drops only when the guard is
    // destroyed.
    outer.Exit(1);
    EXPECT_EQ(m_running, 1) << "counted until the guard ends";
    EXPECT_TRUE(m_tracer.Calls().empty());
}

TEST_F(MethodTraceTest, LeavingByAnExceptionClosesTheLevelAndRestoresTheCount)
{
    // Starting from 3 shows the destructor undoes only its own increment.
    m_running = 3;
    EXPECT_THROW(FailingOperation(kTraceOn), std::runtime_error);
    EXPECT_EQ(m_running, 3);
    EXPECT_EQ(m_tracer.CallTexts(),
              (Texts{"AddStack(WriteVariableValue)", "TraceStack(Method left unexpected!)", "ReleaseStack()"}));

    m_tracer.ClearCalls();
    EXPECT_THROW(FailingOperation(kTraceOff), std::runtime_error);
    EXPECT_EQ(m_running, 3);
    EXPECT_TRUE(m_tracer.Calls().empty());
}

TEST_F(MethodTraceTest, ASecondExitClosesNoFurtherLevel)
{
    // A null counter is accepted; the guard then counts nothing.
    CMethodTrace trace(&m_context, "StartMenu", nullptr, kTraceOn, 0);
    trace.Exit(1);
    trace.Exit(3);
    EXPECT_EQ(m_tracer.CallTexts(), (Texts{"AddStack(StartMenu)", "ReleaseStack(StartMenu: Exit(1))"}));
}

TEST_F(MethodTraceTest, TracerErrorsNeverLeaveTheGuard)
{
    // Every tracer member throws. The guard swallows each failure and still goes on to call the
    // later members.
    for (const char* member : {"AddStack", "TraceStack", "ReleaseStack", "GetTraceInfoLevel"})
        m_tracer.OnCall(member, [](const SRecordedCall&) { throw std::runtime_error("sink gone"); });
    EXPECT_NO_THROW(TracedOperation(kTraceOn, 1));
    // This guard ends without Exit, so its destructor writes the unexpected line. getLevel gives 0
    // when the tracer fails.
    EXPECT_NO_THROW({
        CMethodTrace trace(&m_context, "Unexpected", &m_running, kTraceOn, 1);
        EXPECT_EQ(trace.getLevel(), 0);
    });
    EXPECT_EQ(m_running, 0);
    EXPECT_EQ(m_tracer.CallNames(), (Texts{"AddStack", "TraceStack", "TraceStack", "ReleaseStack", "AddStack",
                                           "GetTraceInfoLevel", "TraceStack", "ReleaseStack"}));
}

TEST_F(MethodTraceTest, LevelIsTheTracersDetailLevel)
{
    m_tracer.PutTraceInfoLevel(3);
    CMethodTrace active(&m_context, "GetVariable", nullptr, kTraceOn, 0);
    EXPECT_EQ(active.getLevel(), 3);
    CMethodTrace inactive(&m_context, "GetVariable", nullptr, kTraceOff, 0);
    EXPECT_EQ(inactive.getLevel(), 0) << "an inactive guard holds no tracer";
}

TEST(MethodTrace, WithoutTracerOnlyCounts)
{
    // Without a tracer, or without any context, the guard only counts and getLevel is 0.
    CLibraryContext context;
    std::int32_t running = 0;
    {
        CMethodTrace trace(&context, "GetMenu", &running, kTraceOn, 1);
        trace.Trace("line");
        EXPECT_EQ(trace.getLevel(), 0);
        EXPECT_EQ(running, 1);
    }
    {
        CMethodTrace trace(nullptr, "GetMenu", &running, kTraceOn, 1);
        EXPECT_EQ(running, 1);
    }
    EXPECT_EQ(running, 0);
}
