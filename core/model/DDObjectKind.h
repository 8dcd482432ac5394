#pragma once
// Object kinds: which kind of device-description object a definition names,
// and so which top-object class carries it. The automation layer knows the
// same values under the i_-prefixed names of its type library.
#include <cstdint>

enum enumDDObjectKind : std::int32_t {
    ddoKUndefined = -1,
    ddoKVariableDef = 0,
    ddoKCommandDef = 1,
    ddoKMenuDef = 2,
    ddoKEditDisplayDef = 3,
    ddoKMethodDef = 4,
    ddoKRefreshDef = 5,
    ddoKUnitDef = 6,
    ddoKWriteAsOneDef = 7,
    ddoKArrayDef = 8,
    ddoKCollectionDef = 9,
    ddoKItemArrayDef = 10,
    ddoKConnectionDef = 11,
    ddoKBlockDef = 12,
    ddoKRecordDef = 13,
    ddoKDomainDef = 14,
    ddoKVariableListDef = 15,
    ddoKProgramDef = 16,
    ddoKTransactionDefDef = 17,
    ddoKResponseCodesDef = 18,
    ddoKMax = 18,
};

enum i_enumDDObjectKind : std::int32_t {
    i_ddoKUndefined = ddoKUndefined,
    i_ddoKVariableDef = ddoKVariableDef,
    i_ddoKCommandDef = ddoKCommandDef,
    i_ddoKMenuDef = ddoKMenuDef,
    i_ddoKEditDisplayDef = ddoKEditDisplayDef,
    i_ddoKMethodDef = ddoKMethodDef,
    i_ddoKRefreshDef = ddoKRefreshDef,
    i_ddoKUnitDef = ddoKUnitDef,
    i_ddoKWriteAsOneDef = ddoKWriteAsOneDef,
    i_ddoKArrayDef = ddoKArrayDef,
    i_ddoKCollectionDef = ddoKCollectionDef,
    i_ddoKItemArrayDef = ddoKItemArrayDef,
    i_ddoKConnectionDef = ddoKConnectionDef,
    i_ddoKBlockDef = ddoKBlockDef,
    i_ddoKRecordDef = ddoKRecordDef,
    i_ddoKDomainDef = ddoKDomainDef,
    i_ddoKVariableListDef = ddoKVariableListDef,
    i_ddoKProgramDef = ddoKProgramDef,
    i_ddoKTransactionDefDef = ddoKTransactionDefDef,
    i_ddoKResponseCodesDef = ddoKResponseCodesDef,
    i_ddoKMax = ddoKMax,
};
