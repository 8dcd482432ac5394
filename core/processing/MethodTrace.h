#pragma once
// CMethodTrace: the trace guard of one run of a traced operation. While the
// owner's trace level has the method bit (0x40) set, the guard opens a level
// named after the operation on the context's tracer, writes the operation's
// lines into it (only with a detail level above 0) and closes it: with
// "<name>: Exit(<number>)" when the operation returns normally, else, when
// the guard ends without Exit (an exception left the operation), with the
// line "Method left unexpected!" and an empty closing text.
//
// Independently of tracing, the guard counts itself in the owner's running
// count for as long as it lives, so an owner can see whether one of its
// operations is running.
//
// Errors of the tracer never leave the guard.
#include "core/values/StrPP.h"

#include <cstdint>

class ICoreTracer;
class ILibraryContext;

class CMethodTrace {
public:
    static constexpr std::int32_t kMethodTraceBit = 0x40;

    // `runningCount` may be null (nothing counted); the context may be null
    // (nothing traced).
    CMethodTrace(ILibraryContext* context, const CStrPP& methodName, std::int32_t* runningCount,
                 std::int32_t traceLevel, std::int32_t detailLevel);
    ~CMethodTrace();
    CMethodTrace(const CMethodTrace&) = delete;
    CMethodTrace& operator=(const CMethodTrace&) = delete;

    // One line in the open level.
    void Trace(const CStrPP& text);
    // "In: <label> = <value>" and "Out: <label> = <value>".
    void TraceIn(const char* label, const CStrPP& value);
    void TraceOut(const char* label, const CStrPP& value);
    // Closes the level for a normal return; later calls change nothing.
    void Exit(std::int32_t number);

    // Whether Trace writes anything: owners may skip rendering values.
    bool IsTracing() const { return IsActive() && m_detailLevel > 0 && m_tracer; }

    // The tracer's detail level, the depth at which objects are rendered for
    // the "In:" and "Out:" lines; 0 without a tracer.
    std::int32_t getLevel();

private:
    bool IsActive() const { return (m_traceLevel & kMethodTraceBit) != 0; }
    void Close(const CStrPP& text);

    CStrPP m_methodName;
    ICoreTracer* m_tracer = nullptr;
    std::int32_t* m_runningCount;
    bool m_leftNormally = false;
    std::int32_t m_traceLevel;
    std::int32_t m_detailLevel;
};
