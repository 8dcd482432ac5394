#pragma once
// An operation or conversion of a typed value is not possible.
#include "core/values/CommonException.h"

class EVariantException : public ECommonException {
public:
    using ECommonException::ECommonException;
    EVariantException() = default;
    EVariantException(const EVariantException& other) = default;
    EVariantException& operator=(const EVariantException& other) = default;
    ~EVariantException() override = default;
};
