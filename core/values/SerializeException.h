#pragma once
// Reading the binary form failed: a wrong class signature, a newer object
// version, or a stream that ended early.
#include "core/values/CommonException.h"

class ESerializeException : public ECommonException {
public:
    using ECommonException::ECommonException;
    ESerializeException() = default;
    ESerializeException(const ESerializeException& other) = default;
    ESerializeException& operator=(const ESerializeException& other) = default;
    ~ESerializeException() override = default;
};

// Error numbers of the binary form.
constexpr std::uint32_t kSerializeWrongSignature = 0x80005000u;
constexpr std::uint32_t kSerializeNewerVersion = 0x80005001u;
