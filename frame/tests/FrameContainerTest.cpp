// The frame's container as a DTM meets it: events handled after the
// frame's call to the DTM has returned, the waits on the loop and their
// bound, the answers of its faces.
#include "frame/FrameContainer.h"

#include "platform/com/Bstr.h"
#include "platform/loop/EventLoop.h"
#include "platform/loop/LoopVirtualClock.h"
#include "testsupport/platform/TestClock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace {

using ::testing::HasSubstr;

// Each test gets a fresh container that prints into m_out. Its schema and project folders come
// back unchanged from GetXmlSchemaPath and GetProjectRelatedPath.
class FrameContainerTest : public ::testing::Test {
protected:
    // The tag each event carries; progress and error lines print it as "PT-101:".
    plat::CBstr m_tag{u"PT-101"};
    // Collects everything the container prints, so a test can compare the whole text.
    std::ostringstream m_out;
    plat::CComPtr<CFrameContainer> m_frame =
        plat::CreateComObject<CFrameContainer>(u"/frame/FDTSchemas", u"/projects", m_out, false);
};

TEST_F(FrameContainerTest, EventsInsideACallToTheDtmAreHandledWhenItReturns)
{
    {
        // While this object lives, the container is inside a call to the DTM. Events that arrive
        // then are queued and handled when it is destroyed.
        const CFrameContainer::CDtmCall call(*m_frame);
        m_frame->OnOnlineStateChanged(m_tag.Get(), VARIANT_TRUE);
        m_frame->OnUploadFinished(plat::CBstr(u"UP-1").Get(), VARIANT_TRUE);
        // None of the three checks may see the events yet: no recorded event, no online state and
        // no printed line.
        EXPECT_TRUE(m_frame->Events().empty()) << "not while the call runs";
        EXPECT_FALSE(m_frame->Online().has_value());
        EXPECT_EQ(m_out.str(), "");
    }
    // The scope has ended, so both queued events are handled in the order they arrived.
    EXPECT_EQ(m_frame->Events(),
              (std::vector<std::string>{"OnOnlineStateChanged(true)", "OnUploadFinished(true)"}));
    EXPECT_EQ(m_frame->Online(), true);
    EXPECT_EQ(m_frame->Finished(u"UP-1"), true);
    // An id that no finished event named has no result, not false.
    EXPECT_EQ(m_frame->Finished(u"UP-2"), std::nullopt);
    EXPECT_EQ(m_out.str(), "  event: online\n  event: upload finished, succeeded\n");

    // With trace on, each handler also prints a "[trace]" line with its own name.
    m_frame->SetTrace(true);
    m_frame->OnFunctionChanged(m_tag.Get());
    EXPECT_THAT(m_out.str(), HasSubstr("[trace] OnFunctionChanged"));

    // Outside a call, the event is handled at once, and a failed download is recorded as false.
    m_frame->OnDownloadFinished(plat::CBstr(u"DL-1").Get(), VARIANT_FALSE);
    EXPECT_EQ(m_frame->Finished(u"DL-1"), false) << "outside a call: at once";
}

TEST_F(FrameContainerTest, TheProgressGoesToTheProgressLineAndOtherLinesAboveIt)
{
    // Two steps of the same action keep a single progress line shown.
    m_frame->OnProgress(m_tag.Get(), plat::CBstr(u"Upload").Get(), 10, VARIANT_TRUE);
    m_frame->OnProgress(m_tag.Get(), plat::CBstr(u"Upload").Get(), 60, VARIANT_TRUE);
    EXPECT_TRUE(m_frame->ProgressShown());
    // The DTM's text carries an escape sequence. It is stored as one error message, but the escape
    // byte must not reach the output.
    m_frame->OnErrorMessage(m_tag.Get(), plat::CBstr(u"Device\x1b[2J busy").Get());
    // A progress call with shown false hides the progress line.
    m_frame->OnProgress(m_tag.Get(), plat::CBstr(u"Upload").Get(), 100, VARIANT_FALSE);
    EXPECT_FALSE(m_frame->ProgressShown());
    EXPECT_EQ(m_frame->ErrorMessages().size(), 1u);
    EXPECT_EQ(m_out.str().find('\x1b'), std::string::npos) << "the DTM's text is made safe: " << m_out.str();
    EXPECT_THAT(m_out.str(), HasSubstr("PT-101: Upload"));
    EXPECT_THAT(m_out.str(), HasSubstr("DTM error: Device"));
}

