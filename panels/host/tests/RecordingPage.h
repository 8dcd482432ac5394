#pragma once
// CRecordingPage ("HostpanelsTest.Page", also "HostpanelsTest.Page.1"): a
// page as the panel container hosts it, for the container's tests: a user
// control with the page faces IDDGUI and IGUICtrl. Every call to a page is
// kept in one journal shared by all pages (a test reads it after the page
// has gone) as "<control name>.<member>(arguments)". The script applies to
// the pages made after it is set: the members that fail (E_FAIL, the call
// still journaled), the page's QueryDisconnect answer, and the minimum size
// in pixels that the page keeps to when it is made smaller.
#include "core/com/ContextInterfaces.h"
#include "core/com/GUIInterfaces.h"
#include "platform/com/ClassEntry.h"
#include "platform/joinery/SecondDispatch.h"
#include "platform/ui/host/UserControl.h"
#include "testsupport/CallRecorder.h"

#include <functional>
#include <set>
#include <string>

class CRecordingPage final : public plat::CUserControl<CRecordingPage>,
                             public joinery::CSecondDispatch<CRecordingPage, IDDGUI>,
                             public joinery::CSecondDispatch<CRecordingPage, IGUICtrl> {
    using CControl = plat::CUserControl<CRecordingPage>;

public:
    static constexpr char16_t kProgId[] = u"HostpanelsTest.Page";
    static constexpr char16_t kVersionedProgId[] = u"HostpanelsTest.Page.1";

    struct SScript {
        std::set<std::string> failing;
        bool agreesToDisconnect = true;
        int minimumWidth = 0;
        int minimumHeight = 0;
        // What the page shows and wants read.
        std::function<void(ICDDDefinitionSet&)> collect;
    };

    static const plat::CDispatchTable& DispatchTable();
    static const plat::SClassEntry& ClassEntry();
    static CCallRecorder& Journal();
    static SScript& Script();
    // Forgets the journal and the script.
    static void Reset();

    CRecordingPage();

    HRESULT QueryInterface(REFIID iid, void** object) override { return CControl::QueryInterface(iid, object); }
    ULONG AddRef() override { return CControl::AddRef(); }
    ULONG Release() override { return CControl::Release(); }

    // IDDGUI
    HRESULT Initialize(IDDContext* context) override;
    HRESULT QueryDisconnect(VARIANT_BOOL* result) override;
    HRESULT Disconnect(VARIANT_BOOL* result) override;
    HRESULT ShowObject(i_enumDDAccessType access, ICDDObject* object) override;
    HRESULT StartMenu(i_enumDDAccessType access, ICDDMenu* menu) override;
    HRESULT StartEditDisplay(i_enumDDAccessType access, ICDDEditDisplay* editDisplay) override;
    HRESULT LockGUI() override;
    HRESULT UnlockGUI() override;
    HRESULT ShowUserMessage(i_enumDDMessageIcons icon, BSTR title, BSTR prompt, ICDDVariable* inputVariable,
                            BSTR helpString, LONG delayTime, i_enumDDBuiltinResponses* result) override;
    HRESULT CommunicationSignal(i_enumCommunicationSignal signal, ICDDTransactionDef* transaction) override;
    HRESULT NotifyConnectionStatusChange(VARIANT_BOOL deviceOnline) override;
    HRESULT put_LanguageIdentifier(BSTR value) override;
    HRESULT StopEditItem(ICDDDefinition* context, LONG item, ICDDDefinition* definition) override;
    HRESULT put_LockUpdate(VARIANT_BOOL value) override;
    HRESULT get_LockUpdate(VARIANT_BOOL* result) override;
    HRESULT RefreshView(VARIANT_BOOL* result) override;
    HRESULT StartRecord(i_enumDDAccessType access, ICDDRecord* record) override;
    HRESULT StartWriteAsOne(i_enumDDAccessType access, ICDDWriteAsOne* writeAsOne) override;
    HRESULT UpdateMenu(i_enumDDAccessType access, ICDDMenu* menu) override;
    HRESULT UpdateEditDisplay(i_enumDDAccessType access, ICDDEditDisplay* editDisplay) override;
    HRESULT OnLockDataSet(BSTR userName) override;
    HRESULT OnUnlockDataSet(BSTR userName) override;

    // IGUICtrl
    HRESULT SetStartMenu(i_enumDDAccessType access, BSTR menuName) override;
    HRESULT get_Title(BSTR* result) override;
    HRESULT put_Title(BSTR value) override;
    HRESULT CollectRefreshData(ICDDDefinitionSet* definitions) override;
    HRESULT get_ActionType(enumGuiActions* result) override;
    HRESULT put_ActionType(enumGuiActions value) override;
    HRESULT get_IsOnline(VARIANT_BOOL* result) override;

protected:
    void* FindInterface(REFIID iid) override;
    void OnResize() override;

private:
    // Journals the call; E_FAIL when the script fails it.
    HRESULT Call(const char* member, std::vector<std::string> arguments = {});

    SScript m_script;
    enumGuiActions m_actionType = gatUD;
};
