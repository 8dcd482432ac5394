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
//
// A reply item bound to the store (CDDStoreBoundItems) has no object to
// mark: its variable has no specifier of its own (the binding sees to
// that), and ApplyBoundOutcome gives it what the outcome gives such an
// object when the reply is committed.
#include "core/model/DDCommand.h"
#include "core/model/DDResponseCode.h"
#include "core/model/DDSharedMember.h"
#include "core/processing/CoreEnumerations.h"
#include "core/values/StrPP.h"

#include <optional>

class CDDDataItemList;
class CDDStoreBoundItems;
class CDDObjectSet;
class CDDObjectVariable;
class CDDResponseCodeSpecifier;
class CDDTransactionDef;
class CProcessingModel;

class CTransactionErrorInformation {
public:
    explicit CTransactionErrorInformation(CProcessingModel& model) : m_model(model) { }

    void SetErrorInformation(i_enumDDAccessType access, CDDTransactionDef& transaction);
    // What SetErrorInformation's outcome gives an object without a
    // specifier of its own, given to a bound item's stored variable.
    void ApplyBoundOutcome(CDDObjectVariable& object) const;
    // Whether ApplyBoundOutcome clears the error state (the exchange brought
    // no code): a clear before it then changes nothing.
    bool BoundOutcomeClearsError() const { return m_boundClearsError; }
    // Whether the object's own specifier may know a device's code: it names
    // a RESPONSE_CODES object or embeds codes.
    static bool HasOwnCodes(const CDDObjectVariable& object);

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
                     const std::optional<CDDResponseCode>& transactionCode, std::optional<CDDResponseCode>& last,
                     CDDStoreBoundItems* bound);
    // What the bound items of the reply take when the outcome is known.
    void RememberBoundOutcome(const std::optional<CDDResponseCode>& transactionCode, const CDDStoreBoundItems* bound,
                              std::uint32_t tick);
    void ReportSilently(CDDTransactionDef& transaction, CDDResponseCode& code);

    CProcessingModel& m_model;
    // The outcome the bound items take: the transaction's code, else the
    // zero code with the error cleared; at the tick it was recorded at. Every
    // bound variable shares the code, one object for the replies that end
    // alike, so that a variable that holds it already takes nothing new.
    CDDSharedMember<CDDResponseCode> m_boundCode;
    bool m_boundClearsError = true;
    std::uint32_t m_boundTick = 0;
};
