#pragma once
// CDDDefinitionList: definitions in order: the action lists of variables,
// arrays, menus and edit displays, and the item lists of blocks. Elements
// compare by the definitions' loose equality, so FindFirst and Remove given
// a definition find the first one of the same kind with the same ID or name.
// XML: "<REFERENCE_LIST>", each definition's XML, "</REFERENCE_LIST>".
#include "core/model/DDCommonList.h"
#include "core/model/DDDefinition.h"

class CDDDefinitionList : public CDDListInstance<CDDDefinition, enumDDDefinitionListSign, "REFERENCE_LIST"> {};
