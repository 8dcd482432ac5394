#pragma once
// CStandaloneTracer: a tracer for in-process callers outside a Context, made
// by the core module's export GetTracer. It forwards every operation to a
// trace connector of its own; Initialize connects it to the configured
// trace sink, and without it the tracer works unconnected. Destroying it
// lets go of a connected sink without telling the sink: a caller that wants
// the sink told calls Disconnect first.
#include "core/com/TraceConnector.h"

class CStandaloneTracer final : public ICoreTracer {
public:
    // Throws std::bad_alloc when the connector cannot be made.
    CStandaloneTracer();
    ~CStandaloneTracer() override;
    CStandaloneTracer(const CStandaloneTracer&) = delete;
    CStandaloneTracer& operator=(const CStandaloneTracer&) = delete;

    void Initialize(ILibraryContext* core) override { Tracer().Initialize(core); }
    bool QueryDisconnect() override { return Tracer().QueryDisconnect(); }
    void Disconnect() override { Tracer().Disconnect(); }
    std::int32_t GetTraceInfoLevel() override { return Tracer().GetTraceInfoLevel(); }
    void PutTraceInfoLevel(std::int32_t level) override { Tracer().PutTraceInfoLevel(level); }
    i_enumHandlerResult AddStack(const CStrPP& text) override { return Tracer().AddStack(text); }
    i_enumHandlerResult TraceStack(const CStrPP& text) override { return Tracer().TraceStack(text); }
    i_enumHandlerResult ReleaseStack(const CStrPP& text) override { return Tracer().ReleaseStack(text); }
    i_enumHandlerResult TraceText(std::int32_t level, const CStrPP& text) override
    {
        return Tracer().TraceText(level, text);
    }
    i_enumHandlerResult ObjectError(CDDObject* object, std::int32_t item, const CStrPP& message) override
    {
        return Tracer().ObjectError(object, item, message);
    }
    i_enumHandlerResult ResponseCodeError(CDDTransactionDef* transaction, CDDResponseCode* responseCode) override
    {
        return Tracer().ResponseCodeError(transaction, responseCode);
    }
    i_enumHandlerResult EvaluationError(const CStrPP& message) override { return Tracer().EvaluationError(message); }
    i_enumHandlerResult RuntimeError(std::int32_t number, const CStrPP& source, const CStrPP& description) override
    {
        return Tracer().RuntimeError(number, source, description);
    }
    CStrPP StackInformation() override { return Tracer().StackInformation(); }
    bool IsConnected() override { return Tracer().IsConnected(); }

private:
    ICoreTracer& Tracer() { return m_connector->Core(); }

    plat::CComPtr<CTraceConnector> m_connector;
};

// The core module's export: a new stand-alone tracer that the caller owns
// and deletes; null when memory is short.
extern "C" ICoreTracer* GetTracer();
