#pragma once
// CDDDefinitionSet: definitions keyed by their IDs, in ascending ID order,
// for grouping definitions under numbers. Its XML is the definitions' XML
// alone, with no enclosing element.
#include "core/model/DDCommonSet.h"
#include "core/model/DDDefinition.h"

#include <cstdint>

class CDDDefinitionSet
    : public CDDSetInstance<std::int32_t, CDDDefinition, CDDDefinition_makeKey, enumDDDefinitionSetSign, ""> {};
