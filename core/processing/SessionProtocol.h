#pragma once
// CSessionProtocol: the steps that the edit sessions of menus, edit
// displays, records and write-as-one groups share. A page enters one item,
// executes it any number of times with the edited object and exits it; the
// model keeps that one active item in its entry stack, whatever the kind of
// container. Entering stops the edit in progress first; executing an object
// that is not the active item is a protocol error of the caller.
#include "core/model/DDObjectKind.h"
#include "core/processing/CoreEnumerations.h"
#include "core/processing/EntryStack.h"

#include <cstdint>
#include <memory>

class CDDCommonVariant;
class CDDDefinition;
class CDDDefinitionList;
class CDDDefinitionSet;
class CDDObject;
class CDDObjectVariable;
class CDDRecord;
class CProcessingModel;
class IDataStore;

class CSessionProtocol {
public:
    static constexpr std::int32_t kNotTheActiveItem = 2009;

    explicit CSessionProtocol(CProcessingModel& model) : m_model(model) {}

protected:
    void StopActiveEdit();
    // Object error "unknown menu item" for the container; always false.
    bool RefuseUnknownItem(i_enumDDAccessType access, CDDObject& container);
    void EnterItem(i_enumDDAccessType access, const CDDObject& item, std::int32_t index, const CDDObject& container);
    CEntryStack::SFoundItem FindActiveItem(i_enumDDAccessType access, CDDObject& container, std::int32_t& index);
    // Whether the executed object is the active one; a runtime error to the
    // tracer when it is not.
    bool IsActiveItem(const CDDObject& executed, const CDDObject& active, const char* operation);
    void ClearActiveItem();

    IDataStore& Store(i_enumDDAccessType access);
    // The store's object of the definition, shown to the GUI; null when the
    // store has none.
    std::unique_ptr<CDDObject> ShowStored(i_enumDDAccessType access, const CDDDefinition& definition);
    void Show(i_enumDDAccessType access, CDDObject& object);
    // Checked and to be written, on the object and in the store.
    void MarkChecked(i_enumDDAccessType access, CDDObjectVariable& object);
    // Runs an action list that may be absent; success without one.
    i_enumDDBuiltinResponses RunActions(i_enumDDAccessType access, const CDDDefinitionList* actions,
                                        CDDObject* object);
    i_enumDDBuiltinResponses RunEditActions(i_enumDDAccessType access, const CDDDefinitionList* actions,
                                            CDDObject* object);
    // The record with each member given its variable (GetVariable).
    std::unique_ptr<CDDRecord> RecordWithMemberVariables(i_enumDDAccessType access, const CDDDefinition& definition);
    // Writes the object into the store when its lock is granted.
    void StoreUnderLock(i_enumDDAccessType access, CDDObject& object);
    // Ends the edit of an entered variable: its post-edit actions and
    // relations run, and the stored result is shown and handed back for the
    // container's item.
    std::unique_ptr<CDDObject> FinishVariableEdit(i_enumDDAccessType access, CDDObject& variable);


    CProcessingModel& m_model;
};
