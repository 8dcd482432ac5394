#pragma once
// CRecordingDataStore: a data store for tests. It records every call and
// answers from its script (CCallRecorder), by default: QueryDisconnect true.
#include "core/processing/DataStoreInterface.h"
#include "testsupport/CallRecorder.h"

class CRecordingDataStore : public IDataStore, public CCallRecorder {
public:
    void Initialize(ILibraryContext* context) override;
    bool QueryDisconnect() override;
    void Disconnect() override;
};
