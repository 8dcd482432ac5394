#pragma once
// CDDMenuItemList: the entries of a menu page, in order. Elements compare by
// CDDMenuItem's ==. XML: "<MENU_ITEMS>", each item's XML, "</MENU_ITEMS>".
#include "core/model/DDCommonList.h"
#include "core/model/DDMenuItem.h"

class CDDMenuItemList : public CDDListInstance<CDDMenuItem, enumDDMenuItemListSign, "MENU_ITEMS"> {};
