#pragma once
// CRecordingCoreTracer: a tracer for tests. It records every call and
// answers from its script (CCallRecorder), by default: QueryDisconnect true;
// every report i_ddhrStandard; GetTraceInfoLevel the level last put (1 at
// first); StackInformation the empty text; IsConnected false.
#include "core/processing/CoreTracer.h"
#include "testsupport/CallRecorder.h"

class CRecordingCoreTracer : public ICoreTracer, public CCallRecorder {
public:
    void Initialize(ILibraryContext* core) override;
    bool QueryDisconnect() override;
    void Disconnect() override;

    std::int32_t GetTraceInfoLevel() override;
    void PutTraceInfoLevel(std::int32_t level) override;

    i_enumHandlerResult AddStack(const CStrPP& text) override;
    i_enumHandlerResult TraceStack(const CStrPP& text) override;
    i_enumHandlerResult ReleaseStack(const CStrPP& text) override;
    i_enumHandlerResult TraceText(std::int32_t level, const CStrPP& text) override;

    i_enumHandlerResult ObjectError(CDDObject* object, std::int32_t item, const CStrPP& message) override;
    i_enumHandlerResult ResponseCodeError(CDDTransactionDef* transaction, CDDResponseCode* responseCode) override;
    i_enumHandlerResult EvaluationError(const CStrPP& message) override;
    i_enumHandlerResult RuntimeError(std::int32_t number, const CStrPP& source, const CStrPP& description) override;

    CStrPP StackInformation() override;
    bool IsConnected() override;

private:
    i_enumHandlerResult Report(const char* name, std::vector<std::string> arguments, std::vector<void*> objects = {});

    std::int32_t m_level = 1;
};
