#pragma once
// CDDVariableItemList: the variables of a write-as-one group, in order.
// Elements compare by CDDVariableItem's ==. XML: each item's XML, with no
// enclosing element.
#include "core/model/DDCommonList.h"
#include "core/model/DDVariableItem.h"

class CDDVariableItemList : public CDDListInstance<CDDVariableItem, enumDDVariableItemListSign, ""> {};
