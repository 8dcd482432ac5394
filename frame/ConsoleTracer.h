#pragma once
// CConsoleTracer: the tracer of the console frame. It keeps the stack of
// open trace levels for the error reports' call stacks; trace lines and
// error reports are printed only when the run asks for tracing.
#include "core/processing/CoreTracer.h"

#include <iosfwd>
#include <string>
#include <vector>

class CConsoleTracer final : public ICoreTracer {
public:
    CConsoleTracer(std::ostream& out, bool verbose) : m_out(out), m_verbose(verbose) {}

    void Initialize(ILibraryContext*) override {}
    bool QueryDisconnect() override { return true; }
    void Disconnect() override {}

    std::int32_t GetTraceInfoLevel() override { return m_level; }
    void PutTraceInfoLevel(std::int32_t level) override { m_level = level; }

    i_enumHandlerResult AddStack(const CStrPP& text) override;
    i_enumHandlerResult TraceStack(const CStrPP& text) override;
    i_enumHandlerResult ReleaseStack(const CStrPP& text) override;
    i_enumHandlerResult TraceText(std::int32_t level, const CStrPP& text) override;

    i_enumHandlerResult ObjectError(CDDObject* object, std::int32_t item, const CStrPP& message) override;
    i_enumHandlerResult ResponseCodeError(CDDTransactionDef* transaction, CDDResponseCode* responseCode) override;
    i_enumHandlerResult EvaluationError(const CStrPP& message) override;
    i_enumHandlerResult RuntimeError(std::int32_t number, const CStrPP& source, const CStrPP& description) override;

    CStrPP StackInformation() override;
    bool IsConnected() override { return m_verbose; }

private:
    struct SLevel {
        std::string title;
        std::vector<std::string> lines;
    };

    void Print(const std::string& line);

    std::ostream& m_out;
    bool m_verbose;
    std::int32_t m_level = 0;
    std::vector<SLevel> m_stack;
};
