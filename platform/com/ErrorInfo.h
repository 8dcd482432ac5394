#pragma once
// Error information that travels beside a failure code: a number, the
// source (a class or ProgID name) and a description, kept per thread as the
// platform does (SetErrorInfo / GetErrorInfo). Objects that set it answer
// ISupportErrorInfo for the interfaces whose members do.
#include "platform/com/Bstr.h"
#include "platform/com/Unknown.h"

struct IErrorInfo : IUnknown {
    static constexpr IID kIid = plat::MakeGuid("1CF2B120-547D-101B-8E65-08002B2BD119");
    using Base = IUnknown;

    virtual HRESULT GetGUID(GUID* guid) = 0;
    virtual HRESULT GetSource(BSTR* source) = 0;
    virtual HRESULT GetDescription(BSTR* description) = 0;
    virtual HRESULT GetHelpFile(BSTR* helpFile) = 0;
    virtual HRESULT GetHelpContext(DWORD* helpContext) = 0;

protected:
    ~IErrorInfo() = default;
};

struct ICreateErrorInfo : IUnknown {
    static constexpr IID kIid = plat::MakeGuid("22F03340-547D-101B-8E65-08002B2BD119");
    using Base = IUnknown;

    virtual HRESULT SetGUID(REFGUID guid) = 0;
    virtual HRESULT SetSource(LPOLESTR source) = 0;
    virtual HRESULT SetDescription(LPOLESTR description) = 0;
    virtual HRESULT SetHelpFile(LPOLESTR helpFile) = 0;
    virtual HRESULT SetHelpContext(DWORD helpContext) = 0;

protected:
    ~ICreateErrorInfo() = default;
};

struct ISupportErrorInfo : IUnknown {
    static constexpr IID kIid = plat::MakeGuid("DF0B3D60-548F-101B-8E65-08002B2BD119");
    using Base = IUnknown;

    // S_OK when the members of `iid` set error information, else S_FALSE.
    virtual HRESULT InterfaceSupportsErrorInfo(REFIID iid) = 0;

protected:
    ~ISupportErrorInfo() = default;
};

// A new error object, one reference for the caller; query it for IErrorInfo.
HRESULT CreateErrorInfo(ICreateErrorInfo** result);
// Replaces the thread's error object (null clears it). `reserved` must be 0.
HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* error);
// Takes the thread's error object and clears it; S_FALSE and null when none.
HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** error);

namespace plat {

// Sets the thread's error object to (source, description) and returns
// `code`, so that a member can end with: return RaiseError(E_FAIL, u"CGauge", u"...").
HRESULT RaiseError(HRESULT code, std::u16string_view source, std::u16string_view description,
                   REFGUID interfaceId = GUID_NULL);

// The thread's error, read and cleared, as plain values.
struct SErrorDetails {
    std::u16string source;
    std::u16string description;
    std::u16string helpFile;
    DWORD helpContext = 0;
};
bool TakeErrorDetails(SErrorDetails& details);

} // namespace plat
