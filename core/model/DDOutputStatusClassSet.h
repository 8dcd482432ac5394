#pragma once
// CDDOutputStatusClassSet: output status classes under text keys, in the
// text-keyed hash set. Given only an element, the set keys it by kind and
// range ("I01000"); a status class adds its outputs under the number of a
// status type instead ("0" for hardware). Its XML is the elements' XML alone.
#include "core/model/DDCommonSet.h"
#include "core/model/DDOutputStatusClass.h"

class CDDOutputStatusClassSet : public CDDSetInstance<CStrPP, CDDOutputStatusClass, CDDOutputStatusClass_makeKey,
                                                      enumDDOutputStatusClassSetSign, ""> {};
