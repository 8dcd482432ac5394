/*
 * Records a transaction's outcome on the objects its items carry and keeps the outcome for reply
 * items bound to the store. SetErrorInformation splits on the communication result. A failed
 * exchange builds one formatted PROFIBUS code and gives it, through MarkFailure, to each carried
 * variable, array and record member that has no code yet. Otherwise a code is looked up through
 * the specifiers against the gathered RESPONSE_CODES objects, and MarkOutcome gives each carried
 * variable or array its own code, the transaction's code, or the zero code. RememberBoundOutcome
 * stores the bound items' outcome in members, so ApplyBoundOutcome gives the right outcome only
 * after SetErrorInformation has run for the same transaction.
 */
#include "core/processing/TransactionErrorInformation.h"

#include "core/text/MessageText.h"
#include "core/model/DDDataItem.h"
#include "core/model/DDMember.h"
#include "core/model/DDMemberList.h"
#include "core/model/DDObjectSet.h"
#include "core/model/DDRecord.h"
#include "core/model/DDReference.h"
#include "core/model/DDResponseCode.h"
#include "core/model/DDResponseCodeSet.h"
#include "core/model/DDResponseCodeSpecifier.h"
#include "core/model/DDResponseCodes.h"
#include "core/model/DDTransaction.h"
#include "core/model/DDTransactionDef.h"
#include "core/model/DDTransactionSet.h"
#include "core/model/DDVariable.h"
#include "core/processing/CoreTracer.h"
#include "core/processing/ErrorHandlerInterface.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/processing/ModelTrace.h"
#include "core/processing/ProcessingModel.h"
#include "core/text/StringConstants.h"
#include "platform/base/Clock.h"

#include <cstdio>
#include <memory>
#include <utility>

namespace {

// Error classes 10 to 12 get a text loaded in the language; every other class is written as "User
// Specific".
constexpr std::uint32_t kFirstClassWithText = 10;
constexpr std::uint32_t kLastClassWithText = 12;
constexpr std::uint32_t kDecodeDPV1 = 0x80;
constexpr std::uint32_t kDecodeFMS = 0xFE;

// Loads the standard string of that ID and keeps only the part that FilterLanguageText picks for
// the language.
CStrPP Text(const CStrPP& language, std::uint32_t id)
{
    return FilterLanguageText(LoadStdString(id), language);
}

// Prints the value's bytes from high to low. For example, 0x0080A312 has a zero top byte and
// prints "80 A3 12"; a nonzero top byte adds a fourth pair. Four pairs with three spaces take 11
// characters, which fits the 16-character buffer.
CStrPP HexText(std::uint32_t value)
{
    char text[16];
    const unsigned extra = (value >> 24) & 0xFF;
    const unsigned decode = (value >> 16) & 0xFF;
    const unsigned classAndCode = (value >> 8) & 0xFF;
    const unsigned code2 = value & 0xFF;
    if (extra)
        std::snprintf(text, sizeof text, "%02X %02X %02X %02X", extra, decode, classAndCode, code2);
    else
        std::snprintf(text, sizeof text, "%02X %02X %02X", decode, classAndCode, code2);
    return text;
}

// Either list may be absent; a missing list carries nothing.
bool CarriesObjects(const CDDTransaction& transaction)
{
    const CDDDataItemList* request = transaction.getcRequest();
    const CDDDataItemList* reply = transaction.getcReply();
    return (request && request->CarriesObjects()) || (reply && reply->CarriesObjects());
}

// Only reference items whose definition is a variable or an array count. It answers null for any
// other item, for an item without an object, and for an object that is not an object variable.
CDDObjectVariable* CarriedVariableOrArray(CDDDataItem& item)
{
    const CDDReference* reference = item.getKind() == dddiTReference ? item.getcReference() : nullptr;
    const CDDDefinition* definition = reference ? reference->getcDefinition() : nullptr;
    if (!definition || (definition->getKind() != ddoKVariableDef && definition->getKind() != ddoKArrayDef))
        return nullptr;
    CDDObject* object = item.getReferencedObject();
    return object ? object->CastToObjectVariable() : nullptr;
}

// This is the record counterpart of CarriedVariableOrArray, so the two never both answer for one
// item.
CDDRecord* CarriedRecord(CDDDataItem& item)
{
    const CDDReference* reference = item.getKind() == dddiTReference ? item.getcReference() : nullptr;
    const CDDDefinition* definition = reference ? reference->getcDefinition() : nullptr;
    if (!definition || definition->getKind() != ddoKRecordDef || !item.getReferencedObject())
        return nullptr;
    return item.getReferencedObject()->CastToRecord();
}

// A code whose value is zero counts as none, so a failure may overwrite a zero code left by an
// earlier outcome.
bool HasResponseCode(const CDDObjectVariable& object)
{
    return object.getcLastResponseCode() && object.getcLastResponseCode()->getValue() != 0;
}

// The code of an outcome without a response code.
const CDDResponseCode& ZeroCode()
{
    // The code is built once, on first use, and shared by every caller.
    static const CDDResponseCode zero(0);
    return zero;
}

// The code as the bound variables of the replies on this thread share it: a
// reply that ends with the code the reply before ended with hands out the
// same object, which the variables that took it then hold already. Handed
// out only as const, so that nothing changes it in place.
const CDDSharedMember<CDDResponseCode>& SharedCode(const CDDResponseCode& code)
{
    // The code is per thread, so it needs no lock. A new shared object is made only when the bytes
    // differ from the previous one, so a run of identical outcomes hands out one object. as_const
    // selects the const access, so the comparison changes nothing.
    thread_local CDDSharedMember<CDDResponseCode> last;
    if (!last || !std::as_const(last)->SameBytes(code))
        last = CDDSharedMember<CDDResponseCode>(std::make_unique<CDDResponseCode>(code));
    return last;
}

// An outcome makes the object available as of the tick it was recorded at:
// one reading of the clock serves every object of a transaction.
void MarkAvailableAt(CDDObjectVariable& object, std::uint32_t tick)
{
    object.putAvailablePlain(true);
    object.putLastSetTime(tick);
}

// The code of that value in the set the specifier names (embedded, or by
// reference among `objects`), found without copying it: most objects have
// a specifier that does not know the device's code.
const CDDResponseCode* FindResponseCode(std::int32_t value, const CDDResponseCodeSpecifier& specifier,
                                        const CDDObjectSet* objects)
{
    // The pointer answered points into the set it was found in, so it stays valid only while that
    // set and its objects do.
    const CDDResponseCodeSet* set = nullptr;
    // A reference is resolved by the definition's ID among the objects gathered for the
    // transaction. The dynamic_cast answers null for an entry of any other type.
    if (specifier.getKind() == ddrcsTReference) {
        const CDDDefinition* definition = specifier.getcDefinition();
        const CDDObjectPtr* held = definition && objects ? objects->getcItem(definition->getID()) : nullptr;
        const CDDObject* object = held ? held->getcPtr() : nullptr;
        const auto* codes = dynamic_cast<const CDDResponseCodes*>(object);
        set = codes ? codes->getcResponseCodeSet() : nullptr;
    } else {
        set = specifier.getcResponseCodeSet();
    }
    return set ? set->getcItem(value) : nullptr;
}

// An object that already holds a nonzero code keeps it. An object carried in both reply and
// request is therefore given the code once.
void GiveFailureCode(CDDObjectVariable& object, const CDDResponseCode& profibus)
{
    if (HasResponseCode(object))
        return;
    object.putLastResponseCode(profibus);
    object.putAvailable(true);
}

} // namespace

