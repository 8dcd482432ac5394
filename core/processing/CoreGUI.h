#pragma once
// ICoreGUI: the GUI dispatcher as the processing model, the builtins and the
// error handler see it. Every event goes on to each GUI sink of the device
// instance. Objects are passed as pointers, stay the caller's and are never
// kept by a call.
#include "core/processing/CoreEnumerations.h"
#include "core/processing/GuiLockToken.h"
#include "core/values/StrPP.h"

#include <cstdint>
#include <memory>

class CDDDefinition;
class CDDEditDisplay;
class CDDMenu;
class CDDObject;
class CDDRecord;
class CDDTransactionDef;
class CDDVariable;
class CDDWriteAsOne;
class ILibraryContext;

class ICoreGUI {
public:
    virtual ~ICoreGUI() = default;

    // Component protocol; the dispatcher ignores the context it is given.
    virtual void Initialize(ILibraryContext* core) = 0;
    virtual bool QueryGUIDisconnect() = 0;
    virtual void GUIDisconnect() = 0;

    // An object of that access mode in its new state.
    virtual void ShowObject(i_enumDDAccessType access, CDDObject* object) = 0;
    virtual void StartMenu(i_enumDDAccessType access, CDDMenu* menu) = 0;
    virtual void StartEditDisplay(i_enumDDAccessType access, CDDEditDisplay* editDisplay) = 0;
    virtual void StartRecord(i_enumDDAccessType access, CDDRecord* record) = 0;
    virtual void StartWriteAsOne(i_enumDDAccessType access, CDDWriteAsOne* writeAsOne) = 0;
    // Does nothing; it keeps its place in the slot order.
    virtual void Reserved(std::int32_t first, std::int32_t second) = 0;
    // A sink may call back into the processing model before these return.
    virtual void UpdateMenu(i_enumDDAccessType access, CDDMenu* menu) = 0;
    virtual void UpdateEditDisplay(i_enumDDAccessType access, CDDEditDisplay* editDisplay) = 0;
    virtual void StopEditItem(CDDDefinition* container, std::int32_t item, CDDDefinition* itemDefinition) = 0;

    // Takes a GUI lock that lasts as long as the token.
    virtual std::unique_ptr<GuiLockToken> LockGUI() = 0;
    virtual bool IsLocked() = 0;

    // Shows a message and blocks until the user answers; the input variable
    // (or null) may be changed in place. A delay of -1 sets no time limit.
    // Answers an i_enumDDBuiltinResponses value (i_BI_ABORT when cancelled).
    virtual std::int32_t ShowUserMessage(i_enumDDMessageIcons icon, CStrPP title, CStrPP prompt,
                                         CDDVariable* input, CStrPP help, std::int32_t delay) = 0;

    virtual void CommunicationSignal(i_enumCommunicationSignal signal, CDDTransactionDef* transaction) = 0;
    virtual void NotifyConnectionStatusChange(bool deviceOnline) = 0;
    virtual void LanguageIdentifier(const CStrPP& language) = 0;
    virtual void PutLockUpdate(bool lockUpdate) = 0;
    virtual bool GetLockUpdate() = 0;
    virtual void RefreshView() = 0;
    virtual void OnLockDataSet(const CStrPP& user) = 0;
    virtual void OnUnlockDataSet(const CStrPP& user) = 0;
};
