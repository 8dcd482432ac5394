/*
 * Passes each error report to the library context's tracer, prints it as one "[error]" line, and
 * takes the caller's answer from a core error handler that never gets a context. Initialize sets
 * the context and Disconnect clears it. While no context is bound, reports skip tracing and text
 * is filtered for "en". Silent mode is stored in the answering handler and read back here to
 * decide whether to print.
 */
#include "frame/ConsoleErrorHandler.h"

#include "core/text/MessageText.h"
#include "core/model/DDObject.h"
#include "core/model/DDResponseCode.h"
#include "core/processing/CoreTracer.h"
#include "core/processing/LibraryContextInterface.h"
#include "frame/ConsoleText.h"

#include <ostream>

ICoreTracer* CConsoleErrorHandler::Tracer() const
{
    return m_context ? m_context->getTracer() : nullptr;
}

CStrPP CConsoleErrorHandler::Language() const
{
    return m_context ? m_context->getLanguage() : CStrPP("en");
}

void CConsoleErrorHandler::Print(const std::string& line)
{
    // Counted before writing, so LinesPrinted equals the number of lines sent to the stream.
    ++m_linesPrinted;
    m_out << "  [error] " << line << "\n";
}

i_enumHandlerResult CConsoleErrorHandler::ObjectError(CDDObject* object, std::int32_t code, const CStrPP& message)
{
    // The answer is fetched first because it decides whether the line is printed, and it is
    // returned unchanged.
    const i_enumHandlerResult result = m_answers.ObjectError(object, code, message);
    // Unlike the other reports, silent mode here skips the tracer as well as the printed line.
    if (getSilentMode())
        return result;
    if (ICoreTracer* tracer = Tracer())
        tracer->ObjectError(object, code, message);
    if (result != i_ddhrDoNotDisplay)
        Print(ConsoleText(CErrorHandler::ObjectTitle(object, Language())) + " " +
              ConsoleText(FilterLanguageText(message, Language())));
    return result;
}

i_enumHandlerResult CConsoleErrorHandler::ResponseCodeError(CDDObject* transaction, CDDResponseCode* responseCode)
{
    const i_enumHandlerResult result = m_answers.ResponseCodeError(transaction, responseCode);
    // A null transaction is passed on as null instead of being cast.
    if (ICoreTracer* tracer = Tracer())
        tracer->ResponseCodeError(transaction ? transaction->CastToTransactionDef() : nullptr, responseCode);
    if (result != i_ddhrDoNotDisplay && !getSilentMode())
        Print(ConsoleText(CErrorHandler::ObjectTitle(transaction, Language())) + " " +
              ConsoleText(FilterLanguageText(responseCode->getDescription(), Language())));
    return result;
}

i_enumHandlerResult CConsoleErrorHandler::EvaluationError(const CStrPP& message)
{
    if (ICoreTracer* tracer = Tracer())
        tracer->EvaluationError(message);
    if (!getSilentMode())
        Print(ConsoleText(FilterLanguageText(message, Language())));
    // Asked only after printing, so this answer cannot suppress the line.
    return m_answers.EvaluationError(message);
}

i_enumHandlerResult CConsoleErrorHandler::RuntimeError(std::int32_t number, const CStrPP& source,
                                                       const CStrPP& description)
{
    if (ICoreTracer* tracer = Tracer())
        tracer->RuntimeError(number, source, description);
    // Runtime errors are printed even in silent mode, and the number is printed as unsigned, so -1
    // appears as 4294967295.
    Print("run-time error " + std::to_string(static_cast<std::uint32_t>(number)) + " in " + ConsoleText(source) +
          ": " + ConsoleText(FilterLanguageText(description, Language())));
    return m_answers.RuntimeError(number, source, description);
}