// The DTM tells a job's end before it hides the job's progress (at the
// percent of its last item): the progress ends first, at 100 % when the
// job succeeded, and the hide that follows adds nothing.
TEST_F(FrameContainerTest, AJobsProgressEndsBeforeItsFinishedEventAtFullWhenItSucceeded)
{
    // One finish event per case, with the flag it passes and the whole text the container must
    // print.
    struct SCase {
        const char* label;
        std::function<void(CFrameContainer&, BSTR, VARIANT_BOOL)> finish;
        VARIANT_BOOL success;
        const char* expected;
    };
    const SCase cases[] = {
        {"upload succeeded", [](CFrameContainer& f, BSTR id, VARIANT_BOOL ok) { f.OnUploadFinished(id, ok); },
         VARIANT_TRUE, "PT-101: Job ...\nPT-101: Job 100 %\n  event: upload finished, succeeded\n"},
        {"download succeeded", [](CFrameContainer& f, BSTR id, VARIANT_BOOL ok) { f.OnDownloadFinished(id, ok); },
         VARIANT_TRUE, "PT-101: Job ...\nPT-101: Job 100 %\n  event: download finished, succeeded\n"},
        {"download failed", [](CFrameContainer& f, BSTR id, VARIANT_BOOL ok) { f.OnDownloadFinished(id, ok); },
         VARIANT_FALSE, "PT-101: Job ...\nPT-101: Job 92 %\n  event: download finished, failed\n"},
        {"function succeeded",
         [](CFrameContainer& f, BSTR id, VARIANT_BOOL ok) { f.OnInvokedFunctionFinished(id, ok); }, VARIANT_TRUE,
         "PT-101: Job ...\nPT-101: Job 100 %\n  event: function finished, succeeded\n"},
    };
    for (const SCase& test : cases) {
        std::ostringstream out;
        // A fresh container and stream for each case keep the printed text and the count of hidden
        // progresses apart.
        const auto frame = plat::CreateComObject<CFrameContainer>(u"/frame/FDTSchemas", u"/projects", out, false);
        frame->OnProgress(m_tag.Get(), plat::CBstr(u"Job").Get(), 0, VARIANT_TRUE);
        // In the expected text, this 92 % step adds no line of its own. It shows up only as "Job
        // 92 %" when the download fails.
        frame->OnProgress(m_tag.Get(), plat::CBstr(u"Job").Get(), 92, VARIANT_TRUE);
        test.finish(*frame, plat::CBstr(u"JOB-1").Get(), test.success);
        // The DTM's hide after the job's end has an empty action and 0 %. It must print nothing
        // and must not count a second end.
        frame->OnProgress(m_tag.Get(), plat::CBstr(u"").Get(), 0, VARIANT_FALSE);
        EXPECT_EQ(out.str(), test.expected) << test.label;
        EXPECT_FALSE(frame->ProgressShown()) << test.label;
        EXPECT_EQ(frame->ProgressesHidden(), 1) << test.label << ": ended once";
    }
}

