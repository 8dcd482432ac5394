#pragma once
// CMenuSession: the edit session of a menu. Starting a menu runs its
// pre-edit actions, prepares every variable, array and record item (their
// own pre-edit actions, their unit relation) and fills the items with
// run-time objects; entering an item reads it unless it is read-only;
// executing a variable stores the edited value, runs its post-edit actions
// and relations and writes the result to the device; exiting shows the
// stored object again. A menu whose objects changed behind the page's back
// is handed to the GUI rebuilt, once at a time per menu: a sink may call
// back into the model while it updates.
#include "core/processing/SessionProtocol.h"

#include <cstdint>
#include <memory>

class CDDMenu;
class CDDMenuItem;

class CMenuSession : public CSessionProtocol {
public:
    using CSessionProtocol::CSessionProtocol;

    std::unique_ptr<CDDMenu> StartMenu(i_enumDDAccessType access, const CDDDefinition& definition);
    bool EnterMenuObject(i_enumDDAccessType access, CDDMenu& menu, std::int32_t index);
    bool ExecuteMenuObject(i_enumDDAccessType access, CDDMenu& menu, const CDDObject& item, std::int32_t index);
    bool ExitMenuObject(i_enumDDAccessType access, CDDMenu& menu, std::int32_t index);
    bool ExitMenu(i_enumDDAccessType access, const CDDDefinition& definition);
    std::unique_ptr<CDDMenu> RecalcMenuObjects(i_enumDDAccessType access, CDDMenu& menu);

    // The menu of the definition with its item objects set.
    std::unique_ptr<CDDMenu> ConstructMenuObjects(i_enumDDAccessType access, const CDDDefinition& definition);
    // Sets the item objects from the menu's own access.
    void ConstructMenuObjects(i_enumDDAccessType access, CDDMenu& menu);
    // Whether the GUI was given the rebuilt menu because it had changed.
    bool UpdateMenuIfChanged(i_enumDDAccessType access, CDDMenu& menu);
    static bool MenuObjectsDiffer(CDDMenu& menu, CDDMenu& other);
    // Marks the variables and arrays of the menu to be read again.
    void RereadMenuItems(i_enumDDAccessType access, CDDMenu& menu);

private:
    void PrepareItems(i_enumDDAccessType access, CDDMenu& menu);
    bool EnterItemAt(i_enumDDAccessType access, CDDMenu& menu, std::int32_t index);
    std::unique_ptr<CDDObject> ItemObject(i_enumDDAccessType access, CDDMenu& menu, CDDMenuItem& item);
    bool ExecuteVariable(i_enumDDAccessType access, CDDMenu& menu, const CDDObject& edited, std::int32_t index);
    bool ExecuteArray(i_enumDDAccessType access, CDDMenu& menu, const CDDObject& edited, std::int32_t index);
    void ExecuteSubMenu(i_enumDDAccessType access, CDDMenu& menu, const CDDDefinition& definition,
                        std::int32_t index);
    // Unless the menu had to be rebuilt: the stored object into the item,
    // and the items read again when the option asks for it.
    void RefreshItem(i_enumDDAccessType access, CDDMenu& menu, const CDDDefinition& definition, std::int32_t index,
                     bool rereadAfterEnter);
    void UpdateMenu(i_enumDDAccessType access, CDDMenu& rebuilt);
};
