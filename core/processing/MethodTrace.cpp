/*
 * Implements the trace guard. The constructor opens a named level on the context's tracer when the
 * method bit is set, the line writers add to that level, and Exit or the destructor releases it.
 * Every tracer call is wrapped so that its exceptions are swallowed. The running count goes up and
 * down whether or not anything is traced.
 */
#include "core/processing/MethodTrace.h"

#include "core/processing/CoreTracer.h"
#include "core/processing/LibraryContextInterface.h"

namespace {

constexpr const char* kLeftUnexpectedly = "Method left unexpected!";

// A trace must never change what the traced operation does.
template <typename Call>
void IgnoringErrors(Call call)
{
    // Also keeps exceptions from leaving the destructor, where they would end the program.
    try {
        call();
    } catch (...) {
    }
}

} // namespace

CMethodTrace::CMethodTrace(ILibraryContext* context, const CStrPP& methodName, std::int32_t* runningCount,
                           std::int32_t traceLevel, std::int32_t detailLevel)
    : m_runningCount(runningCount), m_traceLevel(traceLevel), m_detailLevel(detailLevel)
{
    // An inactive guard keeps a null tracer, so every later call falls through its checks.
    if (IsActive() && context) {
        m_tracer = context->getTracer();
        m_methodName = methodName;
        if (m_tracer)
            IgnoringErrors([this] { m_tracer->AddStack(m_methodName); });
    }
    if (m_runningCount)
        ++*m_runningCount;
}

CMethodTrace::~CMethodTrace()
{
    // Only Exit sets m_leftNormally, so reaching here without it means the operation did not
    // return through Exit.
    if (!m_leftNormally && IsActive() && m_tracer) {
        IgnoringErrors([this] { m_tracer->TraceStack(kLeftUnexpectedly); });
        Close(CStrPP());
    }
    if (m_runningCount)
        --*m_runningCount;
}

void CMethodTrace::Trace(const CStrPP& text)
{
    if (IsTracing())
        IgnoringErrors([this, &text] { m_tracer->TraceStack(text); });
}

void CMethodTrace::TraceIn(const char* label, const CStrPP& value)
{
    // Checked before Trace's own check so the prefixed text is not built when nothing would be
    // written.
    if (IsTracing())
        Trace(CStrPP("In: ") + label + " = " + value);
}

void CMethodTrace::TraceOut(const char* label, const CStrPP& value)
{
    if (IsTracing())
        Trace(CStrPP("Out: ") + label + " = " + value);
}

void CMethodTrace::Exit(std::int32_t number)
{
    // A repeated Exit returns here, and the destructor sees the flag, so the level is released
    // only once.
    if (m_leftNormally)
        return;
    if (IsActive() && m_tracer)
        Close(m_methodName + ": Exit(" + CStrPP(static_cast<int>(number)) + ")");
    m_leftNormally = true;
}

std::int32_t CMethodTrace::getLevel()
{
    std::int32_t level = 0;
    if (m_tracer)
        IgnoringErrors([this, &level] { level = m_tracer->GetTraceInfoLevel(); });
    return level;
}

void CMethodTrace::Close(const CStrPP& text)
{
    IgnoringErrors([this, &text] { m_tracer->ReleaseStack(text); });
}