// Header text: a read gets idReadError, a write gets idWriteError, and anything else gets
// idCommunicationError. Worked example: for 0x0080A312 the decode byte 0x80 appends " (DP/DP
// E):\n", the class is (value>>12)&0xF = 10, the code is (value>>8)&0xF = 3, the text ID is
// (0x60+10)<<8 + 3 = 0x6A03, and the hex part is "80 A3 12".
void CTransactionErrorInformation::FormatProfibusError(const CStrPP& language, enumDDCommandOperationType operation,
                                                       CDDResponseCode& code)
{
    const auto value = static_cast<std::uint32_t>(code.getValue());
    CStrPP text = Text(language, operation == ddcoTRead    ? idReadError
                                 : operation == ddcoTWrite ? idWriteError
                                                           : idCommunicationError);
    const std::uint32_t decode = (value >> 16) & 0xFF;
    text += decode == kDecodeDPV1 ? " (DP/DP E):\n" : decode == kDecodeFMS ? " (PROFIBUS-FMS):\n" : ":\n";
    const std::uint32_t errorClass = (value >> 12) & 0x0F;
    const std::uint32_t errorCode = (value >> 8) & 0x0F;
    if (errorClass >= kFirstClassWithText && errorClass <= kLastClassWithText)
        text += Text(language, ((0x60 + errorClass) << 8) + errorCode);
    else
        text += "User Specific";
    text += " (" + HexText(value) + ")\"";
    code.putDescription(text);
    code.putKind(ddrcTMISC_ERROR);
}

// The found code is copied out, because the pointer FindResponseCode answers belongs to a set the
// caller does not own.
std::optional<CDDResponseCode> CTransactionErrorInformation::LookUp(std::int32_t value,
                                                                    const CDDResponseCodeSpecifier* specifier,
                                                                    const CDDObjectSet* objects)
{
    const CDDResponseCode* code = specifier ? FindResponseCode(value, *specifier, objects) : nullptr;
    if (!code)
        return std::nullopt;
    return *code;
}

