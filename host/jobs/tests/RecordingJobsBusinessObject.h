#pragma once
// CRecordingJobsBusinessObject: the DTM business object as the job engine
// sees it. It keeps an FDT DTM state (CommunicationSet at first), answers
// BeginOnlineAction from its script (True), keeps its own open-panel list
// and storage state, and records every call in order as text,
// "EndOnlineAction(U1,0,false)". GetFdtDtmState can be made to fail as a
// failing core call does (EHostError).
#include "host/documents/HostError.h"
#include "host/jobs/JobsBusinessObject.h"
#include "platform/base/CodePage.h"
#include "platform/com/ComObject.h"

#include <string>
#include <vector>

class CRecordingJobsBusinessObject final : public plat::CComObject<plat::CPlainRefCount, IJobsBusinessObject> {
public:
    i_enumFDTDTMState GetFdtDtmState() override
    {
        calls.push_back("GetFdtDtmState");
        if (stateFails)
            throw EHostError(E_FAIL, u"CRecordingJobsBusinessObject", u"The FDT DTM state cannot be read");
        return state;
    }
    void SetFdtDtmState(i_enumFDTDTMState value) override
    {
        calls.push_back("SetFdtDtmState(" + std::to_string(value) + ")");
        state = value;
    }
    bool BeginOnlineAction(const std::u16string& invokeId, std::int32_t kind) override
    {
        calls.push_back("BeginOnlineAction(" + plat::Utf16ToUtf8(invokeId) + "," + std::to_string(kind) + ")");
        return beginAnswer;
    }
    void EndOnlineAction(const std::u16string& invokeId, std::int32_t kind, bool succeeded) override
    {
        calls.push_back("EndOnlineAction(" + plat::Utf16ToUtf8(invokeId) + "," + std::to_string(kind) + "," +
                        (succeeded ? "true" : "false") + ")");
    }
    CKeyedList<std::u16string>& GetOpenPanels() override { return openPanels; }
    void ReleaseFrameReferences() override { calls.push_back("ReleaseFrameReferences"); }
    std::int32_t GetStorageState() override { return storageState; }
    void SetStorageState(std::int32_t value) override
    {
        calls.push_back("SetStorageState(" + std::to_string(value) + ")");
        storageState = value;
    }

    i_enumFDTDTMState state = i_enFDTCommunicationSet;
    bool stateFails = false;
    bool beginAnswer = true;
    std::int32_t storageState = 0;
    CKeyedList<std::u16string> openPanels;
    std::vector<std::string> calls;
};
