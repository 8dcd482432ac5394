/*
 * Builds and classifies the proxy's queue jobs; a job is stamped with the tick count when
 * initialized.
 */
#include "host/comm/FdtCommJob.h"

#include "platform/base/Clock.h"

void clsFdtCommJob::Initialize(std::int32_t id, std::u16string invokeId, plat::CBstr commFrame)
{
    ID = id;
    InvokeID = std::move(invokeId);
    CommFrame = std::move(commFrame);
    TimeStamp = plat::CClock::TickCount();
    errorCode = 0;
    errorDesc.clear();
}

bool clsFdtCommJob::IsRequest() const
{
    // The request for exclusive access counts as a request; its release does not.
    return ID == jidConnectRequest || ID == jidDisconnectRequest || ID == jidTransactionRequest ||
           ID == jidRequestExclusive;
}
