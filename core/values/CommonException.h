#pragma once
// The error of the core library: a 32-bit number, a source (the operation,
// class or module that raised it) and a description. Thrown by value, caught
// by reference; ESerializeException and EVariantException derive from it.
#include "core/values/StrPP.h"

#include <cstdint>

class ECommonException {
public:
    ECommonException() = default;
    ECommonException(std::uint32_t number, const CStrPP& source, const CStrPP& description);
    ECommonException(const ECommonException& other) = default;
    ECommonException& operator=(const ECommonException& other) = default;
    virtual ~ECommonException() = default;

    std::uint32_t getErrorNumber() const { return m_number; }
    const CStrPP& getErrorSource() const { return m_source; }
    const CStrPP& getErrorDescription() const { return m_description; }

private:
    CStrPP m_description;
    CStrPP m_source;
    std::uint32_t m_number = 0;
};
