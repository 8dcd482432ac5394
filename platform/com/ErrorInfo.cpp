/*
 * One object implements both the setter and the getter error interfaces. SetErrorInfo parks a
 * reference to it in a thread_local slot. GetErrorInfo moves that reference out to the caller and
 * leaves the slot empty. RaiseError and TakeErrorDetails wrap the two ends of this path with plain
 * strings.
 */
#include "platform/com/ErrorInfo.h"

#include "platform/com/ComObject.h"

namespace {

class CErrorObject final : public plat::CComObject<plat::CAtomicRefCount, IErrorInfo, ICreateErrorInfo> {
public:
    HRESULT GetGUID(GUID* guid) override { return guid ? (*guid = m_guid, S_OK) : E_INVALIDARG; }
    HRESULT GetSource(BSTR* source) override { return CopyOut(m_source, source); }
    HRESULT GetDescription(BSTR* description) override { return CopyOut(m_description, description); }
    HRESULT GetHelpFile(BSTR* helpFile) override { return CopyOut(m_helpFile, helpFile); }
    HRESULT GetHelpContext(DWORD* helpContext) override
    {
        return helpContext ? (*helpContext = m_helpContext, S_OK) : E_INVALIDARG;
    }

    HRESULT SetGUID(REFGUID guid) override { m_guid = guid; return S_OK; }
    HRESULT SetSource(LPOLESTR source) override { return CopyIn(source, m_source); }
    HRESULT SetDescription(LPOLESTR description) override { return CopyIn(description, m_description); }
    HRESULT SetHelpFile(LPOLESTR helpFile) override { return CopyIn(helpFile, m_helpFile); }
    HRESULT SetHelpContext(DWORD helpContext) override { m_helpContext = helpContext; return S_OK; }

private:
    static HRESULT CopyOut(const std::u16string& text, BSTR* out)
    {
        if (!out)
            return E_INVALIDARG;
        *out = plat::AllocBstr(text);
        return *out ? S_OK : E_OUTOFMEMORY;
    }
    static HRESULT CopyIn(LPOLESTR text, std::u16string& field)
    {
        // A null text stores an empty string instead of failing.
        field = text ? std::u16string(text) : std::u16string();
        return S_OK;
    }

    GUID m_guid{};
    std::u16string m_source;
    std::u16string m_description;
    std::u16string m_helpFile;
    DWORD m_helpContext = 0;
};

// There is one slot per thread, so an error set on one thread is never read on another.
thread_local plat::CComPtr<IErrorInfo> t_current;

} // namespace

HRESULT CreateErrorInfo(ICreateErrorInfo** result)
{
    if (!result)
        return E_INVALIDARG;
    auto error = plat::CreateComObject<CErrorObject>();
    if (!error) {
        *result = nullptr;
        return E_OUTOFMEMORY;
    }
    *result = static_cast<ICreateErrorInfo*>(error.Detach());
    return S_OK;
}

HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* error)
{
    if (reserved != 0)
        return E_INVALIDARG;
    t_current = error;
    return S_OK;
}

HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** error)
{
    if (reserved != 0 || !error)
        return E_INVALIDARG;
    *error = t_current.Detach();
    return *error ? S_OK : S_FALSE;
}

namespace plat {

HRESULT RaiseError(HRESULT code, std::u16string_view source, std::u16string_view description, REFGUID interfaceId)
{
    CComPtr<ICreateErrorInfo> create;
    // If no error object can be made, the thread's existing error stays as it was and the code is
    // still returned.
    if (FAILED(CreateErrorInfo(create.Out())))
        return code;
    // A string_view may lack a terminating zero, so the views are copied into strings whose data()
    // is zero-terminated before being passed as LPOLESTR.
    std::u16string sourceText(source);
    std::u16string descriptionText(description);
    create->SetGUID(interfaceId);
    create->SetSource(sourceText.data());
    create->SetDescription(descriptionText.data());
    SetErrorInfo(0, create.As<IErrorInfo>().Get());
    return code;
}

bool TakeErrorDetails(SErrorDetails& details)
{
    CComPtr<IErrorInfo> error;
    // Only S_OK means an error was present. S_FALSE (no error) returns false and leaves details as
    // they were.
    if (GetErrorInfo(0, error.Out()) != S_OK)
        return false;
    CBstr source, description, helpFile;
    error->GetSource(source.Out());
    error->GetDescription(description.Out());
    error->GetHelpFile(helpFile.Out());
    error->GetHelpContext(&details.helpContext);
    details.source = source.Text();
    details.description = description.Text();
    details.helpFile = helpFile.Text();
    return true;
}

} // namespace plat
