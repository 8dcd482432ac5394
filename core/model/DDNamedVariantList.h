#pragma once
// CDDNamedVariantList: the ordered named parameters of a definition. Two
// lists are equal when their named values are equal position by position
// (values and names). The binary form leaves the names out, so a list read
// back holds its values named "unknown". Named values write no XML of their
// own, so the XML form is always "<LIST_ELEMENTS></LIST_ELEMENTS>".
#include "core/model/DDCommonList.h"
#include "core/values/DDNamedVariant.h"

class CDDNamedVariantList : public CDDListInstance<CDDNamedVariant, enumDDNamedVariantListSign, "LIST_ELEMENTS"> {};
