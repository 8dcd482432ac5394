#pragma once
// CDDDataItemList: the data items of a transaction's request or reply, in
// the order of the device description.
// XML: "<DATA_ITEM_LIST>", each item's XML, "</DATA_ITEM_LIST>".
#include "core/model/DDCommonList.h"
#include "core/model/DDDataItem.h"

class CDDDataItemList : public CDDListInstance<CDDDataItem, enumDDDataItemListSign, "DATA_ITEM_LIST"> {};
