#pragma once
// CDDObjectSet: top objects keyed by the IDs of their definitions, in
// ascending ID order, each held by a CDDObjectPtr of its own (the set holds
// deep copies). Elements compare by identity, so FindItem finds only the
// very pointer stored, and two different non-empty sets are never equal.
// XML: "<OBJECTS>", each object's "<ID>name</ID>", "</OBJECTS>".
#include "core/model/DDCommonSet.h"
#include "core/model/DDObjectPtr.h"

#include <cstdint>

class CDDObjectSet
    : public CDDSetInstance<std::int32_t, CDDObjectPtr, CDDObjectPtr_makeKey, enumDDObjectSetSign, "OBJECTS"> {};
