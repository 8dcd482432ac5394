#pragma once
// CConsoleErrorHandler: the error handler of the console frame. A report is
// passed to the tracer and printed as one line where the core's error
// handler would show a message box (same kinds, same silent mode); how the
// caller goes on is answered exactly as the core's error handler answers.
#include "core/processing/ErrorHandler.h"

#include <iosfwd>
#include <string>

class CConsoleErrorHandler final : public IErrorHandler {
public:
    explicit CConsoleErrorHandler(std::ostream& out) : m_out(out) {}

    void Initialize(ILibraryContext* context) override { m_context = context; }
    bool QueryDisconnect() override { return true; }
    void Disconnect() override { m_context = nullptr; }

    i_enumHandlerResult ObjectError(CDDObject* object, std::int32_t code, const CStrPP& message) override;
    i_enumHandlerResult ResponseCodeError(CDDObject* transaction, CDDResponseCode* responseCode) override;
    i_enumHandlerResult EvaluationError(const CStrPP& message) override;
    i_enumHandlerResult RuntimeError(std::int32_t number, const CStrPP& source, const CStrPP& description) override;

    void putSilentMode(bool silent) override { m_answers.putSilentMode(silent); }
    bool getSilentMode() override { return m_answers.getSilentMode(); }

    std::int32_t LinesPrinted() const { return m_linesPrinted; }

private:
    ICoreTracer* Tracer() const;
    CStrPP Language() const;
    void Print(const std::string& line);

    std::ostream& m_out;
    ILibraryContext* m_context = nullptr;
    // Never bound to a context: it only answers.
    CErrorHandler m_answers;
    std::int32_t m_linesPrinted = 0;
};
