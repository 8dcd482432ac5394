#pragma once
// ICoreTracer: the tracer as the library context, the method-trace guard and
// the error handler see it. It keeps a stack of trace levels and passes
// trace lines and error reports on to an outside trace sink when one is
// connected. The report operations answer i_ddhrStandard.
#include "core/processing/CoreEnumerations.h"
#include "core/values/StrPP.h"

#include <cstdint>

class CDDObject;
class CDDResponseCode;
class CDDTransactionDef;
class ILibraryContext;

class ICoreTracer {
public:
    virtual ~ICoreTracer() = default;

    // Component protocol: Initialize connects the trace sink when one is
    // configured, QueryDisconnect always agrees, Disconnect drops the sink.
    virtual void Initialize(ILibraryContext* core) = 0;
    virtual bool QueryDisconnect() = 0;
    virtual void Disconnect() = 0;

    // Leveled texts up to this level are passed on.
    virtual std::int32_t GetTraceInfoLevel() = 0;
    virtual void PutTraceInfoLevel(std::int32_t level) = 0;

    // Opens a trace level, adds a line to the current one, closes it.
    virtual i_enumHandlerResult AddStack(const CStrPP& text) = 0;
    virtual i_enumHandlerResult TraceStack(const CStrPP& text) = 0;
    virtual i_enumHandlerResult ReleaseStack(const CStrPP& text) = 0;
    virtual i_enumHandlerResult TraceText(std::int32_t level, const CStrPP& text) = 0;

    // Error reports; a null object is allowed.
    virtual i_enumHandlerResult ObjectError(CDDObject* object, std::int32_t item, const CStrPP& message) = 0;
    virtual i_enumHandlerResult ResponseCodeError(CDDTransactionDef* transaction, CDDResponseCode* responseCode) = 0;
    virtual i_enumHandlerResult EvaluationError(const CStrPP& message) = 0;
    virtual i_enumHandlerResult RuntimeError(std::int32_t number, const CStrPP& source,
                                             const CStrPP& description) = 0;

    // The open levels with their lines, LF-ended; empty when none is open.
    virtual CStrPP StackInformation() = 0;
    virtual bool IsConnected() = 0;
};
