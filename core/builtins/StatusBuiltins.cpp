/*
 * Turns a status byte, a command response code or a status variable's value into readable text,
 * which is then either shown to the user or copied back to the method. Each public builtin opens a
 * CBuiltinScope and leaves through Exit: 0 when it succeeds, and a distinct nonzero number on each
 * failure path. FindResponseCode looks a response code up in three steps: it finds the command
 * definition in the model, copies the command, and follows its response-code specifier, which
 * either refers to a separate response-code set or embeds one. Status variables are found by name
 * through the store and the variable access, and their bit enumerators are matched in ascending
 * value order. ReportTwo and Show route every report and dialog through CBuiltinSupport.
 */
#include "core/builtins/StatusBuiltins.h"

#include "core/builtins/BuiltinSupport.h"
#include "core/model/DDBitEnumeratorSet.h"
#include "core/model/DDCommand.h"
#include "core/model/DDResponseCodeSet.h"
#include "core/model/DDResponseCodes.h"
#include "core/model/DDTransactionDef.h"
#include "core/model/DDVariable.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/ProcessingModelInterface.h"
#include "core/text/StringConstants.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Each status bit has its text: the first bit's, and the next bits' after it.
constexpr std::uint32_t kFirstCommStatusText = idBufferOverflow;
// Device status texts start at this id in the same way, one text per bit counted from bit 0.
constexpr std::uint32_t kFirstDeviceStatusText = idPVOutOfLimits;
// Only the low eight bits of a status are examined; any higher bits are ignored by
// DisplayStatusBits.
constexpr std::int32_t kStatusBits = 8;
constexpr std::int32_t kMoreStatusCommand = 48;
// The transaction number that GetMoreStatus passes to ExecuteWithRetries together with command 48.
constexpr std::int32_t kMoreStatusTransaction = 1;

// A CR LF is put in only when joined already holds text, so the result never starts with a line
// break.
void AppendLine(CStrPP& joined, const CStrPP& text)
{
    if (joined.Length() > 0)
        joined += "\r\n";
    joined += text;
}

// A negative maximum gives an empty text, because Left never receives a negative count; for
// example "ABCDEF" with 4 gives "ABCD", and with -2 gives "".
CStrPP CutTo(const CStrPP& text, std::int32_t maximumLength)
{
    if (text.Length() <= maximumLength)
        return text;
    return text.Left(std::max(maximumLength, 0));
}

// A variable without type info counts as not bit-enumerated.
bool IsBitEnumerated(const CDDVariable& variable)
{
    const CDDType* type = variable.getcTypeInfo();
    return type && type->getKind() == ddvTBitEnumerator;
}

// Only ECommonException is turned into null, so callers treat a failed copy like a missing
// command; any other exception passes through.
std::unique_ptr<CDDCommand> CommandCopy(CBuiltinSupport& support, const CDDDefinition& definition)
{
    try {
        return support.Model().GetCommand(support.getAccess(), definition);
    } catch (const ECommonException&) {
        return nullptr;
    }
}

} // namespace

CStatusBuiltins::CStatusBuiltins(CBuiltinSupport& support) : m_support(support)
{
}

// The call still runs through a builtin scope, exits it with 0 and hands back the value it was
// given, unchanged.
std::int32_t CStatusBuiltins::Setter(const char* builtin, std::int32_t value)
{
    CBuiltinScope scope(m_support, builtin);
    scope.Exit(0);
    return value;
}

void CStatusBuiltins::DisplayCommStatus(std::int32_t status)
{
    DisplayStatusBits("DisplayCommStatus", status, kFirstCommStatusText, idErrCommStatus);
}

void CStatusBuiltins::DisplayDeviceStatus(std::int32_t status)
{
    DisplayStatusBits("DisplayDeviceStatus", status, kFirstDeviceStatusText, idErrDeviceStatus);
}

void CStatusBuiltins::DisplayStatusBits(const char* builtin, std::int32_t status, std::uint32_t firstText,
                                        std::uint32_t notFound)
{
    CBuiltinScope scope(m_support, builtin);
    CStrPP joined;
    // Bit n selects text firstText + n: a status of 0x05 sets bits 0 and 2 and joins texts
    // firstText and firstText + 2 in that order. A bit whose text is empty adds nothing.
    for (std::int32_t bit = 0; bit < kStatusBits; ++bit)
        if (status & (1 << bit)) {
            const CStrPP text = m_support.LoadBuiltinText(firstText + static_cast<std::uint32_t>(bit));
            if (text.Length() > 0)
                AppendLine(joined, text);
        }
    // When no low bit is set, or every set bit has an empty text, notFound is reported with the
    // status, nothing is shown and the scope exits with 1.
    if (joined.Length() == 0) {
        m_support.ReportMessage(notFound, CDDCommonVariant(static_cast<int>(status)), 1);
        scope.Exit(1);
        return;
    }
    Show(i_ddmIExclamation, idCommStatusEntry, joined);
    scope.Exit(0);
}

