#pragma once
// CDDTransactionSet: the transactions of a command keyed by their numbers,
// in ascending order.
// XML: "<TRANSACTIONS>", each transaction's XML, "</TRANSACTIONS>".
#include "core/model/DDCommonSet.h"
#include "core/model/DDTransaction.h"

#include <cstdint>

class CDDTransactionSet : public CDDSetInstance<std::int32_t, CDDTransaction, CDDTransaction_makeKey,
                                                enumDDTransactionSetSign, "TRANSACTIONS"> {};
