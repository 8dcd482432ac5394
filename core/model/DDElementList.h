#pragma once
// CDDElementList: item array elements in order, for the callers of the
// automation layer; no object of the model holds one. Its XML is enclosed in
// "<ITEM_ARRAY_ELEMENTS>" and "</ITEM_ARRAY_ELEMENTS>".
#include "core/model/DDCommonList.h"
#include "core/model/DDElement.h"

class CDDElementList : public CDDListInstance<CDDElement, enumDDElementListSign, "ITEM_ARRAY_ELEMENTS"> {};
