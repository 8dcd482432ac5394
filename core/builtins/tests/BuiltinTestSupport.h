#pragma once
// A context for the builtin tests: real online and offline stores, a
// processing model that reads and writes through them (CStoreModel) and
// runs commands on a scripted device, and the recording GUI, tracer and
// error handler. The registry is a store of the test's own, so the trace
// settings are the defaults unless a test sets them.
#include "core/builtins/BuiltinLibrary.h"
#include "core/model/DDCommand.h"
#include "core/model/DDTransactionDef.h"
#include "core/model/DDTransactionSet.h"
#include "platform/base/CodePage.h"
#include "platform/registry/Registry.h"
#include "testsupport/RecordingCoreTracer.h"
#include "testsupport/RecordingErrorHandler.h"
#include "testsupport/StoreTestSupport.h"
#include "testsupport/platform/TestRegistry.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The device answers each executed transaction with a communication result
// and a response code; by default success and 0.
struct SDeviceAnswer {
    enumDDBuiltinResponses result = BI_SUCCESS;
    std::int32_t responseCode = 0;
};

class CBuiltinModel : public CStoreModel {
public:
    void AddCommand(const CDDCommand& command) { m_commands.insert_or_assign(command.getNumber(), command); }

    const CDDDefinition* FindCommand(i_enumDDAccessType access, std::int32_t number) override
    {
        CStoreModel::FindCommand(access, number);
        const auto found = m_commands.find(number);
        return found == m_commands.end() ? nullptr : found->second.getcDefinition();
    }

    std::unique_ptr<CDDCommand> GetCommand(i_enumDDAccessType access, const CDDDefinition& definition) override
    {
        CStoreModel::GetCommand(access, definition);
        for (const auto& [number, command] : m_commands)
            if (command.getcDefinition()->getID() == definition.getID())
                return std::make_unique<CDDCommand>(command);
        return nullptr;
    }

    i_enumDDBuiltinResponses ExecuteTransaction(i_enumDDAccessType access, CDDTransactionDef& transaction) override
    {
        CStoreModel::ExecuteTransaction(access, transaction);
        m_executed.emplace_back(transaction.getNumber(), transaction.getTransNumber());
        const SDeviceAnswer answer = m_answers.empty() ? m_standing : TakeAnswer();
        transaction.putCommunicationResult(answer.result);
        transaction.putCommandResponseCode(answer.responseCode);
        if (m_onExecute)
            m_onExecute(transaction);
        return static_cast<i_enumDDBuiltinResponses>(answer.result);
    }

    std::unique_ptr<CDDVariable> ReadVariable(i_enumDDAccessType access, const CDDDefinition& definition) override
    {
        if (m_failReads)
            m_failReads();
        return CStoreModel::ReadVariable(access, definition);
    }

    std::unique_ptr<CDDArray> ReadArray(i_enumDDAccessType access, const CDDDefinition& definition) override
    {
        if (m_failArrayReads)
            m_failArrayReads();
        return CStoreModel::ReadArray(access, definition);
    }

    // Reads of variables (arrays) throw what the action throws.
    void FailVariableReads(std::function<void()> action) { m_failReads = std::move(action); }
    void FailArrayReads(std::function<void()> action) { m_failArrayReads = std::move(action); }

    // Answers for the next transactions, then the standing one.
    void QueueAnswer(SDeviceAnswer answer) { m_answers.push_back(answer); }
    void AnswerAlways(SDeviceAnswer answer) { m_standing = answer; }
    void OnExecute(std::function<void(CDDTransactionDef&)> action) { m_onExecute = std::move(action); }
    // (command number, transaction number) of each execution, in order.
    const std::vector<std::pair<std::int32_t, std::int32_t>>& Executed() const { return m_executed; }

private:
    SDeviceAnswer TakeAnswer()
    {
        const SDeviceAnswer answer = m_answers.front();
        m_answers.erase(m_answers.begin());
        return answer;
    }

    std::map<std::int32_t, CDDCommand> m_commands;
    std::vector<SDeviceAnswer> m_answers;
    SDeviceAnswer m_standing;
    std::function<void(CDDTransactionDef&)> m_onExecute;
    std::function<void()> m_failReads;
    std::function<void()> m_failArrayReads;
    std::vector<std::pair<std::int32_t, std::int32_t>> m_executed;
};

inline CDDCommand MakeCommand(std::int32_t id, const char* name, std::int32_t number,
                              enumDDCommandOperationType operation, std::initializer_list<std::int32_t> transactions)
{
    CDDCommand command(CDDDefinition(id, name, ddoKCommandDef));
    command.putNumber(number);
    command.putOperation(operation);
    CDDTransactionSet set;
    for (const std::int32_t transaction : transactions)
        set.Add(CDDTransaction(transaction));
    command.putTransactionSet(set);
    return command;
}

// The store bench with the tracer and the error handler in its context.
class CBuiltinBench : public CStoreBench<CBuiltinModel> {
public:
    CBuiltinBench()
    {
        m_context.putTracer(&m_tracer);
        m_context.putErrorHandler(&m_errors);
    }

    // A command into both stores and into the model's command index.
    void AddCommand(const CDDCommand& command)
    {
        Fill({&command});
        m_model.AddCommand(command);
    }

    // A library bound to a method of ID 900 ("method") without an object.
    std::unique_ptr<CBuiltinLibrary> Library(i_enumDDAccessType access = i_ddmaTOnline, CDDObject* object = nullptr,
                                             const CDDDefinition& method = CDDDefinition(900, "method",
                                                                                         ddoKMethodDef))
    {
        auto library = std::make_unique<CBuiltinLibrary>();
        library->Initialize(access, &m_context, method, object);
        return library;
    }

    // Method tracing on: the registry's trace level and a connected sink.
    void EnableTracing()
    {
        const auto key = plat::Cp1252ToUtf16(CBuiltinSupport::kTracerKey);
        m_registry.CreateKey(key);
        m_registry.SetValue(key, plat::Cp1252ToUtf16("TraceLevel"), plat::CRegistryValue::FromDWord(0x40));
        m_registry.SetValue(key, plat::Cp1252ToUtf16("TraceInfoLevel"), plat::CRegistryValue::FromDWord(1));
        m_tracer.AnswerAlways("IsConnected", true);
    }

    // The prompts of the messages shown, in order.
    std::vector<std::string> Prompts() const
    {
        return m_gui.Arguments("ShowUserMessage", 2);
    }

    CTestRegistry m_registry;
    CRecordingCoreTracer m_tracer;
    CRecordingErrorHandler m_errors;
};
