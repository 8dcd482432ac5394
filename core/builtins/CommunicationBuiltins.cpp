/*
 * Runs a device method's commands in three ways, each inside a trace scope whose exit number
 * records the path taken. The numbered forms look the command up in the processing model and pick
 * a transaction, then execute it with retries through the shared support. The command forms call
 * back through the library interface, and the extended forms also read more status when the device
 * status byte flags it. ReadCommand and WriteCommand run every transaction of a command found by
 * name.
 */
#include "core/builtins/CommunicationBuiltins.h"

#include "core/builtins/BuiltinSupport.h"
#include "core/model/DDCommand.h"
#include "core/model/DDTransactionDef.h"
#include "core/model/DDTransactionSet.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/ProcessingModelInterface.h"
#include "core/text/StringConstants.h"
#include "core/values/CommonException.h"

namespace {

constexpr int kDeviceStatusPosition = i_ddbsTSTATUS_DEVICE_STATUS;
constexpr unsigned char kMoreStatusAvailable = 0x10;
constexpr const char* kWriteCommandNotFound = "Command not found.";
constexpr const char* kWrongOperation = "Wrong Command operation type !!!";

// The transaction that Send runs: the command's transaction 0, else its
// lowest-numbered one.
std::optional<std::int32_t> DefaultTransaction(const CDDCommand& command)
{
    // Without a transaction set, or with an empty one, there is nothing to send and the caller
    // reports the command as unknown.
    const CDDTransactionSet* transactions = command.getcTransactionSet();
    if (!transactions || transactions->getCount() == 0)
        return std::nullopt;
    if (transactions->getcItem(0))
        return 0;
    // Example: a set holding transactions 2 and 5 but no 0 answers the number of the entry at
    // getcBegin.
    return transactions->getcBegin()->second.getTNo();
}

// Writes zero into each position rather than assigning a new text.
void ClearCharacters(CStrPP& text)
{
    for (int i = 0; i < text.Length(); ++i)
        text[i] = '\0';
}

} // namespace

CCommunicationBuiltins::CCommunicationBuiltins(CBuiltinSupport& support, IKVXBuiltinLibrary& library)
    : m_support(support), m_library(library)
{
}

i_enumDDBuiltinResponses CCommunicationBuiltins::Send(std::int32_t command, CStrPP&)
{
    CBuiltinScope scope(m_support, "Send");
    // With no transaction given, SendCommandNumber picks the command's default one.
    return SendCommandNumber(scope, command, std::nullopt);
}

i_enumDDBuiltinResponses CCommunicationBuiltins::SendTrans(std::int32_t command, std::int32_t transaction, CStrPP&)
{
    CBuiltinScope scope(m_support, "SendTrans");
    return SendCommandNumber(scope, command, transaction);
}

i_enumDDBuiltinResponses CCommunicationBuiltins::SendCommand(std::int32_t command)
{
    {
        // The scope is closed before the call, so the Send that the library runs traces its own
        // scope after this one rather than nested inside it.
        CBuiltinScope scope(m_support, "SendCommand");
        scope.Exit(0);
    }
    // The status text is only a receiver for the library call; this builtin returns just the
    // response.
    CStrPP status;
    return m_library.Send(command, status);
}

i_enumDDBuiltinResponses CCommunicationBuiltins::SendCommandTrans(std::int32_t command, std::int32_t transaction)
{
    {
        CBuiltinScope scope(m_support, "SendCommandTrans");
        scope.Exit(0);
    }
    CStrPP status;
    return m_library.SendTrans(command, transaction, status);
}

i_enumDDBuiltinResponses CCommunicationBuiltins::ExtSendCommand(std::int32_t command, CStrPP& status,
                                                                CStrPP& moreStatus1, CStrPP& moreStatus2)
{
    CBuiltinScope scope(m_support, "ExtSendCommand");
    // The library call fills `status`, which CompleteExtSend then inspects.
    const i_enumDDBuiltinResponses result = m_library.Send(command, status);
    return CompleteExtSend(scope, result, status, moreStatus1, moreStatus2);
}

i_enumDDBuiltinResponses CCommunicationBuiltins::ExtSendCommandTrans(std::int32_t command, std::int32_t transaction,
                                                                     CStrPP& status, CStrPP& moreStatus1,
                                                                     CStrPP& moreStatus2)
{
    CBuiltinScope scope(m_support, "ExtSendCommandTrans");
    const i_enumDDBuiltinResponses result = m_library.SendTrans(command, transaction, status);
    return CompleteExtSend(scope, result, status, moreStatus1, moreStatus2);
}

