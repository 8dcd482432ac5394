#pragma once
// CBenchCoreGUI: a core GUI that a frame attaches, as cheap as one can be:
// objects are not shown, locks are counted and user messages are answered
// at once ("OK"), so a measured road never waits for input.
#include "core/processing/CoreGUI.h"

#include <cstdint>

class CBenchCoreGUI : public ICoreGUI {
public:
    void Initialize(ILibraryContext*) override {}
    bool QueryGUIDisconnect() override { return true; }
    void GUIDisconnect() override {}

    void ShowObject(i_enumDDAccessType, CDDObject*) override {}
    void StartMenu(i_enumDDAccessType, CDDMenu*) override {}
    void StartEditDisplay(i_enumDDAccessType, CDDEditDisplay*) override {}
    void StartRecord(i_enumDDAccessType, CDDRecord*) override {}
    void StartWriteAsOne(i_enumDDAccessType, CDDWriteAsOne*) override {}
    void Reserved(std::int32_t, std::int32_t) override {}
    void UpdateMenu(i_enumDDAccessType, CDDMenu*) override {}
    void UpdateEditDisplay(i_enumDDAccessType, CDDEditDisplay*) override {}
    void StopEditItem(CDDDefinition*, std::int32_t, CDDDefinition*) override {}

    std::unique_ptr<GuiLockToken> LockGUI() override;
    bool IsLocked() override { return m_locks > 0; }

    // Answers i_BI_SUCCESS; an input variable keeps its value.
    std::int32_t ShowUserMessage(i_enumDDMessageIcons icon, CStrPP title, CStrPP prompt, CDDVariable* input,
                                 CStrPP help, std::int32_t delay) override;

    void CommunicationSignal(i_enumCommunicationSignal, CDDTransactionDef*) override {}
    void NotifyConnectionStatusChange(bool) override {}
    void LanguageIdentifier(const CStrPP& language) override { m_language = language; }
    void PutLockUpdate(bool lockUpdate) override { m_lockUpdate = lockUpdate; }
    bool GetLockUpdate() override { return m_lockUpdate; }
    void RefreshView() override {}
    void OnLockDataSet(const CStrPP&) override {}
    void OnUnlockDataSet(const CStrPP&) override {}

    std::int32_t MessagesShown() const { return m_messagesShown; }

private:
    class CToken;

    CStrPP m_language;
    std::int32_t m_locks = 0;
    std::int32_t m_messagesShown = 0;
    bool m_lockUpdate = false;
};
