#pragma once
// CJobStatusClass: the record of one job of the job engine (CAsnycDataHandler).
// The steps of each job kind read and write its fields directly; the queue
// and the steps that run hold it by JobPtr, so a job that has been removed
// from the queue lives on while a step still works with it, and the GUI
// lock it holds goes with its last holder.
#include "core/com/ContextInterfaces.h"
#include "platform/com/ComPtr.h"
#include "platform/joinery/SDKAsyncStatus.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// The kinds of job; the value picks the steps the pump calls.
enum JobKind : std::int32_t {
    JobKindUpload = 0,
    JobKindDownload = 1,
    JobKindRelease = 2,
    JobKindConnect = 3,
    JobKindRefresh = 4,
    JobKindReconnect = 5,
    JobKindPrepareToReleaseCommunication = 6,
    // Accepted by StartJob and StartAsyncJob only: an upload or download
    // whose end raises no finished event of the frame. Stored as 0 and 1.
    JobKindUploadUninformed = 7,
    JobKindDownloadUninformed = 8,
};

// The values of CJobStatusClass::JobStatus.
enum JobStatusValue : std::int32_t {
    JobStatusQueued = 0,
    JobStatusStarted = 1,
    JobStatusWorking = 2,
    JobStatusFinished = 3,
    // Aborted or refused: the kind's repeated step ends the job.
    JobStatusAborted = -1,
    // Cancel requested: the kind's repeated step ends the job.
    JobStatusCancelRequested = -2,
};

// What the engine tells an SDK caller's status object (ISDKAsyncStatus);
// the caller puts Cancelled into it to ask for a cancel.
enum AsyncStatusValue : LONG {
    AsyncStatusQueued = 1,
    AsyncStatusRunning = 2,
    AsyncStatusCancelled = 3,
    AsyncStatusOffline = 4,
    AsyncStatusSucceeded = 5,
    AsyncStatusFailed = -1,
};

class CJobStatusClass {
public:
    std::u16string InvokeID;
    std::int32_t Kind = JobKindUpload;
    std::int32_t JobStatus = JobStatusQueued;
    bool JobErrors = false;
    std::int32_t CurrentIndex = 0;
    // The device-description object the job walks (upload or download menu).
    plat::CComPtr<ICDDObject> WorkingObject;
    // Keeps the core GUI locked while held.
    plat::CComPtr<IUnknown> LockObject;
    plat::CComPtr<ICDDTransactionDef> CurrentTransaction;
    bool TransactionDone = false;
    std::u16string ErrorText;
    // False for an upload or download queued as kind 7 or 8.
    bool InformFrame = true;
    // When the job's current wait began (process clock, ms); none while it
    // does not wait.
    std::optional<std::uint64_t> WaitStartMs;
    // The status object of the SDK caller of StartAsyncJob; empty otherwise.
    plat::CComPtr<ISDKAsyncStatus> AsyncStatus;
};

using JobPtr = std::shared_ptr<CJobStatusClass>;
