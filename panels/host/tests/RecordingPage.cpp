/*
 * Implements the recording test page. Each interface member writes its name and a few of its
 * arguments to one static journal through Call, and answers as the script says. Journal and Script
 * are function-local statics shared by every page, and Reset replaces both with fresh ones. A page
 * copies the script when it is constructed, so a test must set the script before the page is
 * created. FindInterface adds the two page faces to the control's own interfaces, and OnResize
 * holds the page at the script's minimum size.
 */
#include "panels/host/tests/RecordingPage.h"

#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassFactory.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/Extender.h"

#include <algorithm>
#include <utility>

namespace {

// Journal arguments are narrow strings, so BSTR arguments are converted with BstrToAnsi before
// they are recorded.
std::string Ansi(BSTR text)
{
    return plat::BstrToAnsi(text);
}

// Any non-zero VARIANT_BOOL is recorded as true, not only VARIANT_TRUE.
std::string Flag(VARIANT_BOOL value)
{
    return BoolArg(value != VARIANT_FALSE);
}

} // namespace

const plat::CDispatchTable& CRecordingPage::DispatchTable()
{
    return joinery::DispatchTableOf<CRecordingPage, IGUICtrl>();
}

const plat::SClassEntry& CRecordingPage::ClassEntry()
{
    // Built once on first use; the plain and the versioned prog id both name this one class id.
    static const plat::SClassEntry entry{
        .clsid = plat::MakeGuid("5C1E7A93-0B2D-4F68-9E47-D3A812C6B0F5"),
        .progId = kProgId,
        .versionedProgId = kVersionedProgId,
        .description = u"Recording page",
        .create = &plat::CreateInstanceOf<CRecordingPage>,
    };
    return entry;
}

CCallRecorder& CRecordingPage::Journal()
{
    // A function-local static, so there is one journal for all pages, and it outlives each page; a
    // test can read a page's calls after that page has been released.
    static CCallRecorder journal;
    return journal;
}

CRecordingPage::SScript& CRecordingPage::Script()
{
    static SScript script;
    return script;
}

void CRecordingPage::Reset()
{
    // Assigning fresh objects clears both statics, but pages that already exist keep the script
    // they copied at construction.
    Journal() = CCallRecorder();
    Script() = SScript();
}

// m_script is a copy of the shared script, so a later change to Script() does not reach pages that
// already exist.
CRecordingPage::CRecordingPage() : m_script(Script()) { }

// The two page faces are checked first, and any other iid goes to the control base.
void* CRecordingPage::FindInterface(REFIID iid)
{
    if (iid == IDDGUI::kIid)
        return static_cast<IDDGUI*>(this);
    if (iid == IGUICtrl::kIid)
        return static_cast<IGUICtrl*>(this);
    return CControl::FindInterface(iid);
}

