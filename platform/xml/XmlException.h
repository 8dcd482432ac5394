#pragma once
// The error raised by DOM calls that cannot be carried out: an unsupported
// query, an invalid name or character, a node inserted where it cannot go.
// Loading never raises it; a document that does not parse reports itself
// through its parse error.
#include "platform/base/HResult.h"

#include <stdexcept>
#include <string>

namespace plat {

class CXmlException : public std::runtime_error {
public:
    // `message` is UTF-8.
    CXmlException(HRESULT code, const std::string& message) : std::runtime_error(message), m_code(code) {}

    HRESULT Code() const { return m_code; }

private:
    HRESULT m_code;
};

} // namespace plat
