// An upload of the sample device end to end: the business object over the
// real core, its communication wrapper and FDT communication proxy, and a
// simulated DP-V1 channel that answers from the device's image; the connect
// and upload jobs run on the engine's own timer and signal, on the thread's
// loop and virtual time.
#include "host/dtm/tests/SampleDeviceChannelFixture.h"

#include "devices/demo/testsupport/SampleDeviceChannel.h"
#include "host/jobs/AsnycDataHandler.h"
#include "platform/base/CodePage.h"
#include "platform/loop/LoopVirtualClock.h"
#include "testsupport/ContextVariable.h"
#include "testsupport/RecordingFrame.h"
#include "testsupport/platform/RunLoop.h"
#include "testsupport/platform/TestClock.h"

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

namespace {

// Returns the text's bytes padded with blanks up to size. For example, "PT-101" with size 32 gives
// 6 characters followed by 26 blanks. A text longer than size is cut to size by resize.
CDeviceImage::CBytes Text(std::string_view text, std::size_t size)
{
    CDeviceImage::CBytes bytes(text.begin(), text.end());
    bytes.resize(size, ' ');
    return bytes;
}

// A float as the device sends it, big-endian.
CDeviceImage::CBytes Float(float value)
{
    // The top byte is emitted first. For example, 0.5F has the bits 0x3F000000 and is sent as 3F
    // 00 00 00.
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(bits >> 24), static_cast<std::uint8_t>(bits >> 16),
            static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits)};
}

// The fixture fills the simulated device's image before each test and reads values back from the
// offline data set of the DTM's context.
class FDT12BusinessObjectUploadTest : public SampleDeviceChannelFixture {
protected:
    void SetUp() override
    {
        SampleDeviceChannelFixture::SetUp();
        // The records go into the image that the simulated channel answers reads from, so the
        // upload finds the values the test later expects offline.
        PutDeviceRecords(m_channel->Image());
    }

    // What the transmitter holds besides the records of the download menu:
    // the measuring point's texts, its filter time, and what only an upload
    // reads (identity, write protection, calibration points).
    static void PutDeviceRecords(CDeviceImage& image)
    {
        // The texts are padded to the widths used here and the floats are big-endian, which is
        // exactly what Text and Float produce.
        image.Put(1, 18, Text("PT-101", 32));
        image.Put(1, 36, Text("Feed pump discharge", 32));
        image.Put(3, 32, Float(0.5F));
        image.Put(1, 25, Text("2", 16));
        image.Put(1, 27, Text("PPD-10", 16));
        image.Put(1, 28, Text("DE24-000815", 16));
        // Write protection on.
        image.Put(1, 34, {0x00, 0x00});
        image.Put(2, 27, Float(9.5F));
        image.Put(2, 28, Float(0.05F));
    }

    // Looks the variable up in the DTM's context through ContextVariable with its default access.
    // A failing get_Value is reported, but the value is returned as it stands.
    plat::CComPtr<ICDDCommonVariant> OfflineValue(const char16_t* name)
    {
        const plat::CComPtr<ICDDVariable> variable = ContextVariable(m_dtm->GetContext().Get(), name);
        plat::CComPtr<ICDDCommonVariant> value;
        EXPECT_EQ(variable->get_Value(value.Out()), S_OK);
        return value;
    }
    // Without the blanks the device fills its texts with.
    std::string OfflineText(const char16_t* name)
    {
        plat::CBstr text;
        EXPECT_EQ(OfflineValue(name)->get_String(text.Out()), S_OK);
        std::string value = plat::Utf16ToUtf8(text.View());
        // Adding 1 to find_last_not_of(' ') cuts off the trailing blanks. For an all-blank text,
        // npos + 1 wraps to 0 and the whole string is erased.
        value.erase(value.find_last_not_of(' ') + 1);
        return value;
    }
    LONG OfflineNumber(const char16_t* name)
    {
        LONG number = 0;
        EXPECT_EQ(OfflineValue(name)->get_Long(&number), S_OK);
        return number;
    }
    float OfflineFloat(const char16_t* name)
    {
        FLOAT number = 0;
        EXPECT_EQ(OfflineValue(name)->get_Float(&number), S_OK);
        return number;
    }
};

