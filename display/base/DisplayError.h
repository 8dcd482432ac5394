#pragma once
// The one error of the display libraries: a failing call of the GUI model
// or the SDK manager, or a query that fails other than with E_NOINTERFACE,
// throws EDisplayError with the code and the identifier of the interface
// called; every interface entry point of a control runs its body through
// GuardedEntry, which turns any exception into the failure result and the
// thread's error information, so that none leaves the control.
#include "platform/com/ComPtr.h"
#include "platform/com/ErrorInfo.h"

#include <exception>
#include <new>
#include <string>
#include <string_view>

namespace display {

class EDisplayError : public std::exception {
public:
    EDisplayError(HRESULT code, const IID& interfaceId);

    HRESULT Code() const { return m_code; }
    const IID& InterfaceId() const { return m_interfaceId; }
    // "Error 0x80004005", as the run time names a code it has no text for.
    std::u16string Description() const;
    const char* what() const noexcept override { return "display control call failed"; }

private:
    HRESULT m_code;
    IID m_interfaceId;
};

// Throws EDisplayError for a failure code; success codes (S_FALSE too) pass.
void ThrowIfFailed(HRESULT result, const IID& interfaceId);

// The object's interface I; null for a null object or one without I.
template <typename I>
plat::CComPtr<I> QueryOptional(IUnknown* object)
{
    plat::CComPtr<I> result;
    if (!object)
        return result;
    const HRESULT hr = object->QueryInterface(I::kIid, result.OutVoid());
    if (hr == E_NOINTERFACE) {
        result.Reset();
        return result;
    }
    ThrowIfFailed(hr, I::kIid);
    return result;
}

// Runs `body` (which returns an HRESULT) and answers its result; an
// exception becomes its code, with `source` and a description as the
// thread's error information.
template <typename Body>
HRESULT GuardedEntry(std::u16string_view source, Body&& body)
{
    try {
        return body();
    } catch (const EDisplayError& error) {
        return plat::RaiseError(error.Code(), source, error.Description(), error.InterfaceId());
    } catch (const std::bad_alloc&) {
        return plat::RaiseError(E_OUTOFMEMORY, source, u"Out of memory");
    } catch (...) {
        return plat::RaiseError(E_FAIL, source, u"Unexpected error");
    }
}

} // namespace display
