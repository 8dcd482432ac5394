#pragma once
// CDDEditDisplayItemList: the display items or the edit items of an edit
// display, in order. Elements compare by CDDEditDisplayItem's ==.
//
// The list has no XML of its own: ToXML throws ECommonException E_NOTIMPL,
// since the edit display writes its item lists itself (ListToXML writes each
// item's XML in order).
#include "core/model/DDCollectionSupport.h"
#include "core/model/DDCommonList.h"
#include "core/model/DDEditDisplayItem.h"

#include <iosfwd>

class CDDEditDisplayItemList : public CDDListInstance<CDDEditDisplayItem, enumDDEditDisplayItemListSign, ""> {
public:
    void ToXML(std::ostream&) const override
    {
        ddcollection::ThrowNotImplemented("virtual void CDDEditDisplayItemList::ToXML(ostream& stream)");
    }
};
