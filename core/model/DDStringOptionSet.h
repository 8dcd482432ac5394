#pragma once
// CDDStringOptionSet: the string options of a type keyed by their idents'
// texts, in the text-keyed hash set; options whose idents read the same (the
// Integer 1 and the String "1") collide. Its XML is enclosed in
// "<StringOptionS>" and "</StringOptionS>".
#include "core/model/DDCommonSet.h"
#include "core/model/DDStringOption.h"

class CDDStringOptionSet : public CDDSetInstance<CStrPP, CDDStringOption, CDDStringOption_makeKey,
                                                 enumDDStringOptionSetSign, "StringOptionS"> {};
