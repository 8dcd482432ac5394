/*
 * Implements the processor's three dispatch methods over a core reached through its context.
 * Initialize validates the context, its IDDContextPointer and the core address before it replaces
 * any member. Both requests go through Answer, which checks the result pointer and resolves the
 * core again through BoundCore on each call. It then runs a body that writes with a fresh writer
 * and turns core and standard exceptions into error information. The caller's string is replaced
 * only on success, and every failure is raised under the source "Hostkit.KVXPBXMLProcessor".
 */
#include "hostkit/KVXPBXMLProcessor.h"

#include "core/com/Context.h"
#include "core/model/DDMenu.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/processing/ProcessingModelInterface.h"
#include "core/values/CommonException.h"
#include "hostkit/DocumentationWriter.h"
#include "hostkit/ParameterDocumentWriter.h"
#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"
#include "platform/com/ErrorInfo.h"

#include <exception>
#include <string>

namespace hostkit {

namespace {

constexpr std::u16string_view kSource = u"Hostkit.KVXPBXMLProcessor";

// A text argument as Windows-1252 text; null counts as empty.
CStrPP AnsiText(BSTR text)
{
    return CStrPP(plat::Utf16ToCp1252(plat::BstrView(text)).c_str());
}

// Sets the error information with E_FAIL and this class's source, and answers what RaiseError
// returns.
HRESULT Fail(std::u16string_view description)
{
    return plat::RaiseError(E_FAIL, kSource, description);
}

// The error's number leads its description: "4096: Should be 1 or more".
HRESULT FailWith(const ECommonException& error)
{
    // For EDDXMLException::ValueNotEnumerated() the description is "4097: Cannot found value in
    // the enumerator", and the source is "<fdt:EnumeratorVariable/>".
    const std::string description = std::to_string(error.getErrorNumber()) + ": " + error.getErrorDescription().ptr();
    return plat::RaiseError(E_FAIL, plat::Cp1252ToUtf16(error.getErrorSource().ptr()),
                            plat::Cp1252ToUtf16(description));
}

} // namespace

const plat::CDispatchTable& CKVXPBXMLProcessor::DispatchTable()
{
    return joinery::DispatchTableOf<CKVXPBXMLProcessor, IKVXPBXMLProcessor>();
}

HRESULT CKVXPBXMLProcessor::Initialize(IDDContext* pContext, BSTR FileName, BSTR LanguageID)
{
    if (!pContext)
        return Fail(u"No context was given.");
    plat::CComPtr<IDDContextPointer> context;
    // The null test covers a QueryInterface that succeeds but hands back no pointer.
    if (FAILED(pContext->QueryInterface(IDDContextPointer::kIid, context.OutVoid())) || !context)
        return Fail(u"The context does not give its core (IDDContextPointer).");
    LONG_PTR address = 0;
    // The address must name a live core of this process before anything is stored. Because members
    // are assigned only after every check, a failure keeps the earlier binding.
    if (FAILED(context->GetContextPtr(&address)) || !LiveLibraryContext(address))
        return Fail(u"The context's core is not a live context of this process.");
    m_context = std::move(context);
    m_coreAddress = address;
    m_fileName = AnsiText(FileName);
    m_language = AnsiText(LanguageID);
    return S_OK;
}

ILibraryContext* CKVXPBXMLProcessor::BoundCore() const
{
    if (!m_context) {
        // Only the error information is used here; the caller returns E_FAIL itself.
        Fail(u"The processor is not initialized.");
        return nullptr;
    }
    // Liveness is checked again on each request, because the core may have gone away since
    // Initialize. A core without device information has no library loaded.
    ILibraryContext* core = LiveLibraryContext(m_coreAddress);
    if (!core || !core->getInformation()) {
        Fail(u"The context has no device library loaded.");
        return nullptr;
    }
    return core;
}

template <typename Body>
HRESULT CKVXPBXMLProcessor::Answer(BSTR* result, Body&& body)
{
    // A null result pointer fails with E_POINTER, and no error information is set.
    if (!result)
        return E_POINTER;
    ILibraryContext* core = BoundCore();
    if (!core)
        return E_FAIL;
    std::u16string document;
    try {
        // The body may fail with an HRESULT of its own, such as an unknown menu, which is passed
        // on unchanged.
        const HRESULT written = body(*core, document);
        if (FAILED(written))
            return written;
    } catch (const ECommonException& error) {
        return FailWith(error);
    } catch (const std::exception& error) {
        return Fail(plat::Utf8ToUtf16(error.what()));
    }
    BSTR text = plat::AllocBstr(document);
    if (!text)
        return E_OUTOFMEMORY;
    // Frees any string the caller passed in before replacing it; SysFreeString does nothing on
    // null.
    SysFreeString(*result);
    *result = text;
    return S_OK;
}

HRESULT CKVXPBXMLProcessor::GetParameters(BSTR, BSTR* parameters)
{
    return Answer(parameters, [this](ILibraryContext& core, std::u16string& document) {
        CParameterDocumentWriter writer(core, m_language, m_fileName);
        // When Write reports nothing to write, the document stays empty and the empty string is
        // returned with S_OK.
        if (writer.Write())
            document = writer.Text();
        return S_OK;
    });
}

HRESULT CKVXPBXMLProcessor::GetDocumentation(LONG Access, BSTR MenuName, BSTR* Documentation)
{
    return Answer(Documentation, [&](ILibraryContext& core, std::u16string& document) {
        const auto access = static_cast<i_enumDDAccessType>(Access);
        // The menu name is converted to Windows-1252 and looked up in the store of that access. A
        // missing definition or menu ends in the Fail below.
        const std::unique_ptr<CDDDefinition> definition = core.getDataStore(access)->GetDefinition(AnsiText(MenuName));
        std::unique_ptr<CDDMenu> menu = definition ? core.getProcessingModel()->GetMenu(access, *definition) : nullptr;
        if (!menu)
            return Fail(u"The description has no menu of that name.");
        CDocumentationWriter writer(core, m_language, m_fileName);
        // Any exception from Write leaves the document unset and is turned into error information
        // by Answer.
        writer.Write(*menu);
        document = writer.Text();
        return S_OK;
    });
}

} // namespace hostkit
