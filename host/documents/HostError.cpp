#include "host/documents/HostError.h"

#include "platform/base/CodePage.h"
#include "platform/com/ErrorInfo.h"

EHostError::EHostError(HRESULT code, std::u16string source, std::u16string description)
    : m_code(code), m_source(std::move(source)), m_description(std::move(description)),
      m_what(plat::Utf16ToUtf8(m_description))
{
}

HRESULT EHostError::Raise() const
{
    return plat::RaiseError(m_code, m_source, m_description);
}

HRESULT RaiseUnexpectedError(const std::exception& error)
{
    return plat::RaiseError(E_FAIL, u"Hostlink", plat::Utf8ToUtf16(error.what()));
}
