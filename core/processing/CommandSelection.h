#pragma once
// CCommandSelection: the command search of the processing model. It finds
// the read or write command (with the transaction) that carries a variable,
// array or record, and a command by its command number.
//
// A record is searched like a variable: the indexes first, then the
// commands without content lists.
#include "core/processing/CoreEnumerations.h"

#include <cstdint>
#include <memory>

class CDDDefinition;
class CDDTransactionDef;
class CProcessingModel;

class CCommandSelection {
public:
    explicit CCommandSelection(CProcessingModel& model) : m_model(model) { }

    // A new transaction of the command found, or null; kinds other than
    // variable, array and record find nothing.
    std::unique_ptr<CDDTransactionDef> FindReadCommand(i_enumDDAccessType access, const CDDDefinition& definition,
                                                       const CDDTransactionDef* previous);
    std::unique_ptr<CDDTransactionDef> FindWriteCommand(i_enumDDAccessType access, const CDDDefinition& definition,
                                                        const CDDTransactionDef* previous);
    // The command's definition as the model's command set holds it, or null
    // when no command is addressed by that number.
    const CDDDefinition* FindCommand(i_enumDDAccessType access, std::int32_t number);

private:
    enum class EDirection { Read, Write };

    std::unique_ptr<CDDTransactionDef> Find(const char* operation, EDirection direction, i_enumDDAccessType access,
                                            const CDDDefinition& definition, const CDDTransactionDef* previous);

    CProcessingModel& m_model;
};
