#pragma once
// IJobsBusinessObject: what the job engine asks of the DTM business object
// that owns it. The engine holds it as a back reference that does not own;
// the business object owns the engine and outlives every call it makes.
#include "core/processing/CoreEnumerations.h"
#include "host/comm/KeyedList.h"
#include "platform/com/Unknown.h"

#include <cstdint>
#include <string>

struct IJobsBusinessObject : IUnknown {
    static constexpr IID kIid = plat::MakeGuid("B3E5A1F0-6C42-4D8B-9E17-2F04C8D6A953");
    using Base = IUnknown;

    // The FDT DTM state the business object holds; 7 (Online) and 8
    // (GoingOnline) keep the connect jobs from connecting again.
    virtual i_enumFDTDTMState GetFdtDtmState() = 0;
    virtual void SetFdtDtmState(i_enumFDTDTMState state) = 0;
    // An upload or download starts: takes the frame's data-set lock and
    // records the action; False refuses the job.
    virtual bool BeginOnlineAction(const std::u16string& invokeId, std::int32_t kind) = 0;
    // The action ends (also one never begun): gives the lock back when no
    // other action or panel holds it; a success marks the data set loaded.
    virtual void EndOnlineAction(const std::u16string& invokeId, std::int32_t kind, bool succeeded) = 0;
    // The invoke ids of the open user interfaces, the business object's own list.
    virtual CKeyedList<std::u16string>& GetOpenPanels() = 0;
    // Drops the frame's objects the business object holds (end of the release job).
    virtual void ReleaseFrameReferences() = 0;
    // "__KVX__STORAGESTATE" (i_enumDDStorageState): 0 transient, 1 persistent.
    virtual std::int32_t GetStorageState() = 0;
    virtual void SetStorageState(std::int32_t state) = 0;

protected:
    ~IJobsBusinessObject() = default;
};
