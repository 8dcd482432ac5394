#pragma once
// CKVXPBXMLProcessor ("Hostkit.KVXPBXMLProcessor"): writes the FDT parameter
// document and the documentation document of a device instance straight
// from its core. It runs in the process of the Context it is given and
// reads the core through the Context's IDDContextPointer.
//
// Initialize binds the processor to a Context, anew on every call: the
// address the Context answers must be the core of a live Context of this
// process (LiveLibraryContext), else E_FAIL with the earlier binding kept.
// The file name and language are kept as Windows-1252 text; the file name
// names the device library's file (without ".so") and the folder of the
// device icon, the language picks the part of multi-language texts.
//
// Each request writes its document with a writer of its own and keeps
// nothing. A failure answers E_FAIL with the error's number, source and
// description as the thread's error information, and leaves the result
// argument unchanged: use before Initialize, a Context without a loaded
// device library, an unknown menu, and any error of the writer outside a
// ranges element (EDDXMLException 4096 and 4097 among them).
#include "core/values/StrPP.h"
#include "hostkit/HostkitLib.h"
#include "platform/com/RefCount.h"

class ILibraryContext;

namespace hostkit {

class CKVXPBXMLProcessor final
    : public plat::CDispatchObject<CKVXPBXMLProcessor, plat::CPlainRefCount, IKVXPBXMLProcessor> {
public:
    static const plat::CDispatchTable& DispatchTable();

    HRESULT Initialize(IDDContext* pContext, BSTR FileName, BSTR LanguageID) override;
    // The parameter document of the upload menu, else of the communication
    // menu; the empty string when the description has neither. The path is
    // not used.
    HRESULT GetParameters(BSTR parameterPath, BSTR* parameters) override;
    // The documentation document of the menu of that name in the store of
    // `Access` (0 online, any other value offline).
    HRESULT GetDocumentation(LONG Access, BSTR MenuName, BSTR* Documentation) override;

private:
    // The core bound by Initialize while it lives and has a device library;
    // null otherwise, with the error information set.
    ILibraryContext* BoundCore() const;
    // Runs a request: the body answers the document, which reaches the
    // result argument only on success.
    template <typename Body>
    HRESULT Answer(BSTR* result, Body&& body);

    plat::CComPtr<IDDContextPointer> m_context;
    LONG_PTR m_coreAddress = 0;
    CStrPP m_fileName;
    CStrPP m_language;
};

} // namespace hostkit
