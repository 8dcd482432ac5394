#pragma once
// CDDElementSet: the elements of an item array under integer keys, in
// ascending key order. Given only an element, the set keys it by its value;
// given a key, it stores the element under that key whatever its value, and
// the binary form keeps both. Its XML is the elements' XML alone.
#include "core/model/DDCommonSet.h"
#include "core/model/DDElement.h"

#include <cstdint>

class CDDElementSet
    : public CDDSetInstance<std::int32_t, CDDElement, CDDElement_makeKey, enumDDElementSetSign, ""> {};
