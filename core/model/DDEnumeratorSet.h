#pragma once
// CDDEnumeratorSet: the enumerators of an enumerated type keyed by their
// values, in ascending order; its XML is enclosed in "<ENUMERATORS>" and
// "</ENUMERATORS>".
#include "core/model/DDCommonSet.h"
#include "core/model/DDEnumerator.h"

#include <cstdint>

class CDDEnumeratorSet : public CDDSetInstance<std::int32_t, CDDEnumerator, CDDEnumerator_makeKey,
                                               enumDDEnumeratorSetSign, "ENUMERATORS"> {};
