#pragma once
// ComError: IDDError, errors that a client reports through the core's error
// handler, which decides how they are shown; the handler's answer comes back
// unchanged. The silent mode is the handler's own, so every ComError of a
// Context and the core itself share it.
#include "core/com/ContextServiceObject.h"

class IErrorHandler;
class ILibraryContext;

class ComError final : public CContextServiceObject<ComError, IDDError> {
public:
    // Out of line, so that the module lock counted is always the core's.
    ComError();
    ~ComError() override;

    // Binds once to the library context's error handler; E_FAIL for a second
    // binding or when there is no handler.
    HRESULT Bind(ILibraryContext* core, IDDContext* context);

    // A null object wrapper reports without an object; a pointer that is not
    // one of this module's wrappers fails.
    HRESULT ObjectError(ICDDObject* object, LONG itemIndex, BSTR errorMessage, i_enumHandlerResult* result) override;
    HRESULT ResponseCodeError(ICDDTransactionDef* transaction, ICDDResponseCode* responseCode,
                              i_enumHandlerResult* result) override;
    HRESULT EvaluationError(BSTR errorMessage, i_enumHandlerResult* result) override;
    HRESULT RuntimeError(LONG number, BSTR source, BSTR description, i_enumHandlerResult* result) override;
    HRESULT put_SilentMode(VARIANT_BOOL value) override;
    HRESULT get_SilentMode(VARIANT_BOOL* result) override;

private:
    template <typename Report>
    HRESULT AnswerReport(i_enumHandlerResult* result, Report&& report);

    IErrorHandler* m_handler = nullptr;
};
