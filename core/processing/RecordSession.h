#pragma once
// CRecordSession: the edit session of a record and the model's record
// transfers. Entering a member marks it checked and to be written and
// reads it; executing writes the member's value to the device; exiting a
// member shows the stored value again (an edit not executed is dropped);
// exiting the record runs every member's post-edit actions and relations.
// A record read tries the read commands in turn until one succeeds; a read
// of a record whose read is running answers from the store.
#include "core/processing/SessionProtocol.h"

#include <cstdint>
#include <memory>

class CDDRecord;
class CDDVariable;

class CRecordSession : public CSessionProtocol {
public:
    using CSessionProtocol::CSessionProtocol;

    std::unique_ptr<CDDRecord> StartRecord(i_enumDDAccessType access, const CDDDefinition& definition);
    bool EnterRecordObject(i_enumDDAccessType access, CDDRecord& record, std::int32_t index);
    bool ExecuteRecordObject(i_enumDDAccessType access, CDDRecord& record, const CDDVariable& member,
                             std::int32_t index);
    bool ExitRecordObject(i_enumDDAccessType access, CDDRecord& record, std::int32_t index);
    bool ExitRecord(i_enumDDAccessType access, const CDDDefinition& definition);
    std::unique_ptr<CDDRecord> ReadRecord(i_enumDDAccessType access, const CDDDefinition& definition);
    // The communication result of the write transaction; i_BI_ERROR when
    // the record is locked or no command writes it.
    i_enumDDBuiltinResponses WriteRecord(i_enumDDAccessType access, const CDDDefinition& definition);

private:
    std::unique_ptr<CDDRecord> StoredRecord(i_enumDDAccessType access, const CDDDefinition& definition);
    std::unique_ptr<CDDRecord> ReadFromDevice(i_enumDDAccessType access, const CDDDefinition& definition);
};
