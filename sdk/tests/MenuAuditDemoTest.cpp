// A module's menu session on the real Context over the sample device with
// the audit trail on: the variable written through the session's execute
// reaches the store, and the DTM's audit event names it, although the
// execute renews the session's items.
#include "platform/joinery/testing/RecordingAsyncStatus.h"
#include "sdk/SDKDDObjectID.h"
#include "sdk/tests/MenuProcessingDoubles.h"
#include "sdk/tests/ObserverDemoFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using joinery::CRecordingAsyncStatus;
using Texts = std::vector<std::string>;

// The menu the session opens and the variable entered and written through it. The variable's name
// is also the text the audit event must start with.
constexpr char16_t kMenuName[] = u"AI_MENU";
constexpr char16_t kVariableName[] = u"AI_PV_FTIME";

// Each test runs with m_host as the manager's DTM and the audit trail on. TearDown unsets the DTM
// only when the manager still exists.
class MenuAuditDemoTest : public CObserverDemoFixture {
protected:
    void SetUp() override
    {
        CObserverDemoFixture::SetUp();
        m_manager->SetDtm(m_host.Get());
        Processing().SetAuditTrailEnabled(true);
    }
    void TearDown() override
    {
        if (m_manager)
            m_manager->SetDtm(nullptr);
        CObserverDemoFixture::TearDown();
    }

    // Dereferences the manager's processing object, so it needs m_manager set.
    CSDKDDProcessing& Processing() { return *m_manager->DDProcessing(); }
    // Runs the queue's requests one by one, as its messages would.
    void RunQueue()
    {
        for (std::size_t left = Processing().QueueLength(); left > 0; --left)
            Processing().HandleQueue();
    }
    // "result/status" as reported.
    static std::string Reported(const CRecordingAsyncStatus& status)
    {
        const joinery::SStatusPut* result = status.LastPutAtSlot(15);
        const std::vector<LONG> statuses = status.Statuses();
        if (!result || statuses.empty())
            return "nothing";
        return std::to_string(result->value.iVal) + "/" + std::to_string(statuses.back());
    }
    // Reads back the stored value: the offline store supplies the variable's definition by name,
    // and the processing model then reads its offline value. If no value object comes back, the
    // result stays 0.
    float StoredOfflineValue()
    {
        plat::CComPtr<IDDStatus> store;
        plat::CComPtr<ICDDDefinition> definition;
        plat::CComPtr<IDDProcessingModel> model;
        plat::CComPtr<ICDDCommonVariant> value;
        FLOAT number = 0;
        EXPECT_EQ(m_context->get_Status(i_ddmaTOffline, store.Out()), S_OK);
        EXPECT_EQ(store->get_Definition(plat::CBstr(kVariableName).Get(), definition.Out()), S_OK);
        EXPECT_EQ(m_context->get_ProcessingModel(model.Out()), S_OK);
        EXPECT_EQ(model->ReadVariableValue(i_ddmaTOffline, definition.Get(), value.Out()), S_OK);
        if (value)
            value->get_Float(&number);
        return number;
    }

    CCallRecorder m_journal;
    plat::CComPtr<sdktest::CMenuHost> m_host = plat::CreateComObject<sdktest::CMenuHost>(m_journal);
};

TEST_F(MenuAuditDemoTest, AnAuditedWriteInAMenuSessionNamesTheVariable)
{
    const plat::CComPtr<ISDKDDObjectID> menu = OfflineIdentity(kMenuName);
    const plat::CComPtr<ISDKDDObjectID> variable = OfflineIdentity(kVariableName);
    ASSERT_TRUE(menu && variable) << "identities";
    const auto started = plat::CreateComObject<CRecordingAsyncStatus>();
    const auto entered = plat::CreateComObject<CRecordingAsyncStatus>();
    const auto written = plat::CreateComObject<CRecordingAsyncStatus>();
    const auto left = plat::CreateComObject<CRecordingAsyncStatus>();
    const auto ended = plat::CreateComObject<CRecordingAsyncStatus>();

    // Each call only queues its request and answers S_OK; the reported results arrive when
    // RunQueue handles the queue.
    ASSERT_EQ(Processing().StartMenu(menu.Get(), started.Get()), S_OK);
    ASSERT_EQ(Processing().EnterMenuObject(menu.Get(), variable.Get(), entered.Get()), S_OK);
    ASSERT_EQ(Processing().ExecuteMenuObject(menu.Get(), variable.Get(), plat::CVariant(3.5F), written.Get()), S_OK);
    ASSERT_EQ(Processing().ExitMenuObject(menu.Get(), variable.Get(), left.Get()), S_OK);
    ASSERT_EQ(Processing().ExitMenu(menu.Get(), ended.Get()), S_OK);
    RunQueue();

    EXPECT_EQ(Reported(*started), "-1/5") << "the session opened";
    EXPECT_EQ(Reported(*entered), "-1/5") << "the variable entered";
    EXPECT_EQ(Reported(*written), "-1/5") << "the write succeeded";
    EXPECT_EQ(Reported(*left), "-1/5") << "the variable left";
    EXPECT_EQ(Reported(*ended), "-1/5") << "the session ended";
    EXPECT_TRUE(Processing().Sessions().empty()) << "no session left";
    EXPECT_FLOAT_EQ(StoredOfflineValue(), 3.5F) << "the offline store holds the written value";
    const Texts events = m_journal.CallTexts();
    // Exactly three journal entries: one transaction opened, one variable event and one close,
    // with nothing else reaching the DTM.
    ASSERT_EQ(events.size(), 3u) << "one audited transaction";
    EXPECT_EQ(events.at(0), "OnStartTransaction()");
    // rfind at position 0 returns 0 only when the text starts with the prefix. The old value in
    // the middle of the event is not checked, only the new value at its end.
    EXPECT_EQ(events.at(1).rfind("VarEvent(AI_PV_FTIME, ", 0), 0u) << events.at(1) << ": named after the variable";
    EXPECT_NE(events.at(1).find(", R4 3.5)"), std::string::npos) << events.at(1) << ": the written value";
    EXPECT_EQ(events.at(2), "OnEndTransaction()");
}

} // namespace
