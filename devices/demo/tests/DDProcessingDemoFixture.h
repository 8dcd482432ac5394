#pragma once
// The SDK manager online over the sample device (SDKOnlineDemoFixture.h)
// as module A walks the description processing: object IDs by name, and
// status objects whose reports go to one journal in order.
#include "devices/demo/tests/SDKOnlineDemoFixture.h"
#include "platform/joinery/testing/RecordingAsyncStatus.h"

#include <string>
#include <vector>

class CDDProcessingDemoFixture : public CSDKOnlineDemoFixture {
protected:
    using Texts = std::vector<std::string>;

    // The ID module A gets for the name in that store (1 offline, 0 online).
    plat::CComPtr<ISDKDDObjectID> ObjectId(LONG offline, const char16_t* name)
    {
        plat::CComPtr<ISDKDDObjectID> id;
        EXPECT_EQ(ManagerOfA().GetObjectID(offline, plat::CBstr(name).Get(), id.Out()), S_OK) << "GetObjectID";
        EXPECT_TRUE(id) << "known";
        return id;
    }
    plat::CComPtr<ISDKDDObjectID> OfflineId(const char16_t* name) { return ObjectId(1, name); }

    // A status object, kept by the test, whose reports go to the journal as
    // "<label>:<result>" and "<label>:status <n>".
    joinery::CRecordingAsyncStatus* Journalled(const std::string& label)
    {
        plat::CComPtr<joinery::CRecordingAsyncStatus> status =
            plat::CreateComObject<joinery::CRecordingAsyncStatus>();
        status->OnPut([this, label](const joinery::SStatusPut& put) {
            if (put.member == u"putResult")
                m_journal.push_back(label + ":" + std::to_string(put.value.iVal));
            else if (put.member == u"putStatus")
                m_journal.push_back(label + ":status " + std::to_string(put.value.lVal));
        });
        m_statuses.push_back(status);
        return status.Get();
    }

    Texts m_journal;
    std::vector<plat::CComPtr<joinery::CRecordingAsyncStatus>> m_statuses;
};