TEST_F(FrameContainerTest, TheContainerGrantsTheLockCountsSavesAndRefusesUserInterfaces)
{
    struct SCase {
        const char* label;
        std::function<HRESULT(VARIANT_BOOL*)> call;
        bool expected;
    };
    const SCase cases[] = {
        {"lock", [&](VARIANT_BOOL* r) { return m_frame->LockDataSet(m_tag.Get(), r); }, true},
        {"unlock", [&](VARIANT_BOOL* r) { return m_frame->UnlockDataSet(m_tag.Get(), r); }, true},
        {"save request", [&](VARIANT_BOOL* r) { return m_frame->SaveRequest(m_tag.Get(), r); }, true},
        {"audit transaction", [&](VARIANT_BOOL* r) { return m_frame->BeginTransaction(m_tag.Get(), r); }, true},
        {"open a user interface",
         [&](VARIANT_BOOL* r) { return m_frame->OpenUserInterface(m_tag.Get(), plat::CBstr(u"<FDT/>").Get(), r); },
         false},
        {"close a user interface",
         [&](VARIANT_BOOL* r) { return m_frame->CloseUserInterface(plat::CBstr(u"UI-1").Get(), r); }, false},
    };
    for (const SCase& test : cases) {
        // The result starts as the opposite of the expected answer, so a call that leaves it
        // untouched fails. For example, for "lock" it starts as VARIANT_FALSE.
        VARIANT_BOOL result = test.expected ? VARIANT_FALSE : VARIANT_TRUE;
        EXPECT_EQ(test.call(&result), S_OK) << test.label;
        EXPECT_EQ(result != VARIANT_FALSE, test.expected) << test.label;
    }
    // Only the save request is counted. The lock and the unlock leave the lock count at zero.
    EXPECT_EQ(m_frame->SaveRequests(), 1);
    EXPECT_EQ(m_frame->Locked(), 0);
    plat::CBstr path;
    // The schema path and the project path are the folders the fixture gave the container.
    ASSERT_EQ(m_frame->GetXmlSchemaPath(path.Out()), S_OK);
    EXPECT_EQ(path.Text(), u"/frame/FDTSchemas");
    ASSERT_EQ(m_frame->GetProjectRelatedPath(m_tag.Get(), path.Out()), S_OK);
    EXPECT_EQ(path.Text(), u"/projects");
}

TEST_F(FrameContainerTest, TheDialogGetsTheMessageAndGivesTheAnswerAndWithoutOneItIsOk)
{
    plat::CBstr answer;
    const plat::CBstr message(u"<FDT><FDTUserMessage/></FDT>");
    // No dialog has been set, so the container answers with OkAnswer().
    ASSERT_EQ(m_frame->UserDialog(m_tag.Get(), message.Get(), answer.Out()), S_OK);
    EXPECT_EQ(answer.Text(), CFrameContainer::OkAnswer()) << "no dialog given";

    std::u16string seen;
    // The dialog receives the tag and the message document, and whatever it returns becomes the
    // answer.
    m_frame->SetDialog([&](std::u16string_view tag, std::u16string_view document) {
        seen = std::u16string(tag) + u"|" + std::u16string(document);
        return std::u16string(u"<answer/>");
    });
    ASSERT_EQ(m_frame->UserDialog(m_tag.Get(), message.Get(), answer.Out()), S_OK);
    EXPECT_EQ(seen, u"PT-101|<FDT><FDTUserMessage/></FDT>");
    EXPECT_EQ(answer.Text(), u"<answer/>");
}

// The waits pump the loop and jump to its next timer on the clock; a wait
// for what never comes ends at its bound.
TEST_F(FrameContainerTest, AWaitRunsTheLoopsTimersAndEndsAtItsBound)
{
    // With the virtual clock, time moves only when a wait jumps to the loop's next timer, so NowMs
    // shows exactly where each wait ended.
    const CTestClock<plat::CLoopVirtualClock> clock;
    plat::CEventLoop& loop = plat::CEventLoop::Current();
    int ticks = 0;
    // A repeating 1000 ms timer. The first wait jumps to 1000, 2000 and 3000, where ticks reaches
    // 3, so it ends at 3000.
    const auto timer = loop.SetTimer(1000, [&] { ++ticks; });
    EXPECT_TRUE(CFrameContainer::WaitFor([&] { return ticks == 3; }, 60000));
    EXPECT_EQ(clock.NowMs(), 3000u);
    // Bound 2500 from 3000: the wait jumps to the timers at 4000 and 5000, then stops at 5500,
    // before the tick at 6000.
    EXPECT_FALSE(CFrameContainer::WaitFor([] { return false; }, 2500));
    EXPECT_EQ(clock.NowMs(), 5500u) << "the bound, not a tick later";
    // The timer is killed so it does not stay on the current loop after this test.
    loop.KillTimer(timer);
}

} // namespace
