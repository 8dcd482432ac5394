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
// A failed call of another object's interface throws through
// ThrowIfCallFailed, and QueryOptional asks an object for an interface it
// may lack; both name the interface in the error and leave the source to
// the entry point that answers it.
//
// Code that goes on after a failed step (each statement guarded on its own)
// runs every step through TryStep and reads its answer where it cares.
#include "platform/base/HResult.h"
#include "platform/com/ComPtr.h"

#include <cstdint>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>

namespace plat {

class EAutomationError : public std::exception {
public:
    // An empty source stands for the entry point that answers the error;
    // `interfaceId` names the interface whose call failed, if any.
    EAutomationError(HRESULT code, std::u16string source, std::u16string description,
                     const IID& interfaceId = GUID_NULL);
    ~EAutomationError() override;

    HRESULT Code() const { return m_code; }
    const std::u16string& Source() const { return m_source; }
    const std::u16string& Description() const { return m_description; }
    const IID& InterfaceId() const { return m_interfaceId; }
    // The number as the run time counts it (RuntimeErrorNumber).
    std::int32_t Number() const;
    const char* what() const noexcept override { return m_what.c_str(); }

    // Sets the thread's error information and answers the code; an error
    // without a source of its own is raised from `entrySource`.
    HRESULT Raise(std::u16string_view entrySource = {}) const;

private:
    HRESULT m_code;
    std::u16string m_source;
    std::u16string m_description;
    IID m_interfaceId;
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

// "Error 0x80004005": a code as the run time names one it has no text for.
std::u16string CodeDescription(HRESULT code);

// The failure code of a call of the interface `interfaceId` as an automation
// error: the code's description (CodeDescription), the interface named, the
// source left to the entry point.
EAutomationError FailedCallError(HRESULT code, const IID& interfaceId);
// Throws FailedCallError for a failure code; success codes (S_FALSE too) pass.
void ThrowIfCallFailed(HRESULT code, const IID& interfaceId);

// The object's interface I; null for a null object or one without I. Any
// other failure of the query throws as ThrowIfCallFailed does.
template <typename I>
CComPtr<I> QueryOptional(IUnknown* object)
{
    CComPtr<I> result;
    if (!object)
        return result;
    const HRESULT hr = object->QueryInterface(I::kIid, result.OutVoid());
    if (hr == E_NOINTERFACE) {
        result.Reset();
        return result;
    }
    ThrowIfCallFailed(hr, I::kIid);
    return result;
}

// A failed allocation at an entry point: E_OUTOFMEMORY from `source`, with
// the error information only when there is memory left to record it.
HRESULT RaiseOutOfMemory(std::u16string_view source) noexcept;
// Any other exception at an entry point: E_FAIL with its text, from `source`.
HRESULT RaiseUnexpectedError(std::u16string_view source, const std::exception& error) noexcept;

// Runs the body of an automation entry point and answers its result (a
// body without one answers S_OK); an exception that leaves the body becomes
// the failure result: an automation error its own code and information
// (from `source` when it names none), a failed allocation E_OUTOFMEMORY,
// anything else E_FAIL, both from `source`.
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
        return error.Raise(source);
    } catch (const std::bad_alloc&) {
        return RaiseOutOfMemory(source);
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
