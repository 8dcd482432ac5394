#pragma once
// CDDDefinitionSetSetSet: sets of definition sets under numbers that only
// callers give; the operations given an element alone are refused
// (E_ACCESSDENIED "ExtractKey"). Its XML is the nested definitions' XML
// alone, with no enclosing element at any level.
#include "core/model/DDCommonSet.h"
#include "core/model/DDDefinitionSetSet.h"

#include <cstdint>

class CDDDefinitionSetSetSet
    : public CDDSetInstance<std::int32_t, CDDDefinitionSetSet, CDDKeyFromCaller<std::int32_t, CDDDefinitionSetSet>,
                            enumDDDefinitionSetSetSetSign, ""> {};
