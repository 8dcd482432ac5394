#pragma once
// The automation error as an exception: a failure code with its source and
// description, thrown inside a member and answered at the member's
// automation entry point as the call's failure result with the thread's
// error information. No exception leaves an entry point.
//
//   HRESULT CGauge::put_Value(LONG value)
//   {
//       return plat::AutomationEntryPoint(u"Gauges", [&] {
//           if (value < 0)
//               throw plat::EAutomationError(VbError(380), u"CGauge", u"Invalid property value");
//           m_value = value;
//           return S_OK;
//       });
//   }
//
// Code that goes on after a failed step (each statement guarded on its own)
// runs every step through TryStep and reads its answer where it cares.
#include "platform/base/HResult.h"

#include <cstdint>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>

namespace plat {

class EAutomationError : public std::exception {
public:
    EAutomationError(HRESULT code, std::u16string source, std::u16string description);
    ~EAutomationError() override;

    HRESULT Code() const { return m_code; }
    const std::u16string& Source() const { return m_source; }
    const std::u16string& Description() const { return m_description; }
    // The number as the run time counts it (RuntimeErrorNumber).
    std::int32_t Number() const;
    const char* what() const noexcept override { return m_what.c_str(); }

    // Sets the thread's error information and answers the code.
    HRESULT Raise() const;

private:
    HRESULT m_code;
    std::u16string m_source;
    std::u16string m_description;
    std::string m_what;
};

// The number a message shows for a failure code: n for 0x800A0000 + n (an
// error raised by Visual Basic style code), else the code as a signed
// decimal (0x80040003 gives -2147221501).
std::int32_t RuntimeErrorNumber(HRESULT code);

// A failure code of a call that sets the thread's error information, as
// the automation error it stands for (the information is taken and
// cleared); nothing for a success code.
void ThrowIfFailed(HRESULT code);

// Any other exception at an entry point: E_FAIL with its text, from `source`.
HRESULT RaiseUnexpectedError(std::u16string_view source, const std::exception& error);

// Runs the body of an automation entry point and answers its result (a
// body without one answers S_OK); an exception that leaves the body becomes
// the failure result: an automation error its own code and information,
// a failed allocation E_OUTOFMEMORY, anything else E_FAIL from `source`.
template <typename Body>
HRESULT AutomationEntryPoint(std::u16string_view source, Body&& body) noexcept
{
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<Body>>) {
            body();
            return S_OK;
        } else {
            return body();
        }
    } catch (const EAutomationError& error) {
        return error.Raise();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (const std::exception& error) {
        return RaiseUnexpectedError(source, error);
    }
}

// One step of code that ignores errors step by step: runs `step` and
// answers S_OK, the step's own result when it answers one, or the code of
// the error that ended it (E_OUTOFMEMORY, E_FAIL for an exception that is
// no automation error). The thread's error information stays as it was.
template <typename Step>
HRESULT TryStep(Step&& step) noexcept
{
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<Step>>) {
            step();
            return S_OK;
        } else {
            return step();
        }
    } catch (const EAutomationError& error) {
        return error.Code();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (const std::exception&) {
        return E_FAIL;
    }
}

} // namespace plat
