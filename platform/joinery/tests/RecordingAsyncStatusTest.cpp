// The recording status object keeps the order of puts, answers by slot and
// by dispatch id, and gives back what was put last.
#include "testsupport/platform/ComTest.h"
#include "platform/joinery/testing/DispatchCall.h"
#include "platform/joinery/testing/RecordingAsyncStatus.h"

namespace {

using joinery::CRecordingAsyncStatus;
using joinery::InvokeByDispid;

// Fixture that builds a fresh recording status object for each test, so every test starts with no
// puts recorded.
class RecordingAsyncStatusTest : public CComTest {
protected:
    void TearDown() override
    {
        m_status.Reset(); // it holds the texts put
        // The recorded puts are reset before the base TearDown runs.
        CComTest::TearDown();
    }

    plat::CComPtr<CRecordingAsyncStatus> m_status = plat::CreateComObject<CRecordingAsyncStatus>();
};

// Puts come in by two paths: a direct vtable call for putResult and IDispatch invocation for
// putText and putStatus. They must still land in one shared record, in arrival order.
TEST_F(RecordingAsyncStatusTest, PutsByVtableAndByDispatchKeepTheirOrderSlotsAndDispids)
{
    // An answer as the SDK components give it: result, text, then status.
    ASSERT_EQ(m_status->putResult(plat::CVariant(true)), S_OK);
    ASSERT_EQ(InvokeByDispid(m_status.Get(), joinery::dispidPutText, DISPATCH_METHOD, {plat::CVariant(u"done")}), S_OK);
    ASSERT_EQ(InvokeByDispid(m_status.Get(), joinery::dispidPutStatus, DISPATCH_METHOD, {plat::CVariant(u"5")}), S_OK);

    // PutSlots lists the slot of each put in arrival order. Later checks tie 15 to putResult and
    // 11 to putText, which leaves 9 for putStatus.
    EXPECT_EQ(m_status->PutSlots(), (std::vector<int>{15, 11, 9}));
    std::vector<DISPID> dispids;
    for (const joinery::SStatusPut& put : m_status->Puts())
        dispids.push_back(put.dispid);
    // Each record also carries its dispid, whichever path delivered the put.
    EXPECT_EQ(dispids, (std::vector<DISPID>{9, 5, 3}));
    // Statuses keeps only putStatus values, so the one status put gives a list of one.
    EXPECT_EQ(m_status->Statuses(), (std::vector<LONG>{5})) << "the text \"5\" is coerced to the declared long";

    // LastPutAtSlot searches by slot and returns null when no put used that slot, as the check for
    // slot 13 shows.
    const joinery::SStatusPut* text = m_status->LastPutAtSlot(11);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->member, u"putText");
    EXPECT_EQ(plat::BstrView(text->value.bstrVal), u"done");
    // A search by dispid finds the same kind of record, and its slot is the one the vtable call
    // used.
    const joinery::SStatusPut* result = m_status->LastPutWithDispid(joinery::dispidPutResult);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->slot, 15);
    EXPECT_EQ(result->value.vt, VT_BOOL);
    EXPECT_EQ(m_status->LastPutAtSlot(13), nullptr) << "no putValue arrived";
}

// Each getter answers with the latest put to its member, so the second status and the second text
// win.
TEST_F(RecordingAsyncStatusTest, GetsAnswerWhatWasPutLast)
{
    ASSERT_EQ(m_status->putStatus(2), S_OK);
    ASSERT_EQ(m_status->putStatus(3), S_OK); // the caller asks for a cancel
    ASSERT_EQ(m_status->putValue(plat::CVariant(INT{42})), S_OK);
    ASSERT_EQ(m_status->putText(plat::CBstr(u"first").Get()), S_OK);
    ASSERT_EQ(m_status->putText(plat::CBstr(u"second").Get()), S_OK);

    // Starts at 0 so that a getter which writes nothing cannot pass the check for 3.
    LONG status = 0;
    EXPECT_EQ(m_status->getStatus(&status), S_OK);
    EXPECT_EQ(status, 3);
    plat::CBstr text;
    EXPECT_EQ(m_status->getText(text.Out()), S_OK);
    EXPECT_EQ(text.View(), u"second");

    plat::CVariant byDispatch;
    // A get by dispatch takes no arguments and fills the result variant; the INT 42 comes back as
    // VT_I4.
    EXPECT_EQ(InvokeByDispid(m_status.Get(), joinery::dispidGetValue, DISPATCH_METHOD, {}, &byDispatch), S_OK);
    EXPECT_EQ(byDispatch.vt, VT_I4);
    EXPECT_EQ(byDispatch.lVal, 42);
    plat::CVariant statusByDispatch;
    EXPECT_EQ(InvokeByDispid(m_status.Get(), joinery::dispidGetStatus, DISPATCH_METHOD, {}, &statusByDispatch), S_OK);
    EXPECT_EQ(statusByDispatch.vt, VT_I4);
    EXPECT_EQ(statusByDispatch.lVal, 3);

    plat::CVariant nothing;
    // A member that was never put still answers S_OK, with an empty variant rather than an error.
    EXPECT_EQ(m_status->getArgument(&nothing), S_OK);
    EXPECT_EQ(nothing.vt, VT_EMPTY) << "nothing was put there";
    // A null out pointer is refused with E_POINTER before anything is written.
    EXPECT_EQ(m_status->getStatus(nullptr), E_POINTER);
    EXPECT_EQ(m_status->getText(nullptr), E_POINTER);
    EXPECT_EQ(m_status->getResult(nullptr), E_POINTER);
}

TEST_F(RecordingAsyncStatusTest, AHookMayPutAgainFromInsideAPut)
{
    // The hook runs for each recorded put; it answers status 2 with a nested putStatus(3). The
    // nested put carries 3, so the hook does not recurse further.
    m_status->OnPut([this](const joinery::SStatusPut& put) {
        if (put.dispid == joinery::dispidPutStatus && put.value.lVal == 2)
            m_status->putStatus(3);
    });
    for (int i = 0; i < 20; ++i) // enough puts to move the records while a hook runs
        m_status->putStatus(2);
    // 20 outer puts each trigger one nested put, giving 40 records. The 3 directly after the first
    // 2 shows that the outer put is recorded before its hook runs.
    ASSERT_EQ(m_status->Statuses().size(), 40u);
    EXPECT_EQ(m_status->Statuses()[0], 2);
    EXPECT_EQ(m_status->Statuses()[1], 3);
}

TEST_F(RecordingAsyncStatusTest, NamesResolveToTheirDispidsWithoutRegardToCase)
{
    plat::CBstr name(u"PUTSTATUS");
    LPOLESTR names[] = {name.Get()};
    DISPID id = DISPID_UNKNOWN;
    // The name is all upper case but still resolves, so the lookup ignores case.
    EXPECT_EQ(m_status->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    EXPECT_EQ(id, joinery::dispidPutStatus);
}

} // namespace
