#pragma once
// clsFdtCommJob: one job of the communication proxy's queue. Every request a
// client makes of the frame's channel, every response the channel delivers
// and every request for exclusive communication becomes a job; the proxy's
// dispatcher treats the queue one job at a time. A job is shared: it may sit
// in a list, be the proxy's pending job and be held by its client at once.
#include "platform/com/Bstr.h"
#include "platform/joinery/SDKAsyncStatus.h"

#include <cstdint>
#include <memory>
#include <string>

// The kinds of job (clsFdtCommJob::ID).
enum EFdtCommJobId : std::int32_t {
    jidConnectRequest = 1,
    jidDisconnectRequest = 2,
    jidTransactionRequest = 3,
    jidConnectResponse = 4,
    jidDisconnectResponse = 5,
    jidTransactionResponse = 6,
    jidRequestExclusive = 100,
    jidReleaseExclusive = 101,
};

class clsFdtCommJob {
public:
    // Sets the kind, the invoke id and the document, stamps the job with the
    // tick count and clears the error; the client's members stay as they are.
    void Initialize(std::int32_t id, std::u16string invokeId, plat::CBstr commFrame);

    // Requests that go to the channel, and the request for exclusive access.
    bool IsRequest() const;
    bool IsResponse() const { return ID >= jidConnectResponse && ID <= jidTransactionResponse; }

    std::int32_t ID = 0;
    // The invoke id of the exchange; the job's key in the proxy's lists.
    std::u16string InvokeID;
    // Tick count in ms: when made, and again when sent to the channel.
    std::uint32_t TimeStamp = 0;
    // The request or response document; empty for the exclusive kinds.
    // Held as the BSTR that the channel or the client is handed: the
    // document is copied once on its way through the proxy, when it comes in.
    plat::CBstr CommFrame;
    std::int32_t errorCode = 0;
    std::u16string errorDesc;
    // A directory read, which may overtake the queue while the device is checked.
    bool isSpecial = false;
    // The status object of an extension module's job; null for the wrapper's.
    plat::CComPtr<ISDKAsyncStatus> UserData;
    // "" for the communication wrapper; a communication server's user id otherwise.
    std::u16string UserID;
    bool IsSynchronous = false;
    // A response that answers a queued request that never reached the
    // channel: it goes to that request's own client, and the pending job
    // stays pending.
    bool answersQueuedRequest = false;
};

using FdtCommJobPtr = std::shared_ptr<clsFdtCommJob>;