void CStatusBuiltins::DisplayResponseStatus(std::int32_t command, std::int32_t responseCode)
{
    CBuiltinScope scope(m_support, "DisplayResponseStatus");
    // Only whether a code came back matters here; commandFound is needed by RspcodeString.
    bool commandFound = false;
    const std::unique_ptr<CDDResponseCode> code = FindResponseCode(command, responseCode, commandFound);
    if (!code) {
        scope.Exit(1);
        return;
    }
    Show(i_ddmIInformation, idResponseCodeEntry, code->getDescription());
    scope.Exit(0);
}

void CStatusBuiltins::RspcodeString(std::int32_t command, std::int32_t responseCode, CStrPP& text,
                                    std::int32_t maximumLength)
{
    CBuiltinScope scope(m_support, "RspcodeString");
    bool commandFound = false;
    const std::unique_ptr<CDDResponseCode> code = FindResponseCode(command, responseCode, commandFound);
    // When the command is unknown, text is cleared; when only the code is missing, text stays as
    // the caller passed it. Both cases exit with 1.
    if (!code) {
        if (!commandFound)
            text = CStrPP();
        scope.Exit(1);
        return;
    }
    // The description is cut to maximumLength; a negative maximum gives an empty text.
    text = CutTo(code->getDescription(), maximumLength);
    scope.Exit(0);
}

std::unique_ptr<CDDResponseCode> CStatusBuiltins::FindResponseCode(std::int32_t command, std::int32_t responseCode,
                                                                   bool& commandFound)
{
    // An unknown command number is reported with severity 1 and answers null with commandFound
    // false.
    const CDDDefinition* definition = m_support.Model().FindCommand(m_support.getAccess(), command);
    commandFound = definition != nullptr;
    if (!definition) {
        m_support.ReportMessage(idErrCommand, CDDCommonVariant(static_cast<int>(command)), 1);
        return nullptr;
    }
    // When the copy fails, there is no specifier and no set, so the lookup ends in the
    // missing-code report below.
    const std::unique_ptr<CDDCommand> copy = CommandCopy(m_support, *definition);
    const CDDResponseCodeSpecifier* specifier = copy ? copy->getcResponseCodes() : nullptr;
    std::unique_ptr<CDDResponseCodes> referenced;
    const CDDResponseCodeSet* set = nullptr;
    // A referenced set is loaded from the model into referenced, which keeps it alive until the
    // code has been copied out below.
    if (specifier && specifier->getKind() == ddrcsTReference && specifier->getcDefinition()) {
        referenced = m_support.Model().GetResponseCodes(m_support.getAccess(), *specifier->getcDefinition());
        set = referenced ? referenced->getcResponseCodeSet() : nullptr;
    } else if (specifier && specifier->getKind() == ddrcsTEmbedded) {
        set = specifier->getcResponseCodeSet();
    }
    // The code is copied because set belongs to copy or referenced, and both are destroyed on
    // return.
    const CDDResponseCode* code = set ? set->getcItem(responseCode) : nullptr;
    if (!code) {
        // s1 is the response code and s2 the command number.
        ReportTwo(idErrCommandResp, CDDCommonVariant(static_cast<int>(responseCode)),
                  CDDCommonVariant(static_cast<int>(command)), 1);
        return nullptr;
    }
    return std::make_unique<CDDResponseCode>(*code);
}

void CStatusBuiltins::DisplayXmtrStatus(const CStrPP& name, std::int32_t status)
{
    CBuiltinScope scope(m_support, "DisplayXmtrStatus");
    std::unique_ptr<CDDVariable> variable;
    // A failed lookup is reported by the variable access itself (see StatusVariable), so here the
    // scope only exits with 3.
    try {
        variable = StatusVariable(name);
    } catch (const ECommonException&) {
        scope.Exit(3);
        return;
    }
    // A variable of the wrong type gets two reports, the type error and the status error, and
    // exits with 1.
    if (!IsBitEnumerated(*variable)) {
        m_support.ReportMessage(idErrWrongVarType, name, 1);
        ReportTwo(idErrXmtrStatus, name, CDDCommonVariant(static_cast<int>(status)), 1);
        scope.Exit(1);
        return;
    }
    const CStrPP joined = MatchingBitTexts(*variable, status);
    // When no enumerator matches the status, the status error is reported and the scope exits with
    // 2.
    if (joined.Length() == 0) {
        ReportTwo(idErrXmtrStatus, name, CDDCommonVariant(static_cast<int>(status)), 1);
        scope.Exit(2);
        return;
    }
    Show(i_ddmIInformation, idDeviceStatusEntry, joined);
    scope.Exit(0);
}

