#pragma once
// CDDTransactionDefSet: transaction definitions in the text-keyed hash set,
// keyed by "<definition ID>_<command number>"; two transactions of the same
// command therefore share a key.
// XML: "<TRANSACTIONDEFS>", each element's XML, "</TRANSACTIONDEFS>".
#include "core/model/DDCommonSet.h"
#include "core/model/DDTransactionDef.h"

class CDDTransactionDefSet : public CDDSetInstance<CStrPP, CDDTransactionDef, CDDTransactionDef_makeKey,
                                                   enumDDTransactionDefSetSign, "TRANSACTIONDEFS"> {};
