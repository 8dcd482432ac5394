#pragma once
// EDDXMLException: the error of the XML processor's document writers. It is
// the core's error (number, source, description) and adds nothing; thrown
// by value, caught by reference. Three cases:
//   4096 "<fdt:EnumeratorEntries/>"    "Should be 1 or more"   an enumerator set to be listed is empty
//   4096 "<fdt:BitEnumeratorEntries/>" "Should be 1 or more"   a bit-enumerator set to be listed is
//                                                               empty, or a bit-enumerated value is 0
//   4097 "<fdt:EnumeratorVariable/>"   "Cannot found value in the enumerator"
//                                                               an enumerated value has no enumerator
#include "core/values/CommonException.h"

#include <cstdint>

class EDDXMLException : public ECommonException {
public:
    using ECommonException::ECommonException;

    static constexpr std::uint32_t kNoEntries = 4096;
    static constexpr std::uint32_t kValueNotEnumerated = 4097;

    static EDDXMLException NoEnumeratorEntries()
    {
        return {kNoEntries, "<fdt:EnumeratorEntries/>", "Should be 1 or more"};
    }
    static EDDXMLException NoBitEnumeratorEntries()
    {
        return {kNoEntries, "<fdt:BitEnumeratorEntries/>", "Should be 1 or more"};
    }
    static EDDXMLException ValueNotEnumerated()
    {
        return {kValueNotEnumerated, "<fdt:EnumeratorVariable/>", "Cannot found value in the enumerator"};
    }
};
