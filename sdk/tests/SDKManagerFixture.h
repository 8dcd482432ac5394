#pragma once
// The fixture of the SDK manager's own tests: a manager over the test
// context (SDKTestDoubles.h) in a registry of its own, on a virtual clock
// that records the pauses slept, with the leak checks of CComTest.
#include "platform/base/Clock.h"
#include "sdk/SDKManager.h"
#include "sdk/tests/SDKTestDoubles.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/TestRegistry.h"

#include <cstdint>
#include <mutex>
#include <vector>

// A virtual clock that records every pause slept on it (by any thread: a
// module apartment's worker waits on it too).
class CSleepRecordingClock final : public plat::CVirtualClock {
public:
    void SleepMs(std::uint32_t ms) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            sleeps.push_back(ms);
        }
        plat::CVirtualClock::SleepMs(ms);
    }

    std::vector<std::uint32_t> sleeps;

private:
    std::mutex m_mutex;
};

class CSDKManagerFixture : public CComTest {
protected:
    // The manager initialised with the test context.
    void InitializeManager()
    {
        VARIANT_BOOL done = VARIANT_FALSE;
        ASSERT_EQ(m_manager->Initialize(m_context.Get(), &done), S_OK);
        ASSERT_EQ(done, VARIANT_TRUE);
    }

    CTestRegistry m_registry;
    CSleepRecordingClock m_clock;
    plat::CScopedClock m_clockScope{m_clock};
    plat::CComPtr<CSDKTestContext> m_context = plat::CreateComObject<CSDKTestContext>();
    plat::CComPtr<CSDKManager> m_manager = plat::CreateComObject<CSDKManager>();
};
