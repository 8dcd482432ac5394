#pragma once
// CRecordingErrorHandler: an error handler for tests. It records every call
// and answers from its script (CCallRecorder), by default: QueryDisconnect
// true; every report i_ddhrStandard; getSilentMode the flag last put (false
// at first).
#include "core/processing/ErrorHandlerInterface.h"
#include "testsupport/CallRecorder.h"

class CRecordingErrorHandler : public IErrorHandler, public CCallRecorder {
public:
    void Initialize(ILibraryContext* context) override;
    bool QueryDisconnect() override;
    void Disconnect() override;

    i_enumHandlerResult ObjectError(CDDObject* object, std::int32_t code, const CStrPP& message) override;
    i_enumHandlerResult ResponseCodeError(CDDObject* transaction, CDDResponseCode* responseCode) override;
    i_enumHandlerResult EvaluationError(const CStrPP& message) override;
    i_enumHandlerResult RuntimeError(std::int32_t number, const CStrPP& source, const CStrPP& description) override;

    void putSilentMode(bool silent) override;
    bool getSilentMode() override;

private:
    i_enumHandlerResult Report(const char* name, std::vector<std::string> arguments, std::vector<void*> objects = {});

    bool m_silent = false;
};
