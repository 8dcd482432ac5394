#pragma once
// The one exception of host code: an automation error with its code, source
// and description. It travels up to the automation entry point that ends the
// call, which answers it as the call's failure result with the thread's
// error information (HostEntryPoint); no exception leaves an entry point.
#include "platform/base/HResult.h"

#include <exception>
#include <new>
#include <string>

class EHostError : public std::exception {
public:
    EHostError(HRESULT code, std::u16string source, std::u16string description);

    HRESULT Code() const { return m_code; }
    const std::u16string& Source() const { return m_source; }
    const std::u16string& Description() const { return m_description; }
    const char* what() const noexcept override { return m_what.c_str(); }

    // Sets the thread's error information and answers the code.
    HRESULT Raise() const;

private:
    HRESULT m_code;
    std::u16string m_source;
    std::u16string m_description;
    std::string m_what;
};

// Any other exception that reaches an entry point: E_FAIL with its text.
HRESULT RaiseUnexpectedError(const std::exception& error);

// Runs the body of an automation entry point and answers its result; an
// exception that leaves the body becomes the failure result.
template <typename Body>
HRESULT HostEntryPoint(Body&& body) noexcept
{
    try {
        return body();
    } catch (const EHostError& error) {
        return error.Raise();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (const std::exception& error) {
        return RaiseUnexpectedError(error);
    }
}
