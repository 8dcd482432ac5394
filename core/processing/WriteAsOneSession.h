#pragma once
// CWriteAsOneSession: the edit session of a write-as-one group, whose
// variables must all be visited before the group counts as complete.
// Entering a variable marks it checked and to be written and reads it;
// executing stores the edited value after its post-edit actions; exiting
// runs its actions and relations. Nothing is written to the device here:
// the group is written when its edit display is done.
//
// An item may also name an array (entered like a variable, read and shown
// but kept as held) or a record (entered member by member, executed and
// exited through the record session).
#include "core/processing/SessionProtocol.h"

#include <cstdint>
#include <memory>

class CDDRecord;
class CDDVariableItem;
class CDDWriteAsOne;

class CWriteAsOneSession : public CSessionProtocol {
public:
    using CSessionProtocol::CSessionProtocol;

    std::unique_ptr<CDDWriteAsOne> StartWriteAsOne(i_enumDDAccessType access, const CDDDefinition& definition);
    bool EnterWriteAsOneObject(i_enumDDAccessType access, CDDWriteAsOne& group, std::int32_t index);
    bool ExecuteWriteAsOneObject(i_enumDDAccessType access, CDDWriteAsOne& group, const CDDObject& item,
                                 std::int32_t index);
    bool ExitWriteAsOneObject(i_enumDDAccessType access, CDDWriteAsOne& group, std::int32_t index);
    bool ExitWriteAsOne(i_enumDDAccessType access, const CDDDefinition& definition);

    // Complete when the object of every item is checked (a record when all
    // its members' variables are).
    static void RecomputeCompleteness(CDDWriteAsOne& group);

private:
    void BindItem(i_enumDDAccessType access, CDDVariableItem& item);
    void EnterVariable(i_enumDDAccessType access, CDDVariableItem& item, const CDDDefinition& definition);
    void EnterRecord(i_enumDDAccessType access, CDDRecord& record);
};
