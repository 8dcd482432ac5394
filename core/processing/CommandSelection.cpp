/*
 * Looks up transaction commands for a definition on behalf of the processing model and records
 * inputs and results through CModelTrace. Read and write searches share Find, which builds a
 * CCommandSelector over the prepared description's read and write indexes and over fallback sets
 * chosen by the definition's kind. FindCommand instead scans the description's commands for one
 * addressed by a given number. Both require an initialized model before any tracing starts.
 */
#include "core/processing/CommandSelection.h"

#include "core/model/DDCommand.h"
#include "core/model/DDDefinitionSet.h"
#include "core/model/DDTransactionDef.h"
#include "core/processing/CommandSelector.h"
#include "core/processing/ModelTrace.h"
#include "core/processing/ProcessingModel.h"

#include <optional>

namespace {

// Exit codes handed to the trace, one for each way out of these lookups.
constexpr std::int32_t kFindExit = 4;
constexpr std::int32_t kCommandFoundExit = 1;
constexpr std::int32_t kNoCommandExit = 2;

} // namespace

std::unique_ptr<CDDTransactionDef> CCommandSelection::FindReadCommand(i_enumDDAccessType access,
                                                                      const CDDDefinition& definition,
                                                                      const CDDTransactionDef* previous)
{
    return Find("FindReadCommand", EDirection::Read, access, definition, previous);
}

std::unique_ptr<CDDTransactionDef> CCommandSelection::FindWriteCommand(i_enumDDAccessType access,
                                                                       const CDDDefinition& definition,
                                                                       const CDDTransactionDef* previous)
{
    return Find("FindWriteCommand", EDirection::Write, access, definition, previous);
}

std::unique_ptr<CDDTransactionDef> CCommandSelection::Find(const char* operation, EDirection direction,
                                                           i_enumDDAccessType access, const CDDDefinition& definition,
                                                           const CDDTransactionDef* previous)
{
    // The model is checked before the trace is created.
    m_model.RequireInitialized(operation);
    CModelTrace trace(m_model, operation);
    trace.In("Access", access);
    trace.In("Definition", definition);

    const CPreparedDescription& description = m_model.getDescription();
    std::optional<CCommandSelector> selector;
    // Variables and records fall back to the description's read and write fallback sets, and
    // arrays use all commands for both. Any other kind gets no selector, so the result is null.
    switch (definition.getKind()) {
    case ddoKVariableDef:
    case ddoKRecordDef:
        selector.emplace(m_model, access, &description.getReadIndex(), &description.getWriteIndex(),
                         &description.getReadFallback(), &description.getWriteFallback());
        break;
    case ddoKArrayDef:
        selector.emplace(m_model, access, &description.getReadIndex(), &description.getWriteIndex(),
                         &description.getCommands(), &description.getCommands());
        break;
    default:
        break;
    }
    std::unique_ptr<CDDTransactionDef> result;
    if (selector)
        result = direction == EDirection::Read ? selector->SearchRead(definition, previous)
                                               : selector->SearchWrite(definition, previous);
    // Only a miss is traced as output; a found command leaves no output entry.
    if (!result)
        trace.Out("NULL", 0);
    // Found or not, the search exits with the same code.
    trace.Exit(kFindExit);
    return result;
}

const CDDDefinition* CCommandSelection::FindCommand(i_enumDDAccessType access, std::int32_t number)
{
    m_model.RequireInitialized("FindCommand");
    CModelTrace trace(m_model, "FindCommand");
    trace.In("Access", access);
    trace.In("CommandNo", number);

    const CDDDefinitionSet& commands = m_model.getDescription().getCommands();
    for (auto entry = commands.getcBegin(); entry != commands.getcEnd(); ++entry) {
        // Commands are read through the model for the given access, so a command that cannot be
        // read is skipped.
        const std::unique_ptr<CDDCommand> command = m_model.GetSafeCommand(access, entry->second);
        // Only commands addressed by number match, and the first in set order wins; e.g. of two
        // commands numbered 3, the one met first is returned.
        if (command && command->getAddressKind() == ddcTNumber && command->getNumber() == number) {
            trace.Out("(PAIR_SECOND(comdef))", entry->second);
            trace.Exit(kCommandFoundExit);
            // The pointer points into the description's command set, so it stays valid only as
            // long as that description does.
            return &entry->second;
        }
    }
    trace.Out("NULL", 0);
    trace.Exit(kNoCommandExit);
    return nullptr;
}