void CTransactionErrorInformation::SetErrorInformation(i_enumDDAccessType access, CDDTransactionDef& transaction)
{
    m_model.RequireInitialized("SetErrorInformation");
    CModelTrace trace(m_model, "SetErrorInformation");
    trace.In("Access", access);
    trace.In("Trans", transaction);

    // Both values are read once up front. The communication result picks the branch, and the
    // command response code is the device's value that is looked up.
    const std::int32_t result = transaction.getCommunicationResult();
    const std::int32_t value = transaction.getCommandResponseCode();
    // The outcome is marked on the objects the items carry: only then does
    // the transaction need items of its own.
    const CDDTransaction* shared = transaction.getcTransaction();
    // This is null when there is no shared transaction or neither of its lists carries objects. In
    // that case only the bound reply items, if any, take the outcome.
    CDDTransaction* carried = shared && CarriesObjects(*shared) ? transaction.getTransaction() : nullptr;

    // Any result other than success or a communication error counts as a failed exchange, with no
    // reply worth looking up.
    if (result != BI_SUCCESS && result != BI_COMM_ERR) {
        CDDResponseCode profibus = ProfibusCode(transaction);
        if (carried) {
            // The reply is marked before the request. GiveFailureCode skips objects already coded,
            // so the order only matters for objects carried in both lists.
            MarkFailure(carried->getReply(), profibus);
            MarkFailure(carried->getRequest(), profibus);
        }
        // An abort goes only to the tracer, if the context has one, and never to the error
        // handler.
        if (result == BI_ABORT) {
            if (ICoreTracer* tracer = m_model.getContext()->getTracer())
                tracer->ResponseCodeError(&transaction, &profibus);
        } else {
            ReportSilently(transaction, profibus);
        }
    } else {
        // Lookup order: the transaction's own specifier, then the shared transaction's specifier,
        // both resolved against the same gathered objects. A communication error without a
        // described code falls back to the PROFIBUS text, and a success without one leaves no
        // code, so objects get the zero code.
        const CDDObjectSet* objects = transaction.getcResponseCodesObjects();
        std::optional<CDDResponseCode> transactionCode = LookUp(value, transaction.getcResponseCodes(), objects);
        if (!transactionCode && shared)
            transactionCode = LookUp(value, shared->getcResponseCodes(), objects);
        if (!transactionCode && result == BI_COMM_ERR)
            transactionCode = ProfibusCode(transaction);
        // This carries the own code of the last object visited through the request pass and then
        // the reply pass, so the reply's last object decides it.
        std::optional<CDDResponseCode> last;
        if (carried) {
            MarkOutcome(carried->getRequest(), transaction, transactionCode, last, nullptr);
            // Only the reply pass is given the bound items; the request pass passes null, so
            // RememberBoundOutcome does nothing there.
            MarkOutcome(carried->getReply(), transaction, transactionCode, last, transaction.getStoreBoundItems());
        } else if (shared) {
            // With no carried objects, the bound items still need an outcome, stamped with a tick
            // read here.
            RememberBoundOutcome(transactionCode, transaction.getStoreBoundItems(), plat::CClock::TickCount());
        }
        // The transaction's code wins; otherwise the last object's own code is reported. This is a
        // reference, so ReportSilently works on that optional in place. Kinds below
        // ddrcTDATA_ENTRY_ERROR are not reported.
        std::optional<CDDResponseCode>& reported = transactionCode ? transactionCode : last;
        if (reported && reported->getKind() >= ddrcTDATA_ENTRY_ERROR)
            ReportSilently(transaction, *reported);
    }
    trace.Exit(1);
}

CDDResponseCode CTransactionErrorInformation::ProfibusCode(const CDDTransactionDef& transaction) const
{
    // The code starts with the device's command response code as its value; FormatProfibusError
    // then adds text and kind.
    CDDResponseCode profibus(transaction.getCommandResponseCode());
    FormatProfibusError(m_model.getContext()->getLanguage(), transaction.getOperation(), profibus);
    return profibus;
}

void CTransactionErrorInformation::MarkFailure(CDDDataItemList* items, const CDDResponseCode& profibus)
{
    // A null list visits nothing. The loop condition tests the list again before each comparison,
    // so the default-made iterator is never compared.
    for (auto item = items ? items->getBegin() : decltype(items->getBegin())(); items && item != items->getEnd(); ++item) {
        if (CDDObjectVariable* object = CarriedVariableOrArray(*item)) {
            GiveFailureCode(*object, profibus);
        } else if (CDDRecord* record = CarriedRecord(*item)) {
            CDDMemberList* members = record->getMembers();
            // Each member that holds a variable gets the code on its own; the record itself gets
            // none.
            for (auto member = members ? members->getBegin() : decltype(members->getBegin())(); members && member != members->getEnd();
                 ++member) {
                if (member->getVariable())
                    GiveFailureCode(*member->getVariable(), profibus);
            }
        }
    }
}

