#pragma once
// CDDValueList: the ordered typed values of an array. Two lists are equal
// when their values are equal position by position by the typed value's ==.
// Typed values write no XML of their own, so the XML form is always
// "<VALUE_LIST></VALUE_LIST>".
#include "core/model/DDCommonList.h"
#include "core/values/DDCommonVariant.h"
#include "core/values/DDVariantOperators.h"

class CDDValueList : public CDDListInstance<CDDCommonVariant, enumDDValueListSign, "VALUE_LIST"> {};
