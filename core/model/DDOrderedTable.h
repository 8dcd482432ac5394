#pragma once
// CDDOrderedTable: the container of the keyed sets that hold and visit their
// entries in ascending key order. Integer keys are ordered as signed numbers.
// Text keys follow the class-wide string comparison of CStrPP that is in
// force when the table is made; the table keeps that comparison for its whole
// life, so a later change of the class-wide setting cannot leave entries out
// of order under the map's feet.
#include "core/values/StrPP.h"

#include <functional>
#include <map>

template <class K>
struct CDDKeyLess : std::less<K> {};

template <>
struct CDDKeyLess<CStrPP> {
    bool operator()(const CStrPP& left, const CStrPP& right) const { return compare(left, right) < 0; }

    CStrPP::CompareFn compare = CStrPP::Compare();
};

template <class K, class T>
using CDDOrderedTable = std::map<K, T, CDDKeyLess<K>>;
