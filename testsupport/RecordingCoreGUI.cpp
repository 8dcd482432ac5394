/*
 * Test double for the GUI dispatcher. Each call is recorded through the call recorder, and
 * scripted answers fall back to the double's own state. LockGUI hands out CToken objects that
 * count themselves in m_locks. IsLocked falls back to that counter, and GetLockUpdate falls back
 * to the flag PutLockUpdate stores.
 */
#include "testsupport/RecordingCoreGUI.h"

class CRecordingCoreGUI::CToken : public GuiLockToken {
public:
    // The count rises when a token is made and falls when it is destroyed. With two tokens alive
    // it is 2, and IsLocked's fallback stays true until both are gone.
    explicit CToken(CRecordingCoreGUI& gui) : m_gui(gui) { ++m_gui.m_locks; }
    ~CToken() override
    {
        --m_gui.m_locks;
        // The token reaches the double through a reference, so the double must still exist when
        // this runs; the destruction is recorded after the count drops.
        m_gui.Record("~GuiLockToken", {});
    }

private:
    CRecordingCoreGUI& m_gui;
};

// Shared by the calls that take an object: the access mode as a number, the object as text, and
// the pointer kept among the record's objects.
void CRecordingCoreGUI::RecordObjectCall(const char* name, i_enumDDAccessType access, void* object)
{
    Record(name, {NumberArg(access), ObjectArg(object)}, {object});
}

void CRecordingCoreGUI::Initialize(ILibraryContext* core)
{
    Record("Initialize", {ObjectArg(core)}, {core});
}

bool CRecordingCoreGUI::QueryGUIDisconnect()
{
    Record("QueryGUIDisconnect", {});
    return NextBool("QueryGUIDisconnect", true);
}

void CRecordingCoreGUI::GUIDisconnect()
{
    Record("GUIDisconnect", {});
}

void CRecordingCoreGUI::ShowObject(i_enumDDAccessType access, CDDObject* object)
{
    RecordObjectCall("ShowObject", access, object);
}

void CRecordingCoreGUI::StartMenu(i_enumDDAccessType access, CDDMenu* menu)
{
    RecordObjectCall("StartMenu", access, menu);
}

void CRecordingCoreGUI::StartEditDisplay(i_enumDDAccessType access, CDDEditDisplay* editDisplay)
{
    RecordObjectCall("StartEditDisplay", access, editDisplay);
}

void CRecordingCoreGUI::StartRecord(i_enumDDAccessType access, CDDRecord* record)
{
    RecordObjectCall("StartRecord", access, record);
}

void CRecordingCoreGUI::StartWriteAsOne(i_enumDDAccessType access, CDDWriteAsOne* writeAsOne)
{
    RecordObjectCall("StartWriteAsOne", access, writeAsOne);
}

void CRecordingCoreGUI::Reserved(std::int32_t first, std::int32_t second)
{
    Record("Reserved", {NumberArg(first), NumberArg(second)});
}

void CRecordingCoreGUI::UpdateMenu(i_enumDDAccessType access, CDDMenu* menu)
{
    RecordObjectCall("UpdateMenu", access, menu);
}

void CRecordingCoreGUI::UpdateEditDisplay(i_enumDDAccessType access, CDDEditDisplay* editDisplay)
{
    RecordObjectCall("UpdateEditDisplay", access, editDisplay);
}

void CRecordingCoreGUI::StopEditItem(CDDDefinition* container, std::int32_t item, CDDDefinition* itemDefinition)
{
    // Both definitions are kept as objects, container first.
    Record("StopEditItem", {ObjectArg(container), NumberArg(item), ObjectArg(itemDefinition)},
           {container, itemDefinition});
}

std::unique_ptr<GuiLockToken> CRecordingCoreGUI::LockGUI()
{
    Record("LockGUI", {});
    // The call is recorded before the token exists, so the log shows "LockGUI" now and
    // "~GuiLockToken" when the caller releases the pointer.
    return std::make_unique<CToken>(*this);
}

bool CRecordingCoreGUI::IsLocked()
{
    Record("IsLocked", {});
    // The fallback is whether any token is alive: with m_locks at 0 it is false.
    return NextBool("IsLocked", m_locks > 0);
}

std::int32_t CRecordingCoreGUI::ShowUserMessage(i_enumDDMessageIcons icon, CStrPP title, CStrPP prompt,
                                                CDDVariable* input, CStrPP help, std::int32_t delay)
{
    // Only input is kept as an object; title, prompt and help go into the log as text.
    Record("ShowUserMessage",
           {NumberArg(icon), TextArg(title), TextArg(prompt), ObjectArg(input), TextArg(help), NumberArg(delay)},
           {input});
    return NextInt("ShowUserMessage", i_BI_SUCCESS);
}

void CRecordingCoreGUI::CommunicationSignal(i_enumCommunicationSignal signal, CDDTransactionDef* transaction)
{
    Record("CommunicationSignal", {NumberArg(signal), ObjectArg(transaction)}, {transaction});
}

void CRecordingCoreGUI::NotifyConnectionStatusChange(bool deviceOnline)
{
    Record("NotifyConnectionStatusChange", {BoolArg(deviceOnline)});
}

void CRecordingCoreGUI::LanguageIdentifier(const CStrPP& language)
{
    Record("LanguageIdentifier", {TextArg(language)});
}

void CRecordingCoreGUI::PutLockUpdate(bool lockUpdate)
{
    Record("PutLockUpdate", {BoolArg(lockUpdate)});
    // The flag is stored after the call is recorded, and GetLockUpdate falls back to it.
    m_lockUpdate = lockUpdate;
}

bool CRecordingCoreGUI::GetLockUpdate()
{
    Record("GetLockUpdate", {});
    return NextBool("GetLockUpdate", m_lockUpdate);
}

void CRecordingCoreGUI::RefreshView()
{
    Record("RefreshView", {});
}

void CRecordingCoreGUI::OnLockDataSet(const CStrPP& user)
{
    Record("OnLockDataSet", {TextArg(user)});
}

void CRecordingCoreGUI::OnUnlockDataSet(const CStrPP& user)
{
    Record("OnUnlockDataSet", {TextArg(user)});
}
