#pragma once
// CEditDisplaySession: the edit session of an edit display. Its display
// items only show variables; its edit items are variables or write-as-one
// groups. Executing a variable commits the value to the store only; exiting
// it runs its post-edit actions and relations. A write-as-one item is in
// progress from its Enter until an Exit finds every variable of the group
// visited; an Exit before that reports the group as incomplete.
// Since Execute stores at once, the session remembers the stored edit
// variables as they were shown at its start; an exit that drops the changes
// puts them back into the store and shows them, and nothing else.
#include "core/processing/SessionProtocol.h"

#include <cstdint>
#include <memory>

class CDDEditDisplay;
class CDDEditDisplayItem;
class CDDRecord;

class CEditDisplaySession : public CSessionProtocol {
public:
    using CSessionProtocol::CSessionProtocol;

    std::unique_ptr<CDDEditDisplay> StartEditDisplay(i_enumDDAccessType access, const CDDDefinition& definition);
    bool EnterEditDisplayObject(i_enumDDAccessType access, CDDEditDisplay& editDisplay, std::int32_t index);
    bool ExecuteEditDisplayObject(i_enumDDAccessType access, CDDEditDisplay& editDisplay, const CDDObject& item,
                                  std::int32_t index);
    bool ExitEditDisplayObject(i_enumDDAccessType access, CDDEditDisplay& editDisplay, std::int32_t index);
    bool ExitEditDisplay(i_enumDDAccessType access, const CDDDefinition& definition, bool keepChanges);

private:
    // A valid variable read, an invalid one only fetched.
    std::unique_ptr<CDDObject> CurrentVariable(i_enumDDAccessType access, const CDDDefinition& definition);
    void FillItem(i_enumDDAccessType access, CDDEditDisplay& editDisplay, CDDEditDisplayItem& item, bool editItem);
    void EnterWriteAsOne(i_enumDDAccessType access, CDDObject& group);
    void ClearMemberChecks(i_enumDDAccessType access, CDDRecord& record);
    void ExitWriteAsOne(i_enumDDAccessType access, CDDObject& group);
    void RememberEditVariables(i_enumDDAccessType access, const CDDDefinition& definition,
                               CDDEditDisplay& editDisplay);
    void RestoreEditVariables(i_enumDDAccessType access, const CDDDefinition& definition);
};
