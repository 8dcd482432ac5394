#pragma once
// CDDResponseCodeSet: response codes keyed by their values, in ascending
// order; its XML is enclosed in "<RESPONSE_CODES>" and "</RESPONSE_CODES>".
#include "core/model/DDCommonSet.h"
#include "core/model/DDResponseCode.h"

#include <cstdint>

class CDDResponseCodeSet : public CDDSetInstance<std::int32_t, CDDResponseCode, CDDResponseCode_makeKey,
                                                 enumDDResponseCodeSetSign, "RESPONSE_CODES"> {};
