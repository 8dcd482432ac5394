/*
 * Implements the error-handler double. Each of the four error reports goes through Report, which
 * logs the call and answers the scripted integer under the member's name. The silent-mode pair
 * keeps the last value put as the getter's fallback.
 */
#include "testsupport/RecordingErrorHandler.h"

#include <utility>

i_enumHandlerResult CRecordingErrorHandler::Report(const char* name, std::vector<std::string> arguments,
                                                   std::vector<void*> objects)
{
    Record(name, std::move(arguments), std::move(objects));
    // With no script entry, each report answers i_ddhrStandard; a scripted integer is cast to the
    // result enum as given.
    return static_cast<i_enumHandlerResult>(NextInt(name, i_ddhrStandard));
}

void CRecordingErrorHandler::Initialize(ILibraryContext* context)
{
    Record("Initialize", {ObjectArg(context)}, {context});
}

bool CRecordingErrorHandler::QueryDisconnect()
{
    Record("QueryDisconnect", {});
    return NextBool("QueryDisconnect", true);
}

void CRecordingErrorHandler::Disconnect()
{
    Record("Disconnect", {});
}

i_enumHandlerResult CRecordingErrorHandler::ObjectError(CDDObject* object, std::int32_t code, const CStrPP& message)
{
    return Report("ObjectError", {ObjectArg(object), NumberArg(code), TextArg(message)}, {object});
}

i_enumHandlerResult CRecordingErrorHandler::ResponseCodeError(CDDObject* transaction, CDDResponseCode* responseCode)
{
    // Both pointers go to the log as text and as objects, the transaction first.
    return Report("ResponseCodeError", {ObjectArg(transaction), ObjectArg(responseCode)}, {transaction, responseCode});
}

i_enumHandlerResult CRecordingErrorHandler::EvaluationError(const CStrPP& message)
{
    return Report("EvaluationError", {TextArg(message)});
}

i_enumHandlerResult CRecordingErrorHandler::RuntimeError(std::int32_t number, const CStrPP& source,
                                                         const CStrPP& description)
{
    return Report("RuntimeError", {NumberArg(number), TextArg(source), TextArg(description)});
}

void CRecordingErrorHandler::putSilentMode(bool silent)
{
    Record("putSilentMode", {BoolArg(silent)});
    m_silent = silent;
}

bool CRecordingErrorHandler::getSilentMode()
{
    Record("getSilentMode", {});
    // Answers the last putSilentMode value (false at first) unless "getSilentMode" is scripted.
    return NextBool("getSilentMode", m_silent);
}
