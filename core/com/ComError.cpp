/*
 * Passes client error reports to the core's error handler and returns its verdict. Bind fetches
 * the handler from the library context and takes the Context binding. Each report then goes
 * through AnswerReport, which checks the out pointer, refuses while unbound and guards against
 * exceptions. The silent-mode accessors guard the same way but carry no report.
 */
#include "core/com/ComError.h"

#include "core/automation/AutomationConversions.h"
#include "core/automation/Wrappers.h"
#include "core/processing/ErrorHandlerInterface.h"
#include "core/processing/LibraryContextInterface.h"

namespace {

// The object behind an optional wrapper argument: null for a null pointer;
// false when the pointer is not one of this module's wrappers of I.
template <typename I>
bool UnwrapOptional(I* pointer, typename SWrappedClass<I>::Type*& object)
{
    // Example: a null pointer gives (true, null) and reports without an object, while a non-null
    // pointer that Unwrap cannot resolve gives (false, null) and the caller answers E_FAIL.
    object = Unwrap(pointer);
    return !pointer || object;
}

} // namespace

ComError::ComError() = default;

ComError::~ComError() = default;

HRESULT ComError::Bind(ILibraryContext* core, IDDContext* context)
{
    // A null core is treated like a core without a handler.
    IErrorHandler* handler = core ? core->getErrorHandler() : nullptr;
    // Thanks to the short-circuit, TakeBinding is tried only once a handler exists, so a missing
    // handler leaves the Context binding untouched.
    if (!handler || !TakeBinding(context))
        return E_FAIL;
    m_handler = handler;
    return S_OK;
}

template <typename Report>
HRESULT ComError::AnswerReport(i_enumHandlerResult* result, Report&& report)
{
    if (!result)
        return E_POINTER;
    return dtm::Guarded([&] {
        // m_handler is set only by a successful Bind, so it serves as the bound test.
        if (!m_handler)
            return E_FAIL;
        return report(*m_handler);
    });
}

HRESULT ComError::ObjectError(ICDDObject* object, LONG itemIndex, BSTR errorMessage, i_enumHandlerResult* result)
{
    return AnswerReport(result, [&](IErrorHandler& handler) {
        CDDObject* reported = nullptr;
        if (!UnwrapOptional(object, reported))
            return E_FAIL;
        *result = handler.ObjectError(reported, itemIndex, BSTRToText(errorMessage));
        return S_OK;
    });
}

HRESULT ComError::ResponseCodeError(ICDDTransactionDef* transaction, ICDDResponseCode* responseCode,
                                    i_enumHandlerResult* result)
{
    return AnswerReport(result, [&](IErrorHandler& handler) {
        CDDTransactionDef* reportedTransaction = nullptr;
        CDDResponseCode* reportedResponseCode = nullptr;
        // Either argument may be null, but a foreign one fails the whole report before the handler
        // hears of it.
        if (!UnwrapOptional(transaction, reportedTransaction) || !UnwrapOptional(responseCode, reportedResponseCode))
            return E_FAIL;
        *result = handler.ResponseCodeError(reportedTransaction, reportedResponseCode);
        return S_OK;
    });
}

HRESULT ComError::EvaluationError(BSTR errorMessage, i_enumHandlerResult* result)
{
    return AnswerReport(result, [&](IErrorHandler& handler) {
        *result = handler.EvaluationError(BSTRToText(errorMessage));
        return S_OK;
    });
}

HRESULT ComError::RuntimeError(LONG number, BSTR source, BSTR description, i_enumHandlerResult* result)
{
    return AnswerReport(result, [&](IErrorHandler& handler) {
        *result = handler.RuntimeError(number, BSTRToText(source), BSTRToText(description));
        return S_OK;
    });
}

HRESULT ComError::put_SilentMode(VARIANT_BOOL value)
{
    return dtm::Guarded([&] {
        if (!m_handler)
            return E_FAIL;
        // Any non-zero VARIANT_BOOL counts as true, not only VARIANT_TRUE.
        m_handler->putSilentMode(value != 0);
        return S_OK;
    });
}

HRESULT ComError::get_SilentMode(VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    return dtm::Guarded([&] {
        if (!m_handler)
            return E_FAIL;
        *result = dtm::ToVariantBool(m_handler->getSilentMode());
        return S_OK;
    });
}
