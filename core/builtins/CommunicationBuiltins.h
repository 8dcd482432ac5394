#pragma once
// CCommunicationBuiltins: the builtins through which a device method runs
// the commands of its description: by number with retries (Send, SendTrans
// and their command forms), with the follow-up read of more status
// (ExtSendCommand, ExtSendCommandTrans), and every transaction of a read or
// write command by name (ReadCommand, WriteCommand). They never talk to the
// device themselves: each attempt is a transaction definition that the
// processing model executes.
//
// A retry is made only while the latest response asks for one: the retry
// request of an earlier command does not make later commands repeat.
#include "core/processing/KVXBuiltinLibrary.h"

#include <cstdint>
#include <optional>

class CBuiltinSupport;
class CBuiltinScope;
class CDDCommand;

class CCommunicationBuiltins {
public:
    // `library` is the interface that the command forms call through.
    CCommunicationBuiltins(CBuiltinSupport& support, IKVXBuiltinLibrary& library);

    i_enumDDBuiltinResponses Send(std::int32_t command, CStrPP& status);
    i_enumDDBuiltinResponses SendTrans(std::int32_t command, std::int32_t transaction, CStrPP& status);
    i_enumDDBuiltinResponses SendCommand(std::int32_t command);
    i_enumDDBuiltinResponses SendCommandTrans(std::int32_t command, std::int32_t transaction);
    i_enumDDBuiltinResponses ExtSendCommand(std::int32_t command, CStrPP& status, CStrPP& moreStatus1,
                                            CStrPP& moreStatus2);
    i_enumDDBuiltinResponses ExtSendCommandTrans(std::int32_t command, std::int32_t transaction, CStrPP& status,
                                                 CStrPP& moreStatus1, CStrPP& moreStatus2);
    void ReadCommand(const CStrPP& name);
    void WriteCommand(const CStrPP& name);
    std::int32_t SETNUMBEROFRETRIES(std::int32_t retries);

private:
    // The command's transactions with retries; transaction null: the
    // command's own (transaction 0, else its first).
    i_enumDDBuiltinResponses SendCommandNumber(CBuiltinScope& scope, std::int32_t command,
                                               std::optional<std::int32_t> transaction);
    i_enumDDBuiltinResponses SendWithRetries(const CDDCommand& command, std::int32_t transaction);
    i_enumDDBuiltinResponses CompleteExtSend(CBuiltinScope& scope, i_enumDDBuiltinResponses result,
                                             const CStrPP& status, CStrPP& moreStatus1, CStrPP& moreStatus2);
    void RunCommandTransactions(const char* builtin, const CStrPP& name, std::int32_t operation,
                                const CStrPP& notFoundText);
    std::unique_ptr<CDDCommand> CommandOf(const CDDDefinition& definition);

    CBuiltinSupport& m_support;
    IKVXBuiltinLibrary& m_library;
};