// A page shrunk below its minimum grows back to it, as the container measures it.
void CRecordingPage::OnResize()
{
    // GetWindowRect gives screen coordinates, but only the differences are used, so the position
    // does not matter. Example: a page of 50x30 with a minimum of 80x20 gets width max(50,80)=80
    // and height max(30,20)=30, so it is set to 80x30.
    RECT place{};
    GetWindowRect(hWnd(), &place);
    const int width = std::max<int>(place.right - place.left, m_script.minimumWidth);
    const int height = std::max<int>(place.bottom - place.top, m_script.minimumHeight);
    // SetWindowPos is called only when a dimension grew, so a page already at or above its minimum
    // is left alone; SWP_NOMOVE keeps its place.
    if (width != place.right - place.left || height != place.bottom - place.top)
        SetWindowPos(hWnd(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HRESULT CRecordingPage::Call(const char* member, std::vector<std::string> arguments)
{
    // The journal name is the control's name from its extender; a page with no CExtender site is
    // recorded as "?".
    const auto* site = dynamic_cast<const plat::CExtender*>(Extender());
    const std::string name = site ? plat::Utf16ToUtf8(site->Name()) : "?";
    Journal().Record(name + "." + member, std::move(arguments));
    // The call is journaled before the failure is decided, so a scripted failing member still
    // appears in the journal with its arguments.
    return m_script.failing.count(member) ? E_FAIL : S_OK;
}

HRESULT CRecordingPage::Initialize(IDDContext* context)
{
    return Call("Initialize", {ObjectArg(context)});
}

// The answer is written before Call runs, so the caller gets the scripted answer even when the
// member is scripted to fail.
HRESULT CRecordingPage::QueryDisconnect(VARIANT_BOOL* result)
{
    *result = m_script.agreesToDisconnect ? VARIANT_TRUE : VARIANT_FALSE;
    return Call("QueryDisconnect");
}

HRESULT CRecordingPage::Disconnect(VARIANT_BOOL* result)
{
    *result = VARIANT_TRUE;
    return Call("Disconnect");
}

// Only the access type is journaled; the object pointer is neither recorded nor used.
HRESULT CRecordingPage::ShowObject(i_enumDDAccessType access, ICDDObject*)
{
    return Call("ShowObject", {NumberArg(access)});
}

HRESULT CRecordingPage::StartMenu(i_enumDDAccessType access, ICDDMenu*)
{
    return Call("StartMenu", {NumberArg(access)});
}

HRESULT CRecordingPage::StartEditDisplay(i_enumDDAccessType access, ICDDEditDisplay*)
{
    return Call("StartEditDisplay", {NumberArg(access)});
}

HRESULT CRecordingPage::LockGUI()
{
    return Call("LockGUI");
}

HRESULT CRecordingPage::UnlockGUI()
{
    return Call("UnlockGUI");
}

HRESULT CRecordingPage::ShowUserMessage(i_enumDDMessageIcons, BSTR title, BSTR prompt, ICDDVariable*, BSTR, LONG,
                                        i_enumDDBuiltinResponses*)
{
    // Only title and prompt are journaled; the response out-pointer is left untouched.
    return Call("ShowUserMessage", {Ansi(title), Ansi(prompt)});
}

HRESULT CRecordingPage::CommunicationSignal(i_enumCommunicationSignal signal, ICDDTransactionDef*)
{
    return Call("CommunicationSignal", {NumberArg(signal)});
}

HRESULT CRecordingPage::NotifyConnectionStatusChange(VARIANT_BOOL deviceOnline)
{
    return Call("NotifyConnectionStatusChange", {Flag(deviceOnline)});
}

HRESULT CRecordingPage::put_LanguageIdentifier(BSTR value)
{
    return Call("LanguageIdentifier", {Ansi(value)});
}

HRESULT CRecordingPage::StopEditItem(ICDDDefinition*, LONG item, ICDDDefinition*)
{
    return Call("StopEditItem", {NumberArg(item)});
}

HRESULT CRecordingPage::put_LockUpdate(VARIANT_BOOL value)
{
    return Call("LockUpdate", {Flag(value)});
}

// The getter always reports false and shares the "LockUpdate" journal name with the setter; they
// differ only by the setter's one argument. Title below works the same way.
HRESULT CRecordingPage::get_LockUpdate(VARIANT_BOOL* result)
{
    *result = VARIANT_FALSE;
    return Call("LockUpdate");
}

HRESULT CRecordingPage::RefreshView(VARIANT_BOOL* result)
{
    *result = VARIANT_TRUE;
    return Call("RefreshView");
}

HRESULT CRecordingPage::StartRecord(i_enumDDAccessType access, ICDDRecord*)
{
    return Call("StartRecord", {NumberArg(access)});
}

HRESULT CRecordingPage::StartWriteAsOne(i_enumDDAccessType access, ICDDWriteAsOne*)
{
    return Call("StartWriteAsOne", {NumberArg(access)});
}

HRESULT CRecordingPage::UpdateMenu(i_enumDDAccessType access, ICDDMenu*)
{
    return Call("UpdateMenu", {NumberArg(access)});
}

HRESULT CRecordingPage::UpdateEditDisplay(i_enumDDAccessType access, ICDDEditDisplay*)
{
    return Call("UpdateEditDisplay", {NumberArg(access)});
}

HRESULT CRecordingPage::OnLockDataSet(BSTR userName)
{
    return Call("OnLockDataSet", {Ansi(userName)});
}

HRESULT CRecordingPage::OnUnlockDataSet(BSTR userName)
{
    return Call("OnUnlockDataSet", {Ansi(userName)});
}

HRESULT CRecordingPage::SetStartMenu(i_enumDDAccessType access, BSTR menuName)
{
    return Call("SetStartMenu", {NumberArg(access), Ansi(menuName)});
}

HRESULT CRecordingPage::get_Title(BSTR* result)
{
    *result = nullptr;
    return Call("Title");
}

HRESULT CRecordingPage::put_Title(BSTR value)
{
    return Call("Title", {Ansi(value)});
}

HRESULT CRecordingPage::CollectRefreshData(ICDDDefinitionSet* definitions)
{
    // The collect callback runs before the call is journaled, and only when the script has one and
    // a set was passed.
    if (m_script.collect && definitions)
        m_script.collect(*definitions);
    return Call("CollectRefreshData");
}

HRESULT CRecordingPage::get_ActionType(enumGuiActions* result)
{
    *result = m_actionType;
    return Call("ActionType");
}

HRESULT CRecordingPage::put_ActionType(enumGuiActions value)
{
    m_actionType = value;
    return Call("ActionType", {NumberArg(value)});
}

HRESULT CRecordingPage::get_IsOnline(VARIANT_BOOL* result)
{
    *result = VARIANT_FALSE;
    return Call("IsOnline");
}