// UploadRequest only queues the upload job and reports that it was queued. RunJobs then drives the
// engine to the end, after which the frame must have seen one successful finished event and one
// lock/unlock pair, and the offline variables must hold the image's values.
TEST_F(FDT12BusinessObjectUploadTest, AnUploadRequestConnectsReadsTheUploadMenuAndFillsTheOfflineDataSet)
{
    UpToCommunicationSet();
    // Makes sure the later equality comes from the upload and not from a default value.
    EXPECT_NE(OfflineText(u"TAG_DESC"), "PT-101") << "not known before the upload";
    VARIANT_BOOL queued = VARIANT_FALSE;
    ASSERT_EQ(m_dtm->UploadRequest(plat::CBstr(u"UL-1").Get(), plat::CBstr(u"").Get(), &queued), S_OK);
    ASSERT_TRUE(queued);
    // Requests are counted from here, so the ones made while reaching the communication set are
    // left out.
    const std::size_t requestsBefore = m_channel->RequestCount();
    RunJobs();

    const std::vector<std::string> calls = m_frame->Recorder().CallTexts();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "OnUploadFinished(UL-1, true)"), 1);
    EXPECT_EQ(m_frame->Recorder().Count("OnErrorMessage"), 0u);
    EXPECT_EQ(m_frame->Recorder().Count("LockDataSet"), 1u) << "the upload held the data-set lock";
    EXPECT_EQ(m_frame->Recorder().Count("UnlockDataSet"), 1u);
    EXPECT_GE(m_channel->RequestCount() - requestsBefore, 21u) << "every item of the upload menu read";
    EXPECT_EQ(OfflineText(u"TAG_DESC"), "PT-101");
    EXPECT_EQ(OfflineText(u"DESCRIPTOR"), "Feed pump discharge");
    EXPECT_EQ(OfflineNumber(u"WRITE_LOCKING"), 0);
    EXPECT_EQ(OfflineFloat(u"AI_PV_FTIME"), 0.5F);
    EXPECT_EQ(OfflineFloat(u"CAL_POINT_HI"), 9.5F);
    EXPECT_EQ(OfflineFloat(u"CAL_POINT_LO"), 0.05F);
    // After a successful upload, the data-set state variable must report kDataSetLoaded.
    EXPECT_EQ(m_dtm->ReadDdVariable(u"__KVX__DATASETSTATE").lVal, kDataSetLoaded);
}

TEST_F(FDT12BusinessObjectUploadTest, AFrameCancelLeavesTheStaticAvailabilityAsItWasAndTheOfflineDataSetUnchanged)
{
    // A static refresh after one minute, in ms.
    constexpr LONG kOneMinute = 60000;
    UpToCommunicationSet();
    // The online static availability gets a known value before the upload, so the check after the
    // cancel shows whether the upload's end changed it.
    m_dtm->SetOnlineVariable(u"__KVX__StaticAvailability", plat::CVariant(kOneMinute));
    const std::string tagBefore = OfflineText(u"TAG_DESC");
    VARIANT_BOOL done = VARIANT_FALSE;
    ASSERT_EQ(m_dtm->UploadRequest(plat::CBstr(u"UL-1").Get(), plat::CBstr(u"").Get(), &done), S_OK);
    ASSERT_TRUE(done);
    const CAsnycDataHandler& engine = *m_dtm->GetAsyncDataHandler();
    // The loop runs once, then advances virtual time by one timer interval at a time, at most 20
    // times, until the upload job exists and is working. The cap keeps a job that never starts
    // from hanging the test, and the asserts below report that case.
    RunLoop();
    for (int tick = 0; tick < 20 && !(engine.FindJob(u"UL-1") && engine.FindJob(u"UL-1")->JobStatus == JobStatusWorking);
         ++tick) {
        m_clock.Advance(CAsnycDataHandler::kTimerIntervalMs);
        RunLoop();
    }
    ASSERT_TRUE(engine.FindJob(u"UL-1")) << "the upload reads";
    ASSERT_EQ(engine.FindJob(u"UL-1")->JobStatus, JobStatusWorking);
    // CancelAction must accept the cancel of a working job and report done.
    ASSERT_EQ(m_dtm->CancelAction(plat::CBstr(u"UL-1").Get(), &done), S_OK);
    ASSERT_TRUE(done);
    RunJobs();

    // This read uses online access, unlike OfflineValue, because the availability was set as an
    // online variable.
    const plat::CComPtr<ICDDVariable> availability =
        ContextVariable(m_dtm->GetContext().Get(), u"__KVX__StaticAvailability", i_ddmaTOnline);
    plat::CComPtr<ICDDCommonVariant> value;
    ASSERT_EQ(availability->get_Value(value.Out()), S_OK);
    LONG number = 0;
    ASSERT_EQ(value->get_Long(&number), S_OK);
    EXPECT_EQ(number, kOneMinute);
    EXPECT_EQ(m_frame->Recorder().Count("OnUploadFinished"), 0u) << "a cancelled upload raises no finished event";
    EXPECT_EQ(OfflineText(u"TAG_DESC"), tagBefore);
    EXPECT_EQ(m_frame->Recorder().Count("UnlockDataSet"), 1u) << "the data-set lock is given back";
}

} // namespace
