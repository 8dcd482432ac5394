#include "platform/com/AutomationError.h"

#include "platform/base/CodePage.h"
#include "platform/com/ComErrors.h"
#include "platform/com/ErrorInfo.h"

namespace plat {

EAutomationError::EAutomationError(HRESULT code, std::u16string source, std::u16string description)
    : m_code(code), m_source(std::move(source)), m_description(std::move(description)),
      m_what(Utf16ToUtf8(m_description))
{
}

EAutomationError::~EAutomationError() = default;

std::int32_t EAutomationError::Number() const
{
    return RuntimeErrorNumber(m_code);
}

HRESULT EAutomationError::Raise() const
{
    return RaiseError(m_code, m_source, m_description);
}

std::int32_t RuntimeErrorNumber(HRESULT code)
{
    if ((static_cast<std::uint32_t>(code) & 0xFFFF0000u) == static_cast<std::uint32_t>(VbError(0)))
        return static_cast<std::int32_t>(HRESULT_CODE(code));
    return code;
}

void ThrowIfFailed(HRESULT code)
{
    if (SUCCEEDED(code))
        return;
    SErrorDetails details;
    TakeErrorDetails(details);
    throw EAutomationError(code, std::move(details.source), std::move(details.description));
}

HRESULT RaiseUnexpectedError(std::u16string_view source, const std::exception& error)
{
    return RaiseError(E_FAIL, source, Utf8ToUtf16(error.what()));
}

} // namespace plat
