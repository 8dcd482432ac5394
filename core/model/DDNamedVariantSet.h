#pragma once
// CDDNamedVariantSet: named values reached by their names, in the text-keyed
// hash set. The key is the element's name; the binary form carries the key
// but not the element's name (a named value does not write it), so a set read
// back holds each value under the name read while the value itself is named
// "unknown". Named values write no XML of their own, so the XML form is
// always "<NAMED_VARIANTS></NAMED_VARIANTS>".
#include "core/model/DDCommonSet.h"
#include "core/values/DDNamedVariant.h"

class CDDNamedVariantSet : public CDDSetInstance<CStrPP, CDDNamedVariant, CDDNamedVariant_makeKey,
                                                 enumDDNamedVariantSetSign, "NAMED_VARIANTS"> {};
