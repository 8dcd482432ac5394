#pragma once
// CTransactionErrorInformation: what a transaction's outcome leaves on the
// variables, arrays and records it carries, before the reply is committed.
//
// A failed exchange (any result but success and communication error) gives
// every carried object that has no response code yet the PROFIBUS code of
// the device's command response code. Otherwise each variable and array
// gets the response code the description knows for the device's code (its
// own specifier first, then the command's, then the transaction's; for a
// communication error the PROFIBUS code), or the zero code with its error
// cleared. Error kinds are reported to the error handler in silent mode;
// an abort goes to the tracer instead.
#include "core/model/DDCommand.h"
#include "core/processing/CoreEnumerations.h"
#include "core/values/StrPP.h"

#include <optional>

class CDDDataItemList;
class CDDObjectSet;
class CDDResponseCode;
class CDDResponseCodeSpecifier;
class CDDTransactionDef;
class CProcessingModel;

class CTransactionErrorInformation {
public:
    explicit CTransactionErrorInformation(CProcessingModel& model) : m_model(model) { }

    void SetErrorInformation(i_enumDDAccessType access, CDDTransactionDef& transaction);

    // Fills the description of `code` (whose value is a command response
    // code) with the readable PROFIBUS error text in the language, and makes
    // it a miscellaneous error.
    static void FormatProfibusError(const CStrPP& language, enumDDCommandOperationType operation,
                                    CDDResponseCode& code);

    // The response code of that value which the specifier names (embedded,
    // or by reference among `objects`), if any.
    static std::optional<CDDResponseCode> LookUp(std::int32_t value, const CDDResponseCodeSpecifier* specifier,
                                                 const CDDObjectSet* objects);

private:
    // The device's command response code with its PROFIBUS error text: only
    // a failed exchange needs it, and the text takes a look-up per call.
    CDDResponseCode ProfibusCode(const CDDTransactionDef& transaction) const;
    void MarkFailure(CDDDataItemList* items, const CDDResponseCode& profibus);
    void MarkOutcome(CDDDataItemList* items, const CDDTransactionDef& transaction,
                     const std::optional<CDDResponseCode>& transactionCode, std::optional<CDDResponseCode>& last);
    void ReportSilently(CDDTransactionDef& transaction, CDDResponseCode& code);

    CProcessingModel& m_model;
};
