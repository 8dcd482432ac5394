#pragma once
// CDDDataItemList: the data items of a transaction's request or reply, in
// the order of the device description.
// XML: "<DATA_ITEM_LIST>", each item's XML, "</DATA_ITEM_LIST>".
#include "core/model/DDCommonList.h"
#include "core/model/DDDataItem.h"

#include <algorithm>

class CDDDataItemList : public CDDListInstance<CDDDataItem, enumDDDataItemListSign, "DATA_ITEM_LIST"> {
public:
    // Whether some item carries an object: what the processing does to the
    // objects of a list that carries none changes nothing.
    bool CarriesObjects() const
    {
        return std::any_of(getcBegin(), getcEnd(), [](const CDDDataItem& item) { return item.getcReferencedObject(); });
    }
};
