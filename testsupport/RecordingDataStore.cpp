#include "testsupport/RecordingDataStore.h"

void CRecordingDataStore::Initialize(ILibraryContext* context)
{
    Record("Initialize", {ObjectArg(context)}, {context});
}

bool CRecordingDataStore::QueryDisconnect()
{
    Record("QueryDisconnect", {});
    return NextBool("QueryDisconnect", true);
}

void CRecordingDataStore::Disconnect()
{
    Record("Disconnect", {});
}
