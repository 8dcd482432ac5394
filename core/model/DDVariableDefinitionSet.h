#pragma once
// CDDVariableDefinitionSet: definitions of variables keyed by their IDs, in
// ascending ID order: the relations of a variable or array and the variable
// sets of refresh and unit relations. It behaves as CDDDefinitionSet but is a
// class of its own with its own signature, and its XML is enclosed in
// "<REFERENCE_LIST>" and "</REFERENCE_LIST>".
#include "core/model/DDCommonSet.h"
#include "core/model/DDDefinition.h"

#include <cstdint>

class CDDVariableDefinitionSet : public CDDSetInstance<std::int32_t, CDDDefinition, CDDDefinition_makeKey,
                                                       enumDDVariableDefinitionSetSign, "REFERENCE_LIST"> {};