void CStatusBuiltins::GetStatusCodeString(const CStrPP& name, std::int32_t status, char* buffer,
                                          std::int32_t maximumLength)
{
    CBuiltinScope scope(m_support, "GetStatusCodeString");
    CStrPP joined;
    // A lookup that throws is reported, but it still ends with exit 0 and an empty text in the
    // buffer. Only a variable of the wrong type exits with 1, and then the buffer is left
    // untouched.
    try {
        const std::unique_ptr<CDDVariable> variable = StatusVariable(name);
        if (!IsBitEnumerated(*variable)) {
            m_support.ReportMessage(idErrWrongVarType, name, 2);
            scope.Exit(1);
            return;
        }
        joined = MatchingBitTexts(*variable, status);
    } catch (const ECommonException&) {
        ReportTwo(idErrXmtrResp, name, CDDCommonVariant(static_cast<int>(status)), 1);
    }
    const CStrPP text = CutTo(joined, maximumLength);
    // The text is at most max(maximumLength, 0) characters plus its terminator, so the buffer must
    // hold maximumLength + 1 bytes.
    if (buffer)
        std::memcpy(buffer, static_cast<const char*>(text), static_cast<std::size_t>(text.Length()) + 1);
    scope.Exit(0);
}

// A name that no variable has is reported by the variable access, which
// requests an abort, and thrown.
std::unique_ptr<CDDVariable> CStatusBuiltins::StatusVariable(const CStrPP& name)
{
    // The definition is only needed during the access; the name is handed on so the access can
    // name it in its report.
    const std::unique_ptr<CDDDefinition> definition = m_support.Store().GetDefinition(name);
    return m_support.AccessVariable(definition.get(), name);
}

CStrPP CStatusBuiltins::MatchingBitTexts(const CDDVariable& variable, std::int32_t status)
{
    const CDDType* type = variable.getcTypeInfo();
    const CDDBitEnumeratorSet* enumerators = type ? type->getcBitEnumeratorSet() : nullptr;
    std::vector<const CDDBitEnumerator*> ascending;
    if (enumerators)
        for (auto entry = enumerators->getcBegin(); entry != enumerators->getcEnd(); ++entry)
            ascending.push_back(&entry->second);
    // The enumerators are sorted by value, so the texts appear in ascending value order whatever
    // order the set iterates in.
    std::sort(ascending.begin(), ascending.end(),
              [](const CDDBitEnumerator* a, const CDDBitEnumerator* b) { return a->getValue() < b->getValue(); });
    CStrPP joined;
    for (const CDDBitEnumerator* enumerator : ascending)
        if ((status & enumerator->getValue()) == enumerator->getValue())
            AppendLine(joined, enumerator->getDescription());
    return joined;
}

i_enumDDBuiltinResponses CStatusBuiltins::GetMoreStatus()
{
    CBuiltinScope scope(m_support, "GetMoreStatus");
    const CDDDefinition* definition = m_support.Model().FindCommand(m_support.getAccess(), kMoreStatusCommand);
    const std::unique_ptr<CDDCommand> command = definition ? CommandCopy(m_support, *definition) : nullptr;
    // A missing command or a failed copy is reported with severity 2, and the builtin answers
    // i_BI_ERROR.
    if (!command) {
        m_support.ReportMessage(idErrCommand, CDDCommonVariant(static_cast<int>(kMoreStatusCommand)), 2);
        scope.Exit(1);
        return i_BI_ERROR;
    }
    const std::int32_t attempts = m_support.ExecuteWithRetries(*command, kMoreStatusTransaction);
    // When retries were requested and the attempts went past the retry count, the method is marked
    // for abort unless it already is. Even then the scope exits with 0 and the last communication
    // result is answered.
    if (m_support.getRetryRequested() && attempts > m_support.getRetries() && !m_support.getAbortRequested())
        m_support.RequestAbort();
    scope.Exit(0);
    return m_support.getLastCommunicationResult();
}

void CStatusBuiltins::ReportTwo(std::uint32_t number, const CDDCommonVariant& s1, const CDDCommonVariant& s2,
                                std::int32_t severity)
{
    // The builtin text of the given number is loaded and its s1 and s2 placeholders are filled
    // from these values.
    CVBCollection values;
    values.Add(CStrPP("s1"), s1);
    values.Add(CStrPP("s2"), s2);
    m_support.ReportBuiltinError(m_support.FormatBuiltinMessage(m_support.LoadBuiltinText(number), &values),
                                 severity);
}

void CStatusBuiltins::Show(i_enumDDMessageIcons icon, std::uint32_t title, const CStrPP& text)
{
    // The text is filtered before it is shown, with no time limit; a cancel answer marks the
    // method for abort.
    if (m_support.ShowUserMessage(icon, m_support.LoadBuiltinText(title), m_support.FilterBuiltinText(text), nullptr,
                                  CStrPP(), CBuiltinSupport::kNoTimeLimit)
        == i_BI_ABORT)
        m_support.RequestAbort();
}
