#pragma once
// CDDDefinitionSetSet: definition sets under numbers that only callers give;
// the operations given a set alone are refused (E_ACCESSDENIED "ExtractKey").
// Its XML is the nested definitions' XML alone, with no enclosing element.
#include "core/model/DDCommonSet.h"
#include "core/model/DDDefinitionSet.h"

#include <cstdint>

class CDDDefinitionSetSet
    : public CDDSetInstance<std::int32_t, CDDDefinitionSet, CDDKeyFromCaller<std::int32_t, CDDDefinitionSet>,
                            enumDDDefinitionSetSetSign, ""> {};
