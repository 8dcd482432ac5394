#pragma once
// What the communication proxy asks of an extension module's communication
// server: to finish one of the module's jobs (a response to its request, a
// cancelled request, the outcome of its request for exclusive access). The
// server reports the outcome to the module through the job's status object.
// The proxy also tells the server when it is detached from it.
#include "host/comm/FdtCommJob.h"
#include "platform/com/Unknown.h"

struct ICommServerJobs : IUnknown {
    static constexpr IID kIid = plat::MakeGuid("AFCCC897-182D-487F-B08D-F425B627F0A8");
    using Base = IUnknown;

    virtual void CompleteJob(const FdtCommJobPtr& job) = 0;
    // The proxy goes, or no longer has the frame's channel: the server
    // forgets it and tells its module's client.
    virtual void DetachFromProxy() = 0;

protected:
    ~ICommServerJobs() = default;
};