i_enumDDBuiltinResponses CCommunicationBuiltins::CompleteExtSend(CBuiltinScope& scope,
                                                                 i_enumDDBuiltinResponses result,
                                                                 const CStrPP& status, CStrPP& moreStatus1,
                                                                 CStrPP& moreStatus2)
{
    // On any result but success, the more-status texts are left exactly as the caller passed them.
    if (result == i_BI_SUCCESS) {
        // Bit 0x10 of the device status byte asks for the follow-up read; the builtin then answers
        // GetMoreStatus's result instead of the send result.
        if (static_cast<unsigned char>(status[kDeviceStatusPosition]) & kMoreStatusAvailable) {
            scope.Exit(1);
            return m_library.GetMoreStatus(moreStatus1, moreStatus2);
        }
        ClearCharacters(moreStatus1);
        ClearCharacters(moreStatus2);
    }
    scope.Exit(0);
    return result;
}

void CCommunicationBuiltins::ReadCommand(const CStrPP& name)
{
    // Read and write differ only in the operation they require and in the text reported when the
    // name is unknown.
    RunCommandTransactions("ReadCommand", name, i_ddcoTRead, m_support.LoadBuiltinText(idErrMethodNotInList));
}

void CCommunicationBuiltins::WriteCommand(const CStrPP& name)
{
    RunCommandTransactions("WriteCommand", name, i_ddcoTWrite, m_support.FilterBuiltinText(kWriteCommandNotFound));
}

std::int32_t CCommunicationBuiltins::SETNUMBEROFRETRIES(std::int32_t retries)
{
    CBuiltinScope scope(m_support, "SETNUMBEROFRETRIES");
    // A negative count leaves the setting unchanged. The answer is always the count now in force,
    // so SETNUMBEROFRETRIES(-1) reads it (3 until changed).
    if (retries >= 0)
        m_support.putRetries(retries);
    scope.Exit(0);
    return m_support.getRetries();
}

i_enumDDBuiltinResponses CCommunicationBuiltins::SendCommandNumber(CBuiltinScope& scope, std::int32_t command,
                                                                   std::optional<std::int32_t> transaction)
{
    const CDDDefinition* definition = m_support.Model().FindCommand(m_support.getAccess(), command);
    // A number of a non-command definition, or one the model refuses to build, gives no copy and
    // is reported like an unknown number.
    const std::unique_ptr<CDDCommand> copy = definition ? CommandOf(*definition) : nullptr;
    if (copy && !transaction)
        transaction = DefaultTransaction(*copy);
    // An explicit transaction number is not checked against the command's set here; only a missing
    // command or default transaction ends with i_BI_ERROR and exit 1.
    if (!copy || !transaction) {
        m_support.ReportMessage(idErrCommand, CDDCommonVariant(static_cast<int>(command)), 2);
        scope.Exit(1);
        return i_BI_ERROR;
    }
    const i_enumDDBuiltinResponses result = SendWithRetries(*copy, *transaction);
    scope.Exit(0);
    return result;
}

i_enumDDBuiltinResponses CCommunicationBuiltins::SendWithRetries(const CDDCommand& command, std::int32_t transaction)
{
    // The attempt count is dropped; the answer is the last result that ExecuteWithRetries stored.
    m_support.ExecuteWithRetries(command, transaction);
    return m_support.getLastCommunicationResult();
}

void CCommunicationBuiltins::RunCommandTransactions(const char* builtin, const CStrPP& name, std::int32_t operation,
                                                    const CStrPP& notFoundText)
{
    CBuiltinScope scope(m_support, builtin);
    const std::unique_ptr<CDDDefinition> definition = m_support.Store().GetDefinition(name);
    // Exits 1, 2 and 3 mark an unknown name, a definition that is no command, and a command of the
    // wrong operation. Each is reported at severity 0 and leaves the method running.
    if (!definition) {
        m_support.ReportText(notFoundText, name, 0);
        scope.Exit(1);
        return;
    }
    const std::unique_ptr<CDDCommand> command = CommandOf(*definition);
    if (!command) {
        m_support.ReportMessage(idErrMethodNotInList, definition->getName(), 0);
        scope.Exit(2);
        return;
    }
    if (command->getOperation() != operation) {
        m_support.ReportText(kWrongOperation, name, 0);
        scope.Exit(3);
        return;
    }
    if (const CDDTransactionSet* transactions = command->getcTransactionSet()) {
        // Every transaction is executed even after one fails. Each failure only requests an abort,
        // which the loop itself does not check.
        for (auto entry = transactions->getcBegin(); entry != transactions->getcEnd(); ++entry) {
            const auto executed = m_support.ExecuteTransaction(*command, entry->second.getTNo());
            if (executed->getCommunicationResult() != BI_SUCCESS)
                m_support.RequestAbort();
        }
    }
    scope.Exit(0);
}

// A definition of another kind names no command: the model's refusal to
// make one is the same answer as none.
std::unique_ptr<CDDCommand> CCommunicationBuiltins::CommandOf(const CDDDefinition& definition)
{
    if (definition.getKind() != ddoKCommandDef)
        return nullptr;
    try {
        return m_support.Model().GetCommand(m_support.getAccess(), definition);
    } catch (const ECommonException&) {
        return nullptr;
    }
}
