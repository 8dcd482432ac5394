#pragma once
// CRecordingCoreGUI: a GUI dispatcher for tests. It records every call and
// answers from its script (CCallRecorder), by default: QueryGUIDisconnect
// true; ShowUserMessage i_BI_SUCCESS; IsLocked whether a token of its own is
// alive; GetLockUpdate the flag last put. LockGUI hands out a token whose
// destruction is recorded as "~GuiLockToken"; tokens must not outlive the
// double.
#include "core/processing/CoreGUI.h"
#include "testsupport/CallRecorder.h"

class CRecordingCoreGUI : public ICoreGUI, public CCallRecorder {
public:
    void Initialize(ILibraryContext* core) override;
    bool QueryGUIDisconnect() override;
    void GUIDisconnect() override;

    void ShowObject(i_enumDDAccessType access, CDDObject* object) override;
    void StartMenu(i_enumDDAccessType access, CDDMenu* menu) override;
    void StartEditDisplay(i_enumDDAccessType access, CDDEditDisplay* editDisplay) override;
    void StartRecord(i_enumDDAccessType access, CDDRecord* record) override;
    void StartWriteAsOne(i_enumDDAccessType access, CDDWriteAsOne* writeAsOne) override;
    void Reserved(std::int32_t first, std::int32_t second) override;
    void UpdateMenu(i_enumDDAccessType access, CDDMenu* menu) override;
    void UpdateEditDisplay(i_enumDDAccessType access, CDDEditDisplay* editDisplay) override;
    void StopEditItem(CDDDefinition* container, std::int32_t item, CDDDefinition* itemDefinition) override;

    std::unique_ptr<GuiLockToken> LockGUI() override;
    bool IsLocked() override;

    std::int32_t ShowUserMessage(i_enumDDMessageIcons icon, CStrPP title, CStrPP prompt, CDDVariable* input,
                                 CStrPP help, std::int32_t delay) override;

    void CommunicationSignal(i_enumCommunicationSignal signal, CDDTransactionDef* transaction) override;
    void NotifyConnectionStatusChange(bool deviceOnline) override;
    void LanguageIdentifier(const CStrPP& language) override;
    void PutLockUpdate(bool lockUpdate) override;
    bool GetLockUpdate() override;
    void RefreshView() override;
    void OnLockDataSet(const CStrPP& user) override;
    void OnUnlockDataSet(const CStrPP& user) override;

    // Tokens alive.
    int LockCount() const { return m_locks; }

private:
    class CToken;

    void RecordObjectCall(const char* name, i_enumDDAccessType access, void* object);

    int m_locks = 0;
    bool m_lockUpdate = false;
};
