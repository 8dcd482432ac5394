/*
 * Implements the about page's test doubles. CScriptedInformation turns the test's facts into
 * BSTRs. CAboutContext forwards to the sample device's Context but gives its own information, GUI
 * sink and language, and can wrap the offline status in CPatchStatus. CRecordingAboutDtm records
 * each callback, fails chosen members and hides withheld interfaces. AnswerObject is the shared
 * way these objects hand out a pointer together with the caller's reference.
 */
#include "panels/pages/tests/AboutDtmDoubles.h"

#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"

#include <algorithm>

// No class of the core leaves IDDStatus unimplemented: the patch status
// below is the only shell of it.
DTM_DECLARE_SHELL(IDDStatus, IDDStatus_MEMBERS)

namespace {

// The one identifier CPatchStatus redirects; every other identifier goes to the inner status
// unchanged.
constexpr char16_t kPatchVersionName[] = u"__KVX__PatchVersion";

// The offline status of the sample device, answering another variable's
// definition for the patch variable.
class CPatchStatus final
    : public plat::CDispatchObject<CPatchStatus, plat::CPlainRefCount, dtm::CInterfaceShell<IDDStatus>> {
public:
    CPatchStatus(IDDStatus* inner, std::u16string patchVariable)
        : m_inner(inner), m_patchVariable(std::move(patchVariable))
    {
    }
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CPatchStatus, IDDStatus>();
    }

    HRESULT get_Definition(BSTR ident, ICDDDefinition** result) override
    {
        // For the patch version name, the inner status is asked for the configured variable's
        // definition instead, so the caller gets that variable under this name.
        if (plat::BstrView(ident) == kPatchVersionName)
            return m_inner->get_Definition(plat::CBstr(m_patchVariable).Get(), result);
        return m_inner->get_Definition(ident, result);
    }
    HRESULT ReadObject(ICDDDefinition* definition, ICDDObject** result) override
    {
        return m_inner->ReadObject(definition, result);
    }

private:
    plat::CComPtr<IDDStatus> m_inner;
    std::u16string m_patchVariable;
};

// The temporary CComPtr adds a reference and Detach passes it to the caller without releasing it.
// A null result pointer gives E_POINTER and no reference is taken.
template <typename I>
HRESULT AnswerObject(I* object, I** result)
{
    if (!result)
        return E_POINTER;
    *result = plat::CComPtr<I>(object).Detach();
    return S_OK;
}

} // namespace

// ---- CScriptedInformation --------------------------------------------------

const plat::CDispatchTable& CScriptedInformation::DispatchTable()
{
    return joinery::DispatchTableOf<CScriptedInformation, IDDInformation>();
}

// Each call makes a new BSTR from the current facts, so facts changed between fills are read at
// the next fill. The caller owns the detached string.
HRESULT CScriptedInformation::Answer(const std::u16string& text, BSTR* result)
{
    if (!result)
        return E_POINTER;
    *result = plat::CBstr(text).Detach();
    return S_OK;
}

// ---- CAboutContext ---------------------------------------------------------

const plat::CDispatchTable& CAboutContext::DispatchTable()
{
    return joinery::DispatchTableOf<CAboutContext, IDDContext>();
}

HRESULT CAboutContext::get_Information(IDDInformation** result)
{
    return AnswerObject(m_information.Get(), result);
}

HRESULT CAboutContext::get_Status(i_enumDDAccessType mode, IDDStatus** result)
{
    // Only the offline status is wrapped, and only when a patch variable is set; every other case
    // goes straight to the inner context.
    if (m_patchVariable.empty() || mode != i_ddmaTOffline)
        return m_inner->get_Status(mode, result);
    plat::CComPtr<IDDStatus> inner;
    // A failed inner status read is returned as it is, before any wrapper is made.
    if (const HRESULT read = m_inner->get_Status(mode, inner.Out()); FAILED(read))
        return read;
    const plat::CComPtr<CPatchStatus> status = plat::CreateComObject<CPatchStatus>(inner.Get(), m_patchVariable);
    return AnswerObject<IDDStatus>(status.Get(), result);
}

HRESULT CAboutContext::get_ProcessingModel(IDDProcessingModel** result)
{
    return m_inner->get_ProcessingModel(result);
}

HRESULT CAboutContext::get_DDDTMGUI(IDDGUI** result)
{
    return AnswerObject(m_messages.Get(), result);
}

HRESULT CAboutContext::get_LanguageIdentifier(BSTR* result)
{
    if (!result)
        return E_POINTER;
    *result = plat::CBstr(m_language).Detach();
    return S_OK;
}

// ---- CRecordingAboutDtm ----------------------------------------------------

const plat::CDispatchTable& CRecordingAboutDtm::DispatchTable()
{
    return joinery::DispatchTableOf<CRecordingAboutDtm, IDtm>();
}

void* CRecordingAboutDtm::FindInterface(REFIID iid)
{
    // A withheld interface id makes the query find nothing, so the page sees the DTM without that
    // face. Other ids go to the base lookup.
    if (std::find(m_withheld.begin(), m_withheld.end(), iid) != m_withheld.end())
        return nullptr;
    return CDispatchObject::FindInterface(iid);
}

HRESULT CRecordingAboutDtm::Record(const char* member, std::string argument)
{
    m_recorder.Record(member, {std::move(argument)});
    // The call is recorded before the failure is decided, so a member set to fail still shows in
    // Calls().
    return m_failing.count(member) ? E_FAIL : S_OK;
}

HRESULT CRecordingAboutDtm::get_ContextObject(IDDContext** result)
{
    return AnswerObject(m_context.Get(), result);
}

HRESULT CRecordingAboutDtm::get_ParentContainer(IFdtContainer** result)
{
    return AnswerObject(m_container.Get(), result);
}

HRESULT CRecordingAboutDtm::ActiveXControlInit(LONG* functionId, VARIANT_BOOL* result)
{
    if (!functionId || !result)
        return E_POINTER;
    const HRESULT answer = Record("ActiveXControlInit", NumberArg(*functionId));
    *result = m_recorder.NextBool("ActiveXControlInit", true) ? VARIANT_TRUE : VARIANT_FALSE;
    return answer;
}

HRESULT CRecordingAboutDtm::ActiveXControlRelease(LONG* functionId, VARIANT_BOOL* result)
{
    if (!functionId || !result)
        return E_POINTER;
    *result = VARIANT_TRUE;
    return Record("ActiveXControlRelease", NumberArg(*functionId));
}

HRESULT CRecordingAboutDtm::OnActiveXControlInit(BSTR invokeId)
{
    return Record("OnActiveXControlInit", plat::Utf16ToUtf8(plat::BstrView(invokeId)));
}

HRESULT CRecordingAboutDtm::OnActiveXControlTerminate(BSTR invokeId)
{
    return Record("OnActiveXControlTerminate", plat::Utf16ToUtf8(plat::BstrView(invokeId)));
}
