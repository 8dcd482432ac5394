#pragma once
// CDDBitEnumeratorSet: the bit enumerators of a bit-enumerated type keyed by
// their bit values, in ascending order; its XML is enclosed in
// "<BIT_ENUMERATORS>" and "</BIT_ENUMERATORS>".
#include "core/model/DDBitEnumerator.h"
#include "core/model/DDCommonSet.h"

#include <cstdint>

class CDDBitEnumeratorSet : public CDDSetInstance<std::int32_t, CDDBitEnumerator, CDDBitEnumerator_makeKey,
                                                  enumDDBitEnumeratorSetSign, "BIT_ENUMERATORS"> {};
