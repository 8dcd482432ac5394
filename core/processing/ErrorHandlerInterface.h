#pragma once
// IErrorHandler: turns the interpreter's errors into user messages. Each
// report goes to the tracer, is shown to the user through the GUI when its
// kind and the silent mode allow, and answers how the caller goes on.
#include "core/processing/CoreEnumerations.h"
#include "core/values/StrPP.h"

#include <cstdint>

class CDDObject;
class CDDResponseCode;
class ILibraryContext;

// The description problems of an object that callers report with
// ObjectError; the message is the code's text (LoadObjectErrorCode).
enum i_enumObjectErrors : std::int32_t {
    i_oeCyclicEvaluationOfCommand = -2,
    i_oecyclicEvaluationOfVariable = -1,
    i_oeImpossibleToReadVariableFromDevice = 1,
    i_oeImpossibeToCommunicateWithDevice = 2,
    i_oeVariableIsNotValid = 3,
    i_oeImpossibleToWriteVariableToDevice = 4,
    i_oeVariableCannotBeWritten = 5,
    i_oeVariableIsNotValid2 = 6,
    i_oeUnknownMenuItem = 7,
    i_oeDisplayItemMustBeVariable = 8,
    i_oeEditItemMustBeVariableOrWAORelation = 9,
    i_oeOnlyEditItemsCanBeEditedInEditDisplays = 10,
    i_oeHighlightedVariablesMustBeAllChecked = 11,
    i_oeMethodIsNotValid = 12,
    i_oeVariableCannotBeCurrentlyEdited = 13,
};

class IErrorHandler {
public:
    virtual ~IErrorHandler() = default;

    // Component protocol: Initialize keeps the context, QueryDisconnect
    // always agrees, Disconnect forgets the context.
    virtual void Initialize(ILibraryContext* context) = 0;
    virtual bool QueryDisconnect() = 0;
    virtual void Disconnect() = 0;

    // The object and the response code may be null; a transaction is passed
    // as the object it is.
    virtual i_enumHandlerResult ObjectError(CDDObject* object, std::int32_t code, const CStrPP& message) = 0;
    virtual i_enumHandlerResult ResponseCodeError(CDDObject* transaction, CDDResponseCode* responseCode) = 0;
    virtual i_enumHandlerResult EvaluationError(const CStrPP& message) = 0;
    virtual i_enumHandlerResult RuntimeError(std::int32_t number, const CStrPP& source,
                                             const CStrPP& description) = 0;

    // While set, only run-time errors reach the user. Callers save it,
    // switch it on around a call and restore it.
    virtual void putSilentMode(bool silent) = 0;
    virtual bool getSilentMode() = 0;
};
