#pragma once
// CDDValueSet: typed values under text keys that only callers give, held in
// the order of the class-wide string comparison of CStrPP (as it stands when
// the set is made). The library declares the class but creates none: its
// constructor is protected. Its binary form is that of the keyed sets, with
// each key in the CStrPP binary form; it writes no enclosing XML element.
#include "core/model/DDCommonSet.h"
#include "core/model/DDOrderedTable.h"
#include "core/values/DDCommonVariant.h"
#include "core/values/DDVariantOperators.h"

class CDDValueSet
    : public CDDSetInstance<CStrPP, CDDCommonVariant, CDDKeyFromCaller<CStrPP, CDDCommonVariant>, enumDDValueSetSign, "",
                            CDDOrderedTable<CStrPP, CDDCommonVariant>> {
protected:
    CDDValueSet() = default;
};
