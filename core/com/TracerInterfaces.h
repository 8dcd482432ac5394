#pragma once
// IDDTracer, through which the host and the panels trace and report errors
// as the core's own tracer does: the trace stack, leveled texts, the error
// reports and the trace level. The outside sink's interfaces (ITraceSink,
// and ITraceSinkCallBack, which the tracer hands the sink) are the trace
// sink's own.
#include "core/automation/WrapperInterfaces.h"
#include "core/processing/CoreEnumerations.h"
#include "platform/outside/tracesink/TraceSink.h"

#define IDDTracer_MEMBERS(X) \
    X(CALL, AddStack, 1, (BSTR text, i_enumHandlerResult* result)) \
    X(CALL, TraceStack, 2, (BSTR text, i_enumHandlerResult* result)) \
    X(CALL, ReleaseStack, 3, (BSTR text, i_enumHandlerResult* result)) \
    X(CALL, TraceText, 4, (LONG traceLevel, BSTR text, i_enumHandlerResult* result)) \
    X(GET, TraceInfoLevel, 5, (LONG* result)) \
    X(PUT, TraceInfoLevel, 5, (LONG value)) \
    X(CALL, ObjectError, 6, (ICDDObject* object, LONG itemIndex, BSTR errorMessage, i_enumHandlerResult* result)) \
    X(CALL, ResponseCodeError, 7, (ICDDTransactionDef* transaction, ICDDResponseCode* responseCode, i_enumHandlerResult* result)) \
    X(CALL, EvaluationError, 8, (BSTR errorMessage, i_enumHandlerResult* result)) \
    X(CALL, RuntimeError, 9, (LONG number, BSTR source, BSTR description, i_enumHandlerResult* result)) \
    X(GET, StackInformation, 10, (BSTR* result))

DTM_DECLARE_INTERFACE(IDDTracer, IDispatch, "2AECDF4B-E23F-4EDF-B94F-9FDFDA755DA5", IDDTracer_MEMBERS)

DTM_DECLARE_DISPATCH(IDDTracer, IDispatch, IDDTracer_MEMBERS)
