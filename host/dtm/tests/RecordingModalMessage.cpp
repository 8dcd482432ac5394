/*
 * While a CRegistration lives, an in-process class factory is registered under a fixed class id
 * and ProgId. Each object it creates shares the journal given to the registration and is held in a
 * global list until the registration ends. An object stores its three properties and logs each put
 * to its own recorder and, with the prefix ModalMessage., to the journal when there is one. IDDGUI
 * queries go to a separate recording sink. The globals hold one list and one journal, so
 * registrations cannot overlap.
 */
#include "host/dtm/tests/RecordingModalMessage.h"

#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassTable.h"

#include <cassert>
#include <utility>

namespace {

// These globals are set by the registration and read by the factory function, which cannot take
// extra arguments.
std::vector<plat::CComPtr<CRecordingModalMessage>>* g_madeMessages = nullptr;
CCallRecorder* g_messageJournal = nullptr;

// The list takes a strong reference before the interface query, so every object made stays alive
// until the registration ends, even if the query fails.
HRESULT CreateRecordingModalMessage(REFIID iid, void** object)
{
    plat::CComPtr<CRecordingModalMessage> message = plat::CreateComObject<CRecordingModalMessage>(g_messageJournal);
    if (!message)
        return E_OUTOFMEMORY;
    g_madeMessages->push_back(message);
    return message->QueryInterface(iid, object);
}

} // namespace

CRecordingModalMessage::CRegistration::CRegistration(CCallRecorder* journal)
{
    // This assertion stops a second registration from overwriting the list and journal of the
    // first.
    assert(!g_madeMessages && "one modal message registration at a time");
    g_madeMessages = new std::vector<plat::CComPtr<CRecordingModalMessage>>;
    g_messageJournal = journal;
    m_cookie = plat::CClassTable::RegisterInProcess({.clsid = plat::MakeGuid("3D6E2B71-9C45-4A08-B1F3-7E2C5D904A16"),
                                                     .progId = u"Hostpanels.clsModalMessage",
                                                     .versionedProgId = u"Hostpanels.clsModalMessage.1",
                                                     .description = u"clsModalMessage Class",
                                                     .create = &CreateRecordingModalMessage});
}

CRecordingModalMessage::CRegistration::~CRegistration()
{
    // The class is revoked before the list is freed, so no factory call can run against a freed
    // list. Clearing the global lets a later registration pass the assertion, and deleting the
    // list releases every object it kept.
    plat::CClassTable::RevokeInProcess(m_cookie);
    delete std::exchange(g_madeMessages, nullptr);
    g_messageJournal = nullptr;
}

const std::vector<plat::CComPtr<CRecordingModalMessage>>& CRecordingModalMessage::CRegistration::Made() const
{
    // The reference is valid only while this registration lives.
    return *g_madeMessages;
}

const plat::CDispatchTable& CRecordingModalMessage::DispatchTable()
{
    return joinery::DispatchTableOf<CRecordingModalMessage, IFdtModalMessage>();
}

CRecordingModalMessage::CRecordingModalMessage(CCallRecorder* journal)
    : m_journal(journal), m_sink(plat::CreateComObject<CRecordingGUISink>("ModalMessage", journal))
{
}

HRESULT CRecordingModalMessage::QueryInterface(REFIID iid, void** object)
{
    // IDDGUI is answered by the sink, so that interface counts references on the sink rather than
    // on this object.
    if (iid == IDDGUI::kIid)
        return m_sink->QueryInterface(iid, object);
    return CObject::QueryInterface(iid, object);
}

void CRecordingModalMessage::Log(const char* name, std::vector<std::string> arguments, std::vector<void*> objects)
{
    // The journal is optional, but the object's own record always gets the call, without the
    // prefix.
    if (m_journal)
        m_journal->Record(std::string("ModalMessage.") + name, arguments, objects);
    m_calls.Record(name, std::move(arguments), std::move(objects));
}

HRESULT CRecordingModalMessage::get_DTMTitle(BSTR* result)
{
    *result = plat::AllocBstr(m_title);
    return S_OK;
}

HRESULT CRecordingModalMessage::put_DTMTitle(BSTR value)
{
    m_title = plat::BstrView(value);
    Log("DTMTitle", {plat::Utf16ToUtf8(m_title)});
    return S_OK;
}

HRESULT CRecordingModalMessage::get_FdtDialogProvider(IFdtDialogProvider** result)
{
    *result = plat::CComPtr<IFdtDialogProvider>(m_provider).Detach();
    return S_OK;
}

HRESULT CRecordingModalMessage::put_FdtDialogProvider(IFdtDialogProvider* value)
{
    m_provider = value;
    Log("FdtDialogProvider", {ObjectArg(value)}, {value});
    return S_OK;
}

HRESULT CRecordingModalMessage::get_TopmostWindow(VARIANT_BOOL* result)
{
    *result = m_topmost ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CRecordingModalMessage::put_TopmostWindow(VARIANT_BOOL value)
{
    // Any value other than VARIANT_FALSE counts as true and is logged as True.
    m_topmost = value != VARIANT_FALSE;
    Log("TopmostWindow", {m_topmost ? "True" : "False"});
    return S_OK;
}