void CTransactionErrorInformation::MarkOutcome(CDDDataItemList* items, const CDDTransactionDef& transaction,
                                               const std::optional<CDDResponseCode>& transactionCode,
                                               std::optional<CDDResponseCode>& last, CDDStoreBoundItems* bound)
{
    // One clock reading per list serves every object of that pass and the bound outcome.
    const std::uint32_t tick = plat::CClock::TickCount();
    // This has no effect when bound is null, as it is for the request.
    RememberBoundOutcome(transactionCode, bound, tick);
    // The loop walks by position because bound items are found by their position in the reply.
    for (std::int32_t position = 0; items && position < items->getCount(); ++position) {
        CDDDataItem* item = items->getItem(position);
        CDDObjectVariable* object = CarriedVariableOrArray(*item);
        if (!object) {
            // A bound variable has no code of its own.
            if (bound && bound->Find(position))
                last.reset();
            continue;
        }
        // The object's own specifier is searched with the device's code among the same gathered
        // objects the transaction uses.
        const CDDResponseCodeSpecifier* own = object->getcResponseCodes();
        const CDDResponseCode* ownCode =
            own ? FindResponseCode(transaction.getCommandResponseCode(), *own, transaction.getcResponseCodesObjects())
                : nullptr;
        // last is set or reset at every object, so after the loop it holds only the last object's
        // own code.
        if (ownCode)
            last = *ownCode;
        else
            last.reset();
        if (last) {
            object->putLastResponseCode(*last);
        } else if (transactionCode) {
            object->putLastResponseCode(*transactionCode);
        } else {
            // With neither an own code nor a transaction code, the object gets the zero code and
            // its error code and text are cleared.
            object->putLastResponseCode(ZeroCode());
            object->putErrorCode(0);
            object->putErrorText(CStrPP());
        }
        MarkAvailableAt(*object, tick);
    }
}

// The stored outcome is replaced only for a transaction that has bound items; otherwise the
// previous one stays.
void CTransactionErrorInformation::RememberBoundOutcome(const std::optional<CDDResponseCode>& transactionCode,
                                                        const CDDStoreBoundItems* bound, std::uint32_t tick)
{
    if (!bound)
        return;
    // For example, no transaction code gives the shared zero code and sets m_boundClearsError, so
    // bound variables get their error cleared.
    m_boundCode = SharedCode(transactionCode ? *transactionCode : ZeroCode());
    m_boundClearsError = !transactionCode;
    m_boundTick = tick;
}

// A reference counts without being resolved, because the referenced codes may know any value. An
// embedded set counts only if it holds at least one code.
bool CTransactionErrorInformation::HasOwnCodes(const CDDObjectVariable& object)
{
    const CDDResponseCodeSpecifier* own = object.getcResponseCodes();
    if (!own)
        return false;
    if (own->getKind() == ddrcsTReference)
        return true;
    const CDDResponseCodeSet* set = own->getcResponseCodeSet();
    return set && set->getCount() > 0;
}

void CTransactionErrorInformation::ApplyBoundOutcome(CDDObjectVariable& object) const
{
    // m_boundCode is empty only before the first RememberBoundOutcome; in that case a zero code is
    // stored directly instead of a shared one.
    if (m_boundCode)
        object.putSharedLastResponseCode(m_boundCode);
    else
        object.putLastResponseCode(ZeroCode());
    if (m_boundClearsError) {
        object.putErrorCode(0);
        // The text is written only when some is present, which spares a write when it is already
        // empty.
        if (object.getErrorText().Length() > 0)
            object.putErrorText(CStrPP());
    }
    MarkAvailableAt(object, m_boundTick);
}

void CTransactionErrorInformation::ReportSilently(CDDTransactionDef& transaction, CDDResponseCode& code)
{
    // Without a handler the code is not reported at all.
    IErrorHandler* handler = m_model.getContext()->getErrorHandler();
    if (!handler)
        return;
    // Restores the mode the handler had, also when the report throws.
    struct SRestore {
        IErrorHandler& handler;
        bool wasSilent;
        ~SRestore() { handler.putSilentMode(wasSilent); }
    } restore{*handler, handler->getSilentMode()};
    handler->putSilentMode(true);
    handler->ResponseCodeError(&transaction, &code);
}
