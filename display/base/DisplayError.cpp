/*
 * Builds the error that display calls throw, describes its code in fixed-width hex, and throws it
 * for failing results.
 */
#include "display/base/DisplayError.h"

#include "platform/base/HexText.h"

namespace display {

EDisplayError::EDisplayError(HRESULT code, const IID& interfaceId) : m_code(code), m_interfaceId(interfaceId) {}

std::u16string EDisplayError::Description() const
{
    std::u16string digits = plat::HexOfNumber(static_cast<std::uint32_t>(m_code));
    // Pads to eight digits, so code 0x5 reads "Error 0x00000005".
    digits.insert(0, 8 - digits.size(), u'0');
    return u"Error 0x" + digits;
}

void ThrowIfFailed(HRESULT result, const IID& interfaceId)
{
    if (FAILED(result))
        throw EDisplayError(result, interfaceId);
}

} // namespace display
