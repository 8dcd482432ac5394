#pragma once
// CDDDedicatedValueSet: the named values of a type keyed by the values'
// texts at level 1, in the text-keyed hash set. Its XML is the elements' XML
// alone.
#include "core/model/DDCommonSet.h"
#include "core/model/DDDedicatedValue.h"

class CDDDedicatedValueSet : public CDDSetInstance<CStrPP, CDDDedicatedValue, CDDDedicatedValue_makeKey,
                                                   enumDDDedicatedValueSetSign, ""> {};
