/*
 * Implements the automation error exception and the helpers that turn failure codes into it and
 * back into the thread's error information. An EAutomationError thrown by ThrowIfFailed,
 * ThrowIfCallFailed or a member is handed to RaiseError by Raise at the entry point.
 * RaiseOutOfMemory and RaiseUnexpectedError answer the other exceptions.
 */
#include "platform/com/AutomationError.h"

#include "platform/base/CodePage.h"
#include "platform/base/HexText.h"
#include "platform/com/ComErrors.h"
#include "platform/com/ErrorInfo.h"

namespace plat {

// The UTF-8 text for what() is made once here, so what() itself never converts or allocates.
EAutomationError::EAutomationError(HRESULT code, std::u16string source, std::u16string description,
                                   const IID& interfaceId)
    : m_code(code), m_source(std::move(source)), m_description(std::move(description)), m_interfaceId(interfaceId),
      m_what(Utf16ToUtf8(m_description))
{
}

EAutomationError::~EAutomationError() = default;

std::int32_t EAutomationError::Number() const
{
    return RuntimeErrorNumber(m_code);
}

HRESULT EAutomationError::Raise(std::u16string_view entrySource) const
{
    try {
        // An error thrown with an empty source takes the source of the entry point that answers
        // it.
        return RaiseError(m_code, m_source.empty() ? entrySource : m_source, m_description, m_interfaceId);
    } catch (const std::bad_alloc&) {
        // Recording ran out of memory, so the thread's information is cleared rather than left
        // from an earlier error, and the bare code answers.
        SetErrorInfo(0, nullptr);
        return m_code;
    }
}

std::int32_t RuntimeErrorNumber(HRESULT code)
{
    // Only the top sixteen bits are compared: 0x800A017C matches and gives 380, while 0x80040003
    // comes back unchanged.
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

std::u16string CodeDescription(HRESULT code)
{
    std::u16string digits = HexOfNumber(static_cast<std::uint32_t>(code));
    // Pads on the left with zeros to eight hex digits.
    digits.insert(0, 8 - digits.size(), u'0');
    return u"Error 0x" + digits;
}

EAutomationError FailedCallError(HRESULT code, const IID& interfaceId)
{
    return EAutomationError(code, {}, CodeDescription(code), interfaceId);
}

void ThrowIfCallFailed(HRESULT code, const IID& interfaceId)
{
    if (FAILED(code))
        throw FailedCallError(code, interfaceId);
}

// Recording the error needs memory of its own; without it the code alone
// answers, with no stale information left beside it.
HRESULT RaiseOutOfMemory(std::u16string_view source) noexcept
{
    try {
        return RaiseError(E_OUTOFMEMORY, source, u"Out of memory");
    } catch (const std::bad_alloc&) {
        SetErrorInfo(0, nullptr);
        return E_OUTOFMEMORY;
    }
}

HRESULT RaiseUnexpectedError(std::u16string_view source, const std::exception& error) noexcept
{
    try {
        // Converting the exception's text or recording it can itself fail to allocate; that case
        // falls back to the out-of-memory answer.
        return RaiseError(E_FAIL, source, Utf8ToUtf16(error.what()));
    } catch (const std::bad_alloc&) {
        return RaiseOutOfMemory(source);
    }
}

} // namespace plat
