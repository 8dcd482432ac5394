#pragma once
// CErrorHandler: the error handler of a library context (see
// ErrorHandlerInterface.h). A report first asks the tracer for the call
// stack, which a shown message carries as its help text; messages are shown
// through the GUI with the critical icon and no time limit, in the context's
// language, and the user's answer is not looked at.
//
// What each report does:
//   ObjectError        answers i_ddhrFireError for the cyclic evaluations
//                      (-2, -1), i_ddhrDoNotDisplay for "not valid" (3, 6,
//                      12), else i_ddhrStandard; traced and shown (unless
//                      i_ddhrDoNotDisplay) only outside silent mode.
//   ResponseCodeError  always traced; error kinds (3 to 6) answer
//                      i_ddhrStandard and are shown outside silent mode;
//                      success, warnings and unknown kinds answer
//                      i_ddhrDoNotDisplay and are never shown.
//   EvaluationError    always traced, shown outside silent mode.
//   RuntimeError       always traced and shown, silent mode or not.
//
// Without a context (before Initialize, after Disconnect) reports still
// answer, but nothing is traced or shown.
#include "core/processing/ErrorHandlerInterface.h"
#include "core/text/StringConstants.h"

#include <memory>

class ICoreGUI;
class ICoreTracer;

class CErrorHandler final : public IErrorHandler {
public:
    static constexpr std::uint32_t kEvaluationErrorCaption = idTitleEvalError;
    static constexpr std::uint32_t kRuntimeErrorCaption = idTitleRTError;
    static constexpr std::uint32_t kObjectErrorCaption = idTitleObjectErr;
    static constexpr std::uint32_t kResponseCodeErrorCaption = idTitleRespErr;

    void Initialize(ILibraryContext* context) override { m_context = context; }
    bool QueryDisconnect() override { return true; }
    void Disconnect() override { m_context = nullptr; }

    i_enumHandlerResult ObjectError(CDDObject* object, std::int32_t code, const CStrPP& message) override;
    i_enumHandlerResult ResponseCodeError(CDDObject* transaction, CDDResponseCode* responseCode) override;
    i_enumHandlerResult EvaluationError(const CStrPP& message) override;
    i_enumHandlerResult RuntimeError(std::int32_t number, const CStrPP& source, const CStrPP& description) override;

    void putSilentMode(bool silent) override { m_silentMode = silent; }
    bool getSilentMode() override { return m_silentMode; }

    // The first line of a message about an object: its kind, its name and,
    // for most kinds, its label (a write-as-one relation: its description;
    // a transaction: its number) in the language. Empty for a null object or
    // one without a definition.
    static CStrPP ObjectTitle(CDDObject* object, const CStrPP& language);

private:
    ICoreTracer* Tracer() const;
    ICoreGUI* GUI() const;
    CStrPP CallStackText() const;
    CStrPP Language() const;
    CStrPP Filtered(const CStrPP& text) const;
    CStrPP Caption(std::uint32_t id) const;
    void Show(const CStrPP& caption, const CStrPP& prompt, const CStrPP& callStack) const;

    bool m_silentMode = false;
    ILibraryContext* m_context = nullptr;
};

std::unique_ptr<CErrorHandler> NewErrorHandler();
